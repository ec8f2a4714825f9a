#pragma once
// Hidden object: shown only to the second character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Hidden2Class : public GameSprite<Hidden2Class> {
    QUORRIN_GAME_CLASS(Hidden2Class)
public:
    Hidden2Class() = default;
    explicit Hidden2Class(lua_State* L) : GameSprite(L) {}

    // Seen only by the second character of the Player2Class "player".
    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// Checkpoint: stores the respawn point of its family's player.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Check2Class : public GameSprite<Check2Class> {
    QUORRIN_GAME_CLASS(Check2Class)
public:
    Check2Class() = default;
    explicit Check2Class(lua_State* L) : GameSprite(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin

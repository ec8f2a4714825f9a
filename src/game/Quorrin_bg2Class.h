#pragma once
// Background: picture and tint follow the active character.
#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class bg2Class : public GameSprite<bg2Class> {
    QUORRIN_GAME_CLASS(bg2Class)
public:
    bg2Class() = default;
    explicit bg2Class(lua_State* L) : GameSprite(L) {}

    void OnStart() override { StartBackground(*this); }
    // Picture and tint by the active character of the Player2Class "player".
    void Update(float dt) override;
};

}  // namespace Quorrin

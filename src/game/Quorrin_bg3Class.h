#pragma once
// Background: picture and tint follow the active character.
#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class bg3Class : public GameSprite<bg3Class> {
    QUORRIN_GAME_CLASS(bg3Class)
public:
    bg3Class() = default;
    explicit bg3Class(lua_State* L) : GameSprite(L) {}

    void OnStart() override { StartBackground(*this); }
    // Picture and tint by the active character of the Player3Class "player".
    void Update(float dt) override;
};

}  // namespace Quorrin

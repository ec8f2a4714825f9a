#pragma once
// Background: picture and tint follow the active character.
#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class bg4Class : public GameSprite<bg4Class> {
    QUORRIN_GAME_CLASS(bg4Class)
public:
    bg4Class() = default;
    explicit bg4Class(lua_State* L) : GameSprite(L) {}

    void OnStart() override { StartBackground(*this); }
    // Picture 0 in white only for the first character during the Player4Class "player"'s opening
    // fall; tinted picture 1 for the second character during the fall; untinted picture 1 after it.
    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// Background: picture and tint follow the active character.
#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class bgClass : public GameSprite<bgClass> {
    QUORRIN_GAME_CLASS(bgClass)
public:
    bgClass() = default;
    explicit bgClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override { StartBackground(*this); }
    // Picture and tint by the active character of the PlayerClass "player".
    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// Hidden object: shown only to the second character.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class HiddenClass : public GameSprite<HiddenClass> {
    QUORRIN_GAME_CLASS(HiddenClass)
public:
    HiddenClass() = default;
    explicit HiddenClass(lua_State* L) : GameSprite(L) {}

    // Seen only by the second character of the PlayerClass "player".
    void Update(float dt) override;
};

}  // namespace Quorrin

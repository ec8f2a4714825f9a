#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class OptionClass : public GameSprite<OptionClass> {
    QUORRIN_GAME_CLASS(OptionClass)
public:
    OptionClass() = default;
    explicit OptionClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

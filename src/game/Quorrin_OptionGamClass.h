#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class OptionGamClass : public GameSprite<OptionGamClass> {
    QUORRIN_GAME_CLASS(OptionGamClass)
public:
    OptionGamClass() = default;
    explicit OptionGamClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class GoMainClass : public GameSprite<GoMainClass> {
    QUORRIN_GAME_CLASS(GoMainClass)
public:
    GoMainClass() = default;
    explicit GoMainClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

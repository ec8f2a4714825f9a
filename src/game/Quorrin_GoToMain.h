#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class GoToMain : public GameSprite<GoToMain> {
    QUORRIN_GAME_CLASS(GoToMain)
public:
    GoToMain() = default;
    explicit GoToMain(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

#pragma once
// The girl, who follows the Player2Class player.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LoverClass : public GameSprite<LoverClass> {
    QUORRIN_GAME_CLASS(LoverClass)
public:
    LoverClass() = default;
    explicit LoverClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(LoverClass)

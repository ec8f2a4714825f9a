#pragma once
// Ladder: a tile map the players climb.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LadderClass : public GameTileMap<LadderClass> {
    QUORRIN_GAME_CLASS(LadderClass)
public:
    LadderClass() = default;
    explicit LadderClass(lua_State* L) : GameTileMap(L) {}
};

}  // namespace Quorrin

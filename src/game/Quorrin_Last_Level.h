#pragma once
// The closing level.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Last_Level : public GameLevel<Last_Level> {
    QUORRIN_GAME_CLASS_NO_CLONE(Last_Level)
public:
    Last_Level() = default;
    explicit Last_Level(lua_State* L) : GameLevel(L) {}

    void OnStart() override;
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Last_Level)

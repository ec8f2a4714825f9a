#pragma once
// A playing level: makes the level's sounds and music.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Level_Class : public GameLevel<Level_Class> {
    QUORRIN_GAME_CLASS_NO_CLONE(Level_Class)
public:
    Level_Class() = default;
    explicit Level_Class(lua_State* L) : GameLevel(L) {}

    void OnStart() override;
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(Level_Class)

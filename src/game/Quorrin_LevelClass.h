#pragma once
// A sprite of the playing levels (a sprite, not a level).
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class LevelClass : public GameSprite<LevelClass> {
    QUORRIN_GAME_CLASS(LevelClass)
public:
    LevelClass() = default;
    explicit LevelClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

#pragma once
// Bullet of the diagonal shooter.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class diagonalBulletClass : public GameSprite<diagonalBulletClass> {
    QUORRIN_GAME_CLASS(diagonalBulletClass)
public:
    diagonalBulletClass() = default;
    explicit diagonalBulletClass(lua_State* L) : GameSprite(L) {}
};

}  // namespace Quorrin

QUORRIN_DECLARE_BINDING(diagonalBulletClass)

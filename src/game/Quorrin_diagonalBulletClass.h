#pragma once
// Bullet of the diagonal shooter.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class diagonalBulletClass : public GameSprite<diagonalBulletClass> {
    QUORRIN_GAME_CLASS(diagonalBulletClass)
public:
    diagonalBulletClass() = default;
    explicit diagonalBulletClass(lua_State* L) : GameSprite(L) {}

    // Ends on touching "player" or "checkpoint", on a static segment 1, 0, 11 or 4, or on another
    // sprite's segment 4; it has no range limit.
    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// The fourth level's diagonal shooter and the bullets it fires, two classes.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// Fires a template bullet diagonally every so many updates. The copy constructor (Clone) copies
// the sprite part only.
class diagonalShooterClass : public GameSprite<diagonalShooterClass> {
    QUORRIN_GAME_CLASS(diagonalShooterClass)
public:
    diagonalShooterClass() = default;
    explicit diagonalShooterClass(lua_State* L) : GameSprite(L) {}
    diagonalShooterClass(const diagonalShooterClass& other) : GameSprite(other) {}

    void OnStart() override;
    // The sprite's record carries none of the fields, and a loaded shooter does not start again:
    // its start point comes from its loaded place, as OnStart takes it, so that bullets after a
    // load do not leave from the world's origin, and its count to the next shot, which no record
    // keeps, starts over at a whole interval, so that a load never fires it at once.
    void Load(Core::File& file) override;
    // Counts updates down and fires when the count runs out.
    void Update(float dt) override;
    // Makes one bullet from the diagonalBulletClass "masterBullet".
    void Fire();

    std::int32_t startX = 0;   // x of every bullet's start (the shooter's x, truncated)
    std::int32_t startY = 0;   // y of every bullet's start
    std::int32_t countdown = 0;   // updates left until the next shot
    std::int32_t minSpeedX = 5;   // smallest horizontal bullet speed
    std::int32_t maxSpeedX = 10;   // largest horizontal bullet speed
    std::int32_t maxInterval = 120;   // upper end of the interval between shots, in updates
    std::int32_t minInterval = 120;   // lower end of that interval
    std::int32_t speedY = -5;   // vertical bullet speed
};

// Bullet of the diagonal shooter.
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

/*
 * Moves three kinds of enemy by setting their velocity from floor contacts, positions and small
 * state machines. One sleeps until the player passes a line, then runs between two turning points
 * or lets its machine drive it, depending on its height. The second runs right and turns back when
 * its target falls behind. The third leaves all movement to its machine. The flags notLanded and
 * returning carry the run from one update to the next, so the order of the tests in an update
 * matters.
 */
#include "game/Quorrin_Enemies.h"

#include "collision/Collision_DynamicObject.h"
#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PacingMachine.h"
#include "game/Quorrin_PlayerClass.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_CLASS(enemy1Class)

QUORRIN_IMPLEMENT_CLASS(copy1enemy1Class)
QUORRIN_IMPLEMENT_CLASS(enemyPatrol)

namespace Quorrin {

enemy1Class::enemy1Class() { BuildMachines(); }

enemy1Class::enemy1Class(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

// The machine is cloned with this object as its owner. The plain fields are not taken from the
// source: they start from their initialisers, so a copy of a returning enemy begins with returning
// false and turnX 3742.
enemy1Class::enemy1Class(const enemy1Class& other) : GameSprite(other), movement(CloneMachine(other.movement, this)) {}

void enemy1Class::Save(Core::File& file) {
    GameSprite::Save(file);
    if (movement) movement->Save(file);
}

// Reads in the order Save writes, sprite first and machine second. The running flags and turnX are
// not handled here and keep the values they had before the load.
void enemy1Class::Load(Core::File& file) {
    GameSprite::Load(file);
    if (movement) movement->Load(file);
}

void enemy1Class::BuildMachines() { movement = BuildPacingMachine(this, "S0", "S1", 2.0f, 0, "movement"); }

namespace {
// Where the enemy wakes, the floors it knows and where it turns.
constexpr float kWakeX = 2938.0f;
constexpr float kUpperFloorAboveY = -131.0f;
constexpr float kLowerFloorBelowY = -130.0f;
constexpr float kLeftEndX = 3172.0f;
constexpr std::int32_t kTurnXFirst = 3742;
constexpr std::int32_t kTurnXSecond = 3934;
constexpr std::int32_t kEnemyFloorSegment = 0;
constexpr std::int32_t kWallSegment = 1;
}  // namespace

void enemy1Class::OnStart() {
    speed = 10;
    returning = false;
    notLanded = true;
    if (Collision2D::DynamicObject* collision = GetCollisionObjectValue()) {
        for (std::uint8_t group : {1, 3, 4, 5, 6, 10}) collision->SetCanCollideFlag(group, 1);
    }
    // Stays invisible until Update finds the player past the wake line.
    SetOpacityValue(0.0f);
}

// Without its player the enemy waits, as it does while the player is not past the wake line.
void enemy1Class::Update(float dt) {
    const PlayerClass* player = Tavrin::FindObject<PlayerClass>("player");
    if (!player || !(player->GetPositionValue().x > kWakeX)) return;
    SetOpacityValue(1.0f);
    const auto onSegment = [this](std::int32_t id) { return GetCollisionInfo().IsCollidedWithLineSegment(id); };
    const Math::Vector2D runLeft(static_cast<float>(-speed), 0.0f);
    // Clearing notLanded here lets the block below start the run to the right in this same update.
    if (onSegment(kEnemyFloorSegment) && notLanded && !returning) {
        SetVelocityValue(Math::Vector2D(0.0f, 0.0f));
        notLanded = false;
        SetCurrentAnimationIndexValue(0, false);
    }
    if (GetPositionValue().y > kUpperFloorAboveY) {
        if (onSegment(kEnemyFloorSegment) && !notLanded && !returning) {
            SetVelocityValue(Math::Vector2D(static_cast<float>(speed), 0.0f));
            SetCurrentAnimationIndexValue(1, false);
        }
        // turnX is the value the previous update left.
        if ((GetPositionValue().x > static_cast<float>(turnX) && onSegment(kEnemyFloorSegment)) || onSegment(kWallSegment)) {
            // Replaces the rightward velocity set above, so the turn takes effect in the update
            // that detects it.
            SetVelocityValue(runLeft);
            returning = true;
            SetFlipHorizontalValue(false);
        }
        if (returning) SetVelocityValue(runLeft);
        // Only the flag and the flip change here; the velocity stays leftward until the next
        // update on the floor finds returning false and sets it to the right.
        if (GetPositionValue().x < kLeftEndX) {
            returning = false;
            SetFlipHorizontalValue(true);
        }
        Collision2D::DynamicObject* collision = GetCollisionObjectValue();
        // The active character picks the turning point for the next update. At x = 3800 the enemy
        // turns back under the first character (3742) but runs on under the second (3934).
        if (player->firstActive) {
            turnX = kTurnXFirst;
            if (collision) collision->SetCanCollideFlag(1, 0);
        } else {
            turnX = kTurnXSecond;
            if (collision) collision->SetCanCollideFlag(1, 1);
        }
    }
    // The two height tests overlap: at y = -130.5 both hold, and the machine runs after the code
    // above.
    if (onSegment(kEnemyFloorSegment) && GetPositionValue().y < kLowerFloorBelowY && movement) movement->Update(dt);
}

void enemy1Class::FaceLeft(float /*dt*/) { SetFlipHorizontalValue(false); }
void enemy1Class::FaceRight(float /*dt*/) { SetFlipHorizontalValue(true); }
// Sets the whole velocity, so any vertical part is replaced by 0.
void enemy1Class::RunLeft(float /*dt*/) { SetVelocityValue(Math::Vector2D(-8.0f, 0.0f)); }
void enemy1Class::RunRight(float /*dt*/) { SetVelocityValue(Math::Vector2D(8.0f, 0.0f)); }

namespace {
constexpr std::int32_t kCopyFloorSegment = 1;
constexpr float kFallenBehind = 65.0f;
constexpr float kAheadAgain = 60.0f;
}  // namespace

void copy1enemy1Class::OnStart() {
    speed = 10;
    returning = false;
    notLanded = true;
}

void copy1enemy1Class::Update(float /*dt*/) {
    const bool onFloor = GetCollisionInfo().IsCollidedWithLineSegment(kCopyFloorSegment);
    if (onFloor && notLanded && !returning) {
        SetVelocityValue(Math::Vector2D(0.0f, 0.0f));
        notLanded = false;
    }
    if (GetCollisionInfo().IsCollidedWithLineSegment(kCopyFloorSegment) && !notLanded && !returning) {
        SetVelocityValue(Math::Vector2D(static_cast<float>(speed), 0.0f));
    }
    // Without its target the enemy keeps what it was doing.
    const Tavrin::Sprite* target = Tavrin::FindObject<Tavrin::Sprite>("sprite1");
    if (!target) return;
    const float x = GetPositionValue().x;
    // The two distances leave a gap in which the direction holds. With the enemy at x = 500, a
    // target below 435 starts the return and one above 560 ends it. Since the velocity is set
    // between the tests, the update that ends the return still moves left.
    if (target->GetPositionValue().x < x - kFallenBehind) returning = true;
    if (returning) SetVelocityValue(Math::Vector2D(static_cast<float>(-speed), 0.0f));
    if (target->GetPositionValue().x > x + kAheadAgain && returning) returning = false;
}

enemyPatrol::enemyPatrol() { BuildMachines(); }

enemyPatrol::enemyPatrol(lua_State* L) : GameSprite(L) {
    BuildMachines();
}

enemyPatrol::enemyPatrol(const enemyPatrol& other) : GameSprite(other), patrol(CloneMachine(other.patrol, this)) {}

void enemyPatrol::Save(Core::File& file) {
    GameSprite::Save(file);
    if (patrol) patrol->Save(file);
}

void enemyPatrol::Load(Core::File& file) {
    GameSprite::Load(file);
    if (patrol) patrol->Load(file);
}

// Starts in its second state, moving right.
void enemyPatrol::BuildMachines() { patrol = BuildPacingMachine(this, "S1", "S0", 4.0f, 1, "patrol"); }

void enemyPatrol::Update(float dt) {
    if (patrol) patrol->Update(dt);
}

void enemyPatrol::FaceLeft(float /*dt*/) { SetFlipHorizontalValue(false); }
void enemyPatrol::FaceRight(float /*dt*/) { SetFlipHorizontalValue(true); }
void enemyPatrol::RunLeft(float /*dt*/) { SetVelocityValue(Math::Vector2D(-10.0f, 0.0f)); }
void enemyPatrol::RunRight(float /*dt*/) { SetVelocityValue(Math::Vector2D(10.0f, 0.0f)); }

}  // namespace Quorrin

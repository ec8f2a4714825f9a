/*
 * Runs an enemy along its floor and turns it by comparing its x with that of "sprite1". Floor
 * contact sends it right, while the returning flag sends it left even off the floor. Later steps
 * of an update override the velocity set by earlier ones, so their order matters.
 */
#include "game/Quorrin_copy1enemy1Class.h"

#include "game/Quorrin_MethodTables.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_CLASS(copy1enemy1Class)

namespace Quorrin {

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
    // The step above has just cleared notLanded, so on landing the stop gives way to the run in
    // the same update.
    if (GetCollisionInfo().IsCollidedWithLineSegment(kCopyFloorSegment) && !notLanded && !returning) {
        SetVelocityValue(Math::Vector2D(static_cast<float>(speed), 0.0f));
    }
    // Without its target the enemy keeps what it was doing.
    const Tavrin::Sprite* target = Tavrin::FindObject<Tavrin::Sprite>("sprite1");
    if (!target) return;
    const float x = GetPositionValue().x;
    // For an enemy at x 100, a target below 35 starts the run back and one above 160 ends it; in
    // between the direction holds.
    if (target->GetPositionValue().x < x - kFallenBehind) returning = true;
    if (returning) SetVelocityValue(Math::Vector2D(static_cast<float>(-speed), 0.0f));
    // Clears the flag only: the leftward velocity set above stays until a later update finds the
    // enemy on its floor.
    if (target->GetPositionValue().x > x + kAheadAgain && returning) returning = false;
}

}  // namespace Quorrin

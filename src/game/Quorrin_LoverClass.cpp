#include "game/Quorrin_LoverClass.h"

#include "game/Quorrin_Floors.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerCommon.h"

QUORRIN_IMPLEMENT_CLASS(LoverClass)

namespace Quorrin {

namespace {

// Steps per update, not per second: she walks at 5 and closes in at 4.
constexpr float kWalkStep = 5.0f;
constexpr float kCloseInStep = 4.0f;
// How far ahead of a walking player she may get before she stops.
constexpr float kLead = 30.0f;

}  // namespace

// Her own walls and grounds: the gate the switch opens (10), the men's gate (11) and the ground
// that breaks under her (13).
void LoverClass::OnStart() {
    SetCanCollide(this, 10, true);
    SetCanCollide(this, 11, true);
    SetCanCollide(this, 13, true);
}

// She moves by her position and stands on a floor only by the contacts of the pass, which meets a
// floor's face only with feet coming down onto it. A boulder pushed into her or falling on her
// shoulder pushes her (the light one) down after the pass; once her feet start a pass a hair below
// the floor's face, the floor never meets them again and she sinks through it. So before she
// moves, feet a little below the face of a floor under her are put back on it, without a sweep.
void LoverClass::StandOnFloor() {
    // A floor whose face her feet lie below by more than a hair and at most kFloorReach.
    const auto under = [](float face, float feet) { return feet < face - kFloorHair && feet >= face - kFloorReach; };
    float feet = 0.0f, face = 0.0f;
    if (!FindFloorFace(*this, under, feet, face)) return;
    const Math::Vector2D at = GetPositionValue();
    Teleport(this, at.x, at.y + (face - feet));
}

// Without her player (a level of another player class) she stands where she is. Each step sets
// her x on its own, so the second standing step sees the first one's result.
void LoverClass::Update(float /*dt*/) {
    StandOnFloor();
    const Player2Class* player = Find<Player2Class>("player");
    if (!player) return;
    SetCanCollide(this, 1, !player->firstActive);
    const float p = player->GetPositionValue().x;
    auto x = [this] { return GetPositionValue().x; };
    if (player->moving && player->IsInViewportValue(0u)) {
        SetCurrentAnimationIndexValue(1, false);
        if (!player->facingLeft && x() - p < kLead) {
            SetCurrentAnimationIndexValue(1, false);
            SetPositionXValue(x() + kWalkStep);
            SetFlipHorizontalValue(false);
        }
        if (player->facingLeft && p - x() < kLead) {
            SetCurrentAnimationIndexValue(1, false);
            SetPositionXValue(x() - kWalkStep);
            SetFlipHorizontalValue(true);
        }
    } else {
        if (x() > p) SetPositionXValue(x() - kCloseInStep);
        if (x() < p) SetPositionXValue(x() + kCloseInStep);
    }
}

}  // namespace Quorrin

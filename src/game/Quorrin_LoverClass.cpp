#include "game/Quorrin_LoverClass.h"

#include <cmath>
#include <cstdint>

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticShapes.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "tavrin/Tavrin_Game.h"

QUORRIN_IMPLEMENT_CLASS(LoverClass)

namespace Quorrin {

namespace {

// Steps per update, not per second: she walks at 5 and closes in at 4.
constexpr float kWalkStep = 5.0f;
constexpr float kCloseInStep = 4.0f;
// How far ahead of a walking player she may get before she stops.
constexpr float kLead = 30.0f;
// How far below a static floor's face her feet are put back on it, and how far below it they may
// be left (what rounding leaves a body a contact has put on a floor).
constexpr float kFloorReach = 8.0f;
constexpr float kFloorHair = 0.01f;

// The height of the face of the static floor under x that `feet` lie below by more than a hair and
// at most kFloorReach, the highest such; false when there is none. A floor is a static segment
// of the object's layer and of a group it collides with, running rightwards (its face up).
bool FloorAbove(const Collision2D::CollisionEngine& engine, const Collision2D::DynamicObject& object,
                Collision2D::CollisionObjectId id, float x, float feet, float& face) {
    std::uint16_t value = 0;
    std::uint8_t layerIndex = 0, z = 0;
    Collision2D::UnpackCollisionId(id, value, layerIndex, z);
    const Collision2D::CollisionLayer* layer = engine.GetLayer(layerIndex);
    if (!layer) return false;
    bool found = false;
    for (std::int32_t slot = 1; slot < layer->GetLineSegmentsCount(); ++slot) {
        const Collision2D::StaticCollisionLineSegment* segment = layer->GetStaticLineSegment(slot);
        const Math::LineSegment2D* line = segment ? segment->GetLineSegmentValue() : nullptr;
        if (!line || !object.CanCollideWith(segment->GetZCollisionValue())) continue;
        const Math::Vector2D& a = line->pointA;
        const Math::Vector2D& b = line->pointB;
        if (b.x - a.x <= std::fabs(b.y - a.y) || x < a.x || x > b.x) continue;
        const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        if (feet >= y - kFloorHair || feet < y - kFloorReach || (found && y <= face)) continue;
        face = y;
        found = true;
    }
    return found;
}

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
    const Tavrin::Game* game = Tavrin::Game::GetInstance();
    const Collision2D::CollisionEngine* engine = game ? game->GetCollisionEngineValue() : nullptr;
    const Collision2D::DynamicObject* collision = GetCollisionObjectValue();
    if (!engine || !collision || !collision->GetCurrentFrame()) return;
    const Math::Vector2D at = GetPositionValue();
    const float feet = at.y + collision->GetCurrentFrame()->GetBoundingRectangle(Collision2D::kNoFlip).bottom;
    float face = 0.0f;
    if (FloorAbove(*engine, *collision, GetCollisionIdValue(), at.x, feet, face)) Teleport(this, at.x, at.y + (face - feet));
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

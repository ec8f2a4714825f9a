#pragma once
// The static floors under a walker, for the walkers that a contact can leave off their floor: a
// floor is a static segment of the walker's collision layer and of a group it collides with,
// running rightwards (its face up), under the walker's x.
#include <cmath>
#include <cstdint>

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticShapes.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Quorrin {

// How far from a static floor's face a walker's feet are put back on it, and how far off it they
// are left alone (what rounding leaves a body a contact has put on a floor).
constexpr float kFloorReach = 8.0f;
constexpr float kFloorHair = 0.01f;

// The walker's feet (the bottom of its collision frame's box) and the height of the highest floor
// face under its x for which `accept(face, feet)` holds; false when the walker has no collision
// frame or no floor is accepted.
template <class Accept>
bool FindFloorFace(Tavrin::GameObject& walker, Accept accept, float& feet, float& face) {
    const Tavrin::Game* game = Tavrin::Game::GetInstance();
    const Collision2D::CollisionEngine* engine = game ? game->GetCollisionEngineValue() : nullptr;
    const Collision2D::DynamicObject* object = walker.GetCollisionObjectValue();
    if (!engine || !object || !object->GetCurrentFrame()) return false;
    const Math::Vector2D at = walker.GetPositionValue();
    feet = at.y + object->GetCurrentFrame()->GetBoundingRectangle(Collision2D::kNoFlip).bottom;
    std::uint16_t value = 0;
    std::uint8_t layerIndex = 0, z = 0;
    Collision2D::UnpackCollisionId(walker.GetCollisionIdValue(), value, layerIndex, z);
    const Collision2D::CollisionLayer* layer = engine->GetLayer(layerIndex);
    if (!layer) return false;
    bool found = false;
    for (std::int32_t slot = 1; slot < layer->GetLineSegmentsCount(); ++slot) {
        const Collision2D::StaticCollisionLineSegment* segment = layer->GetStaticLineSegment(slot);
        const Math::LineSegment2D* line = segment ? segment->GetLineSegmentValue() : nullptr;
        if (!line || !object->CanCollideWith(segment->GetZCollisionValue())) continue;
        const Math::Vector2D& a = line->pointA;
        const Math::Vector2D& b = line->pointB;
        if (b.x - a.x <= std::fabs(b.y - a.y) || at.x < a.x || at.x > b.x) continue;
        const float y = a.y + (b.y - a.y) * (at.x - a.x) / (b.x - a.x);
        if (!accept(y, feet) || (found && y <= face)) continue;
        face = y;
        found = true;
    }
    return found;
}

}  // namespace Quorrin

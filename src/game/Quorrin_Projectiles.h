#pragma once
// What ends an arrow, a falling hazard or a bullet: one table of destroy rules per class, read by
// one update body per kind. Every test reads this frame's collision results of the projectile;
// destroying takes effect once (the framework ignores a second request in the same update) and
// the remaining steps of the update still run. Ranges are measured from where the projectile
// joined its layer, and a projectile exactly on its bound survives.
#include <cstdint>
#include <initializer_list>

#include "collision/Collision_DynamicObject.h"
#include "core/Core_String.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_Sprite.h"

namespace Quorrin {

// A short list of collision user ids.
struct UserIds {
    std::int32_t ids[4] = {};
    std::int32_t count = 0;

    constexpr UserIds() = default;
    constexpr UserIds(std::initializer_list<std::int32_t> list) {
        for (std::int32_t id : list) {
            if (count < 4) ids[count++] = id;
        }
    }
};

// Whether `probe` answers true for one of the ids.
template <class Probe>
bool AnyId(const UserIds& list, Probe probe) {
    for (std::int32_t i = 0; i < list.count; ++i) {
        if (probe(list.ids[i])) return true;
    }
    return false;
}

// Where a projectile's range ends, along one axis, counted from its start.
enum class RangeKind : std::uint8_t {
    kNone,    // no range limit
    kBelow,   // destroyed once the coordinate is below start - distance
    kAbove,   // destroyed once the coordinate is above start + distance
};

struct RangeRule {
    RangeKind kind = RangeKind::kNone;
    float distance = 0.0f;

    bool Exceeded(float position, float start) const {
        switch (kind) {
        case RangeKind::kNone: return false;
        case RangeKind::kBelow: return position < start - distance;
        case RangeKind::kAbove: return position > start + distance;
        }
        return false;
    }
};

// ---- arrows ----

struct ArrowRules {
    UserIds spriteSegments;        // another sprite's segments that end the arrow
    UserIds staticSegments;        // the level's static segments, tested with the sprite's
    UserIds lateStaticSegments;    // static segments tested with the player's touch
    RangeRule range;               // along x
    // Runs between the first hits and the flip; the switch rule of Arrow3Class.
    void (*afterFirstHits)(Tavrin::Sprite& arrow);
};

// The arrow's update, in order: segments and "boulder"; the class's extra rule; the flip, every
// update; "player", "hitbox" and the late segments; the range.
inline void UpdateArrow(Tavrin::Sprite& arrow, float startX, const ArrowRules& rules) {
    const Tavrin::CollisionInfo info = arrow.GetCollisionInfo();
    if (AnyId(rules.spriteSegments, [&](std::int32_t id) { return info.IsCollidedWithSpriteLineSegment(id); }) ||
        AnyId(rules.staticSegments, [&](std::int32_t id) { return info.IsCollidedWithLineSegment(id); }) ||
        info.IsCollidedWithSprite("boulder", true)) {
        arrow.DestroyObject();
    }
    if (rules.afterFirstHits) rules.afterFirstHits(arrow);
    arrow.SetFlipHorizontalValue(true);
    if (info.IsCollidedWithSprite("player", true) || info.IsCollidedWithSprite("hitbox", true) ||
        AnyId(rules.lateStaticSegments, [&](std::int32_t id) { return info.IsCollidedWithLineSegment(id); })) {
        arrow.DestroyObject();
    }
    if (rules.range.Exceeded(arrow.GetPositionValue().x, startX)) arrow.DestroyObject();
}

// ---- falling hazards ----

// Whose active character decides whether a hazard is drawn.
enum class HazardWatch : std::uint8_t { kNobody, kPlayerClass, kPlayer2Class };

struct HazardRules {
    bool flipsVertically;      // every update, first
    RangeRule range;           // along y
    UserIds staticSegments;
    HazardWatch watch;         // hidden while that player's first character is active
    UserIds spriteSegments;
    bool touchesEnd;           // "player" and "hitbox" end it
};

// `firstActive` answers the watched player's flag; false when there is no such player, in which
// case the hazard's look is left as it is.
bool WatchedFirstActive(HazardWatch watch, bool& firstActive);

// Hazards are drawn this far behind the rest of their layer, so the ground is drawn in front of
// one that falls on through it (the first level's end only 1000 below their start) or rises out
// of it; the depth changes nothing but the order of drawing.
constexpr float kHazardDrawnBehind = -1.0f;

// The hazard's update, in order: depth; flip; range and static segments; look; sprite segments;
// touches.
inline void UpdateHazard(Tavrin::Sprite& hazard, float startY, const HazardRules& rules) {
    const Tavrin::CollisionInfo info = hazard.GetCollisionInfo();
    hazard.SetZOrderValue(kHazardDrawnBehind);
    if (rules.flipsVertically) hazard.SetFlipVerticalValue(true);
    if (rules.range.Exceeded(hazard.GetPositionValue().y, startY) ||
        AnyId(rules.staticSegments, [&](std::int32_t id) { return info.IsCollidedWithLineSegment(id); })) {
        hazard.DestroyObject();
    }
    bool firstActive = false;
    if (rules.watch != HazardWatch::kNobody && WatchedFirstActive(rules.watch, firstActive)) {
        // Hidden only from sight: the hazard still collides.
        if (firstActive) {
            hazard.SetVisibleValue(false);
        } else {
            hazard.SetVisibleValue(true);
            hazard.SetOpacityValue(1.0f);
        }
    }
    if (AnyId(rules.spriteSegments, [&](std::int32_t id) { return info.IsCollidedWithSpriteLineSegment(id); })) {
        hazard.DestroyObject();
    }
    if (rules.touchesEnd && (info.IsCollidedWithSprite("player", true) || info.IsCollidedWithSprite("hitbox", true))) {
        hazard.DestroyObject();
    }
}

}  // namespace Quorrin

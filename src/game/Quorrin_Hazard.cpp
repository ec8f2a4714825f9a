#include "game/Quorrin_Hazard.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_ROWS(Hazard)

// The first level's: 1000 below or touching "player" or "hitbox", hidden from the PlayerClass's
// first character; the visible one 1000 below or on another sprite's segment 1.
QUORRIN_GAME_ROW(Hazard, HazardClass, false, {RangeKind::kBelow, 1000.0f}, {}, HazardWatch::kPlayerClass, {}, true)
QUORRIN_GAME_ROW(Hazard, HazardVisClass, false, {RangeKind::kBelow, 1000.0f}, {}, HazardWatch::kNobody, {1}, false)
// The second level's: static segments 0 and 1 or touching "player" or "hitbox", no range, hidden
// from the Player2Class's first character.
QUORRIN_GAME_ROW(Hazard, Hazard2Class, false, {}, {0, 1}, HazardWatch::kPlayer2Class, {}, true)
// The visible ones: 400 below, static segments 0 and 1, sprite segment 1; the fourth level's rises
// upside down and ends 400 above.
QUORRIN_GAME_ROW(Hazard, Hazard2VisClass, false, {RangeKind::kBelow, 400.0f}, {0, 1}, HazardWatch::kNobody, {1}, false)
QUORRIN_GAME_ROW(Hazard, Hazard3VisClass, false, {RangeKind::kBelow, 400.0f}, {0, 1}, HazardWatch::kNobody, {1}, false)
QUORRIN_GAME_ROW(Hazard, Hazard4VisClass, true, {RangeKind::kAbove, 400.0f}, {0, 1}, HazardWatch::kNobody, {1}, false)

namespace Quorrin {
namespace {

// `firstActive` answers the watched player's flag; false when there is no such player, in which
// case the hazard's look is left as it is.
bool WatchedFirstActive(HazardWatch watch, bool& firstActive) {
    switch (watch) {
    case HazardWatch::kNobody:
        return false;
    case HazardWatch::kPlayerClass:
        if (const PlayerClass* player = Tavrin::FindObject<PlayerClass>("player")) {
            firstActive = player->firstActive;
            return true;
        }
        return false;
    case HazardWatch::kPlayer2Class:
        if (const Player2Class* player = Tavrin::FindObject<Player2Class>("player")) {
            firstActive = player->firstActive;
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace

void Hazard::Load(Core::File& file) {
    GameSprite::Load(file);
    startY = GetPositionValue().y;
}

void Hazard::Update(float /*dt*/) {
    const HazardValues& rules = GetValues();
    const Tavrin::CollisionInfo info = GetCollisionInfo();
    SetZOrderValue(kHazardDrawnBehind);
    if (rules.flipsVertically) SetFlipVerticalValue(true);
    if (rules.range.Exceeded(GetPositionValue().y, startY) ||
        AnyId(rules.staticSegments, [&](std::int32_t id) { return info.IsCollidedWithLineSegment(id); })) {
        DestroyObject();
    }
    bool firstActive = false;
    if (WatchedFirstActive(rules.watch, firstActive)) {
        // Hidden only from sight: the hazard still collides.
        if (firstActive) {
            SetVisibleValue(false);
        } else {
            SetVisibleValue(true);
            SetOpacityValue(1.0f);
        }
    }
    if (AnyId(rules.spriteSegments, [&](std::int32_t id) { return info.IsCollidedWithSpriteLineSegment(id); })) {
        DestroyObject();
    }
    if (rules.touchesEnd && (info.IsCollidedWithSprite("player", true) || info.IsCollidedWithSprite("hitbox", true))) {
        DestroyObject();
    }
}

}  // namespace Quorrin

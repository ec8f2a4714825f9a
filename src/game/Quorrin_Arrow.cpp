/*
 * Runs three destroy checks in each update, fed by the values of the arrow's row, so the design
 * classes differ only in data. Hits are all read from one collision info taken at the start of
 * Update. OnStart and Load set startX, which the last check compares with the current x.
 */
#include "game/Quorrin_Arrow.h"

#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Switches.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_ROWS(Arrow)

// Flying left: sprite segments 3 and 1, range 900; sprite segments 3, 11 and 1, range 1000.
QUORRIN_GAME_ROW(Arrow, ArrowClass, {3, 1}, {}, {}, {RangeKind::kBelow, 900.0f}, false)
QUORRIN_GAME_ROW(Arrow, Arrow2Class, {3, 11, 1}, {}, {}, {RangeKind::kBelow, 1000.0f}, false)
// Flying right: sprite segments 3, 11 and 1, static segments 0, 1 and 2 with them and 11 with the
// player's touch, range 400; group 11 is left once the switch is pressed.
QUORRIN_GAME_ROW(Arrow, Arrow3Class, {3, 11, 1}, {0, 1, 2}, {11}, {RangeKind::kAbove, 400.0f}, true)

namespace Quorrin {

void Arrow::Load(Core::File& file) {
    GameSprite::Load(file);
    // The base load must come first, since the position read here is the loaded one.
    startX = GetPositionValue().x;
}

void Arrow::Update(float /*dt*/) {
    const ArrowValues& rules = GetValues();
    const Tavrin::CollisionInfo info = GetCollisionInfo();
    if (AnyId(rules.spriteSegments, [&](std::int32_t id) { return info.IsCollidedWithSpriteLineSegment(id); }) ||
        AnyId(rules.staticSegments, [&](std::int32_t id) { return info.IsCollidedWithLineSegment(id); }) ||
        info.IsCollidedWithSprite("boulder", true)) {
        // No return follows, so the later steps still run and may call DestroyObject again.
        DestroyObject();
    }
    if (rules.stopsGroup11AfterSwitch) StopGroup11AfterSwitch();
    SetFlipHorizontalValue(true);
    if (info.IsCollidedWithSprite("player", true) || info.IsCollidedWithSprite("hitbox", true) ||
        AnyId(rules.lateStaticSegments, [&](std::int32_t id) { return info.IsCollidedWithLineSegment(id); })) {
        DestroyObject();
    }
    // With range 900 to the left, an arrow started at x 1000 ends once it is past x 100.
    if (rules.range.Exceeded(GetPositionValue().x, startX)) DestroyObject();
}

void Arrow::StopGroup11AfterSwitch() {
    const Switch3Class* pressed = Tavrin::FindObject<Switch3Class>("switch");
    // A missing switch counts as one not pressed.
    if (!pressed || !pressed->activated) return;
    if (Collision2D::DynamicObject* collision = GetCollisionObjectValue()) collision->SetCanCollideFlag(11, false);
}

}  // namespace Quorrin

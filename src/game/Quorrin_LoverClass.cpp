#include "game/Quorrin_LoverClass.h"

#include <algorithm>
#include <cstdint>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Utilities.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_Game.h"

#include "game/Quorrin_ContactRules.h"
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

namespace {

// An object's collision box in the level: its frame's bounding rectangle about its place; false
// when it has none.
bool BoxOf(const Tavrin::GameObject& object, Collision2D::TavRect& box) {
    const Collision2D::DynamicObject* collision = object.GetCollisionObjectValue();
    if (!collision || !collision->GetCurrentFrame()) return false;
    const Math::Vector2D at = object.GetPositionValue();
    box = collision->GetCurrentFrame()->GetBoundingRectangle(Collision2D::kNoFlip);
    box.left += at.x;
    box.right += at.x;
    box.top += at.y;
    box.bottom += at.y;
    return true;
}

// How far up a thing beside her may reach over her feet and still be stepped onto rather than met:
// a boulder in a pit stands a little below or above the floor she walks on.
constexpr float kStepOnto = 12.0f;

}  // namespace

// Whether the contact rules keep her contacts with `other` (a boulder, a gate), rather than
// dropping them (the triggers and plates she passes, the door, the men's hit zones).
bool LoverClass::Solid(const Tavrin::GameObject& other) const {
    const Tavrin::Game* game = Tavrin::Game::GetInstance();
    const std::uint32_t level = game ? game->GetCurrentLevelIndexValue() : 0;
    float restitution = 0.0f, friction = 0.0f;
    const Core::String mine = GetNameValue(), theirs = other.GetNameValue();
    return JudgeContact(level, mine.c_str(), theirs.c_str(), restitution, friction).keep &&
           JudgeContact(level, theirs.c_str(), mine.c_str(), restitution, friction).keep;
}

// She stops at what she meets, as the men do: `to` (her next x) no further than flush with the
// side of a sprite the last pass found her touching whose side stands higher than she steps (her
// player aside, whom she walks beside), and back out to flush if a step has taken her into it.
float LoverClass::StopAtWhatSheMeets(float to, const Tavrin::GameObject* player) const {
    Collision2D::TavRect mine;
    if (!BoxOf(*this, mine)) return to;
    const float x = GetPositionValue().x;
    const float halfLeft = x - mine.left, halfRight = mine.right - x;
    const Tavrin::CollisionInfo info = GetCollisionInfo();
    for (std::int32_t i = 0; i < info.GetSpriteContactCount(true); ++i) {
        const Tavrin::GameObject* other = info.GetCollidedSpriteOwner(i, true);
        Collision2D::TavRect box;
        if (!other || other == this || other == player || !BoxOf(*other, box) || !Solid(*other)) continue;
        if (box.top <= mine.bottom + kStepOnto || box.bottom >= mine.top) continue;
        const float middle = (box.left + box.right) / 2.0f;
        if (middle > x) to = std::min(to, box.left - halfRight);
        if (middle < x) to = std::max(to, box.right + halfLeft);
    }
    return to;
}

// Without her player (a level of another player class) she stands where she is. Each step sets
// her x on its own, so the second standing step sees the first one's result.
void LoverClass::Update(float /*dt*/) {
    const Player2Class* player = Find<Player2Class>("player");
    if (!player) return;
    SetCanCollide(this, 1, !player->firstActive);
    const float p = player->GetPositionValue().x;
    auto x = [this] { return GetPositionValue().x; };
    if (player->moving && player->IsInViewportValue(0u)) {
        SetCurrentAnimationIndexValue(1, false);
        if (!player->facingLeft && x() - p < kLead) {
            SetCurrentAnimationIndexValue(1, false);
            SetPositionXValue(StopAtWhatSheMeets(x() + kWalkStep, player));
            SetFlipHorizontalValue(false);
        }
        if (player->facingLeft && p - x() < kLead) {
            SetCurrentAnimationIndexValue(1, false);
            SetPositionXValue(StopAtWhatSheMeets(x() - kWalkStep, player));
            SetFlipHorizontalValue(true);
        }
    } else {
        if (x() > p) SetPositionXValue(StopAtWhatSheMeets(x() - kCloseInStep, player));
        if (x() < p) SetPositionXValue(StopAtWhatSheMeets(x() + kCloseInStep, player));
    }
}

}  // namespace Quorrin

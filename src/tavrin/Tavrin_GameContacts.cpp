// The contact builder: the physics engine's contact-list callback, which turns every intersection
// point the collision pass recorded for a body's game object into one physics contact, after
// asking the game's FilterContact whether it should exist and with which coefficients.
//
// No merging: two objects that touch make contacts from both sides, one per point per side; only
// a body pressed down on to what holds it up by one it cannot move gets one contact for that pair,
// out to the side (SideOut). Bounding rectangles and tile maps never make contacts.
#include <algorithm>
#include <vector>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_PhysicsEngine.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

namespace {

// The coefficients every question starts from; a filter's change holds for that one contact.
constexpr float kDefaultRestitution = 0.3f;
constexpr float kDefaultFriction = 0.5f;
// A normal this close to straight up (or down) holds a body up (or presses it down).
constexpr float kUpright = 0.70710678f;

bool g_oneWayCollision = false;

GameObject* OwnerOfCollisionObject(Collision2D::CollisionEngine* collision, Collision2D::CollisionObjectId id) {
    Collision2D::MainCollisionObject* object = collision ? collision->GetObjectById(id) : nullptr;
    return object ? static_cast<GameObject*>(object->GetOwner()) : nullptr;
}

std::int32_t ClampedPoints(const Collision2D::ShapeContact_C& entry) {
    return std::max(0, std::min(entry.numberOfIntersectedPoints, Collision2D::kMaxContactPoints));
}

template <class Entry>
std::int32_t Committed(const std::vector<Entry>& list, std::int32_t count) {
    return std::max(0, std::min(count, static_cast<std::int32_t>(list.size())));
}

// A body coming down on one that stands on a floor and cannot move it (a one-way contact) would
// press it into the floor, which holds it up: neither can give way, and the falling body sinks
// through it. The one pressed is pushed out to the side of the other it is nearer to instead, by
// how far their shapes overlap across. False where they do not overlap across (a corner).
bool SideOut(Collision2D::CollisionEngine* collision, const GameObject& a, Collision2D::CollisionObjectId other,
             const Math::Vector2D& at, Math::Vector2D& point, Math::Vector2D& normal, float& depth) {
    const Collision2D::DynamicObject* mine = collision->GetDynamicObjectById(a.GetCollisionIdValue());
    const Collision2D::DynamicObject* theirs = collision->GetDynamicObjectById(other);
    const Math::Vector2D across(1.0f, 0.0f);
    float aLow = 0.0f, aHigh = 0.0f, bLow = 0.0f, bHigh = 0.0f;
    if (!mine || !theirs || !mine->ExtentAtTime(across, 1.0f, aLow, aHigh) ||
        !theirs->ExtentAtTime(across, 1.0f, bLow, bHigh))
        return false;
    const bool right = aLow + aHigh >= bLow + bHigh;
    depth = right ? bHigh - aLow : aHigh - bLow;
    if (!(depth > 0.0f) || aHigh <= bLow || bHigh <= aLow) return false;
    normal = Math::Vector2D(right ? 1.0f : -1.0f, 0.0f);
    point = Math::Vector2D(right ? bHigh : bLow, at.y);
    return true;
}

}  // namespace

void Game::SetOneWayCollisionValue(bool oneWay) { g_oneWayCollision = oneWay; }
bool Game::GetOneWayCollisionValue() { return g_oneWayCollision; }

void Game::BuildContacts(Physics2D::PhysicsEngine* engine, void*) {
    Game* game = GetInstance();
    if (!engine || !game) return;
    // A filter may add or remove bodies: walk a copy of the list.
    const std::vector<Core::RefPtr<Physics2D::RigidBody>> bodies(engine->GetRigidBodies().begin(),
                                                                 engine->GetRigidBodies().end());
    for (const Core::RefPtr<Physics2D::RigidBody>& body : bodies) {
        if (!body) continue;
        // A body that no game object owns (made by a script, or not matched after a load) has no
        // collision results to turn into contacts.
        auto* owner = static_cast<GameObject*>(body->GetUserData());
        if (!owner) continue;
        game->BuildContactsFor(*engine, *owner);
    }
}

void Game::BuildContactsFor(Physics2D::PhysicsEngine& engine, GameObject& a) {
    const std::uint32_t bodyIndex = static_cast<std::uint32_t>(a.GetPhysicsIdValue());
    const CollisionInfo info = a.GetCollisionInfo();
    if (!info.IsValid()) return;
    Collision2D::CollisionEngine* collision = GetCollisionEngineValue();
    const Collision2D::CollisionResults* results =
        collision ? collision->GetDynamicObjectResults(a.GetCollisionIdValue()) : nullptr;
    if (!results) return;

    const auto ask = [&](GameObject* b, float& restitution, float& friction) {
        restitution = kDefaultRestitution;
        friction = kDefaultFriction;
        g_oneWayCollision = false;
        return FilterContact(&a, b, restitution, friction);
    };

    // The pairs' points the filter keeps, with its answers: a body it cannot move may hold the body
    // up, as a floor does.
    struct PairPoint {
        const Collision2D::DGEO_C* record;
        const Collision2D::ShapeContact_C* entry;
        std::int32_t k;
        GameObject* b;
        Math::Vector2D pointB;
        float restitution, friction;
        bool oneWay;
    };
    std::vector<PairPoint> kept;
    bool heldUp = false;
    for (std::int32_t d = 0; d < Committed(results->dgeoResults, results->currentDGEONumber); ++d) {
        const Collision2D::DGEO_C& record = results->dgeoResults[static_cast<std::size_t>(d)];
        GameObject* b = OwnerOfCollisionObject(collision, record.id);
        if (!b) continue;
        Math::Vector2D pointB = b->GetPositionValue();
        if (const Collision2D::CollisionResults* other = collision->GetDynamicObjectResults(b->GetCollisionIdValue())) {
            for (std::int32_t k = 0; k < Committed(other->dgeoResults, other->currentDGEONumber); ++k) {
                const Collision2D::DGEO_C& back = other->dgeoResults[static_cast<std::size_t>(k)];
                if (OwnerOfCollisionObject(collision, back.id) == &a) pointB = back.contactPosition;
            }
        }
        const auto pairEntry = [&](const Collision2D::ShapeContact_C& entry) {
            for (std::int32_t k = 0; k < ClampedPoints(entry); ++k) {
                float restitution = 0.0f, friction = 0.0f;
                if (!ask(b, restitution, friction)) continue;
                kept.push_back({&record, &entry, k, b, pointB, restitution, friction, g_oneWayCollision});
                heldUp = heldUp || (g_oneWayCollision && entry.normal[k].y > kUpright);
            }
        };
        for (std::int32_t e = 0; e < Committed(record.lineSegments, record.currentLineSegmentsNumber); ++e)
            pairEntry(record.lineSegments[static_cast<std::size_t>(e)]);
        for (std::int32_t e = 0; e < Committed(record.circles, record.currentCirclesNumber); ++e)
            pairEntry(record.circles[static_cast<std::size_t>(e)]);
    }
    const auto holds = [&](const Collision2D::ShapeContact_C& entry) {
        for (std::int32_t k = 0; k < ClampedPoints(entry); ++k) heldUp = heldUp || entry.normal[k].y > kUpright;
    };
    for (std::int32_t i = 0; i < Committed(results->lnsResults, results->currentLNSNumber); ++i)
        holds(results->lnsResults[static_cast<std::size_t>(i)]);
    for (std::int32_t i = 0; i < Committed(results->cirResults, results->currentCIRNumber); ++i)
        holds(results->cirResults[static_cast<std::size_t>(i)]);

    const Collision2D::DGEO_C* shoved = nullptr;
    for (const PairPoint& p : kept) {
        const Collision2D::ShapeContact_C& entry = *p.entry;
        const Math::Vector2D pointA = p.record->contactPosition;
        if (p.oneWay && heldUp && entry.normal[p.k].y < -kUpright) {
            // Pressed down by a body it cannot move onto what holds it up: out to the side instead,
            // once for the pair.
            if (shoved == p.record) continue;
            Math::Vector2D point, normal;
            float depth = 0.0f;
            if (SideOut(collision, a, p.record->id, pointA, point, normal, depth)) {
                engine.AddContactValue(bodyIndex, 0,
                                       Core::RefPtr<Physics2D::Contact>(TAV_NEW Physics2D::Contact(
                                           point, normal, pointA, p.pointB, depth, p.restitution, p.friction, true)));
                shoved = p.record;
                continue;
            }
        }
        Core::RefPtr<Physics2D::Contact> contact(TAV_NEW Physics2D::Contact(
            entry.contactPoint[p.k], entry.normal[p.k], pointA, p.pointB, entry.pointPenetration[p.k], p.restitution,
            p.friction, true));
        const std::uint32_t partner = p.oneWay ? 0u : static_cast<std::uint32_t>(p.b->GetPhysicsIdValue());
        engine.AddContactValue(bodyIndex, partner, contact);
    }

    // Static line segments and circles: the static body is the partner, the zero point its side.
    const auto staticEntry = [&](const Collision2D::ShapeContact_C& entry) {
        for (std::int32_t k = 0; k < ClampedPoints(entry); ++k) {
            float restitution = 0.0f, friction = 0.0f;
            if (!ask(nullptr, restitution, friction)) continue;
            Core::RefPtr<Physics2D::Contact> contact(TAV_NEW Physics2D::Contact(
                entry.contactPoint[k], entry.normal[k], entry.contactPosition, Math::Vector2D(0.0f, 0.0f),
                entry.pointPenetration[k], restitution, friction, false));
            engine.AddContactValue(bodyIndex, 0, contact);
        }
    };
    for (std::int32_t i = 0; i < Committed(results->lnsResults, results->currentLNSNumber); ++i)
        staticEntry(results->lnsResults[static_cast<std::size_t>(i)]);
    for (std::int32_t i = 0; i < Committed(results->cirResults, results->currentCIRNumber); ++i)
        staticEntry(results->cirResults[static_cast<std::size_t>(i)]);
}

}  // namespace Tavrin

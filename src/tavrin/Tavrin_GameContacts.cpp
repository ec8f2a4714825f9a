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
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_PhysicsEngine.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

namespace {

// The coefficients every question starts from; a filter's change holds for that one contact.
constexpr float kDefaultRestitution = 0.3f;
constexpr float kDefaultFriction = 0.5f;
// Two normals within 45 degrees of opposite ways press a body between them.
constexpr float kOpposite = -0.70710678f;
// A push out to the side that the static faces hold short by no more than this has room.
constexpr float kRoomSlack = 0.05f;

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

// A body pressed by one it cannot move (a one-way contact) onto what holds it from the other side
// would be pushed into that: neither can give way, and the pressing body sinks through it. The one
// pressed is pushed out across the press instead, by how far their shapes overlap that way: to the
// side of the other it is nearer to when the static faces leave it room to get clear there, else
// to the other side when they leave room there. False where they do not overlap across (a corner).
bool SideOut(Collision2D::CollisionEngine* collision, const GameObject& a, Collision2D::CollisionObjectId other,
             const Math::Vector2D& press, const Math::Vector2D& at, Math::Vector2D& point, Math::Vector2D& normal,
             float& depth) {
    const Collision2D::DynamicObject* mine = collision->GetDynamicObjectById(a.GetCollisionIdValue());
    const Collision2D::DynamicObject* theirs = collision->GetDynamicObjectById(other);
    Math::Vector2D across(-press.y, press.x);
    across.Normalize();
    float aLow = 0.0f, aHigh = 0.0f, bLow = 0.0f, bHigh = 0.0f;
    if (!mine || !theirs || !mine->ExtentAtTime(across, 1.0f, aLow, aHigh) ||
        !theirs->ExtentAtTime(across, 1.0f, bLow, bHigh))
        return false;
    if (aHigh <= bLow || bHigh <= aLow) return false;
    const bool nearerHigh = aLow + aHigh >= bLow + bHigh;
    const Math::Vector2D from = a.GetPositionValue();
    // How far along `across` (or against it) the push would carry it, and whether it gets there.
    const auto out = [&](bool high, float& way, bool& clear) {
        way = high ? bHigh - aLow : aHigh - bLow;
        const Math::Vector2D to = from + across * (high ? way : -way);
        clear = (collision->ReachTowards(a.GetCollisionIdValue(), from, to) - to).Length() <= kRoomSlack;
    };
    float nearWay = 0.0f, farWay = 0.0f;
    bool nearClear = false, farClear = false;
    out(nearerHigh, nearWay, nearClear);
    bool high = nearerHigh;
    depth = nearWay;
    if (!nearClear) {
        out(!nearerHigh, farWay, farClear);
        if (farClear) {
            high = !nearerHigh;
            depth = farWay;
        }
    }
    if (!(depth > 0.0f)) return false;
    normal = high ? across : Math::Vector2D(-across.x, -across.y);
    const float edge = high ? bHigh : bLow;
    point = at + across * (edge - Math::Dot(at, across));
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
    // The ways what it cannot move holds it: static faces and bodies it cannot move.
    std::vector<Math::Vector2D> holding;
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
                if (g_oneWayCollision) holding.push_back(entry.normal[k]);
            }
        };
        for (std::int32_t e = 0; e < Committed(record.lineSegments, record.currentLineSegmentsNumber); ++e)
            pairEntry(record.lineSegments[static_cast<std::size_t>(e)]);
        for (std::int32_t e = 0; e < Committed(record.circles, record.currentCirclesNumber); ++e)
            pairEntry(record.circles[static_cast<std::size_t>(e)]);
    }
    const auto holds = [&](const Collision2D::ShapeContact_C& entry) {
        for (std::int32_t k = 0; k < ClampedPoints(entry); ++k) holding.push_back(entry.normal[k]);
    };
    for (std::int32_t i = 0; i < Committed(results->lnsResults, results->currentLNSNumber); ++i)
        holds(results->lnsResults[static_cast<std::size_t>(i)]);
    for (std::int32_t i = 0; i < Committed(results->cirResults, results->currentCIRNumber); ++i)
        holds(results->cirResults[static_cast<std::size_t>(i)]);

    // A body is pressed onto what holds it along its gravity (or any way, without one): looked up
    // only for a body something it cannot move touches.
    Math::Vector2D down;
    bool downKnown = false;
    const auto alongGravity = [&](const Math::Vector2D& press) {
        if (!downKnown) {
            if (const Physics2D::RigidBody* body = engine.FindRigidBody(bodyIndex)) down = body->GetGravityDirection();
        }
        downKnown = true;
        return (down.x == 0.0f && down.y == 0.0f) || Math::Dot(press, down) > -kOpposite;
    };
    const Collision2D::DGEO_C* shoved = nullptr;
    for (const PairPoint& p : kept) {
        const Collision2D::ShapeContact_C& entry = *p.entry;
        const Math::Vector2D pointA = p.record->contactPosition;
        const Math::Vector2D& press = entry.normal[p.k];
        const bool pressedOnto =
            p.oneWay &&
            std::any_of(holding.begin(), holding.end(),
                        [&](const Math::Vector2D& h) { return Math::Dot(h, press) < kOpposite; }) &&
            alongGravity(press);
        if (pressedOnto) {
            // Pressed by a body it cannot move onto what holds it: out across the press instead,
            // once for the pair.
            if (shoved == p.record) continue;
            Math::Vector2D point, normal;
            float depth = 0.0f;
            if (SideOut(collision, a, p.record->id, press, pointA, point, normal, depth)) {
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

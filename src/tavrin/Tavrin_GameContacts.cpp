// The contact builder: the physics engine's contact-list callback, which turns every intersection
// point the collision pass recorded for a body's game object into one physics contact, after
// asking the game's FilterContact whether it should exist and with which coefficients.
//
// No merging: two objects that touch make contacts from both sides, one per point per side.
// Bounding rectangles and tile maps never make contacts.
#include <algorithm>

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

    // Pairs with other dynamic objects.
    for (std::int32_t d = 0; d < Committed(results->dgeoResults, results->currentDGEONumber); ++d) {
        const Collision2D::DGEO_C& record = results->dgeoResults[static_cast<std::size_t>(d)];
        GameObject* b = OwnerOfCollisionObject(collision, record.id);
        if (!b) continue;
        const Math::Vector2D pointA = record.contactPosition;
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
                Core::RefPtr<Physics2D::Contact> contact(TAV_NEW Physics2D::Contact(
                    entry.contactPoint[k], entry.normal[k], pointA, pointB, entry.pointPenetration[k], restitution,
                    friction, true));
                const std::uint32_t partner = g_oneWayCollision ? 0u : static_cast<std::uint32_t>(b->GetPhysicsIdValue());
                engine.AddContactValue(bodyIndex, partner, contact);
            }
        };
        for (std::int32_t e = 0; e < Committed(record.lineSegments, record.currentLineSegmentsNumber); ++e)
            pairEntry(record.lineSegments[static_cast<std::size_t>(e)]);
        for (std::int32_t e = 0; e < Committed(record.circles, record.currentCirclesNumber); ++e)
            pairEntry(record.circles[static_cast<std::size_t>(e)]);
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

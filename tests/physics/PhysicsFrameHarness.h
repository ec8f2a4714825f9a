#pragma once
// Drives the physics engine through frames in the order the game's frame uses: the velocity phase,
// a collision pass, the game's post-collision hook, then the position phase, whose contact-list
// callback turns the pass's results into contacts.
//
// The collision pass here is a small stand-in for the collision engine: boxes against one static
// line segment floor and against each other, by corners. Like the collision engine it stores its
// results per object and reports a contact point on the partner's surface, the normal from the
// partner towards the object, the depth, and the object's position at the moment of touching, and
// it writes every contact between two boxes into both boxes' results with opposite normals. A
// corner within `thickness` of a surface counts as touching, with depth 0.
//
// Each box also plays the game object that owns its body: the body's callbacks copy every new pose
// into the box, and the box's setters hand it back to the body through the engine, so that a
// position correction outlasts the next integration.
#include <cmath>
#include <cstdint>
#include <vector>

#include "math/Math_Vector2D.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"

namespace PhysicsHarness {

using Math::Vector2D;

struct Result {
    Vector2D point;             // on the partner's surface
    Vector2D normal;            // from the partner towards the owner
    Vector2D contactPosition;   // the owner's position when it touched
    Vector2D otherContactPosition;   // the other box's, from its own result naming the owner
    float penetration = 0.0f;
    int other = -1;             // index of the other box, -1 for the floor
};

class Harness;

// A game object with a box-shaped collision object and a body.
struct Box {
    Harness* harness = nullptr;
    Vector2D halfSize;
    std::uint32_t body = 0;   // 1-based index in the engine
    Vector2D position;
    float rotation = 0.0f;    // degrees
    std::vector<Result> results;

    // Corners in world coordinates at the box's current pose.
    void Corners(Vector2D (&corners)[4]) const {
        const float radians = rotation * Math::kDegreesToRadians;
        const float c = std::cos(radians), s = std::sin(radians);
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const float x = signs[i][0] * halfSize.x, y = signs[i][1] * halfSize.y;
            corners[i] = Vector2D(position.x + c * x - s * y, position.y + s * x + c * y);
        }
    }
};

class Harness {
public:
    float thickness = 0.05f;
    float floorY = 0.0f;
    float floorLeft = -1000.0f;
    float floorRight = 1000.0f;
    bool hasFloor = true;
    bool boxesCollide = true;
    float restitution = 0.3f;
    float friction = 0.5f;
    Physics2D::PhysicsEngine engine;
    std::vector<Box> boxes;   // reserved up front: bodies point at their box

    explicit Harness(std::size_t capacity = 64) {
        boxes.reserve(capacity);
        engine.SetContactListUpdate(&Harness::BuildContacts);
        engine.SetContactListUpdateData(this);
    }

    // A box of `mass` at `position`, under gravity when `gravity` is not 0.
    Box& AddBox(const Vector2D& position, const Vector2D& halfSize, float mass, float gravity, float degrees = 0.0f,
                std::int32_t integratorKind = Physics2D::kIntegratorEuler) {
        boxes.emplace_back();
        Box& box = boxes.back();
        box.harness = this;
        box.halfSize = halfSize;
        box.position = position;
        box.rotation = degrees;
        const float inertia = mass * (4.0f * halfSize.x * halfSize.x + 4.0f * halfSize.y * halfSize.y) / 12.0f;
        Core::RefPtr<Physics2D::RigidBody> body(TAV_NEW Physics2D::RigidBody(
            Physics2D::MassProperties(mass, inertia, Vector2D()), integratorKind, &Harness::BodyMoved,
            &Harness::BodyCorrected, &box));
        body->SetPositionValue(position);
        body->SetOrientationValue(degrees);
        if (gravity != 0.0f)
            body->AddForceValue(Core::RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce(Vector2D(0.0f, -1.0f), gravity)));
        box.body = engine.AddRigidBodyValue(body);
        return box;
    }

    // One frame of the game, from the physics engine's point of view.
    void RunFrame(float dt) {
        engine.Advance(dt);
        CollisionPass();
        PostCollisionHook();
        engine.ResolveContacts(dt);
    }

    // The stand-in for the collision engine's per-layer passes: fills every box's results.
    void CollisionPass() {
        for (Box& box : boxes) box.results.clear();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (hasFloor) TestFloor(boxes[i]);
            for (std::size_t j = i + 1; boxesCollide && j < boxes.size(); ++j) {
                TestCorners(static_cast<int>(i), static_cast<int>(j));
                TestCorners(static_cast<int>(j), static_cast<int>(i));
            }
        }
    }

    // The game's own hook between the collision pass and the position phase (empty, as in the
    // framework).
    void PostCollisionHook() {}

    // The deepest penetration of any box into the floor at its current pose.
    float FloorPenetration() const {
        float deepest = 0.0f;
        for (const Box& box : boxes) {
            Vector2D corners[4];
            box.Corners(corners);
            for (const Vector2D& corner : corners) deepest = std::fmax(deepest, floorY - corner.y);
        }
        return deepest;
    }

private:
    Box& BoxOf(std::uint32_t bodyIndex) {
        for (Box& box : boxes)
            if (box.body == bodyIndex) return box;
        return boxes.front();
    }

    // The game object's setters push its pose into the body again.
    static void SetPose(Box& box, const Physics2D::RigidBody& body) {
        box.position = body.GetPositionRef();
        box.rotation = body.GetOrientationDegrees();
        box.harness->engine.SetRigidBodyPosition(box.body, box.position);
        box.harness->engine.SetRigidBodyOrientationValue(box.body, box.rotation);
    }
    static void BodyMoved(Physics2D::RigidBody* body, void* box) { SetPose(*static_cast<Box*>(box), *body); }
    static void BodyCorrected(Physics2D::RigidBody* body, void* box) { SetPose(*static_cast<Box*>(box), *body); }

    void TestFloor(Box& box) {
        Vector2D corners[4];
        box.Corners(corners);
        const Vector2D up(0.0f, 1.0f);
        for (const Vector2D& corner : corners) {
            if (corner.x < floorLeft || corner.x > floorRight) continue;
            const float depth = floorY - corner.y;
            if (depth <= -thickness) continue;
            const float moved = depth > 0.0f ? depth : 0.0f;
            Result result;
            result.point = Vector2D(corner.x, floorY);
            result.normal = up;
            result.contactPosition = box.position + up * moved;
            result.penetration = moved;
            box.results.push_back(result);
        }
    }

    // Corners of box a inside (or within the skin of) box b, reported into both boxes.
    void TestCorners(int a, int b) {
        Box& owner = boxes[a];
        Box& partner = boxes[b];
        const float reach = owner.halfSize.x + owner.halfSize.y + partner.halfSize.x + partner.halfSize.y + thickness;
        const Vector2D apart = owner.position - partner.position;
        if (std::fabs(apart.x) > reach || std::fabs(apart.y) > reach) return;
        const float radians = partner.rotation * Math::kDegreesToRadians;
        const float c = std::cos(radians), s = std::sin(radians);
        const Vector2D axisX(c, s), axisY(-s, c);
        Vector2D corners[4];
        owner.Corners(corners);
        for (const Vector2D& corner : corners) {
            const Vector2D local(Math::Dot(corner - partner.position, axisX), Math::Dot(corner - partner.position, axisY));
            const float depthX = partner.halfSize.x - std::fabs(local.x);
            const float depthY = partner.halfSize.y - std::fabs(local.y);
            if (depthX <= -thickness || depthY <= -thickness) continue;
            // Out through the nearest face.
            Vector2D normal;
            float depth;
            if (depthX < depthY) {
                normal = axisX * (local.x < 0.0f ? -1.0f : 1.0f);
                depth = depthX;
            } else {
                normal = axisY * (local.y < 0.0f ? -1.0f : 1.0f);
                depth = depthY;
            }
            // Touching only along the face, not past its ends.
            if (depthX < 0.0f && depthY < 0.0f) continue;
            const float moved = depth > 0.0f ? depth : 0.0f;
            Result mine;
            mine.point = corner + normal * moved;
            mine.normal = normal;
            mine.contactPosition = owner.position + normal * moved;
            mine.penetration = moved;
            mine.other = b;
            mine.otherContactPosition = partner.position;
            owner.results.push_back(mine);
            Result theirs = mine;
            theirs.normal = -normal;
            theirs.contactPosition = partner.position;
            theirs.otherContactPosition = mine.contactPosition;
            theirs.other = a;
            partner.results.push_back(theirs);
        }
    }

    // The framework's contact-list callback: every body's results in slot order.
    static void BuildContacts(Physics2D::PhysicsEngine* engine, void* data) {
        Harness& harness = *static_cast<Harness*>(data);
        const auto& bodies = engine->GetRigidBodies();
        for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
            if (!bodies[slot] || !bodies[slot]->GetUserData()) continue;
            const Box& box = *static_cast<const Box*>(bodies[slot]->GetUserData());
            for (const Result& result : box.results) {
                const bool againstBox = result.other >= 0;
                const Vector2D otherPosition = againstBox ? result.otherContactPosition : Vector2D();
                Core::RefPtr<Physics2D::Contact> contact(TAV_NEW Physics2D::Contact(
                    result.point, result.normal, result.contactPosition, otherPosition, result.penetration,
                    harness.restitution, harness.friction, true));
                engine->AddContactValue(box.body, againstBox ? harness.boxes[result.other].body : 0, contact);
            }
        }
    }
};

}  // namespace PhysicsHarness

// The collision engine and the physics engine together, one frame at a time in the game's order:
// physics advances, the collision layer runs its pass with the objects at the bodies' poses, the
// contacts are built from the objects' collision results, and physics resolves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_StaticShapes.h"
#include "math/Math_Vector2D.h"
#include "physics/PhysicsTestSupport.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"

namespace {

using namespace Collision2D;
using Math::Vector2D;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 600.0f;   // units per second squared; the box is 20 units wide
constexpr float kHalf = 10.0f;
constexpr float kThickness = 1.0f;
constexpr float kFloorY = 100.0f;

struct ActorDeleter {
    void operator()(CollisionActor* actor) const { DeleteCollisionActor(actor); }
};

// A box (20 x 20 unless told) outlined by four segments whose normals face outwards.
std::unique_ptr<CollisionActor, ActorDeleter> BoxActor(float halfWidth = kHalf, float halfHeight = kHalf) {
    auto* frame = new CollisionFrame;
    frame->SetBoundingRectangleValue(TavRect(halfHeight, -halfWidth, halfWidth, -halfHeight), false);
    const Vector2D corners[4] = {
        {halfWidth, -halfHeight}, {-halfWidth, -halfHeight}, {-halfWidth, halfHeight}, {halfWidth, halfHeight}};
    for (int i = 0; i < 4; ++i) frame->AddLineSegment(corners[i], corners[(i + 1) % 4], i + 1, false);
    auto* animation = new CollisionAnimation;
    animation->AddFrame(frame);
    auto* actor = new CollisionActor;
    actor->AddAnimation(animation);
    return std::unique_ptr<CollisionActor, ActorDeleter>(actor);
}

// The game object that owns the collision object (kept by the layer) and the body (kept by the
// engine), with the framework's write-back callbacks.
struct GameObject {
    DynamicObject* object = nullptr;
    Physics2D::PhysicsEngine* engine = nullptr;
    std::uint32_t body = 0;

    static void PushIntoBody(GameObject& self, const Physics2D::RigidBody& body) {
        self.engine->SetRigidBodyPosition(self.body, body.GetPositionRef());
        self.engine->SetRigidBodyOrientationValue(self.body, body.GetOrientationDegrees());
    }
    static void BodyMoved(Physics2D::RigidBody* body, void* data) {
        auto& self = *static_cast<GameObject*>(data);
        self.object->SetPositionValue(body->GetPositionRef());
        self.object->SetOrientationValue(body->GetOrientationDegrees());
        PushIntoBody(self, *body);
    }
    // The corrected pose is where the next pass measures motion from.
    static void BodyCorrected(Physics2D::RigidBody* body, void* data) {
        auto& self = *static_cast<GameObject*>(data);
        self.object->SetOldPositionValue(body->GetPositionRef());
        self.object->SetOldOrientationValue(body->GetOrientationDegrees());
        PushIntoBody(self, *body);
    }

    // Deepest reach of the box's corners below the floor at the body's pose.
    float FloorPenetration() const {
        const Physics2D::RigidBody& b = *engine->GetRigidBodies()[body - 1];
        const float radians = b.GetOrientationDegrees() * Math::kDegreesToRadians;
        const float c = std::cos(radians), s = std::sin(radians);
        float lowest = b.GetPositionRef().y;
        for (float sx : {-kHalf, kHalf})
            for (float sy : {-kHalf, kHalf}) lowest = std::min(lowest, b.GetPositionRef().y + s * sx + c * sy);
        return std::max(0.0f, kFloorY - lowest);
    }
};

// The framework's contact-list callback, for static-segment results.
void BuildContacts(Physics2D::PhysicsEngine* engine, void*) {
    const auto& bodies = engine->GetRigidBodies();
    for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
        if (!bodies[slot] || !bodies[slot]->GetUserData()) continue;
        const GameObject& owner = *static_cast<const GameObject*>(bodies[slot]->GetUserData());
        const CollisionResults& results = owner.object->GetResults();
        for (std::int32_t r = 0; r < results.currentLNSNumber; ++r) {
            const LNS_C& record = results.lnsResults[static_cast<std::size_t>(r)];
            for (int i = 0; i < record.numberOfIntersectedPoints && i < kMaxContactPoints; ++i) {
                Core::RefPtr<Physics2D::Contact> contact(
                    TAV_NEW Physics2D::Contact(record.contactPoint[i], record.normal[i], record.contactPosition,
                                               Vector2D(), record.pointPenetration[i], 0.3f, 0.5f, false));
                engine->AddContactValue(owner.body, 0, contact);
            }
        }
    }
}

class CollisionIntegration : public PhysicsTest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsTest::PhysicsFixture::SetUp();
        SetLayerCounter(0);
    }
};

}  // namespace

TEST_F(CollisionIntegration, BoxFallsOntoAStaticSegmentAndRestsWithinTheCollisionThickness) {
    // The pass reports a floor contact only while the box moves towards the floor, so a box at rest
    // falls freely for a frame now and then and is caught again: at rest it stays in a band of half
    // the thickness about its resting height, turned by less than a degree, slower than two frames'
    // worth of gravity.
    constexpr int kRestWithin = 45;   // frames after the first contact; the bounce takes about 30
    constexpr float kRestBand = 0.5f * kThickness;
    constexpr float kRestDegrees = 1.0f;
    constexpr float kRestSpeed = 2.0f * kGravity * kFrame;
    const auto actor = BoxActor();
    CollisionLayer layer;
    auto* floor = new StaticCollisionLineSegment;
    floor->SetLineSegmentValue(Math::LineSegment2D(Vector2D(0, kFloorY), Vector2D(600, kFloorY)));
    layer.AddObject(floor, {});

    Physics2D::PhysicsEngine engine;
    engine.SetContactListUpdate(&BuildContacts);

    const Vector2D start(300, 200);
    GameObject box;
    box.engine = &engine;
    box.object = new DynamicObject;
    ASSERT_TRUE(box.object->InitCollisionActor(actor.get(), 0, 0));
    box.object->SetCollisionTypeValue(kGeometryCollision);
    box.object->SetCollisionThicknessValue(kThickness);
    box.object->SetUpdateOnIdleValue(1);   // a box at rest keeps touching the floor
    for (int z = 0; z < 256; ++z) box.object->SetCanCollideFlag(static_cast<std::uint8_t>(z), 1);
    box.object->SetOldPositionValue(start);
    ASSERT_NE(layer.AddObject(box.object, start), 0u);

    const float mass = 1.0f;
    const float inertia = mass * (8.0f * kHalf * kHalf) / 12.0f;
    Core::RefPtr<Physics2D::RigidBody> body(
        TAV_NEW Physics2D::RigidBody(Physics2D::MassProperties(mass, inertia, Vector2D()), Physics2D::kIntegratorEuler,
                                     &GameObject::BodyMoved, &GameObject::BodyCorrected, &box));
    body->SetPositionValue(start);
    body->AddForceValue(Core::RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce(Vector2D(0, -1), kGravity)));
    box.body = engine.AddRigidBodyValue(body);
    ASSERT_NE(box.body, 0u);

    int firstTouch = -1;
    int restingSince = -1;
    for (int frame = 0; frame < 240; ++frame) {
        engine.Advance(kFrame);
        const Physics2D::RigidBody& b = *engine.GetRigidBodies()[box.body - 1];
        box.object->SetPositionValue(b.GetPositionRef());
        box.object->SetOrientationValue(b.GetOrientationDegrees());
        layer.Update(kFrame);
        engine.ResolveContacts(kFrame);

        if (firstTouch < 0 && box.object->GetResults().currentLNSNumber > 0) firstTouch = frame;
        EXPECT_LT(box.FloorPenetration(), kThickness) << "frame " << frame;
        Vector2D velocity;
        ASSERT_TRUE(engine.GetRigidBodyVelocityValue(box.body, velocity));
        const bool resting = std::fabs(b.GetPositionRef().y - (kFloorY + kHalf)) < kRestBand &&
                             std::fabs(b.GetOrientationDegrees()) < kRestDegrees && velocity.Length() < kRestSpeed;
        if (!resting) restingSince = -1;
        else if (restingSince < 0) restingSince = frame;
    }
    // 90 units of fall at 600 units/s^2 take about 0.55 s.
    ASSERT_GE(firstTouch, 0) << "the box never reached the floor";
    EXPECT_NEAR(firstTouch, 35, 3);
    ASSERT_GE(restingSince, 0) << "the box never came to rest";
    EXPECT_LE(restingSince - firstTouch, kRestWithin);
    EXPECT_NEAR(engine.GetRigidBodies()[box.body - 1]->GetPositionRef().x, start.x, 1.0f);   // it did not slide away
}

TEST_F(CollisionIntegration, AWalkerPushingIntoTheSideOfAStepStandsOnTheFloorOnceHeLetsGo) {
    // A man-sized box (40 x 110, no rotation) walks along a floor into the side of a low step that
    // rises from the floor's end, keeps pushing, then lets go. While he pushes, the side pushes him
    // back by a whole frame's walk and, through that contact's friction, keeps the floor from
    // lifting him by his frame of gravity: his feet go a hair below the floor's face. With a
    // collision thickness the floor still meets feet that start a frame below its face, so he
    // never drops through it, and once he lets go it puts him back at its height. (Without one,
    // the floor never meets him again and he falls until his head catches on the step's top.)
    constexpr float kHalfWidth = 20.0f, kHalfHeight = 55.0f;
    constexpr float kThicknessOfAWalker = 8.0f;
    constexpr float kStepX = 300.0f;
    constexpr float kWalk = 7500.0f;     // units per second squared: 2 to 3 units a frame into the side
    constexpr float kWeight = 60.0f;     // the light gravity of a walker on the ground
    constexpr float kStand = kFloorY + kHalfHeight;
    constexpr int kLetGo = 200;
    const auto actor = BoxActor(kHalfWidth, kHalfHeight);
    CollisionLayer layer;
    // Floor, the step's side (facing the walker) stopping 3 short of its top, and the step's top.
    const Math::LineSegment2D shapes[3] = {
        {Vector2D(0, kFloorY), Vector2D(kStepX, kFloorY)},
        {Vector2D(kStepX, kFloorY), Vector2D(kStepX, kFloorY + 37)},
        {Vector2D(kStepX, kFloorY + 40), Vector2D(kStepX + 250, kFloorY + 40)},
    };
    for (const Math::LineSegment2D& shape : shapes) {
        auto* segment = new StaticCollisionLineSegment;
        segment->SetLineSegmentValue(shape);
        layer.AddObject(segment, {});
    }

    Physics2D::PhysicsEngine engine;
    engine.SetContactListUpdate(&BuildContacts);
    const Vector2D start(kStepX - 60.0f, kStand);
    GameObject man;
    man.engine = &engine;
    man.object = new DynamicObject;
    ASSERT_TRUE(man.object->InitCollisionActor(actor.get(), 0, 0));
    man.object->SetCollisionTypeValue(kGeometryCollision);
    man.object->SetCollisionThicknessValue(kThicknessOfAWalker);
    for (int z = 0; z < 256; ++z) man.object->SetCanCollideFlag(static_cast<std::uint8_t>(z), 1);
    man.object->SetOldPositionValue(start);
    ASSERT_NE(layer.AddObject(man.object, start), 0u);
    Core::RefPtr<Physics2D::RigidBody> body(
        TAV_NEW Physics2D::RigidBody(Physics2D::MassProperties(1.0f, 0.0f, Vector2D()), Physics2D::kIntegratorEuler,
                                     &GameObject::BodyMoved, &GameObject::BodyCorrected, &man));
    body->SetPositionValue(start);
    man.body = engine.AddRigidBodyValue(body);
    ASSERT_NE(man.body, 0u);
    const auto pull = [&](Vector2D direction, float magnitude) {
        std::uint32_t index = 0;
        engine.AddRigidBodyForceValue(
            man.body, Core::RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce(direction, magnitude)), index);
    };
    pull(Vector2D(0, -1), kWeight);
    pull(Vector2D(1, 0), kWalk);

    bool touchedTheStep = false;
    for (int frame = 0; frame < kLetGo + 100; ++frame) {
        if (frame == kLetGo) {
            engine.RemoveAllRigidBodyForcesValue(man.body);
            pull(Vector2D(0, -1), kWeight);
        }
        engine.Advance(kFrame);
        const Physics2D::RigidBody& b = *engine.GetRigidBodies()[man.body - 1];
        man.object->SetPositionValue(b.GetPositionRef());
        man.object->SetOrientationValue(b.GetOrientationDegrees());
        layer.Update(kFrame);
        engine.ResolveContacts(kFrame);

        const Vector2D at = engine.GetRigidBodies()[man.body - 1]->GetPositionRef();
        touchedTheStep = touchedTheStep || at.x + kHalfWidth > kStepX - 0.5f;
        // Never into the step's side; never below the floor by as much as his thickness, and a
        // few frames after letting go at the floor's height again.
        ASSERT_LE(at.x + kHalfWidth, kStepX + 0.01f) << "frame " << frame;
        ASSERT_GT(at.y, kStand - kThicknessOfAWalker) << "frame " << frame;
        if (frame >= kLetGo + 10) {
            ASSERT_NEAR(at.y, kStand, 0.01f) << "frame " << frame;
        }
    }
    EXPECT_TRUE(touchedTheStep);
}

namespace {

// How a box of the scenes below is made: its gravity's direction, its thickness, its orientation,
// and whether it turns (a moment of inertia; without one it keeps its orientation); and the time
// of the scene's frames.
struct BoxMaking {
    Vector2D down{0, -1};
    float thickness = kThickness;
    float degrees = 0.0f;
    bool turns = false;
    float frame = kFrame;
};

// A 20 x 20 box with a body under gravity, in a layer of static segments, run frame by frame in
// the game's order.
class BoxAmongSegments {
public:
    BoxAmongSegments(std::initializer_list<StaticCollisionLineSegment*> segments, Vector2D start,
                     const BoxMaking& making = {})
        : actor_(BoxActor()), frame_(making.frame) {
        for (StaticCollisionLineSegment* segment : segments) layer_.AddObject(segment, {});
        engine_.SetContactListUpdate(&BuildContacts);
        box_.engine = &engine_;
        box_.object = new DynamicObject;
        box_.object->InitCollisionActor(actor_.get(), 0, 0);
        box_.object->SetCollisionTypeValue(kGeometryCollision);
        box_.object->SetCollisionThicknessValue(making.thickness);
        for (int z = 0; z < 256; ++z) box_.object->SetCanCollideFlag(static_cast<std::uint8_t>(z), 1);
        box_.object->SetOldPositionValue(start);
        box_.object->SetOldOrientationValue(making.degrees);
        box_.object->SetOrientationValue(making.degrees);
        layer_.AddObject(box_.object, start);
        const float inertia = making.turns ? 8.0f * kHalf * kHalf / 12.0f : 0.0f;
        Core::RefPtr<Physics2D::RigidBody> body(TAV_NEW Physics2D::RigidBody(
            Physics2D::MassProperties(1.0f, inertia, Vector2D()), Physics2D::kIntegratorEuler, &GameObject::BodyMoved,
            &GameObject::BodyCorrected, &box_));
        body->SetPositionValue(start);
        body->SetOrientationValue(making.degrees);
        body->AddForceValue(Core::RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce(making.down, kGravity)));
        box_.body = engine_.AddRigidBodyValue(body);
    }

    // Puts the box at rest at a pose between frames. Its own step carried it there: the next pass
    // sweeps it from where the last one left it. Or the last correction put it there (as a push out
    // of something else, or a script's move, does): the next pass starts from there.
    void Put(Vector2D at, float degrees, bool byTheCorrection) {
        engine_.SetRigidBodyPosition(box_.body, at);
        engine_.SetRigidBodyOrientationValue(box_.body, degrees);
        engine_.SetRigidBodyVelocityValue(box_.body, Vector2D());
        engine_.SetRigidBodyAngularVelocityValue(box_.body, 0.0f);
        if (!byTheCorrection) return;
        box_.object->SetOldPositionValue(at);
        box_.object->SetOldOrientationValue(degrees);
    }
    float Degrees() const { return engine_.GetRigidBodies()[box_.body - 1]->GetOrientationDegrees(); }

    // One frame; answers the box's position after it.
    Vector2D Frame() {
        engine_.Advance(frame_);
        const Physics2D::RigidBody& b = *engine_.GetRigidBodies()[box_.body - 1];
        box_.object->SetPositionValue(b.GetPositionRef());
        box_.object->SetOrientationValue(b.GetOrientationDegrees());
        layer_.Update(frame_);
        engine_.ResolveContacts(frame_);
        return engine_.GetRigidBodies()[box_.body - 1]->GetPositionRef();
    }
    DynamicObject& Object() { return *box_.object; }

private:
    std::unique_ptr<CollisionActor, ActorDeleter> actor_;
    float frame_;
    CollisionLayer layer_;
    Physics2D::PhysicsEngine engine_;
    GameObject box_;
};

StaticCollisionLineSegment* Segment(Vector2D a, Vector2D b, std::uint8_t z = 0) {
    auto* segment = new StaticCollisionLineSegment;
    segment->SetLineSegmentValue(Math::LineSegment2D(a, b));
    segment->SetZCollisionValue(z);
    return segment;
}

}  // namespace

TEST_F(CollisionIntegration, ABoxBesideAWallFallsAtGravitysRateOnceItsFloorGivesWay) {
    // The box stands on a trapdoor (collision group 5) with its right side against a wall that
    // does not press it. A box at rest beside the wall touches it in every frame, so the contacts
    // the floor left behind were kept by the wall's for as long as that lasted: the box hung in
    // the air until a frame without any contact came. The trapdoor opens (the box stops colliding
    // with group 5) in each of ten frames in turn, whatever the box touched in the frame before.
    constexpr float kFloorY = 100.0f;
    constexpr int kFall = 20;
    // The contacts of the frame before the trapdoor opens still act in the next frame's velocity
    // phase, as every contact does, so the fall may start a frame late: 19 frames from rest under
    // 600 units/s^2, integrated frame by frame (velocity first), are
    // 600 x (1/60)^2 x (1 + 2 + ... + 19) = 600 / 3600 x 190 = 31.7 units.
    constexpr float kFreeFall = 31.7f;
    for (int open = 60; open < 70; ++open) {
        BoxAmongSegments scene({Segment(Vector2D(300, 0), Vector2D(300, 400)),
                                Segment(Vector2D(200, kFloorY), Vector2D(300, kFloorY), 5)},
                               Vector2D(290, kFloorY + kHalf));
        Vector2D rest;
        for (int frame = 0; frame < open; ++frame) rest = scene.Frame();
        ASSERT_NEAR(rest.y, kFloorY + kHalf, kThickness) << "opened after frame " << open;
        scene.Object().SetCanCollideFlag(5, 0);
        Vector2D at;
        for (int frame = 0; frame < kFall; ++frame) at = scene.Frame();
        // The unit of slack covers a box at rest that starts a few units a second from rest.
        EXPECT_EQ(at.x, rest.x) << "opened after frame " << open;
        EXPECT_GT(rest.y - at.y, kFreeFall - 1.0f) << "opened after frame " << open;
    }
}

TEST_F(CollisionIntegration, ABoxFlushAgainstABlocksFaceFallsPastItsTopCornerToTheFloor) {
    // A block 40 high stands on the floor at x = 300: its face (towards the box) and its top. The
    // box falls from above with its right side flush with the face: its bottom corner meets the
    // top's end and nothing else, and it falls on to the floor. A unit further right, its bottom
    // lies over the top and it rests there. Whether the face reaches the top's end or stops 3 short
    // of it, as the game's levels draw it, changes nothing.
    struct Case {
        const char* what;
        float faceTop;   // how high the face reaches
        float x;
        float restY;
    };
    constexpr float kTop = kFloorY + 40.0f;
    const Case cases[] = {
        {"flush, the face stopping short", kTop - 3.0f, 300.0f - kHalf, kFloorY + kHalf},
        {"flush, the face reaching the top", kTop, 300.0f - kHalf, kFloorY + kHalf},
        {"a unit over the top", kTop - 3.0f, 301.0f - kHalf, kTop + kHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxAmongSegments scene({Segment(Vector2D(0, kFloorY), Vector2D(300, kFloorY)),
                                Segment(Vector2D(300, kFloorY), Vector2D(300, c.faceTop)),
                                Segment(Vector2D(300, kTop), Vector2D(550, kTop))},
                               Vector2D(c.x, kTop + kHalf + 20.0f));
        Vector2D at;
        for (int frame = 0; frame < 90; ++frame) at = scene.Frame();
        EXPECT_EQ(at.x, c.x);
        EXPECT_NEAR(at.y, c.restY, kThickness);
    }
}

// A level box below its floor: its collision thickness, how far below, and how it got there (its
// step carried it there, or the last correction put it there).
struct LevelBoxCase {
    float thickness;
    float depth;
    bool byTheCorrection;
};

// How long the level boxes below run, and at how many frames a second.
struct LevelBoxRun {
    std::vector<LevelBoxCase> cases;
    std::vector<float> tilts;   // degrees off level when put there
    int framesPerSecond;
    float seconds;
};

void LevelBoxEndingAStepBelowAFloor(const LevelBoxRun& run) {
    // A level box that ends a step below its floor, by less than one step carried it (or than its
    // thickness), lies behind the floor's face along its whole underside. The floor meets that
    // underside at both corners and pushes it straight out, and it rests on the floor. Met at one
    // corner only (the corner the rounding of its turned outline puts a hair lower), the push out
    // tipped it by degrees, the next pass found its underside behind the floor by more than its
    // reach, and it fell through. Its step carried it there (the pass sweeps it in) or the last
    // correction put it there (the pass starts with it behind the face); with its thickness or
    // none; level, or turned by the ten-thousandths of a degree a resting body gathers; with the
    // scene and its gravity turned a quarter and a half. From then on it rests: level, on the
    // floor, and still once the push out is done.
    constexpr float kAbove = 1.5f;
    constexpr float kHair = 0.01f;
    constexpr float kStraight = 0.01f;   // degrees
    constexpr float kStill = 0.01f;
    const int frames = static_cast<int>(std::lround(run.seconds * static_cast<float>(run.framesPerSecond)));
    const int settled = run.framesPerSecond / 2;   // the push out is done within half a second
    for (int quarter = 0; quarter < 3; ++quarter) {
        // The scene turned by `quarter` quarters about (300, 200), where the layer has room for it.
        const auto turn = [quarter](Vector2D v) {
            for (int q = 0; q < quarter; ++q) v = Vector2D(-v.y, v.x);
            return v;
        };
        const Vector2D centre(300, 200);
        const auto turned = [&](Vector2D v) { return centre + turn(v - centre); };
        const Vector2D up = turn(Vector2D(0, 1));
        const Vector2D floorPoint = turned(Vector2D(0, kFloorY));
        for (const LevelBoxCase& c : run.cases) {
            for (const float tilt : run.tilts) {
                SCOPED_TRACE(testing::Message() << run.framesPerSecond << " fps, turned " << quarter
                                                << " quarters, thickness " << c.thickness << ", " << c.depth
                                                << " below, tilt " << tilt
                                                << (c.byTheCorrection ? ", put by the correction" : ", its step"));
                const float level = 90.0f * static_cast<float>(quarter);
                BoxMaking making;
                making.down = -up;
                making.thickness = c.thickness;
                making.degrees = level;
                making.turns = true;
                making.frame = 1.0f / static_cast<float>(run.framesPerSecond);
                BoxAmongSegments scene({Segment(floorPoint, turned(Vector2D(600, kFloorY)))},
                                       turned(Vector2D(300, kFloorY + kHalf + kAbove)), making);
                scene.Frame();
                scene.Put(turned(Vector2D(300, kFloorY + kHalf - c.depth)), level + tilt, c.byTheCorrection);
                float deepest = 0.0f, tipped = 0.0f, underside = 0.0f, moved = 0.0f;
                Vector2D rest;
                for (int frame = 0; frame < frames; ++frame) {
                    const Vector2D at = scene.Frame();
                    tipped = std::max(tipped, std::fabs(scene.Degrees() - level));
                    underside = Math::Dot(at - floorPoint, up) - kHalf;
                    deepest = std::max(deepest, -underside);
                    if (frame == settled) rest = at;
                    if (frame > settled) moved = std::max(moved, (at - rest).Length());
                }
                EXPECT_LT(tipped, kStraight);
                EXPECT_LE(deepest, c.depth + kHair);
                EXPECT_NEAR(underside, 0.0f, std::max(c.thickness, 0.05f));
                EXPECT_LE(moved, kStill);
            }
        }
    }
}

TEST_F(CollisionIntegration, ALevelBoxEndingAStepBelowAFloorIsPushedStraightOutOfIt) {
    struct Below {
        float thickness;
        float depth;
    };
    const Below cases[] = {{0.0f, 0.1f},       {0.0f, 1.4f},       {0.0f, 3.0f}, {kThickness, 0.1f},
                           {kThickness, 1.4f}, {kThickness, 3.0f}, {8.0f, 1.4f}, {8.0f, 8.0f - 0.01f}};
    LevelBoxRun run;
    for (const Below& c : cases)
        for (const bool byTheCorrection : {false, true}) run.cases.push_back({c.thickness, c.depth, byTheCorrection});
    run.tilts = {0.0f, 4.0e-5f, -4.0e-5f};
    run.framesPerSecond = 60;
    run.seconds = 1.0f;
    LevelBoxEndingAStepBelowAFloor(run);
}

// Resting on two corners, the box rests on both alike however long it rests: however many kept
// contacts the corner the pass reports gathers, the other corner's are not the ones let go (it
// turned by 0.2 degrees one way and then the other, every 25 frames). A minute of game time at
// 60, 30 and 20 frames a second, turned the ten-thousandths of a degree that leave one corner a
// hair off the floor.
TEST_F(CollisionIntegration, ALevelBoxAtRestOnItsFloorStaysLevel) {
    for (const int framesPerSecond : {60, 30, 20}) {
        LevelBoxRun run;
        run.cases = {{0.0f, 1.4f, false}, {kThickness, 1.4f, false}, {8.0f, 1.4f, false}};
        run.tilts = {4.0e-5f, -4.0e-5f};
        run.framesPerSecond = framesPerSecond;
        run.seconds = 60.0f;
        LevelBoxEndingAStepBelowAFloor(run);
    }
}

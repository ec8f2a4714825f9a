// Collision and physics together, one frame at a time in the game's order: a box dropped onto a
// floor comes to rest on it, a pendulum keeps its arm, a chain touching the floor is corrected with
// the contact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "physics/Physics_Joint.h"
#include "physics/PhysicsFrameHarness.h"
#include "physics/PhysicsTestSupport.h"

using Math::Vector2D;
using PhysicsHarness::Box;
using PhysicsHarness::Harness;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 9.8f;

class FrameHarness : public PhysicsTest::PhysicsFixture {};

float Speed(const Harness& harness, const Box& box) {
    Vector2D velocity;
    harness.engine.GetRigidBodyVelocityValue(box.body, velocity);
    return velocity.Length();
}

}  // namespace

TEST_F(FrameHarness, DroppedBoxComesToRestOnTheFloorWithinAFewFrames) {
    Harness harness;
    const Box& box = harness.AddBox(Vector2D(0.0f, 2.5f), Vector2D(0.5f, 0.5f), 1.0f, kGravity);

    int firstTouch = -1;
    int restingSince = -1;
    for (int frame = 0; frame < 240; ++frame) {
        harness.RunFrame(kFrame);
        if (firstTouch < 0 && !harness.engine.GetContacts().empty()) firstTouch = frame;
        // Whatever the frame, the position phase leaves no more than the skin's depth.
        EXPECT_LT(harness.FloorPenetration(), harness.thickness) << "frame " << frame;
        const bool resting = Speed(harness, box) < 0.05f;
        if (!resting) restingSince = -1;
        else if (restingSince < 0) restingSince = frame;
    }
    ASSERT_GE(firstTouch, 0) << "the box never reached the floor";
    // About 0.64 s of fall.
    EXPECT_NEAR(firstTouch, 38, 3);
    ASSERT_GE(restingSince, 0) << "the box never came to rest";
    EXPECT_LE(restingSince - firstTouch, 30);
    // Flat on the floor, not sunk into it and not turned.
    EXPECT_NEAR(box.position.y, 0.5f, harness.thickness);
    EXPECT_NEAR(box.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(box.rotation, 0.0f, 0.5f);
    EXPECT_LT(harness.FloorPenetration(), harness.thickness);
}

TEST_F(FrameHarness, TiltedBoxSettlesFlatOnTheFloor) {
    Harness harness;
    const Box& box = harness.AddBox(Vector2D(0.0f, 1.5f), Vector2D(0.5f, 0.5f), 1.0f, kGravity, 20.0f);
    for (int frame = 0; frame < 600; ++frame) harness.RunFrame(kFrame);
    EXPECT_LT(Speed(harness, box), 0.05f);
    const float tilt = std::fmod(std::fabs(box.rotation), 90.0f);
    EXPECT_TRUE(tilt < 2.0f || tilt > 88.0f) << box.rotation;
    EXPECT_NEAR(box.position.y, 0.5f, 2.0f * harness.thickness);
    EXPECT_LT(harness.FloorPenetration(), harness.thickness);
}

// The trace goes to pendulum_trace.csv in the test's working folder (the build folder).
TEST_F(FrameHarness, PendulumOnAHingeKeepsItsArmLengthOver600Frames) {
    constexpr float kArm = 1.0f;
    constexpr float kStartDegrees = 60.0f;
    constexpr float kTolerance = 0.01f;   // 1 % of the arm
    Harness harness;
    harness.hasFloor = false;
    const float start = kStartDegrees * Math::kDegreesToRadians;
    const Vector2D pivot(0.0f, 2.0f);
    const Box& bob = harness.AddBox(pivot + Vector2D(kArm * std::sin(start), -kArm * std::cos(start)),
                                    Vector2D(0.1f, 0.1f), 1.0f, kGravity);
    Core::RefPtr<Physics2D::JointHinge> hinge(TAV_NEW Physics2D::JointHinge(pivot, 120.0f, 0.2f));
    ASSERT_NE(harness.engine.AddJointValue(bob.body, 0, hinge), nullptr);

    std::FILE* trace = std::fopen("pendulum_trace.csv", "w");
    ASSERT_NE(trace, nullptr);
    std::fprintf(trace, "frame,time,x,y,arm,angle_degrees,energy\n");
    float worst = 0.0f;
    float lowestEnergy = 1e30f, highestEnergy = -1e30f;
    bool crossedLeft = false;
    for (int frame = 1; frame <= 600; ++frame) {
        harness.RunFrame(kFrame);
        const Vector2D arm = bob.position - pivot;
        const float length = arm.Length();
        worst = std::fmax(worst, std::fabs(length - kArm));
        Vector2D velocity;
        harness.engine.GetRigidBodyVelocityValue(bob.body, velocity);
        const float energy = 0.5f * Math::Dot(velocity, velocity) + kGravity * (bob.position.y - pivot.y);
        lowestEnergy = std::fmin(lowestEnergy, energy);
        highestEnergy = std::fmax(highestEnergy, energy);
        const float angle = std::atan2(arm.x, -arm.y) * Math::kRadiansToDegrees;
        if (angle < -0.5f * kStartDegrees) crossedLeft = true;
        std::fprintf(trace, "%d,%.5f,%.6f,%.6f,%.6f,%.4f,%.5f\n", frame, frame * kFrame, arm.x, arm.y, length, angle,
                     energy);
    }
    std::fclose(trace);
    EXPECT_LT(worst, kTolerance * kArm) << "largest arm error " << worst;
    EXPECT_TRUE(crossedLeft) << "the pendulum did not swing through";
    // It swings on rather than stopping or gaining energy.
    EXPECT_LT(highestEnergy - lowestEnergy, 0.5f * kGravity * kArm);
    RecordProperty("largest_arm_error", std::to_string(worst));
}

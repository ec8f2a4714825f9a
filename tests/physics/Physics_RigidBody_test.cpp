/*
 * Checks a rigid body through its step cycle and its stored record. Setters write the pose or
 * velocity and the matching integrator state, AccumulateForces sums the attached forces, and
 * Integrate advances velocity, then pose, then runs at most one write-back callback.
 * AccumulateForces must therefore come before Integrate for a force to count in that step. Later
 * tests copy bodies, stream them, and edit or cut the bytes by hand, so they depend on the exact
 * record layout. The callback log, the EngineValues settings and the angular speed limit are
 * shared state that outlives a single body.
 */
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Core_File.h"
#include "math/Math_Common.h"
#include "physics/Physics_Force.h"
#include "physics/PhysicsTestSupport.h"

using Core::RefPtr;
using Math::Matrix3x3;
using Math::Vector2D;
using Physics2D::ConstantForce;
using Physics2D::EngineValues;
using Physics2D::MassProperties;
using Physics2D::RigidBody;

namespace {

// The three null arguments are the position callback, the orientation callback and the user data.
// Tests that need callbacks construct the body themselves.
RefPtr<RigidBody> MakeBody(float mass = 1.0f, float inertia = 1.0f, Vector2D center = Vector2D(),
                           std::int32_t kind = Physics2D::kIntegratorEuler) {
    return RefPtr<RigidBody>(TAV_NEW RigidBody(MassProperties(mass, inertia, center), kind, nullptr, nullptr, nullptr));
}

// TransformPoint writes into the local and its result is returned by value, so the caller gets a
// copy that doesn't depend on the local's lifetime.
Vector2D Apply(const Matrix3x3& matrix, Vector2D point) {
    Vector2D out;
    return Matrix3x3::TransformPoint(out, matrix, point);
}

// The tolerance applies to x and y separately, not to the distance between the points.
void ExpectNear(Vector2D actual, Vector2D expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Which write-back callbacks ran, in order.
std::vector<std::string> g_calls;
// Both callbacks dereference data as an int, so a body built with them needs the address of an int
// that outlives its steps. The number in the logged text proves that the user data arrived
// unchanged.
void PositionCallback(RigidBody*, void* data) { g_calls.push_back("position:" + std::to_string(*static_cast<int*>(data))); }
void OrientationCallback(RigidBody*, void* data) {
    g_calls.push_back("orientation:" + std::to_string(*static_cast<int*>(data)));
}

class RigidBodyTest : public PhysicsTest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // The log is a global, so entries from an earlier test would otherwise be counted in this
        // one.
        g_calls.clear();
    }
};

}  // namespace

// A zero mass or inertia has to give the inverse 0, not infinity, because a zero inverse is what
// makes a body ignore forces. The other values, 1 / 4 = 0.25 and 1 / 0.5 = 2, are exact in binary,
// so plain equality works.
TEST_F(RigidBodyTest, MassPropertiesKeepZeroInversesForZeroValues) {
    const MassProperties none(0.0f, 0.0f, Vector2D());
    EXPECT_EQ(none.GetInverseMass(), 0.0f);
    EXPECT_EQ(none.GetInverseInertia(), 0.0f);
    const MassProperties some(4.0f, 0.5f, Vector2D(1.0f, 2.0f));
    EXPECT_EQ(some.GetInverseMass(), 0.25f);
    EXPECT_EQ(some.GetInverseInertia(), 2.0f);

    // Assignment copies the stored inverses; the copy constructor recomputes them.
    MassProperties assigned;
    MassProperties odd(2.0f, 2.0f, Vector2D());
    odd.SetMassValue(0.0f);
    assigned = odd;
    EXPECT_EQ(assigned.GetInverseMass(), 0.0f);
    const MassProperties copied(some);
    EXPECT_EQ(copied.GetInverseMass(), 0.25f);
    EXPECT_EQ(copied.GetCenterOfMass(), Vector2D(1.0f, 2.0f));
}

// Velocity must stay bit for bit the same, while position still advances: three steps of 0.1 at
// (3, -1) give (0.9, -0.3). The position is compared with a tolerance because the repeated
// additions round.
TEST_F(RigidBodyTest, BodyWithoutMassKeepsItsVelocityUnderForce) {
    auto body = MakeBody(0.0f, 0.0f);
    body->SetVelocityValue(Vector2D(3.0f, -1.0f));
    body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW ConstantForce(Vector2D(100.0f, 50.0f), 0.0f)));
    for (int i = 0; i < 3; ++i) {
        body->AccumulateForces(0.1f);
        body->Integrate(0.1f);
    }
    EXPECT_EQ(body->GetVelocityRef(), Vector2D(3.0f, -1.0f));
    ExpectNear(body->GetPositionRef(), Vector2D(0.9f, -0.3f));
}

// The array holds x, y and angular acceleration, and it isn't multiplied by the inverse mass. Over
// 0.5 seconds that gives a velocity of 10 * 0.5 = 5, a turn rate of 2 * 0.5 = 1 radian per second,
// and a position of 5 * 0.5 = 2.5.
TEST_F(RigidBodyTest, ConstraintAccelerationActsEvenWithoutMass) {
    auto body = MakeBody(0.0f, 0.0f);
    float acceleration[3] = {10.0f, 0.0f, 2.0f};
    body->SetConstraintAcceleration(acceleration);
    body->Integrate(0.5f);
    EXPECT_EQ(body->GetVelocityRef(), Vector2D(5.0f, 0.0f));
    EXPECT_EQ(body->GetAngularVelocityRadians(), 1.0f);
    ExpectNear(body->GetPositionRef(), Vector2D(2.5f, 0.0f));
}

// The order shows in the very first step from rest: a pose advanced with the old velocity would
// still be at x = 0. The same result is expected from the three integrator kinds because the
// acceleration is constant.
TEST_F(RigidBodyTest, IntegratesVelocityFirstThenPoseFromTheNewVelocity) {
    for (const std::int32_t kind : {0, 1, 2}) {
        auto body = MakeBody(2.0f, 1.0f, Vector2D(), kind);
        body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW ConstantForce(Vector2D(4.0f, 0.0f), 0.0f)));
        body->AccumulateForces(0.5f);
        body->Integrate(0.5f);
        // a = 2: v = 1, then x = 0.5 * 1 (Runge-Kutta weighs each increment by 1.000002).
        EXPECT_NEAR(body->GetVelocityRef().x, 1.0f, 1e-5f) << kind;
        EXPECT_NEAR(body->GetPositionRef().x, 0.5f, 1e-5f) << kind;
    }
}

// A component whose size equals epsilon already reads as zero, and the pose uses that zero, so the
// body doesn't creep. The integrator state isn't cut, so slow acceleration can build up over
// several steps instead of being lost each time.
TEST_F(RigidBodyTest, SpeedAtEpsilonReadsZeroWhileTheIntegratorKeepsIt) {
    EngineValues::epsilon = 1e-3f;
    auto body = MakeBody();
    body->SetVelocityValue(Vector2D(1e-3f, -1e-3f));
    body->Integrate(1.0f);
    EXPECT_EQ(body->GetVelocityRef(), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(body->GetPositionRef(), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(body->GetVelocityIntegrator()->GetState()[0], 1e-3f);
    EXPECT_EQ(body->GetVelocityIntegrator()->GetState()[1], -1e-3f);

    // The next step starts from the kept value.
    body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW ConstantForce(Vector2D(1e-3f, 0.0f), 0.0f)));
    body->AccumulateForces(1.0f);
    body->Integrate(1.0f);
    // Kept 1e-3 plus a new 1e-3 (force 1e-3, mass 1, one second) makes 2e-3, which is above
    // epsilon and so becomes visible. Had the state been zeroed, the sum would be 1e-3 and still
    // read as 0.
    EXPECT_EQ(body->GetVelocityRef().x, 2e-3f);
}

// The limit is multiplied by EngineValues::scale. At scale 1 it is about 6.283, so 10 is cut and 6
// passes; at scale 2 it is about 12.566, so 10 passes and 20 is cut. The sign is kept.
TEST_F(RigidBodyTest, AngularSpeedIsClampedThroughDegreesInFieldAndIntegrator) {
    struct Case {
        float scale;
        float radiansPerSecond;
        float expected;
    };
    // The expected values pass the limit through degrees and back, as the clamp does, so that they
    // carry the same rounding.
    const float limit = RigidBody::kInitialAngularVelocityLimit;
    const Case cases[] = {
        {1.0f, 10.0f, limit * Math::kRadiansToDegrees * Math::kDegreesToRadians},
        {1.0f, -10.0f, -limit * Math::kRadiansToDegrees * Math::kDegreesToRadians},
        {1.0f, 6.0f, 6.0f},
        {2.0f, 10.0f, 10.0f},
        {2.0f, 20.0f, 2.0f * limit * Math::kRadiansToDegrees * Math::kDegreesToRadians},
    };
    for (const Case& c : cases) {
        EngineValues::scale = c.scale;
        auto body = MakeBody();
        body->SetAngularVelocityValue(c.radiansPerSecond * Math::kRadiansToDegrees);
        body->Integrate(0.01f);
        EXPECT_NEAR(body->GetAngularVelocityRadians(), c.expected, 1e-5f) << c.scale << " " << c.radiansPerSecond;
        // Unlike a speed below epsilon, a clamped speed is written back to the integrator.
        // Otherwise the excess would stay in the state and the next step would start from it.
        EXPECT_EQ(body->GetVelocityIntegrator()->GetState()[2], body->GetAngularVelocityRadians());
        // The pose turned at the clamped speed.
        EXPECT_NEAR(body->GetOrientationRadians(), 0.01f * c.expected, 1e-6f);
    }
    // With a tolerance of 0 this demands the exact float, two pi rounded to single precision.
    EXPECT_NEAR(RigidBody::kInitialAngularVelocityLimit, 6.2831855f, 0.0f);
}

// The setter takes degrees, but the field and the pose integrator's third value hold radians. The
// two are compared exactly, because a difference would make the next step jump from the angle that
// was set.
TEST_F(RigidBodyTest, OrientationSetterStoresRadiansAndTurnsAboutTheCenterOfMass) {
    const Vector2D center(0.5f, 0.25f);
    auto body = MakeBody(1.0f, 1.0f, center);
    body->SetPositionValue(Vector2D(3.0f, 4.0f));
    body->SetOrientationValue(90.0f);
    EXPECT_EQ(body->GetOrientationRadians(), 90.0f * 0.017453292f);
    EXPECT_EQ(body->GetPoseIntegrator()->GetState()[2], body->GetOrientationRadians());
    // A point one unit to the right of the centre of mass turns by 90 degrees to one unit above
    // it: (3, 4) + (0, 1) = (3, 5). Turning about the local origin instead would also move the
    // centre of mass away from the position.
    ExpectNear(Apply(body->GetMatrixRef(), center + Vector2D(1.0f, 0.0f)), Vector2D(3.0f, 5.0f));
    ExpectNear(body->GetCenterOfMassRef(), Vector2D(3.0f, 4.0f));
    EXPECT_NEAR(body->GetOrientationDegrees(), 90.0f, 1e-4f);
}

// The position is where the centre of mass lies, not the local origin. With the centre at (1, 0)
// and no rotation, the matrix shifts points by (5, 5) - (1, 0) = (4, 5), so the local origin lands
// on (4, 5) and the inverse brings it back to (0, 0).
TEST_F(RigidBodyTest, MatrixPutsTheCenterOfMassOnThePosition) {
    auto body = MakeBody(1.0f, 1.0f, Vector2D(1.0f, 0.0f));
    body->SetPositionValue(Vector2D(5.0f, 5.0f));
    EXPECT_EQ(Apply(body->GetMatrixRef(), Vector2D(1.0f, 0.0f)), Vector2D(5.0f, 5.0f));
    EXPECT_EQ(Apply(body->GetMatrixRef(), Vector2D(0.0f, 0.0f)), Vector2D(4.0f, 5.0f));
    EXPECT_EQ(body->GetCenterOfMassRef(), Vector2D(5.0f, 5.0f));
    EXPECT_EQ(Apply(body->GetInverseMatrixRef(), Vector2D(4.0f, 5.0f)), Vector2D(0.0f, 0.0f));
    // The setter must reach the integrator too, since the next step continues from that state and
    // not from the field.
    EXPECT_EQ(body->GetPoseIntegrator()->GetState()[0], 5.0f);
}

// Without correction the position callback wins and the orientation callback is the fallback. With
// correction the orientation callback is the sole candidate, so a body that has just a position
// callback gets no call at all.
TEST_F(RigidBodyTest, TransformCallsOneCallbackByTheRule) {
    struct Case {
        bool position;
        bool orientation;
        bool correction;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, false, "position:7"},     {true, true, true, "orientation:7"},
        {false, true, false, "orientation:7"}, {true, false, true, ""},
        {false, false, false, ""},             {true, false, false, "position:7"},
    };
    int data = 7;
    for (const Case& c : cases) {
        g_calls.clear();
        RefPtr<RigidBody> body(TAV_NEW RigidBody(MassProperties(1.0f, 1.0f, Vector2D()), 0,
                                                 c.position ? &PositionCallback : nullptr,
                                                 c.orientation ? &OrientationCallback : nullptr, &data));
        body->UpdateTransform(c.correction);
        // This holds the first call or an empty text, so a second call wouldn't show here; the
        // size check below catches that.
        const std::string joined = g_calls.empty() ? "" : g_calls[0];
        EXPECT_EQ(joined, c.expected) << c.position << c.orientation << c.correction;
        EXPECT_LE(g_calls.size(), 1u);
    }
}

// Setters may be used from inside game code without causing a write-back; the callback comes from
// the step. Both callbacks are installed, yet one Integrate logs just the position call.
TEST_F(RigidBodyTest, SettersAndAddingForcesCallNoCallback) {
    int data = 1;
    RefPtr<RigidBody> body(
        TAV_NEW RigidBody(MassProperties(1.0f, 1.0f, Vector2D()), 0, &PositionCallback, &OrientationCallback, &data));
    body->SetPositionValue(Vector2D(1.0f, 2.0f));
    body->SetOrientationValue(30.0f);
    body->SetVelocityValue(Vector2D(1.0f, 0.0f));
    body->SetAngularVelocityValue(10.0f);
    body->SetMassPropertiesValue(MassProperties(2.0f, 2.0f, Vector2D()));
    EXPECT_TRUE(g_calls.empty());
    body->Integrate(0.1f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"position:1"});
}

// The state is laid out as x, y, then angular speed in radians per second, so the 180 degrees
// given to the setter is stored as about 3.14159.
TEST_F(RigidBodyTest, VelocitySettersWriteTheIntegratorState) {
    auto body = MakeBody();
    body->SetVelocityValue(Vector2D(2.0f, -3.0f));
    body->SetAngularVelocityValue(180.0f);
    const auto& state = body->GetVelocityIntegrator()->GetState();
    EXPECT_EQ(state[0], 2.0f);
    EXPECT_EQ(state[1], -3.0f);
    EXPECT_EQ(state[2], 180.0f * 0.017453292f);
    EXPECT_NEAR(body->GetAngularVelocityDegrees(), 180.0f, 1e-4f);
}

// Mass 4 and inertia 8 have the inverses 0.25 and 0.125, both exact in float. The body must take
// over the inverses along with the values, because its integration uses them.
TEST_F(RigidBodyTest, MassPropertiesSetterCopiesInversesVerbatim) {
    auto body = MakeBody();
    MassProperties odd(2.0f, 2.0f, Vector2D(1.0f, 1.0f));
    odd = MassProperties(4.0f, 8.0f, Vector2D(1.0f, 1.0f));
    body->SetMassPropertiesValue(odd);
    EXPECT_EQ(body->GetMassPropertiesRef().GetInverseMass(), 0.25f);
    EXPECT_EQ(body->GetMassPropertiesRef().GetInverseInertia(), 0.125f);
}

// A time to live of 0 means no limit, and adding a force turns a negative value into 0 on the
// caller's own object. After 100 steps of one second the force must still sit in slot 0. The first
// removal empties the slot, so the second finds nothing and answers false.
TEST_F(RigidBodyTest, ForceWithNegativeTimeToLiveIsStoredUnlimited) {
    auto body = MakeBody();
    RefPtr<Physics2D::Force> force(TAV_NEW ConstantForce(Vector2D(1.0f, 0.0f), -1.0f));
    const std::uint32_t slot = body->AddForceValue(force);
    EXPECT_EQ(slot, 0u);
    EXPECT_EQ(force->GetTimeToLive(), 0.0f);
    for (int i = 0; i < 100; ++i) body->AccumulateForces(1.0f);
    EXPECT_EQ(body->GetForces().GetForce(0), force.Get());
    EXPECT_TRUE(body->RemoveForceValue(0));
    EXPECT_FALSE(body->RemoveForceValue(0));
}

// The scale of 3 applies to both sums: force (1, 2) becomes (3, 6) and torque 0.5 becomes 1.5. The
// pure torque force must add nothing to the linear sum.
TEST_F(RigidBodyTest, AccumulatedForcesAreScaled) {
    EngineValues::scale = 3.0f;
    auto body = MakeBody();
    body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW ConstantForce(Vector2D(1.0f, 2.0f), 0.0f)));
    body->AddForceValue(RefPtr<Physics2D::Force>(
        TAV_NEW ConstantForce(Vector2D(), Vector2D(0.5f, 0.5f), 0.0f, ConstantForce::kPureTorque)));
    body->AccumulateForces(0.1f);
    EXPECT_EQ(body->GetForce(), Vector2D(3.0f, 6.0f));
    EXPECT_EQ(body->GetTorque(), 1.5f);
}

// Pose, velocity and mass carry over, but force slots, force sums and integrator time start anew.
// Removing slot 1 leaves a gap between slots 0 and 2; the copy closes it, so the force with x = 2
// moves from slot 2 to slot 1. Slot numbers taken from the original are therefore not valid for
// the copy.
TEST_F(RigidBodyTest, CopyRenumbersForcesAndStartsFresh) {
    int data = 0;
    auto body = MakeBody(2.0f, 3.0f, Vector2D(0.5f, 0.0f), Physics2D::kIntegratorHeun);
    body->SetPositionValue(Vector2D(1.0f, 2.0f));
    body->SetOrientationValue(45.0f);
    body->SetVelocityValue(Vector2D(4.0f, 5.0f));
    body->SetAngularVelocityValue(90.0f);
    for (int i = 0; i < 3; ++i)
        body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW ConstantForce(Vector2D(float(i), 0.0f), 0.0f)));
    body->RemoveForceValue(1);
    body->AccumulateForces(0.1f);
    body->Integrate(0.1f);

    RefPtr<RigidBody> copy(TAV_NEW RigidBody(*body, &data));
    EXPECT_EQ(copy->GetUserData(), &data);
    EXPECT_EQ(copy->GetForces().GetSlotCount(), 2u);
    EXPECT_EQ(copy->GetForces().GetForce(0)->GetVector(), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(copy->GetForces().GetForce(1)->GetVector(), Vector2D(2.0f, 0.0f));
    EXPECT_TRUE(copy->GetForces().GetFreeSlots().empty());
    // Each cloned force has to point at its new owner, or it would read the pose and velocity of
    // the original body.
    EXPECT_EQ(copy->GetForces().GetForce(1)->GetBody(), copy.Get());
    EXPECT_EQ(copy->GetForce(), Vector2D());
    EXPECT_EQ(copy->GetVelocityRef(), body->GetVelocityRef());
    EXPECT_EQ(copy->GetPositionRef(), body->GetPositionRef());
    EXPECT_EQ(copy->GetAngularVelocityRadians(), body->GetAngularVelocityRadians());
    EXPECT_EQ(copy->GetOrientationRadians(), body->GetOrientationRadians());
    EXPECT_EQ(copy->GetMassPropertiesRef().GetInverseInertia(), body->GetMassPropertiesRef().GetInverseInertia());
    EXPECT_STREQ(copy->GetVelocityIntegrator()->GetClassName(), "Physics2D::ODESolverHeun");
    EXPECT_EQ(copy->GetVelocityIntegrator()->GetTime(), 0.0f);
    EXPECT_EQ(copy->GetPoseIntegrator()->GetState()[0], body->GetPositionRef().x);
    // The copy needs integrators of its own; with shared ones, stepping one body would advance the
    // other's state.
    EXPECT_NE(copy->GetVelocityIntegrator(), body->GetVelocityIntegrator());
}

// The body is both moved and turned so that a mistake in converting the force's point would show.
// The arm is (11, 0) - (10, 0) = (1, 0) and the force is (0, 1), which gives torque 1 * 1 - 0 * 0
// = 1.
TEST_F(RigidBodyTest, ClonedPointForcesActWhereTheyActedOnTheOriginal) {
    auto body = MakeBody(1.0f, 1.0f, Vector2D(0.0f, 0.0f));
    body->SetPositionValue(Vector2D(10.0f, 0.0f));
    body->SetOrientationValue(90.0f);
    // One unit to the right of the centre of mass, pushing up: torque 1.
    body->AddForceValue(RefPtr<Physics2D::Force>(
        TAV_NEW ConstantForce(Vector2D(11.0f, 0.0f), Vector2D(0.0f, 1.0f), 0.0f, ConstantForce::kAtPoint)));
    body->AccumulateForces(0.1f);
    EXPECT_NEAR(body->GetTorque(), 1.0f, 1e-5f);

    RefPtr<RigidBody> copy(TAV_NEW RigidBody(*body, nullptr));
    copy->UpdateTransform(false);   // as the engine does when it adds the copy
    copy->AccumulateForces(0.1f);
    EXPECT_NEAR(copy->GetTorque(), 1.0f, 1e-5f);
    ExpectNear(copy->GetForces().GetForce(0)->GetPosition(), Vector2D(11.0f, 0.0f));
}

// Copying has to go through the real class of each force; reducing one to its base or to another
// kind would change the sums. The body gets its velocity before the copy is made, so that drag has
// something to act on in both.
TEST_F(RigidBodyTest, CopiedForcesKeepTheirKindAndSettings) {
    auto body = MakeBody(2.0f, 1.0f);
    body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce(Vector2D(0.0f, -2.0f), 5.0f)));
    body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW Physics2D::DragForce(0.5f, 1.0f)));
    body->AddForceValue(RefPtr<Physics2D::Force>(
        TAV_NEW ConstantForce(Vector2D(), Vector2D(3.0f, 3.0f), 2.0f, ConstantForce::kPureTorque)));
    body->SetVelocityValue(Vector2D(2.0f, 0.0f));

    RefPtr<RigidBody> copy(TAV_NEW RigidBody(*body, nullptr));
    body->AccumulateForces(0.1f);
    copy->AccumulateForces(0.1f);
    EXPECT_EQ(copy->GetForce(), body->GetForce());
    EXPECT_EQ(copy->GetTorque(), body->GetTorque());
    // The limit still reads 2 after a step of 0.1, so the value itself isn't counted down.
    EXPECT_EQ(copy->GetForces().GetForce(2)->GetTimeToLive(), 2.0f);
}

// One step is taken before saving so that the integrators hold a state and a time other than their
// starting ones. Callbacks and user data aren't part of the record, so the loaded body moves
// silently. Results are compared exactly: any rounding or missing state in the record would show
// within the three further steps.
TEST_F(RigidBodyTest, ContinuesAfterSaveAndLoadWithoutCallbacks) {
    int data = 3;
    RefPtr<RigidBody> body(TAV_NEW RigidBody(MassProperties(2.0f, 4.0f, Vector2D(0.5f, 0.5f)),
                                             Physics2D::kIntegratorRungeKutta, &PositionCallback,
                                             &OrientationCallback, &data));
    body->SetPositionValue(Vector2D(1.0f, 2.0f));
    body->SetOrientationValue(20.0f);
    body->SetVelocityValue(Vector2D(1.0f, 0.0f));
    body->SetAngularVelocityValue(45.0f);
    body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW ConstantForce(Vector2D(0.0f, -4.0f), 0.0f)));
    body->AccumulateForces(0.02f);
    body->Integrate(0.02f);

    // Starts as true so that the check below passes only if the helper really reports success.
    bool failed = true;
    RefPtr<RigidBody> loaded = PhysicsTest::Unstream<RigidBody>(PhysicsTest::Stream(body.Get()), &failed);
    ASSERT_FALSE(failed);
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(loaded->GetPositionRef(), body->GetPositionRef());
    EXPECT_EQ(loaded->GetMatrixRef().m[2], body->GetMatrixRef().m[2]);
    // The owner pointers of forces and integrators must lead to the loaded body and not remain
    // null.
    EXPECT_EQ(loaded->GetForces().GetForce(0)->GetBody(), loaded.Get());
    EXPECT_EQ(loaded->GetVelocityIntegrator()->GetBody(), loaded.Get());
    EXPECT_STREQ(loaded->GetPoseIntegrator()->GetClassName(), "Physics2D::ODESolverRungeKuttaN4");

    // Drops the entry logged by the step before saving, so that the count below covers the loop
    // alone.
    g_calls.clear();
    for (int i = 0; i < 3; ++i) {
        body->AccumulateForces(0.02f);
        body->Integrate(0.02f);
        loaded->AccumulateForces(0.02f);
        loaded->Integrate(0.02f);
    }
    EXPECT_EQ(g_calls.size(), 3u);   // only the original's
    EXPECT_EQ(loaded->GetPositionRef(), body->GetPositionRef());
    EXPECT_EQ(loaded->GetVelocityRef(), body->GetVelocityRef());
    EXPECT_EQ(loaded->GetOrientationRadians(), body->GetOrientationRadians());
    EXPECT_EQ(loaded->GetPoseIntegrator()->GetTime(), body->GetPoseIntegrator()->GetTime());
}

// The record states the method twice, as a number and through the classes of the integrator
// objects. When they disagree, loading succeeds, the number is kept as read, and the stored
// objects do the work.
TEST_F(RigidBodyTest, LoadedIntegratorClassesDecideTheMethod) {
    auto body = MakeBody(1.0f, 1.0f, Vector2D(), Physics2D::kIntegratorHeun);
    Core::MemoryFile file;
    file.WriteObject(body.Get());
    std::vector<std::uint8_t> bytes = PhysicsTest::Bytes(file);
    // The kind sits just before the first integrator reference; claim Runge-Kutta.
    const std::string name = "Physics2D::ODESolverHeun";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // Steps back from the class name over its 4-byte length, the 1-byte reference marker and the
    // 4-byte kind. The kind is stored low byte first, so changing that one byte is enough to make
    // it 2.
    const std::size_t kindOffset = static_cast<std::size_t>(at - bytes.begin()) - 4 - 1 - 4;
    bytes[kindOffset] = 2;
    bool failed = true;
    RefPtr<RigidBody> loaded = PhysicsTest::Unstream<RigidBody>(bytes, &failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(loaded->GetIntegratorKind(), 2);
    EXPECT_STREQ(loaded->GetVelocityIntegrator()->GetClassName(), "Physics2D::ODESolverHeun");
}

// The limit is static, yet it travels in a body's record, so loading one body changes the clamp
// for bodies that already exist. The limit is put back before loading to prove that the 3 comes
// from the bytes, and the change stays although the loaded body is dropped at once.
TEST_F(RigidBodyTest, LoadingABodySetsTheSharedAngularLimit) {
    RigidBody::SetAngularVelocityLimit(3.0f);
    auto saved = MakeBody();
    const std::vector<std::uint8_t> bytes = PhysicsTest::Stream(saved.Get());
    RigidBody::SetAngularVelocityLimit(RigidBody::kInitialAngularVelocityLimit);

    auto other = MakeBody();
    ASSERT_NE(PhysicsTest::Unstream<RigidBody>(bytes).Get(), nullptr);
    EXPECT_EQ(RigidBody::GetAngularVelocityLimit(), 3.0f);
    other->SetAngularVelocityValue(10.0f * Math::kRadiansToDegrees);
    other->Integrate(0.01f);
    EXPECT_NEAR(other->GetAngularVelocityRadians(), 3.0f, 1e-5f);
}

TEST_F(RigidBodyTest, LoadRefusesBadIntegrators) {
    auto body = MakeBody();
    const std::vector<std::uint8_t> good = PhysicsTest::Stream(body.Get());
    const std::string euler = "Physics2D::ODESolverEuler";
    const auto at = std::search(good.begin(), good.end(), euler.begin(), euler.end());
    ASSERT_NE(at, good.end());
    // Everything before the first integrator reference's marker byte.
    const std::vector<std::uint8_t> head(good.begin(), at - 4 - 1);

    // Builds a fresh copy for each case, so the shared head is left as it was.
    auto withTail = [&](const std::vector<std::uint8_t>& tail) {
        std::vector<std::uint8_t> bytes = head;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    // Object numbers are handed out in writing order. The placeholder has no integrators and takes
    // just number 1, so the object gets number 2, the one a body's first integrator has in a real
    // record. Slicing from the size before the second write leaves the placeholder's bytes out.
    auto objectRecord = [](Core::Object* object) {
        // The record of `object` as the body's first integrator: stream it as object 2.
        Core::MemoryFile file;
        RefPtr<RigidBody> placeholder(TAV_NEW RigidBody());
        file.WriteObject(placeholder.Get());
        const std::size_t before = file.GetSize();
        file.WriteObject(object);
        return std::vector<std::uint8_t>(file.GetData() + before, file.GetData() + file.GetSize());
    };

    RefPtr<Physics2D::Force> notASolver(TAV_NEW ConstantForce());
    // A body's integrator state needs three values, two linear and one angular; this one has the
    // right class but too few of them.
    Physics2D::ODESolverEuler shortSolver(nullptr, Physics2D::FloatVector(2, 0.0f), nullptr);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"null integrator", withTail({0, 0})},
        {"a force for an integrator", withTail(objectRecord(notASolver.Get()))},
        {"a state of two values", withTail(objectRecord(&shortSolver))},
    };
    for (const Case& c : cases) {
        // Starts as false here, the opposite of the success cases, so that the failure must be
        // reported and can't be left over.
        bool failed = false;
        EXPECT_EQ(PhysicsTest::Unstream<RigidBody>(c.bytes, &failed).Get(), nullptr) << c.what;
        EXPECT_TRUE(failed) << c.what;
    }
}

// The two kinds of force and the emptied slot 0 make the record cover a used slot as well as a
// free one. The loop runs from an empty input up to one byte short, and the full record loads at
// the end, which shows that the failures come from the cuts and not from the data.
TEST_F(RigidBodyTest, EveryTruncationOfARecordFailsCleanly) {
    auto body = MakeBody(1.0f, 2.0f, Vector2D(1.0f, 0.0f), Physics2D::kIntegratorHeun);
    body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce()));
    body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW Physics2D::DragForce(1.0f, 1.0f)));
    body->RemoveForceValue(0);
    const std::vector<std::uint8_t> bytes = PhysicsTest::Stream(body.Get());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        bool failed = false;
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
        RefPtr<RigidBody> loaded = PhysicsTest::Unstream<RigidBody>(cut, &failed);
        EXPECT_EQ(loaded.Get(), nullptr) << size;
        EXPECT_TRUE(failed) << size;
    }
    EXPECT_NE(PhysicsTest::Unstream<RigidBody>(bytes).Get(), nullptr);
}

TEST_F(RigidBodyTest, AnIntegratorSharedByTwoBodiesIsRefused) {
    // Two bodies whose second names the first's velocity integrator by back-reference.
    auto first = MakeBody();
    auto second = MakeBody();
    Core::MemoryFile file;
    file.WriteObject(first.Get());
    // Marks the boundary between the two records. The search below starts from it, since the same
    // class name also occurs in the first body's record.
    const std::size_t firstEnd = file.GetSize();
    file.WriteObject(second.Get());
    std::vector<std::uint8_t> bytes = PhysicsTest::Bytes(file);
    // Object ids: first body 1, its integrators 2 and 3 (their forces container is empty); second
    // body 4, its integrators 5 and 6. Rewrite the second body's first integrator as a
    // back-reference to object 2 and drop its record.
    Core::MemoryFile rewritten;
    rewritten.Write(bytes.data(), firstEnd);
    const std::string euler = "Physics2D::ODESolverEuler";
    const auto at = std::search(bytes.begin() + firstEnd, bytes.end(), euler.begin(), euler.end());
    ASSERT_NE(at, bytes.end());
    const std::size_t referenceStart = static_cast<std::size_t>(at - bytes.begin()) - 4 - 1;
    rewritten.Write(bytes.data() + firstEnd, referenceStart - firstEnd);
    // A back-reference has the same form as a new object: marker 1, class name, number. As number
    // 2 has already been read, no object data follows it.
    rewritten.WriteU8(1);
    Core::WriteString(rewritten, euler);
    rewritten.WriteI32(2);
    // The pose integrator follows as object 5.
    Physics2D::ODESolverEuler pose(nullptr, Physics2D::FloatVector(3, 0.0f), nullptr);
    rewritten.WriteU8(1);
    Core::WriteString(rewritten, euler);
    // The number is 5 and not 6 because the second body no longer brings a velocity integrator of
    // its own. It's a new number, so the object's data must follow.
    rewritten.WriteI32(5);
    pose.Save(rewritten);

    Core::MemoryFile reader(rewritten.GetData(), rewritten.GetSize());
    RefPtr<RigidBody> a(Core::ReadObjectAs<RigidBody>(reader));
    ASSERT_NE(a.Get(), nullptr);
    RefPtr<RigidBody> b(Core::ReadObjectAs<RigidBody>(reader));
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_TRUE(reader.Fail());
    // The refused load must not have rebound the integrator to the second body; the first one has
    // to stay usable.
    EXPECT_EQ(a->GetVelocityIntegrator()->GetBody(), a.Get());
}

// A default-constructed body has no integrators, so the setters must cope with writing the fields
// alone. Integrate leaves the pose where it is, even though the velocity is 1 and the step is a
// full second.
TEST_F(RigidBodyTest, ABodyWithoutIntegratorsIgnoresSteps) {
    RefPtr<RigidBody> body(TAV_NEW RigidBody());
    body->SetVelocityValue(Vector2D(1.0f, 0.0f));
    body->SetPositionValue(Vector2D(2.0f, 0.0f));
    body->Integrate(1.0f);
    EXPECT_EQ(body->GetPositionRef(), Vector2D(2.0f, 0.0f));
    EXPECT_STREQ(body->GetClassName(), "Physics2D::RigidBody");
}

namespace {

// A missing environment variable or file gives an empty result instead of an error; the callers'
// size checks turn that into a test failure.
std::vector<std::uint8_t> ReadSeed(const std::string& name) {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    std::vector<std::uint8_t> bytes;
    if (!source) return bytes;
    const std::string path = std::string(source) + "/fuzz/corpus/physics_records/" + name;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        // Must be an int: in a char, the byte 0xFF could be taken for EOF and end the read early.
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
    }
    return bytes;
}

}  // namespace

// The fuzz harness mutates these; each must be a record that loads whole.
TEST_F(RigidBodyTest, FuzzSeedsAreValidRecords) {
    for (const char* name : {"euler_body", "heun_body_with_forces", "runge_kutta_body_torque", "two_bodies"}) {
        const std::vector<std::uint8_t> seed = ReadSeed(name);
        // The record begins after the first byte. This check also protects the subtraction below,
        // where size() - 1 on an empty seed would wrap to a huge length.
        ASSERT_GT(seed.size(), 1u) << name;
        Core::MemoryFile file(seed.data() + 1, seed.size() - 1);
        // Reading goes on until the data is used up, as a seed may hold several bodies. A failed
        // read ends the loop as well, which would otherwise spin without using up bytes.
        std::vector<RefPtr<RigidBody>> bodies;
        while (file.Remaining() > 0 && !file.Fail()) bodies.emplace_back(Core::ReadObjectAs<RigidBody>(file));
        EXPECT_FALSE(file.Fail()) << name;
        // Without this, a seed that yields no bodies would pass, because the loop below would have
        // nothing to check.
        ASSERT_FALSE(bodies.empty()) << name;
        for (const auto& body : bodies) {
            ASSERT_NE(body.Get(), nullptr) << name;
            body->AccumulateForces(0.02f);
            body->Integrate(0.02f);
            EXPECT_NE(body->GetPositionRef(), Vector2D()) << name;
        }
    }
    const std::vector<std::uint8_t> seed = ReadSeed("settings_and_forces");
    ASSERT_GT(seed.size(), 1u);
    Core::MemoryFile file(seed.data() + 1, seed.size() - 1);
    // The settings come before the forces in this seed, so the solver has to read first to leave
    // the file at the right place.
    Physics2D::ConstraintSolver solver;
    EXPECT_TRUE(solver.Load(file));
    auto body = MakeBody();
    EXPECT_TRUE(body->GetForces().Load(file));
    EXPECT_EQ(body->GetForces().GetSlotCount(), 3u);
    // Of the three loaded slots, slot 1 is free, and the new force takes it instead of being
    // appended as slot 3. This shows that free slots survive saving and loading.
    EXPECT_EQ(body->AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW ConstantForce())), 1u);
}

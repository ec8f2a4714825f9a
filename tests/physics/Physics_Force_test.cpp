/*
 * Checks how a force container hands out slots, ages its forces and sums them, and how constant,
 * gravity and drag forces use the body they act on. Many tests put forces into a container, either
 * a bare one or the one a body owns, and evaluate it for a time step to get a summed force and
 * torque. Point forces, gravity and drag take pose, mass or velocity from the body, so the body's
 * state is set before the evaluation. Other tests write bodies, containers or single forces to
 * bytes, load them again and compare, and also feed in container records that must be refused.
 */
#include "physics/Physics_Force.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Core_File.h"
#include "math/Math_Common.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_RigidBody.h"
#include "physics/PhysicsTestSupport.h"

using Core::RefPtr;
using Math::Vector2D;
using Physics2D::ConstantForce;
using Physics2D::DragForce;
using Physics2D::Force;
using Physics2D::Forces;
using Physics2D::GravityForce;
using Physics2D::MassProperties;
using Physics2D::RigidBody;

namespace {

// The second mass property stays 1 whatever mass is passed, so a test that asks for mass 2 or 0
// changes that one value alone.
RefPtr<RigidBody> MakeBody(float mass = 1.0f, Vector2D center = Vector2D()) {
    return RefPtr<RigidBody>(TAV_NEW RigidBody(MassProperties(mass, 1.0f, center), 0, nullptr, nullptr, nullptr));
}

// The force points along x with y at 0, so when unit forces are summed, the x of the result is the
// number of forces that contributed. A lifetime of 0 means the force does not expire.
RefPtr<Force> Constant(float x, float timeToLive = 0.0f) {
    return RefPtr<Force>(TAV_NEW ConstantForce(Vector2D(x, 0.0f), timeToLive));
}

// Both members start at zero and are handed to the container as output references, so an
// evaluation to which nothing contributes reads as no force and no torque.
struct Sum {
    Vector2D force;
    float torque = 0.0f;
};

// One call is one time step: it ages the forces by dt as well as summing them. Calling it twice is
// therefore not a repeated read, and a force with a lifetime may be gone the second time.
Sum Evaluate(Forces& forces, float dt) {
    Sum sum;
    forces.Evaluate(dt, sum.force, sum.torque);
    return sum;
}

class ForceTest : public PhysicsTest::PhysicsFixture {};

}  // namespace

// Free slots behave as a stack. Slot 1 is freed, then slot 0, so the next two forces get 0 and
// then 1; with no free slot left, the sixth force is appended as slot 3.
TEST_F(ForceTest, SlotsAreReusedLastFreedFirst) {
    Forces forces;
    EXPECT_EQ(forces.AddForce(Constant(1)), 0u);
    EXPECT_EQ(forces.AddForce(Constant(2)), 1u);
    EXPECT_EQ(forces.AddForce(Constant(3)), 2u);
    EXPECT_TRUE(forces.RemoveForce(1u));
    EXPECT_TRUE(forces.RemoveForce(0u));
    EXPECT_EQ(forces.AddForce(Constant(4)), 0u);
    EXPECT_EQ(forces.AddForce(Constant(5)), 1u);
    EXPECT_EQ(forces.AddForce(Constant(6)), 3u);
}

// Clearing keeps the three slots and marks them free in ascending order, so the stack hands back
// 2, 1, 0 before the container grows to slot 3.
TEST_F(ForceTest, RemovingAllReusesTheHighestSlotFirst) {
    Forces forces;
    for (int i = 0; i < 3; ++i) forces.AddForce(Constant(1));
    EXPECT_TRUE(forces.RemoveAllForces());
    EXPECT_EQ(forces.GetSlotCount(), 3u);
    EXPECT_EQ(forces.AddForce(Constant(1)), 2u);
    EXPECT_EQ(forces.AddForce(Constant(1)), 1u);
    EXPECT_EQ(forces.AddForce(Constant(1)), 0u);
    EXPECT_EQ(forces.AddForce(Constant(1)), 3u);
}

// Slot 1 lies past the end and kNoSlot is no slot at all, so both are refused.
TEST_F(ForceTest, RemovingAnUnknownOrEmptySlotChangesNothing) {
    Forces forces;
    forces.AddForce(Constant(1));
    EXPECT_FALSE(forces.RemoveForce(1u));
    EXPECT_FALSE(forces.RemoveForce(Forces::kNoSlot));
    EXPECT_TRUE(forces.RemoveForce(0u));
    EXPECT_FALSE(forces.RemoveForce(0u));
    // The second removal of slot 0 must not list it as free again. A duplicate entry would later
    // give the same slot to two forces.
    EXPECT_EQ(forces.GetFreeSlots().size(), 1u);
    EXPECT_EQ(forces.AddForce(RefPtr<Force>()), Forces::kNoSlot);
}

TEST_F(ForceTest, LifetimeDecidesHowOftenAForceContributes) {
    struct Case {
        float timeToLive;
        float dt;
        int contributions;   // in 5 updates
    };
    // A force ends in the update where its time reaches the lifetime, and still counts in that
    // update. With lifetime 2.5 and dt 1 the time runs 1, 2, 3, so it contributes three times;
    // with lifetime 1 and dt 0.5 it runs 0.5, 1.0 and contributes twice.
    const Case cases[] = {
        {0.0f, 1.0f, 5},   // unlimited
        {1.0f, 1.0f, 1},   // dies in its first update and still counts there
        {1.0f, 0.5f, 2},
        {2.5f, 1.0f, 3},
    };
    for (const Case& c : cases) {
        Forces forces;
        forces.AddForce(Constant(1.0f, c.timeToLive));
        int contributions = 0;
        // A live unit force adds exactly 1.0 and an expired one adds 0, so the cast to int loses
        // nothing.
        for (int i = 0; i < 5; ++i) contributions += static_cast<int>(Evaluate(forces, c.dt).force.x);
        EXPECT_EQ(contributions, c.contributions) << c.timeToLive << " " << c.dt;
        // Expiry empties the slot, so after five updates slot 0 holds a force only in the
        // unlimited case.
        EXPECT_EQ(forces.GetForce(0) == nullptr, c.timeToLive > 0.0f);
    }
}

TEST_F(ForceTest, ConstantForceModes) {
    auto body = MakeBody();
    body->SetPositionValue(Vector2D(3.0f, 1.0f));
    struct Case {
        const char* what;
        RefPtr<Force> force;
        Vector2D force_;
        float torque;
    };
    // The body sits at (3, 1). The point force acts at (5, 1), so its lever is (2, 0) and the
    // torque is 2 x 1 - 0 x 0 = 2. The pure torque case has 5 in both components and adds no
    // linear force. Mode 7 matches no known mode, so the evaluated values stay at the zeros they
    // started with.
    const Case cases[] = {
        {"at the centre", RefPtr<Force>(TAV_NEW ConstantForce(Vector2D(1.0f, 2.0f), 0.0f)), Vector2D(1.0f, 2.0f), 0.0f},
        {"pure torque 5",
         RefPtr<Force>(TAV_NEW ConstantForce(Vector2D(), Vector2D(5.0f, 5.0f), 0.0f, ConstantForce::kPureTorque)),
         Vector2D(), 5.0f},
        {"up, 2 to the right",
         RefPtr<Force>(TAV_NEW ConstantForce(Vector2D(5.0f, 1.0f), Vector2D(0.0f, 1.0f), 0.0f, ConstantForce::kAtPoint)),
         Vector2D(0.0f, 1.0f), 2.0f},
        {"unknown mode keeps its last values",
         RefPtr<Force>(TAV_NEW ConstantForce(Vector2D(), Vector2D(5.0f, 5.0f), 0.0f, 7)), Vector2D(), 0.0f},
    };
    for (const Case& c : cases) {
        Forces& forces = body->GetForces();
        // The body is shared by all cases, so the previous case's force has to go or it would be
        // added to this sum.
        forces.RemoveAllForces();
        body->AddForceValue(c.force);
        const Sum sum = Evaluate(forces, 0.1f);
        EXPECT_EQ(sum.force, c.force_) << c.what;
        EXPECT_FLOAT_EQ(sum.torque, c.torque) << c.what;
    }
}

TEST_F(ForceTest, PointForceFollowsTheBodysPose) {
    auto body = MakeBody();
    RefPtr<Force> force(TAV_NEW ConstantForce(Vector2D(1.0f, 0.0f), Vector2D(0.0f, 1.0f), 0.0f, ConstantForce::kAtPoint));
    body->AddForceValue(force);
    // Adding the force to the body fixes the point in body coordinates. The body is still at the
    // origin and unturned, so local and world position agree here.
    EXPECT_EQ(force->GetLocalPosition(), Vector2D(1.0f, 0.0f));
    body->SetPositionValue(Vector2D(10.0f, 0.0f));
    body->SetOrientationValue(90.0f);
    const Sum sum = Evaluate(body->GetForces(), 0.1f);
    // The local point (1, 0) turns by 90 degrees to (0, 1) and moves with the body to (10, 1). The
    // force itself keeps its world direction: had it turned to (-1, 0) as well, the torque below
    // would be 1 and not 0.
    EXPECT_NEAR(force->GetPosition().x, 10.0f, 1e-5f);
    EXPECT_NEAR(force->GetPosition().y, 1.0f, 1e-5f);
    // Lever (0, 1) against (0, 1): no torque once the point has turned above the centre.
    EXPECT_NEAR(sum.torque, 0.0f, 1e-5f);
    EXPECT_EQ(force->GetTime(), 0.1f);
}

TEST_F(ForceTest, GravityIsMassTimesDirectionTimesMagnitude) {
    struct Case {
        float mass;
        Vector2D expected;
    };
    // Mass 2 gives 2 x (0, -1) x 9.8 = (0, -19.6). A body of mass 0 feels no gravity, as the force
    // is a product with the mass.
    for (const Case& c : {Case{2.0f, Vector2D(0.0f, -19.6f)}, Case{0.0f, Vector2D(0.0f, 0.0f)}}) {
        auto body = MakeBody(c.mass);
        body->AddForceValue(RefPtr<Force>(TAV_NEW GravityForce(Vector2D(0.0f, -1.0f), 9.8f)));
        const Sum sum = Evaluate(body->GetForces(), 0.1f);
        EXPECT_FLOAT_EQ(sum.force.x, c.expected.x);
        EXPECT_FLOAT_EQ(sum.force.y, c.expected.y);
        EXPECT_EQ(sum.torque, 0.0f);
    }
    // The direction is normalised on construction, so its length does not scale the force: (0, -4)
    // becomes (0, -1) and the magnitude stays a separate factor.
    GravityForce longDirection(Vector2D(0.0f, -4.0f), 1.0f);
    EXPECT_EQ(longDirection.GetDirection(), Vector2D(0.0f, -1.0f));
    GravityForce fallback;
    EXPECT_EQ(fallback.GetDirection(), Vector2D(0.0f, -1.0f));
    EXPECT_EQ(fallback.GetMagnitude(), 9.8f);
}

TEST_F(ForceTest, DragOpposesVelocityAndAngularVelocityInDegrees) {
    auto body = MakeBody();
    body->SetVelocityValue(Vector2D(2.0f, 0.0f));
    body->SetAngularVelocityValue(Math::kRadiansToDegrees);   // 1 radian per second
    body->AddForceValue(RefPtr<Force>(TAV_NEW DragForce(0.5f, 1.0f)));
    const Sum sum = Evaluate(body->GetForces(), 0.1f);
    // Linear drag is 0.5 x 2 = 1 against the motion. Angular drag multiplies the velocity in
    // degrees without converting it, so 1 x 57.29578 comes back as the torque, not 1.
    EXPECT_EQ(sum.force, Vector2D(-1.0f, 0.0f));
    EXPECT_NEAR(sum.torque, -57.29578f, 1e-3f);
}

// Gravity and drag need a body for mass and velocity. With none attached, an update leaves the
// evaluated values as they were, here still zero.
TEST_F(ForceTest, ForcesOffABodyKeepTheirEvaluation) {
    GravityForce gravity;
    DragForce drag(1.0f, 1.0f);
    gravity.Update(1.0f);
    drag.Update(1.0f);
    EXPECT_EQ(gravity.GetEvaluatedForce(), Vector2D());
    EXPECT_EQ(drag.GetEvaluatedTorque(), 0.0f);
    EXPECT_EQ(gravity.GetBody(), nullptr);
}

TEST_F(ForceTest, ClonesKeepKindAndSettingsButNoBody) {
    auto body = MakeBody();
    ConstantForce torque(Vector2D(), Vector2D(3.0f, 3.0f), 4.0f, ConstantForce::kPureTorque);
    // Attaching and updating the original by hand gives it a body and an elapsed time of 1, so the
    // checks can tell what the copy takes over. Time, lifetime and mode are carried; body and
    // evaluated torque are not.
    torque.Initialize(body.Get());
    torque.Update(1.0f);
    RefPtr<Force> copy(torque.Clone());
    EXPECT_EQ(copy->GetBody(), nullptr);
    EXPECT_EQ(copy->GetTime(), 1.0f);
    EXPECT_EQ(copy->GetTimeToLive(), 4.0f);
    EXPECT_EQ(static_cast<ConstantForce*>(copy.Get())->GetMode(), ConstantForce::kPureTorque);
    EXPECT_EQ(copy->GetEvaluatedTorque(), 0.0f);

    // The original is a temporary that is gone after this statement, so the clone has to stand on
    // its own.
    RefPtr<Force> gravity(GravityForce(Vector2D(1.0f, 0.0f), 3.0f).Clone());
    EXPECT_STREQ(gravity->GetClassName(), "Physics2D::GravityForce");
    EXPECT_EQ(static_cast<GravityForce*>(gravity.Get())->GetMagnitude(), 3.0f);
    RefPtr<Force> drag(DragForce(0.25f, 0.75f).Clone());
    EXPECT_EQ(static_cast<DragForce*>(drag.Get())->GetAngularDrag(), 0.75f);
}

TEST_F(ForceTest, SavedTorqueIsStillATorqueOnItsBodyAfterLoading) {
    auto body = MakeBody(2.0f);
    body->SetPositionValue(Vector2D(4.0f, 0.0f));
    body->AddForceValue(
        RefPtr<Force>(TAV_NEW ConstantForce(Vector2D(), Vector2D(5.0f, 5.0f), 0.0f, ConstantForce::kPureTorque)));
    // The body is at (4, 0), so the world point (5, 0) is kept as the local point (1, 0), which is
    // what the loaded force must report.
    body->AddForceValue(RefPtr<Force>(
        TAV_NEW ConstantForce(Vector2D(5.0f, 0.0f), Vector2D(0.0f, 1.0f), 0.0f, ConstantForce::kAtPoint)));
    body->AddForceValue(RefPtr<Force>(TAV_NEW GravityForce()));
    body->AddForceValue(RefPtr<Force>(TAV_NEW DragForce(1.0f, 0.0f)));

    RefPtr<RigidBody> loaded = PhysicsTest::Unstream<RigidBody>(PhysicsTest::Stream(body.Get()));
    ASSERT_NE(loaded.Get(), nullptr);
    const Forces& forces = loaded->GetForces();
    ASSERT_EQ(forces.GetSlotCount(), 4u);
    EXPECT_EQ(static_cast<ConstantForce*>(forces.GetForce(0))->GetMode(), ConstantForce::kPureTorque);
    // The loaded forces have to refer to the loaded body. A force left without it would no longer
    // follow that body's position, mass and velocity.
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(forces.GetForce(i)->GetBody(), loaded.Get()) << i;
    EXPECT_EQ(forces.GetForce(1)->GetLocalPosition(), Vector2D(1.0f, 0.0f));

    // Both move on, and the loaded body's forces follow its new state.
    for (RigidBody* b : {body.Get(), loaded.Get()}) {
        b->SetPositionValue(Vector2D(0.0f, 3.0f));
        b->SetVelocityValue(Vector2D(1.0f, 0.0f));
        b->AccumulateForces(0.1f);
    }
    EXPECT_EQ(loaded->GetTorque(), body->GetTorque());
    EXPECT_EQ(loaded->GetForce(), body->GetForce());
    // At (0, 3) the local point (1, 0) still has the lever (1, 0), which against (0, 1) gives
    // torque 1 on top of the pure torque 5. In x only drag acts: -1 x 1 = -1.
    EXPECT_FLOAT_EQ(loaded->GetTorque(), 5.0f + 1.0f);
    EXPECT_FLOAT_EQ(loaded->GetForce().x, -1.0f);
}

TEST_F(ForceTest, SavedFreeSlotsComeBackInTheirOrder) {
    auto body = MakeBody();
    for (int i = 0; i < 8; ++i) body->AddForceValue(Constant(1));
    // Slot 7 is freed last, so it must be handed out first even after loading, then 3, then the
    // new slot 8. A record that sorted the indexes would swap the first two.
    body->RemoveForceValue(3);
    body->RemoveForceValue(7);
    RefPtr<RigidBody> loaded = PhysicsTest::Unstream<RigidBody>(PhysicsTest::Stream(body.Get()));
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(loaded->AddForceValue(Constant(1)), 7u);
    EXPECT_EQ(loaded->AddForceValue(Constant(1)), 3u);
    EXPECT_EQ(loaded->AddForceValue(Constant(1)), 8u);
}

TEST_F(ForceTest, ContainerRecordIsFreeIndexesThenSlots) {
    Forces forces;
    forces.AddForce(Constant(1));
    forces.AddForce(Constant(1));
    forces.RemoveForce(0u);
    Core::MemoryFile file;
    forces.Save(file);
    // A second file over the same bytes starts reading at their beginning.
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    std::int32_t freeCount = 0, slotCount = 0;
    // The starting values differ from the expected ones, so a read that stores nothing shows up as
    // a mismatch.
    std::uint32_t freeIndex = 9;
    std::uint8_t marker = 9;
    reader.ReadI32(freeCount);
    reader.ReadU32(freeIndex);
    reader.ReadI32(slotCount);
    reader.ReadU8(marker);
    EXPECT_EQ(freeCount, 1);
    EXPECT_EQ(freeIndex, 0u);
    EXPECT_EQ(slotCount, 2);
    EXPECT_EQ(marker, 0);   // slot 0 is empty
}

namespace {

// Writes a container record by hand in the order checked above. Occupied slots come first, so with
// one occupied and two empty, slot 0 is taken and slots 1 and 2 are free.
std::vector<std::uint8_t> ContainerRecord(std::vector<std::uint32_t> freeIndexes, int occupied, int empty) {
    Core::MemoryFile file;
    file.WriteI32(static_cast<std::int32_t>(freeIndexes.size()));
    for (const std::uint32_t index : freeIndexes) file.WriteU32(index);
    file.WriteI32(occupied + empty);
    RefPtr<Force> force(TAV_NEW ConstantForce());
    for (int i = 0; i < occupied; ++i) file.WriteObject(force.Get());   // one force, then back-references
    for (int i = 0; i < empty; ++i) file.WriteObject(nullptr);
    return PhysicsTest::Bytes(file);
}

}  // namespace

TEST_F(ForceTest, ContainerLoadRefusesIndexesThatNameNoFreeSlot) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    };
    // In the first four cases the only valid free indexes are 1 and 2. An occupied or repeated
    // index must be refused because reusing it would overwrite a force that is still held. The
    // remaining cases give counts that are negative or larger than the rest of the file can hold.
    const Case cases[] = {
        {"valid", ContainerRecord({2, 1}, 1, 2), true},
        {"index beyond the slots", ContainerRecord({3}, 1, 2), false},
        {"index of an occupied slot", ContainerRecord({0}, 1, 2), false},
        {"the same index twice", ContainerRecord({1, 1}, 1, 2), false},
        {"negative free count", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"free count beyond the file", {0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, false},
        {"slot count beyond the file", {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00}, false},
    };
    for (const Case& c : cases) {
        auto body = MakeBody();
        Core::MemoryFile file(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(body->GetForces().Load(file), c.accepted) << c.what;
        EXPECT_EQ(file.Fail(), !c.accepted) << c.what;
        // Whatever was refused, the container stays usable.
        const std::uint32_t slot = body->AddForceValue(Constant(1));
        // The new force must land in a real slot and be attached to this body, whether the load
        // before it succeeded or not.
        EXPECT_LT(slot, body->GetForces().GetSlotCount()) << c.what;
        EXPECT_EQ(body->GetForces().GetForce(slot)->GetBody(), body.Get()) << c.what;
    }
}

TEST_F(ForceTest, AForceSharedByTwoBodiesNeverReachesADeadBody) {
    RefPtr<Force> shared = Constant(1);
    auto first = MakeBody();
    {
        auto second = MakeBody();
        first->AddForceValue(shared);
        second->AddForceValue(shared);
        // A force knows a single body, the last one it was added to, although both containers hold
        // it.
        EXPECT_EQ(shared->GetBody(), second.Get());
    }
    // The second body has been destroyed at the end of the scope and has to clear the force's
    // pointer on its way out, since the force lives on in the first body's container.
    EXPECT_EQ(shared->GetBody(), nullptr);
    first->AccumulateForces(0.1f);   // still sums, no longer follows a body
    EXPECT_EQ(first->GetForce(), Vector2D(1.0f, 0.0f));

    auto third = MakeBody();
    third->AddForceValue(shared);
    third->RemoveForceValue(0);
    // Removing a force detaches it too, not just the death of its body.
    EXPECT_EQ(shared->GetBody(), nullptr);
}

TEST_F(ForceTest, ForceRecordKeepsItsFields) {
    auto body = MakeBody();
    body->SetPositionValue(Vector2D(1.0f, 1.0f));
    RefPtr<Force> force(TAV_NEW GravityForce(Vector2D(1.0f, 0.0f), 2.0f));
    // The lifetime of 9 is well above the 0.5 the force is aged by, so it is still alive when it
    // is saved.
    force->SetTimeToLiveValue(9.0f);
    body->AddForceValue(force);
    body->AccumulateForces(0.5f);
    // Starts as true, so the check below passes only if the load really reports success.
    bool failed = true;
    RefPtr<GravityForce> loaded = PhysicsTest::Unstream<GravityForce>(PhysicsTest::Stream(force.Get()), &failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(loaded->GetTime(), 0.5f);
    EXPECT_EQ(loaded->GetTimeToLive(), 9.0f);
    EXPECT_EQ(loaded->GetEvaluatedForce(), force->GetEvaluatedForce());
    EXPECT_EQ(loaded->GetDirection(), Vector2D(1.0f, 0.0f));
    EXPECT_EQ(loaded->GetMagnitude(), 2.0f);
    EXPECT_EQ(loaded->GetLever(), force->GetLever());
    // The record of a single force carries no body, so the loaded copy stays detached until it is
    // added to one.
    EXPECT_EQ(loaded->GetBody(), nullptr);
    EXPECT_EQ(loaded->GetKind(), Physics2D::kForceGravity);
}

// The physics engine and its contacts: body indexes, constraints, the two phases, contact matching
// and its caps, joint chains, the record and the process-wide values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "physics/Physics_Contact.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/PhysicsTestSupport.h"

using Core::RefPtr;
using Math::Vector2D;
using namespace Physics2D;

namespace {

class EngineTest : public PhysicsTest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        engine = RefPtr<PhysicsEngine>(TAV_NEW PhysicsEngine());
    }

    std::uint32_t AddBody(const Vector2D& position = Vector2D(), float mass = 1.0f, float inertia = 1.0f) {
        RefPtr<RigidBody> body(TAV_NEW RigidBody(MassProperties(mass, inertia, Vector2D()), 0, nullptr, nullptr, nullptr));
        body->SetPositionValue(position);
        return engine->AddRigidBodyValue(body);
    }
    RigidBody& Body(std::uint32_t index) { return *engine->FindRigidBody(index); }

    RefPtr<Contact> MakeContact(const Vector2D& point, const Vector2D& normal, float penetration, float restitution = 0.0f,
                                float friction = 0.0f) {
        return RefPtr<Contact>(TAV_NEW Contact(point, normal, Vector2D(), Vector2D(), penetration, restitution, friction, true));
    }
    // A contact between the bodies `first` and `second` (0: the static body) where they are now.
    RefPtr<Contact> MakeTouch(std::uint32_t first, std::uint32_t second, const Vector2D& point, const Vector2D& normal,
                              float penetration, float restitution = 0.0f) {
        const Vector2D position1 = Body(first).GetPositionRef();
        const Vector2D position2 = second != 0 ? Body(second).GetPositionRef() : Vector2D();
        return RefPtr<Contact>(
            TAV_NEW Contact(point, normal, position1, position2, penetration, restitution, 0.0f, true));
    }

    // Runs a position phase whose callback adds the given contacts.
    struct Pending {
        std::uint32_t first, second;
        RefPtr<Contact> contact;
    };
    void Resolve(float dt, std::vector<Pending> pending) {
        pending_ = std::move(pending);
        engine->SetContactListUpdate([](PhysicsEngine* e, void* data) {
            for (const Pending& p : *static_cast<std::vector<Pending>*>(data)) e->AddContactValue(p.first, p.second, p.contact);
        });
        engine->SetContactListUpdateData(&pending_);
        engine->ResolveContacts(dt);
    }

    RefPtr<PhysicsEngine> engine;
    std::vector<Pending> pending_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bodies

TEST_F(EngineTest, IndexesStartAtOneAndReuseTheMostRecentlyFreed) {
    EXPECT_EQ(AddBody(), 1u);
    EXPECT_EQ(AddBody(), 2u);
    EXPECT_EQ(AddBody(), 3u);
    EXPECT_TRUE(engine->RemoveRigidBodyValue(2));
    EXPECT_TRUE(engine->RemoveRigidBodyValue(1));
    EXPECT_EQ(AddBody(), 1u);
    EXPECT_EQ(AddBody(), 2u);
    EXPECT_EQ(AddBody(), 4u);
    EXPECT_EQ(engine->AddRigidBodyValue(RefPtr<RigidBody>()), 0u);
}

TEST_F(EngineTest, IndexesThatNameNoBodyFindNothingAndServicesRefuse) {
    AddBody();
    AddBody();
    engine->RemoveRigidBodyValue(2);
    for (const std::uint32_t index : {0u, 2u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(engine->FindRigidBody(index), nullptr);
        MassProperties mass;
        Vector2D vector;
        float value = 0.0f;
        std::uint32_t forceIndex = 0;
        EXPECT_FALSE(engine->RemoveRigidBodyValue(index));
        EXPECT_FALSE(engine->SetMassPropertiesValue(index, mass));
        EXPECT_FALSE(engine->GetMassPropertiesValue(index, mass));
        EXPECT_FALSE(engine->SetRigidBodyPosition(index, vector));
        EXPECT_FALSE(engine->SetRigidBodyOrientationValue(index, 1.0f));
        EXPECT_FALSE(engine->SetRigidBodyVelocityValue(index, vector));
        EXPECT_FALSE(engine->GetRigidBodyVelocityValue(index, vector));
        EXPECT_FALSE(engine->SetRigidBodyAngularVelocityValue(index, 1.0f));
        EXPECT_FALSE(engine->GetRigidBodyAngularVelocityValue(index, value));
        EXPECT_FALSE(engine->GetRigidBodyCenterOfMassValue(index, vector));
        EXPECT_FALSE(engine->AddRigidBodyForceValue(index, RefPtr<Force>(TAV_NEW GravityForce()), forceIndex));
        EXPECT_FALSE(engine->RemoveRigidBodyForceValue(index, 0));
        EXPECT_FALSE(engine->RemoveAllRigidBodyForcesValue(index));
        EXPECT_EQ(engine->CloneRigidBodyValue(index, nullptr), 0u);
    }
}

TEST_F(EngineTest, BodyServicesConvertVelocitiesWithTheScale) {
    const std::uint32_t index = AddBody(Vector2D(1.0f, 2.0f));
    PhysicsEngine::SetScaleValue(4.0f);
    ASSERT_TRUE(engine->SetRigidBodyVelocityValue(index, Vector2D(1.0f, -2.0f)));
    EXPECT_EQ(Body(index).GetVelocityRef(), Vector2D(4.0f, -8.0f));
    Vector2D velocity;
    ASSERT_TRUE(engine->GetRigidBodyVelocityValue(index, velocity));
    EXPECT_EQ(velocity, Vector2D(1.0f, -2.0f));
    ASSERT_TRUE(engine->SetRigidBodyAngularVelocityValue(index, 90.0f));
    float degrees = 0.0f;
    ASSERT_TRUE(engine->GetRigidBodyAngularVelocityValue(index, degrees));
    EXPECT_NEAR(degrees, 90.0f, 1e-4f);   // no scale for turning
    Vector2D centre;
    ASSERT_TRUE(engine->GetRigidBodyCenterOfMassValue(index, centre));
    EXPECT_EQ(centre, Vector2D(1.0f, 2.0f));
    std::uint32_t forceIndex = 99;
    ASSERT_TRUE(engine->AddRigidBodyForceValue(index, RefPtr<Force>(TAV_NEW GravityForce()), forceIndex));
    EXPECT_EQ(forceIndex, 0u);
    EXPECT_TRUE(engine->RemoveRigidBodyForceValue(index, 0));
    EXPECT_FALSE(engine->RemoveRigidBodyForceValue(index, 0));
    PhysicsEngine::SetScaleValue(0.0f);
    EXPECT_EQ(PhysicsEngine::GetScaleValue(), 4.0f);
}

TEST_F(EngineTest, CloneAddsACopyWithItsOwnUserData) {
    const std::uint32_t index = AddBody(Vector2D(3.0f, 4.0f), 2.0f);
    int owner = 0;
    const std::uint32_t copy = engine->CloneRigidBodyValue(index, &owner);
    ASSERT_EQ(copy, 2u);
    EXPECT_NE(&Body(copy), &Body(index));
    EXPECT_EQ(Body(copy).GetPositionRef(), Vector2D(3.0f, 4.0f));
    EXPECT_EQ(Body(copy).GetMassPropertiesRef().GetMass(), 2.0f);
    EXPECT_EQ(Body(copy).GetUserData(), &owner);
}

// ---------------------------------------------------------------------------------------------
// Constraints

TEST_F(EngineTest, AJointNeedsAtLeastOneBody) {
    RefPtr<JointNail> nail(TAV_NEW JointNail(Vector2D(), 0.5f));
    EXPECT_EQ(engine->AddJointValue(0, 0, nail), nullptr);
    EXPECT_TRUE(engine->GetJoints().empty());
    EXPECT_EQ(nail->GetBody1(), engine->GetOwnStaticBody());
    EXPECT_EQ(nail->GetBody2(), engine->GetOwnStaticBody());
    EXPECT_EQ(engine->AddJointValue(1, 2, RefPtr<Joint>()), nullptr);

    const std::uint32_t index = AddBody();
    EXPECT_EQ(engine->AddJointValue(0, index, nail), nail.Get());
    EXPECT_EQ(nail->GetBody1(), engine->GetOwnStaticBody());
    EXPECT_EQ(nail->GetBody2(), &Body(index));
    engine->RemoveJointValue(nail.Get());
    EXPECT_TRUE(engine->GetJoints().empty());
}

TEST_F(EngineTest, AContactAgainstTheWorldForgetsItsWorldPosition) {
    const std::uint32_t index = AddBody(Vector2D(0.0f, 1.0f));
    RefPtr<Contact> contact(TAV_NEW Contact(Vector2D(), Vector2D(0.0f, 2.0f), Vector2D(0.0f, 1.5f), Vector2D(7.0f, 7.0f),
                                            0.1f, 0.3f, 0.5f, true));
    EXPECT_EQ(contact->GetType(), kJointContact);
    EXPECT_TRUE(contact->GetFlag());
    EXPECT_EQ(contact->GetNormal(), Vector2D(0.0f, 1.0f));
    EXPECT_EQ(contact->GetTangent(), Vector2D(-1.0f, 0.0f));
    ASSERT_EQ(engine->AddContactValue(index, 0, contact), contact.Get());
    EXPECT_EQ(contact->GetPosition2(), Vector2D());
    EXPECT_EQ(contact->GetTravel1(), Vector2D(0.0f, -0.5f));   // anchored when added
    EXPECT_EQ(engine->AddContactValue(0, 0, MakeContact(Vector2D(), Vector2D(0, 1), 0.1f)), nullptr);
    EXPECT_EQ(engine->GetContacts().size(), 1u);
    engine->RemoveContactValue(contact.Get());
    EXPECT_TRUE(engine->GetContacts().empty());
}

TEST_F(EngineTest, RemovingABodyRebindsItsJointsAndDropsItsCurrentContacts) {
    const std::uint32_t first = AddBody(Vector2D(0.0f, 0.0f));
    const std::uint32_t second = AddBody(Vector2D(2.0f, 0.0f));
    RefPtr<JointFixed> fixed(TAV_NEW JointFixed(0.5f));
    engine->AddJointValue(first, second, fixed);
    RefPtr<Contact> touching = MakeContact(Vector2D(1.0f, 0.0f), Vector2D(-1.0f, 0.0f), 0.0f);
    RefPtr<Contact> other = MakeContact(Vector2D(0.0f, -1.0f), Vector2D(0.0f, 1.0f), 0.0f);
    engine->AddContactValue(first, second, touching);
    engine->AddContactValue(second, 0, other);

    Body(second).SetPositionValue(Vector2D(5.0f, 1.0f));   // it moves before it goes
    RigidBody* removed = &Body(second);
    ASSERT_TRUE(engine->RemoveRigidBodyValue(second));
    EXPECT_EQ(fixed->GetBody2(), engine->GetOwnStaticBody());
    // Anchored again at the current pose: the world's centre is at the origin.
    EXPECT_EQ(fixed->GetOffset(), Vector2D(0.0f, 0.0f));
    EXPECT_TRUE(engine->GetContacts().empty());
    EXPECT_NE(removed, nullptr);
    EXPECT_EQ(engine->GetJoints().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Phases

TEST_F(EngineTest, TheStepIsTheFrameClampedToTheMaximum) {
    const std::uint32_t index = AddBody(Vector2D(0.0f, 5.0f));
    Body(index).AddForceValue(RefPtr<Force>(TAV_NEW GravityForce()));
    engine->Advance(0.0f);
    EXPECT_EQ(PhysicsEngine::GetSimulationStepValue(), 0.0f);
    EXPECT_EQ(PhysicsEngine::GetSimulationInverseStepValue(), 0.0f);
    EXPECT_EQ(Body(index).GetPositionRef(), Vector2D(0.0f, 5.0f));
    EXPECT_EQ(Body(index).GetVelocityRef(), Vector2D());

    engine->Advance(0.05f);
    EXPECT_EQ(PhysicsEngine::GetSimulationStepValue(), 0.02f);
    EXPECT_EQ(PhysicsEngine::GetSimulationInverseStepValue(), 50.0f);
    EXPECT_FLOAT_EQ(Body(index).GetVelocityRef().y, -9.8f * 0.02f);
    engine->ResolveContacts(0.01f);
    EXPECT_EQ(PhysicsEngine::GetSimulationStepValue(), 0.01f);
}

TEST_F(EngineTest, MaximumStepIgnoresValuesThatWouldFreezeOrReverseTime) {
    for (const float bad : {0.0f, -0.01f, NAN, INFINITY}) {
        PhysicsEngine::SetMaximumSimulationStepValue(bad);
        EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStepValue(), 0.02f) << bad;
    }
    PhysicsEngine::SetMaximumSimulationStepValue(0.05f);
    EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStepValue(), 0.05f);
    PhysicsEngine::SetMaximumSimulationStepValue(0.01f);
    EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStepValue(), 0.01f);
    engine->SetAccuracyValue(5);
    EXPECT_EQ(engine->GetAccuracyValue(), 10u);
    engine->SetAccuracyValue(150);
    EXPECT_EQ(engine->GetAccuracyValue(), 150u);
}

TEST_F(EngineTest, RestitutionDecidesHowMuchApproachSpeedComesBack) {
    struct Case {
        float restitution;
        float approach;
        float after;
    };
    // A separating body (moving away) is left alone: the row only pushes.
    const Case cases[] = {{0.0f, -2.0f, 0.0f}, {1.0f, -2.0f, 2.0f}, {0.5f, -2.0f, 1.0f}, {0.5f, 3.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restitution);
        engine->RemoveAll();
        const std::uint32_t index = AddBody(Vector2D(0.0f, 1.0f));
        Body(index).SetVelocityValue(Vector2D(0.0f, c.approach));
        engine->AddContactValue(index, 0, MakeContact(Vector2D(), Vector2D(0.0f, 1.0f), 0.0f, c.restitution));
        engine->Advance(0.02f);
        EXPECT_NEAR(Body(index).GetVelocityRef().y, c.after, 1e-4f);
    }
}

TEST_F(EngineTest, FrictionHoldsSlidingWithinTheConeAndNothingWithoutIt) {
    for (const float friction : {0.0f, 10.0f}) {
        SCOPED_TRACE(friction);
        engine->RemoveAll();
        const std::uint32_t index = AddBody(Vector2D(0.0f, 1.0f));
        Body(index).SetVelocityValue(Vector2D(1.0f, -1.0f));
        engine->AddContactValue(index, 0, MakeContact(Vector2D(), Vector2D(0.0f, 1.0f), 0.0f, 0.0f, friction));
        engine->Advance(0.02f);
        // The normal impulse stops 1 of speed; with friction 10 it can stop the slide too.
        EXPECT_NEAR(Body(index).GetVelocityRef().x, friction == 0.0f ? 1.0f : 0.0f, 1e-4f);
        EXPECT_NEAR(Body(index).GetVelocityRef().y, 0.0f, 1e-4f);
    }
}

TEST_F(EngineTest, PositionPhaseRemovesPenetrationInProportionToInverseMass) {
    const std::uint32_t light = AddBody(Vector2D(0.0f, 0.0f), 1.0f, 1e6f);
    const std::uint32_t heavy = AddBody(Vector2D(0.0f, -1.0f), 3.0f, 1e6f);
    const std::uint32_t alone = AddBody(Vector2D(5.0f, 0.0f), 1.0f, 1e6f);
    Resolve(0.02f, {{light, heavy, MakeContact(Vector2D(0.0f, -0.5f), Vector2D(0.0f, 1.0f), 0.1f)},
                    {alone, 0, MakeContact(Vector2D(5.0f, -0.5f), Vector2D(0.0f, 1.0f), 0.1f)}});
    EXPECT_NEAR(Body(light).GetPositionRef().y, 0.075f, 1e-4f);
    EXPECT_NEAR(Body(heavy).GetPositionRef().y, -1.025f, 1e-4f);
    EXPECT_NEAR(Body(alone).GetPositionRef().y, 0.1f, 1e-4f);
    EXPECT_EQ(Body(alone).GetPositionRef().x, 5.0f);
    // Only the pose moved; velocity and the integrator state did not.
    EXPECT_EQ(Body(alone).GetVelocityRef(), Vector2D());
    EXPECT_EQ(Body(alone).GetPoseIntegrator()->GetState()[1], 0.0f);
    EXPECT_EQ(engine->GetOwnStaticBody()->GetPositionRef(), Vector2D());
    // The whole depth is gone, so nothing is left to remove.
    for (const RefPtr<Contact>& contact : engine->GetContacts()) EXPECT_NEAR(contact->GetPenetration(), 0.0f, 1e-4f);
    EXPECT_FALSE(ConstraintSolver::GetProcessPositionPhase());
}

// A heavy body on a light one that stands on the ground: the ground stops the heavy one through the
// light one at once, in both phases, instead of the light one being driven into the ground while
// the sweeps pass the heavy one's push on a mass ratio at a time. A sideways push on a body resting
// on the ground is still shared by the masses.
TEST_F(EngineTest, AStackOnTheGroundIsStoppedThroughItsLightestBody) {
    const std::uint32_t light = AddBody(Vector2D(0.0f, 0.0f), 1.0f, 1e6f);
    const std::uint32_t heavy = AddBody(Vector2D(0.0f, 1.0f), 400.0f, 1e6f);
    const std::uint32_t resting = AddBody(Vector2D(10.0f, 0.0f), 3.0f, 1e6f);
    const std::uint32_t pusher = AddBody(Vector2D(9.0f, 0.0f), 1.0f, 1e6f);
    Resolve(0.02f, {{light, 0, MakeContact(Vector2D(0.0f, -0.5f), Vector2D(0.0f, 1.0f), 0.0f)},
                    {heavy, light, MakeContact(Vector2D(0.0f, 0.5f), Vector2D(0.0f, 1.0f), 0.5f)},
                    {resting, 0, MakeContact(Vector2D(10.0f, -0.5f), Vector2D(0.0f, 1.0f), 0.0f)},
                    {pusher, resting, MakeContact(Vector2D(9.5f, 0.0f), Vector2D(-1.0f, 0.0f), 0.1f)}});
    EXPECT_NEAR(Body(heavy).GetPositionRef().y, 1.5f, 1e-3f);
    EXPECT_NEAR(Body(light).GetPositionRef().y, 0.0f, 1e-3f);
    EXPECT_NEAR(Body(pusher).GetPositionRef().x, 8.925f, 1e-4f);
    EXPECT_NEAR(Body(resting).GetPositionRef().x, 10.025f, 1e-4f);

    // The same stack touching and the heavy body falling on: the velocity phase stops it.
    Resolve(0.02f, {{light, 0, MakeContact(Vector2D(0.0f, -0.5f), Vector2D(0.0f, 1.0f), 0.0f)},
                    {heavy, light, MakeContact(Vector2D(0.0f, 0.5f), Vector2D(0.0f, 1.0f), 0.0f)}});
    Body(heavy).SetVelocityValue(Vector2D(0.0f, -10.0f));
    engine->Advance(0.02f);
    EXPECT_NEAR(Body(heavy).GetVelocityRef().y, 0.0f, 1e-3f);
    EXPECT_NEAR(Body(light).GetVelocityRef().y, 0.0f, 1e-3f);
}

TEST_F(EngineTest, SeparationIsZeroOncePastOrApart) {
    const std::uint32_t index = AddBody(Vector2D(0.0f, 0.5f));
    RefPtr<Contact> contact(TAV_NEW Contact(Vector2D(0.0f, 0.0f), Vector2D(0.0f, 1.0f), Vector2D(0.0f, 0.6f), Vector2D(),
                                            0.1f, 0.0f, 0.0f, true));
    engine->AddContactValue(index, 0, contact);
    engine->CollectActiveConstraints(true);
    ConstraintSolver solver;
    solver.Resize(2, 0);
    contact->SetRowWindow(solver.GetRowWindow(0, 2));
    contact->BuildRows();   // anchors 0.1 apart along the normal
    EXPECT_NEAR(contact->Separation(), 0.1f, 1e-6f);
    Body(index).SetPositionValue(Vector2D(0.0f, 0.55f));
    EXPECT_NEAR(contact->Separation(), 0.05f, 1e-6f);
    Body(index).SetPositionValue(Vector2D(0.0f, 0.6f));
    EXPECT_EQ(contact->Separation(), 0.0f);
    Body(index).SetPositionValue(Vector2D(0.0f, 0.9f));   // pushed past
    EXPECT_EQ(contact->Separation(), 0.0f);
}

TEST_F(EngineTest, ContactRowsTargetPenetrationInThePositionPhaseOnly) {
    const std::uint32_t index = AddBody(Vector2D(0.0f, 0.0f));
    Body(index).SetVelocityValue(Vector2D(0.0f, -1.0f));
    RefPtr<Contact> contact = MakeContact(Vector2D(), Vector2D(0.0f, 1.0f), 0.2f, 0.5f, 0.4f);
    engine->AddContactValue(index, 0, contact);
    EngineValues::inverseSimulationStep = 50.0f;
    ConstraintSolver solver;
    for (const bool position : {false, true}) {
        ConstraintSolver::SetProcessPositionPhase(position);
        solver.Resize(2, 0);
        const ConstraintSolver::RowWindow window = solver.GetRowWindow(0, 2);
        contact->SetRowWindow(window);
        contact->BuildRows();
        EXPECT_FLOAT_EQ(window.target[0], position ? 0.2f * 50.0f : 0.5f);
        EXPECT_EQ(window.target[1], 0.0f);
        EXPECT_EQ(window.lowerBound[0], 0.0f);
        EXPECT_EQ(window.upperBound[0], FLT_MAX);
        // Friction resists sliding in the velocity phase only: a push out of one face is never held
        // back by another's friction.
        EXPECT_EQ(window.lowerBound[1], position ? 0.0f : -0.4f);
        EXPECT_EQ(window.records[1].frictionPartner, 0);
        EXPECT_FLOAT_EQ(window.records[1].frictionCoefficient, position ? 0.0f : 0.4f);
        EXPECT_EQ(window.records[0].frictionPartner, -1);
    }
}

// A body resting under a steady pull approaches its support by what a step or two of the pull
// gives it whenever the support was met a step late, and a body set down on a floor by as much:
// that is not returned (however strong the pull), whether the touch goes on from the last step or
// is a first touch of what does not give way (the world), while an impact faster than that is
// returned by the restitution. A first touch between two bodies that both give way returns what it
// brings.
TEST_F(EngineTest, ARestingApproachUnderASteadyPullIsNotReturnedAnImpactIs) {
    EngineValues::simulationStep = 0.02f;
    EngineValues::inverseSimulationStep = 50.0f;
    ConstraintSolver::SetProcessPositionPhase(false);
    for (const bool onTheWorld : {true, false}) {
        for (const bool continuing : {true, false}) {
            for (const float pull : {600.0f, 72000.0f}) {
                for (const float steps : {1.0f, 2.0f, 3.0f, 50.0f}) {
                    const std::uint32_t index = AddBody(Vector2D(0.0f, 0.0f));
                    const std::uint32_t support = onTheWorld ? 0u : AddBody(Vector2D(0.0f, -2.0f));
                    Body(index).AddForceValue(
                        RefPtr<Physics2D::Force>(TAV_NEW Physics2D::GravityForce(Vector2D(0.0f, -1.0f), pull)));
                    Body(index).AccumulateForces(0.02f);
                    const float speed = steps * pull * 0.02f;
                    Body(index).SetVelocityValue(Vector2D(0.0f, -speed));
                    RefPtr<Contact> contact = MakeContact(Vector2D(), Vector2D(0.0f, 1.0f), 0.0f, 0.5f, 0.4f);
                    if (continuing) contact->MarkContinuing();
                    engine->AddContactValue(index, support, contact);
                    ConstraintSolver solver;
                    solver.Resize(2, 0);
                    const ConstraintSolver::RowWindow window = solver.GetRowWindow(0, 2);
                    contact->SetRowWindow(window);
                    contact->BuildRows();
                    const bool resting = steps <= 2.0f && (continuing || onTheWorld);
                    EXPECT_FLOAT_EQ(window.target[0], resting ? 0.0f : 0.5f * speed)
                        << pull << ", " << steps << (continuing ? ", going on" : ", a first touch")
                        << (onTheWorld ? " of the world" : " of a body");
                }
            }
        }
    }
}

TEST_F(EngineTest, EmptyAndInactiveConstraintsContributeNoRows) {
    const std::uint32_t index = AddBody(Vector2D(0.0f, 1.0f));
    Body(index).SetVelocityValue(Vector2D(0.0f, -2.0f));
    RefPtr<Contact> empty(TAV_NEW Contact(static_cast<lua_State*>(nullptr)));
    RefPtr<Contact> resting = MakeContact(Vector2D(), Vector2D(0.0f, 1.0f), 0.0f);
    resting->SetActiveValue(false);
    engine->AddContactValue(index, 0, empty);
    engine->AddContactValue(index, 0, resting);
    engine->Advance(0.02f);
    EXPECT_EQ(engine->GetSolver().GetRowCount(), 0u);
    EXPECT_FLOAT_EQ(Body(index).GetVelocityRef().y, -2.0f);
    EXPECT_EQ(engine->GetContacts().size(), 2u);   // they stay in the list
}

TEST_F(EngineTest, FrictionPartnersBecomeSolverRowNumbers) {
    const std::uint32_t index = AddBody(Vector2D(0.0f, 1.0f));
    engine->AddJointValue(index, 0, RefPtr<Joint>(TAV_NEW JointAngularMotor(1.0f, 1.0f)));
    engine->AddContactValue(index, 0, MakeContact(Vector2D(), Vector2D(0.0f, 1.0f), 0.0f, 0.0f, 0.5f));
    engine->AddContactValue(index, 0, MakeContact(Vector2D(), Vector2D(0.0f, 1.0f), 0.0f, 0.0f, 0.5f));
    engine->Advance(0.02f);
    const ConstraintSolver& solver = engine->GetSolver();
    ASSERT_EQ(solver.GetRowCount(), 5u);
    EXPECT_EQ(const_cast<ConstraintSolver&>(solver).GetRecord(0)->frictionPartner, -1);
    EXPECT_EQ(const_cast<ConstraintSolver&>(solver).GetRecord(2)->frictionPartner, 1);
    EXPECT_EQ(const_cast<ConstraintSolver&>(solver).GetRecord(4)->frictionPartner, 3);
    // Every body lost its output slot when the phase ended.
    EXPECT_EQ(Body(index).GetConstraintAcceleration(), nullptr);
    EXPECT_EQ(engine->GetOwnStaticBody()->GetConstraintAcceleration(), nullptr);
}

TEST_F(EngineTest, NewContactsKeepPreviousOnesThatShareAFirstOrSecondBody) {
    const std::uint32_t a = AddBody(), b = AddBody(), c = AddBody(), d = AddBody(), x = AddBody();
    const Vector2D up(0.0f, 1.0f);
    Resolve(0.02f, {{a, x, MakeContact(Vector2D(), up, 0.0f)},
                    {x, b, MakeContact(Vector2D(), up, 0.0f)},
                    {c, d, MakeContact(Vector2D(), up, 0.0f)},
                    {b, a, MakeContact(Vector2D(), up, 0.0f)},
                    {c, 0, MakeContact(Vector2D(), up, 0.0f)}});
    const std::vector<Contact*> before = {engine->GetContacts()[0].Get(), engine->GetContacts()[1].Get()};
    Resolve(0.02f, {{a, b, MakeContact(Vector2D(), up, 0.0f)}, {d, 0, MakeContact(Vector2D(), up, 0.0f)}});
    // (a, x) shares the first body and (x, b) the second; (b, a) shares neither side in place, and
    // the static body (c, 0) -> (d, 0) matches nothing.
    const auto& kept = engine->GetKeptContacts();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Get(), before[0]);
    EXPECT_EQ(kept[1].Get(), before[1]);
    EXPECT_EQ(engine->GetContacts().size(), 4u);
    EXPECT_TRUE(engine->GetPreviousContacts().empty());
}

// A box resting on the ground (the static body) has risen off it by `gap` (the rebound of its push
// out of the ground) and the pass no longer reports the ground under it; a box on top of it comes
// down 2 units into it.
TEST_F(EngineTest, AContactThePassNoLongerReportsIsHeldWithItsGapWhileAnotherPressesTowardsIt) {
    const Vector2D up(0.0f, 1.0f);
    constexpr float kGap = 0.25f;
    constexpr float kDepth = 2.0f;
    enum Press { kNone, kFromAbove, kBesideAtItsFoot };
    struct Case {
        const char* what;
        Press press;
        bool reported;   // the pass reports the ground again
        float slid;      // how far the lower box has moved along the ground since it touched
        float gap;       // how far it has risen off the ground
        bool held;
    };
    const Case cases[] = {
        {"pressed from above", kFromAbove, false, 0.0f, kGap, true},
        {"pressed after sliding a little", kFromAbove, false, 0.9f, kGap, true},
        {"slid further along the ground than a held contact holds", kFromAbove, false, 1.5f, kGap, false},
        {"still on the ground, which the pass does not find (gone past its end)", kFromAbove, false, 0.0f, 0.0f, false},
        {"nothing presses it", kNone, false, 0.0f, kGap, false},
        {"a body beside it finds its foot", kBesideAtItsFoot, false, 0.0f, kGap, false},
        {"the pass finds the ground again", kFromAbove, true, 0.0f, kGap, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->RemoveAll();
        const std::uint32_t lower = AddBody();
        const std::uint32_t upper = AddBody(Vector2D(0.0f, 1.0f));
        Resolve(0.02f, {{lower, 0, MakeTouch(lower, 0, Vector2D(), up, 0.0f)}});
        const RefPtr<Contact> ground = engine->GetContacts()[0];   // alive, held or let go
        Body(lower).SetPositionValue(Vector2D(c.slid, c.gap));
        std::vector<Pending> pass;
        if (c.press == kFromAbove) {
            Body(upper).SetPositionValue(Vector2D(c.slid, 1.0f + c.gap - kDepth));
            pass.push_back({upper, lower, MakeTouch(upper, lower, Vector2D(c.slid, c.gap + 0.5f), up, kDepth)});
        } else if (c.press == kBesideAtItsFoot) {
            Body(upper).SetPositionValue(Vector2D(c.slid - 1.0f, c.gap));
            pass.push_back({upper, lower, MakeTouch(upper, lower, Vector2D(c.slid - 0.5f, c.gap - 0.2f), up, 0.05f)});
        }
        if (c.reported) pass.push_back({lower, 0, MakeTouch(lower, 0, Vector2D(c.slid, 0.0f), up, 0.0f)});
        Resolve(0.02f, pass);
        const auto& contacts = engine->GetContacts();
        const bool listed = std::any_of(contacts.begin(), contacts.end(),
                                        [&ground](const RefPtr<Contact>& contact) { return contact == ground; });
        EXPECT_EQ(ground->IsHeld(), c.held);
        EXPECT_EQ(listed, c.held || c.reported);   // found again, it is kept as a match
        if (c.press != kFromAbove || c.reported || c.gap == 0.0f) continue;
        const float y = Body(lower).GetPositionRef().y;
        if (c.held) {
            // Down by no more than its gap: the box on top takes the rest of the push out.
            EXPECT_GE(y, -0.01f);
            EXPECT_LE(y, kGap);
            EXPECT_GE(Body(upper).GetPositionRef().y - y, 1.0f - 0.02f);
        } else {
            EXPECT_LT(y, -0.25f);   // pushed into the ground by half the depth, less the gap
        }
    }
}

// A held contact still apart lets its body come on by its gap in a step and no further, and gives
// no bounce while apart; one that would not close the gap in the step does nothing.
TEST_F(EngineTest, AHeldContactStillApartStopsItsBodyOnlyAtTheGap) {
    const Vector2D up(0.0f, 1.0f);
    constexpr float kGap = 0.25f;
    constexpr float kStep = 0.02f;
    for (const float speed : {5.0f, 20.0f, 100.0f}) {
        SCOPED_TRACE(speed);
        engine->RemoveAll();
        const std::uint32_t lower = AddBody();
        const std::uint32_t upper = AddBody(Vector2D(0.0f, 1.0f));
        Resolve(kStep, {{lower, 0, MakeTouch(lower, 0, Vector2D(), up, 0.0f, 0.5f)}});
        const RefPtr<Contact> ground = engine->GetContacts()[0];   // alive, held or let go
        Body(lower).SetPositionValue(Vector2D(0.0f, kGap));
        Body(upper).SetPositionValue(Vector2D(0.0f, 1.0f + kGap));
        // The box on top only touches: the lower box keeps its gap through the position phase.
        Resolve(kStep, {{upper, lower, MakeTouch(upper, lower, Vector2D(0.0f, kGap + 0.5f), up, 0.0f)}});
        ASSERT_TRUE(ground->IsHeld());
        EXPECT_NEAR(ground->GetPenetration(), -kGap, 1e-4f);
        engine->SetContactListUpdate(nullptr);
        Body(lower).SetVelocityValue(Vector2D(0.0f, -speed));
        Body(upper).SetVelocityValue(Vector2D(0.0f, -speed));
        engine->Advance(kStep);
        const float velocity = Body(lower).GetVelocityRef().y;
        if (speed * kStep <= kGap)
            EXPECT_NEAR(velocity, -speed, 1e-3f);
        else
            EXPECT_NEAR(velocity, -kGap / kStep, 0.05f);
    }
}

TEST_F(EngineTest, NewContactsKeepOnlyPreviousOnesThatPushTheSameWay) {
    // A box that stood on a floor (up) against a wall (left) and now only touches the wall: the
    // floor's contact stands for a touch the pass no longer reports and is released, or it would
    // hold the box up where there is no floor. Normals less than 90 degrees apart push the same way.
    struct Case {
        Vector2D previous;
        bool kept;
    };
    const Vector2D left(-1.0f, 0.0f);
    const Case cases[] = {
        {Vector2D(0.0f, 1.0f), false},    // the floor: at right angles to the wall
        {Vector2D(-1.0f, 0.0f), true},    // the same wall
        {Vector2D(-0.6f, 0.8f), true},    // a slope leaning on the box from the left: dot 0.6
        {Vector2D(0.6f, 0.8f), false},    // a slope from the right: dot -0.6
        {Vector2D(1.0f, 0.0f), false},    // the opposite wall
    };
    for (const Case& c : cases) {
        engine->RemoveAll();
        const std::uint32_t box = AddBody();
        Resolve(0.02f, {{box, 0, MakeContact(Vector2D(), c.previous, 0.0f)}});
        Contact* previous = engine->GetContacts()[0].Get();
        Resolve(0.02f, {{box, 0, MakeContact(Vector2D(), left, 0.0f)}});
        const auto& kept = engine->GetKeptContacts();
        if (!c.kept) {
            EXPECT_TRUE(kept.empty()) << c.previous.x << ", " << c.previous.y;
            continue;
        }
        ASSERT_EQ(kept.size(), 1u) << c.previous.x << ", " << c.previous.y;
        EXPECT_EQ(kept[0].Get(), previous);
    }
}

TEST_F(EngineTest, MatchingStopsAtItsCaps) {
    const std::uint32_t a = AddBody(), b = AddBody();
    const Vector2D up(0.0f, 1.0f);
    std::vector<Pending> first;
    for (int i = 0; i < 24; ++i) first.push_back({b, 0, MakeContact(Vector2D(), up, 0.0f)});
    for (int i = 0; i < 1000; ++i) first.push_back({a, 0, MakeContact(Vector2D(), up, 0.0f)});
    Resolve(0.02f, first);
    std::vector<Pending> second;
    second.push_back({b, 0, MakeContact(Vector2D(), up, 0.0f)});
    for (int i = 0; i < 30; ++i) second.push_back({a, 0, MakeContact(Vector2D(), up, 0.0f)});
    Resolve(0.02f, second);
    // 24 for the first new contact, 25 each for the next 19 (499), then one more new contact is
    // examined below 500 and keeps its 25.
    EXPECT_EQ(engine->GetKeptContacts().size(), 524u);
    EXPECT_EQ(engine->GetContacts().size(), 31u + 524u);
}

// A box resting on the ground by two corners, of which the pass reports only one after the first
// step (the other a hair off the ground, as a box turned by a rounding is), and that one twice (the
// two sides meeting there): however long it rests, the other corner keeps its contact, and the
// reported corner keeps no more than its cap. Kept in the order the new contacts came, the other
// corner's contact was the one let go once the reported corner's had filled the cap.
TEST_F(EngineTest, EveryTouchingPlaceKeepsItsOwnContacts) {
    const Vector2D up(0.0f, 1.0f);
    const Vector2D left(-10.0f, 0.0f), right(10.0f, 0.0f);
    const std::uint32_t cap = engine->GetMaxKeptPerContact();
    const std::uint32_t box = AddBody(Vector2D(0.0f, 10.0f));
    Resolve(0.02f, {{box, 0, MakeTouch(box, 0, left, up, 0.0f)}, {box, 0, MakeTouch(box, 0, right, up, 0.0f)}});
    for (std::uint32_t step = 0; step < 3 * cap; ++step) {
        SCOPED_TRACE(step);
        Resolve(0.02f, {{box, 0, MakeTouch(box, 0, right, up, 0.0f)}, {box, 0, MakeTouch(box, 0, right, up, 0.0f)}});
        const auto& contacts = engine->GetContacts();
        const auto atLeft = std::count_if(contacts.begin(), contacts.end(),
                                          [](const RefPtr<Contact>& contact) { return contact->GetPoint().x < 0.0f; });
        EXPECT_EQ(atLeft, 1);
        EXPECT_LE(contacts.size() - static_cast<std::size_t>(atLeft), 2u + 2u * cap);
    }
}

// The same box, moved after its first step, the pass reporting only its right corner where it is
// now: its left corner's contact is kept while it still stands for a touch there.
TEST_F(EngineTest, AContactThePassNoLongerReportsIsKeptOnlyWhileItsBodiesStillTouchThere) {
    const Vector2D up(0.0f, 1.0f);
    const Vector2D left(-10.0f, 0.0f), right(10.0f, 0.0f);
    struct Case {
        const char* what;
        Vector2D moved;
        bool kept;
    };
    const Case cases[] = {
        {"still on the ground", Vector2D(0.0f, 0.0f), true},
        {"risen by a rounding", Vector2D(0.0f, 0.005f), true},
        {"risen off the ground", Vector2D(0.0f, 0.05f), false},
        {"slid a little along it", Vector2D(0.9f, 0.0f), true},
        {"slid along it further than a contact no longer reported holds", Vector2D(-1.5f, 0.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->RemoveAll();
        const std::uint32_t box = AddBody(Vector2D(0.0f, 10.0f));
        Resolve(0.02f, {{box, 0, MakeTouch(box, 0, left, up, 0.0f)}, {box, 0, MakeTouch(box, 0, right, up, 0.0f)}});
        const RefPtr<Contact> leftCorner = engine->GetContacts()[0];
        Body(box).SetPositionValue(Vector2D(0.0f, 10.0f) + c.moved);
        Resolve(0.02f, {{box, 0, MakeTouch(box, 0, right + c.moved, up, 0.0f)}});
        const auto& kept = engine->GetKeptContacts();
        const bool listed = std::find(kept.begin(), kept.end(), leftCorner) != kept.end();
        EXPECT_EQ(listed, c.kept);
        EXPECT_EQ(kept.size(), c.kept ? 2u : 1u);   // the right corner's is kept at its own place
    }
}

// A box resting across the ground and a lower block, risen off the ground by a rounding, a box on
// top pressing it down: the pass reports the block under it and the box on top, not the ground.
// The ground's contact could be kept (it still touches, and the block pushes the box the same way)
// or held (apart, and pressed towards the ground): it is kept, once, and not held.
TEST_F(EngineTest, AnEarlierContactThatCouldBeKeptOrHeldIsKeptOnce) {
    const Vector2D up(0.0f, 1.0f);
    constexpr float kRisen = 0.005f;   // under the kept contact's gap, 0.01
    const std::uint32_t box = AddBody(Vector2D(0.0f, 10.0f));
    const std::uint32_t block = AddBody(Vector2D(20.0f, -10.0f));
    const std::uint32_t upper = AddBody(Vector2D(0.0f, 30.0f));
    Resolve(0.02f, {{box, 0, MakeTouch(box, 0, Vector2D(-10.0f, 0.0f), up, 0.0f)}});
    const RefPtr<Contact> ground = engine->GetContacts()[0];
    Body(box).SetPositionValue(Vector2D(0.0f, 10.0f + kRisen));
    Body(upper).SetPositionValue(Vector2D(0.0f, 29.0f + kRisen));
    Resolve(0.02f, {{box, block, MakeTouch(box, block, Vector2D(10.0f, kRisen), up, 0.0f)},
                    {upper, box, MakeTouch(upper, box, Vector2D(0.0f, 20.0f + kRisen), up, 1.0f)}});
    const auto& contacts = engine->GetContacts();
    EXPECT_EQ(std::count(contacts.begin(), contacts.end(), ground), 1);
    EXPECT_EQ(contacts.size(), 3u);
    const auto& kept = engine->GetKeptContacts();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], ground);
    EXPECT_FALSE(ground->IsHeld());
}

TEST_F(EngineTest, PositionPhaseSolvesJointChainsThatReachAContact) {
    const std::uint32_t ground = AddBody(Vector2D(0.0f, 0.0f));
    const std::uint32_t link1 = AddBody(Vector2D(1.0f, 0.0f));
    const std::uint32_t link2 = AddBody(Vector2D(2.0f, 0.0f));
    const std::uint32_t loose1 = AddBody(Vector2D(10.0f, 0.0f));
    const std::uint32_t loose2 = AddBody(Vector2D(11.0f, 0.0f));
    RefPtr<Joint> far(TAV_NEW JointNail(Vector2D(10.5f, 0.0f), 0.5f));
    RefPtr<Joint> second(TAV_NEW JointNail(Vector2D(1.5f, 0.0f), 0.5f));
    RefPtr<Joint> first(TAV_NEW JointNail(Vector2D(0.5f, 0.0f), 0.5f));
    RefPtr<Joint> idle(TAV_NEW JointNail(Vector2D(2.5f, 0.0f), 0.5f));
    idle->SetActiveValue(false);
    engine->AddJointValue(loose1, loose2, far);
    engine->AddJointValue(link2, link1, second);   // listed before the joint that reaches it
    engine->AddJointValue(ground, link1, first);
    engine->AddJointValue(link2, 0, idle);
    RefPtr<Contact> contact = MakeContact(Vector2D(0.0f, -0.5f), Vector2D(0.0f, 1.0f), 0.0f);
    engine->AddContactValue(ground, 0, contact);

    engine->CollectActiveConstraints(true);
    const auto& active = engine->GetActiveConstraints();
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0].Get(), contact.Get());
    EXPECT_EQ(active[1].Get(), first.Get());
    EXPECT_EQ(active[2].Get(), second.Get());
    EXPECT_EQ(engine->CollectConstraintBodies(), 4u);   // ground, world, link 1, link 2

    // A contact with the world brings in the joints on the world too.
    engine->RemoveJointValue(idle.Get());
    RefPtr<Joint> pinned(TAV_NEW JointNail(Vector2D(10.0f, 1.0f), 0.5f));
    engine->AddJointValue(loose1, 0, pinned);
    engine->CollectActiveConstraints(true);
    EXPECT_EQ(engine->GetActiveConstraints().size(), 5u);

    engine->CollectActiveConstraints(false);
    EXPECT_EQ(engine->GetActiveConstraints().size(), 5u);   // every active joint, then the contact
    EXPECT_EQ(engine->GetActiveConstraints()[4].Get(), contact.Get());
}

TEST_F(EngineTest, RemoveAllKeepsTheStaticBodyCallbackAndSettings) {
    AddBody();
    AddBody();
    engine->RemoveRigidBodyValue(1);
    engine->AddJointValue(2, 0, RefPtr<Joint>(TAV_NEW JointFixed(0.5f)));
    RigidBody* world = engine->GetOwnStaticBody();
    int data = 0;
    engine->SetContactListUpdate([](PhysicsEngine*, void*) {});
    engine->SetContactListUpdateData(&data);
    engine->SetAccuracyValue(150);
    engine->RemoveAll();
    EXPECT_EQ(engine->GetOwnStaticBody(), world);
    EXPECT_EQ(PhysicsEngine::GetStaticBody(), world);
    EXPECT_EQ(engine->GetContactListUpdateData(), &data);
    EXPECT_NE(engine->GetContactListUpdate(), nullptr);
    EXPECT_EQ(engine->GetAccuracyValue(), 150u);
    EXPECT_TRUE(engine->GetJoints().empty());
    EXPECT_TRUE(engine->GetFreeIndexes().empty());
    EXPECT_EQ(AddBody(), 1u);
}

TEST_F(EngineTest, EveryEngineMakesItsStaticBodyTheProcessWideOne) {
    RigidBody* first = PhysicsEngine::GetStaticBody();
    EXPECT_EQ(first, engine->GetOwnStaticBody());
    EXPECT_EQ(first->GetMassPropertiesRef().GetInverseMass(), 0.0f);
    EngineValues::plusInfinity = 0.0f;
    RefPtr<PhysicsEngine> scripted(TAV_NEW PhysicsEngine(static_cast<lua_State*>(nullptr)));
    ASSERT_NE(scripted->GetOwnStaticBody(), nullptr);
    EXPECT_EQ(PhysicsEngine::GetStaticBody(), scripted->GetOwnStaticBody());
    EXPECT_EQ(PhysicsEngine::GetPlusInfinityValue(), FLT_MAX);
    EXPECT_EQ(PhysicsEngine::GetMinusInfinityValue(), -FLT_MAX);
    EXPECT_EQ(scripted->GetMaxKeptContacts(), 500u);
    EXPECT_EQ(scripted->GetMaxKeptPerContact(), 25u);
    EXPECT_EQ(scripted->GetContactListUpdate(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Record

TEST_F(EngineTest, SaveAndLoadKeepIndexesFreeOrderAndJoints) {
    for (int i = 0; i < 5; ++i) AddBody(Vector2D(static_cast<float>(i), 0.0f));
    engine->RemoveRigidBodyValue(2);
    engine->RemoveRigidBodyValue(4);   // freed last
    RefPtr<JointHinge> hinge(TAV_NEW JointHinge(Vector2D(0.5f, 0.0f), 45.0f, 0.5f));
    engine->AddJointValue(1, 3, hinge);
    engine->AddJointValue(5, 0, RefPtr<Joint>(TAV_NEW JointAngularMotor(2.0f, 3.0f)));
    engine->AddContactValue(1, 0, MakeContact(Vector2D(), Vector2D(0.0f, 1.0f), 0.0f));
    engine->Advance(0.01f);
    engine->SetAccuracyValue(150);
    PhysicsEngine::SetScaleValue(2.0f);
    PhysicsEngine::SetMaximumSimulationStepValue(0.03f);

    const std::vector<std::uint8_t> bytes = PhysicsTest::Stream(engine.Get());
    PhysicsFixture::ResetShared();
    bool failed = true;
    RefPtr<PhysicsEngine> loaded = PhysicsTest::Unstream<PhysicsEngine>(bytes, &failed);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(PhysicsEngine::GetStaticBody(), loaded->GetOwnStaticBody());
    EXPECT_EQ(loaded->GetRigidBodies().size(), 5u);
    EXPECT_EQ(loaded->FindRigidBody(2), nullptr);
    ASSERT_NE(loaded->FindRigidBody(3), nullptr);
    EXPECT_EQ(loaded->FindRigidBody(3)->GetPositionRef().x, 2.0f);
    EXPECT_EQ(loaded->GetAccuracyValue(), 150u);
    EXPECT_EQ(PhysicsEngine::GetScaleValue(), 2.0f);
    EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStepValue(), 0.03f);
    EXPECT_EQ(PhysicsEngine::GetSimulationStepValue(), 0.01f);
    EXPECT_TRUE(loaded->GetContacts().empty());   // contacts are not saved

    // The joints are bound to the loaded bodies and the loaded static body.
    ASSERT_EQ(loaded->GetJoints().size(), 2u);
    EXPECT_EQ(loaded->GetJoints()[0]->GetBody1(), loaded->FindRigidBody(1));
    EXPECT_EQ(loaded->GetJoints()[0]->GetBody2(), loaded->FindRigidBody(3));
    EXPECT_EQ(loaded->GetJoints()[1]->GetBody2(), loaded->GetOwnStaticBody());

    // Free indexes in their order: 4 first, then 2, then new ones.
    RefPtr<RigidBody> extra(TAV_NEW RigidBody(MassProperties(1.0f, 1.0f, Vector2D()), 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(loaded->AddRigidBodyValue(extra), 4u);
    EXPECT_EQ(loaded->AddRigidBodyValue(extra), 2u);
    EXPECT_EQ(loaded->AddRigidBodyValue(extra), 6u);
    // And the copy saves as the original did.
    RefPtr<PhysicsEngine> again = PhysicsTest::Unstream<PhysicsEngine>(bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(PhysicsTest::Stream(again.Get()), bytes);
}

namespace {

// A record written field by field, for the damaged cases.
struct RecordParts {
    std::vector<std::uint32_t> freeIndexes;
    std::uint32_t slots = 2;         // both filled with bodies
    std::int32_t emptySlot = -1;     // this slot (0-based) left null
    std::uint32_t slotCountField = 0xFFFFFFFFu;   // written instead of `slots` unless all ones
    float maximumStep = 0.02f;
    bool worldIsBody = true;
};

// An engine whose record is the given parts.
class ForgedEngine : public PhysicsEngine {
public:
    explicit ForgedEngine(const RecordParts& parts) : parts_(parts) {}
    void Save(Core::File& file) override {
        file.WriteI32(245);
        RefPtr<RigidBody> world(TAV_NEW RigidBody(MassProperties(), 0, nullptr, nullptr, nullptr));
        RefPtr<Force> notABody(TAV_NEW GravityForce());
        file.WriteObject(parts_.worldIsBody ? static_cast<Core::Object*>(world.Get()) : notABody.Get());
        file.WriteU32(static_cast<std::uint32_t>(parts_.freeIndexes.size()));
        for (const std::uint32_t index : parts_.freeIndexes) file.WriteU32(index);
        file.WriteU32(parts_.slotCountField != 0xFFFFFFFFu ? parts_.slotCountField : parts_.slots);
        std::vector<RefPtr<RigidBody>> bodies;
        for (std::uint32_t i = 0; i < parts_.slots; ++i) {
            if (static_cast<std::int32_t>(i) == parts_.emptySlot) {
                file.WriteObject(nullptr);
                continue;
            }
            bodies.emplace_back(TAV_NEW RigidBody(MassProperties(1.0f, 1.0f, Vector2D()), 0, nullptr, nullptr, nullptr));
            file.WriteObject(bodies.back().Get());
        }
        file.WriteU32(0);
        file.WriteU32(0);
        file.WriteI32(75);
        file.WriteU8(0);
        file.WriteF32(1.0f);
        file.WriteU32(500);
        file.WriteU32(25);
        for (const float value : {FLT_MAX, 0.0f, 0.0f, parts_.maximumStep, 1.0f, 1e-10f}) file.WriteF32(value);
    }

private:
    RecordParts parts_;
};

// The record through the object stream.
std::vector<std::uint8_t> WriteRecord(const RecordParts& parts) {
    RefPtr<ForgedEngine> forged(TAV_NEW ForgedEngine(parts));
    return PhysicsTest::Stream(forged.Get());
}

// The record alone, for a Load straight into an engine.
std::vector<std::uint8_t> WriteBareRecord(const RecordParts& parts) {
    RefPtr<ForgedEngine> forged(TAV_NEW ForgedEngine(parts));
    Core::MemoryFile file;
    forged->Save(file);
    return PhysicsTest::Bytes(file);
}

}  // namespace

TEST_F(EngineTest, DamagedRecordsFailWithoutChangingTheEngine) {
    {
        RecordParts sound;
        sound.freeIndexes = {2};
        sound.emptySlot = 1;
        bool failed = true;
        ASSERT_TRUE(PhysicsTest::Unstream<PhysicsEngine>(WriteRecord(sound), &failed));
        EXPECT_FALSE(failed);
    }
    struct Case {
        const char* what;
        RecordParts parts;
    };
    std::vector<Case> cases;
    cases.push_back({"a free index of 0", {{0}, 2, 1}});
    cases.push_back({"a free index beyond the slots", {{3}, 2, 1}});
    cases.push_back({"a free index of a filled slot", {{1}, 2, 1}});
    cases.push_back({"the same free index twice", {{2, 2}, 2, 1}});
    cases.push_back({"more slots than the file holds", {{}, 2, -1, 100000}});
    cases.push_back({"a slot count beyond any file", {{}, 2, -1, 0xFFFFFFF0u}});
    RecordParts frozen;
    frozen.maximumStep = 0.0f;
    cases.push_back({"a maximum step of 0", frozen});
    RecordParts notABody;
    notABody.worldIsBody = false;
    cases.push_back({"a static body that is not a body", notABody});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes = WriteRecord(c.parts);
        const std::vector<std::uint8_t> bare = WriteBareRecord(c.parts);
        bool failed = false;
        EXPECT_FALSE(PhysicsTest::Unstream<PhysicsEngine>(bytes, &failed));
        EXPECT_TRUE(failed);

        // Loaded straight into a live engine, the record leaves it as it was.
        PhysicsFixture::ResetShared();
        RefPtr<PhysicsEngine> live(TAV_NEW PhysicsEngine());
        RefPtr<RigidBody> body(TAV_NEW RigidBody(MassProperties(1.0f, 1.0f, Vector2D()), 0, nullptr, nullptr, nullptr));
        live->AddRigidBodyValue(body);
        Core::MemoryFile in(bare.data(), bare.size());
        live->Load(in);
        EXPECT_TRUE(in.Fail());
        EXPECT_EQ(live->GetRigidBodies().size(), 1u);
        EXPECT_EQ(PhysicsEngine::GetStaticBody(), live->GetOwnStaticBody());
        EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStepValue(), 0.02f);
    }
    const std::vector<std::uint8_t> good = WriteRecord(RecordParts());
    for (std::size_t cut = 0; cut + 1 < good.size(); cut += 5) {
        bool failed = false;
        EXPECT_FALSE(PhysicsTest::Unstream<PhysicsEngine>(std::vector<std::uint8_t>(good.begin(), good.begin() + cut), &failed));
        EXPECT_TRUE(failed) << cut;
    }
}

// The seed corpus of the engine record's fuzz harness: every record here must load. With
// TAVRIN_WRITE_FUZZ_SEEDS set to a folder the seeds are written there as well (see the README in
// fuzz/corpus/physics_engine).
TEST_F(EngineTest, FuzzSeedRecordsLoad) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    const auto add = [&seeds](const std::string& name, std::uint8_t kind, const std::vector<std::uint8_t>& record) {
        std::vector<std::uint8_t> seed(record.size() + 1, kind);
        std::copy(record.begin(), record.end(), seed.begin() + 1);
        seeds.emplace_back(name, seed);
    };
    add("empty_engine", 0, PhysicsTest::Stream(engine.Get()));

    for (int i = 0; i < 4; ++i) AddBody(Vector2D(static_cast<float>(i), 1.0f));
    engine->RemoveRigidBodyValue(3);
    std::vector<RefPtr<Joint>> joints = {
        RefPtr<Joint>(TAV_NEW JointNail(Vector2D(0.5f, 1.0f), 0.5f)),
        RefPtr<Joint>(TAV_NEW JointHinge(Vector2D(1.5f, 1.0f), 30.0f, 0.5f)),
        RefPtr<Joint>(TAV_NEW JointSpring(Vector2D(1.0f, 1.0f), Vector2D(0.0f, 1.0f), 50.0f, 2.0f, 0.5f)),
        RefPtr<Joint>(TAV_NEW JointSlider(Vector2D(1.0f, 0.0f), 0.5f)),
        RefPtr<Joint>(TAV_NEW JointFixed(0.5f)),
        RefPtr<Joint>(TAV_NEW JointAngularMotor(1.0f, 5.0f)),
    };
    engine->AddJointValue(1, 2, joints[0]);
    engine->AddJointValue(2, 4, joints[1]);
    engine->AddJointValue(1, 0, joints[2]);
    engine->AddJointValue(4, 1, joints[3]);
    engine->AddJointValue(2, 1, joints[4]);
    engine->AddJointValue(4, 0, joints[5]);
    engine->AddContactValue(1, 0, MakeContact(Vector2D(0.0f, 0.5f), Vector2D(0.0f, 1.0f), 0.1f, 0.3f, 0.5f));
    engine->Advance(0.016f);
    add("engine_with_joints", 0, PhysicsTest::Stream(engine.Get()));
    for (const RefPtr<Joint>& joint : joints) add(std::string("joint_") + (joint->GetClassName() + 11), 1, PhysicsTest::Stream(joint.Get()));
    RefPtr<Contact> contact = MakeContact(Vector2D(0.0f, 0.5f), Vector2D(0.0f, 1.0f), 0.1f, 0.3f, 0.5f);
    engine->AddContactValue(1, 2, contact);
    add("contact", 1, PhysicsTest::Stream(contact.Get()));

    const char* folder = std::getenv("TAVRIN_WRITE_FUZZ_SEEDS");
    for (const auto& [name, seed] : seeds) {
        SCOPED_TRACE(name);
        bool failed = true;
        RefPtr<Core::Object> object = PhysicsTest::Unstream<Core::Object>(std::vector<std::uint8_t>(seed.begin() + 1, seed.end()), &failed);
        EXPECT_FALSE(failed);
        EXPECT_TRUE(object);
        if (!folder) continue;
        std::FILE* file = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(seed.data(), 1, seed.size(), file);
        std::fclose(file);
    }
}

// Joints: the rows each kind writes, anchoring, the angle limit, coefficient clamping, empty
// joints and their records.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <lua.hpp>

#include "math/Math_Common.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_ScriptBindings.h"
#include "physics/PhysicsTestSupport.h"

using Core::RefPtr;
using Math::Vector2D;
using namespace Physics2D;

namespace {

// The two constants must stay reciprocal, 1 / 0.02 = 50. The expected targets below are a gap or
// angle times the coefficient times 50, which is the speed that closes that share of the error in
// one step.
constexpr float kStep = 0.02f;
constexpr float kInverseStep = 50.0f;

// What a constraint wrote into the solver for one phase.
struct Rows {
    // Copies of the solver's values, so they remain readable after the solver is resized for the
    // next joint.
    std::uint32_t count = 0;
    // A row has six entries: x, y and angle for body 1, then the same three for body 2.
    std::vector<std::vector<float>> jacobian;
    std::vector<float> target, softness, lower, upper;
    std::vector<std::int32_t> partner;
};

// Gives each test an engine for bodies and joints and a separate solver that receives the rows, so
// a joint can be examined without running a simulation step.
class JointTest : public PhysicsTest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        engine = RefPtr<PhysicsEngine>(TAV_NEW PhysicsEngine());
        // The step values are shared across the process. They are set after the engine is created,
        // so the tests see 0.02 and 50 whatever its construction leaves there.
        EngineValues::simulationStep = kStep;
        EngineValues::inverseSimulationStep = kInverseStep;
    }

    // A unit body at `position`, in the engine; answers its index.
    std::uint32_t AddBody(const Vector2D& position, float degrees = 0.0f) {
        RefPtr<RigidBody> body(TAV_NEW RigidBody(MassProperties(1.0f, 1.0f, Vector2D()), 0, nullptr, nullptr, nullptr));
        body->SetPositionValue(position);
        body->SetOrientationValue(degrees);
        return engine->AddRigidBodyValue(body);
    }
    // The result of the lookup is dereferenced unchecked, so the index must come from AddBody and
    // not predate a RemoveAll.
    RigidBody& Body(std::uint32_t index) { return *engine->FindRigidBody(index); }

    // Counts and builds the joint's rows in a solver of its own.
    Rows Build(Joint& joint) {
        // The count depends on the current angle, as a limit row may come or go, so it has to be
        // taken before the solver is sized. A window sized from an old count would not match the
        // rows BuildRows writes.
        joint.CountRows();
        Rows rows;
        rows.count = joint.GetRowCount();
        solver.Resize(rows.count, 0);
        const ConstraintSolver::RowWindow window = solver.GetRowWindow(0, rows.count);
        joint.SetRowWindow(window);
        // An empty joint has no rows and so nothing to write into; its result is a count of 0 and
        // empty lists.
        if (rows.count != 0) joint.BuildRows();
        // The joint must not keep the window, because its pointers lead into solver memory that
        // the next Resize may replace. The local copy is still good for the loop below, as nothing
        // resizes in between.
        joint.SetRowWindow(ConstraintSolver::RowWindow());
        for (std::uint32_t r = 0; r < window.count; ++r) {
            rows.jacobian.emplace_back(window.jacobian + r * 6, window.jacobian + r * 6 + 6);
            rows.target.push_back(window.target[r]);
            rows.softness.push_back(window.softness[r]);
            rows.lower.push_back(window.lowerBound[r]);
            rows.upper.push_back(window.upperBound[r]);
            rows.partner.push_back(window.records[r].frictionPartner);
        }
        return rows;
    }

    RefPtr<PhysicsEngine> engine;
    ConstraintSolver solver;
};

// Replaces the stack with the values of a Lua expression list.
void Args(lua_State* L, const std::string& expressions) {
    // Clearing the stack puts the new values at index 1 onwards, where a script call would have
    // its arguments, and drops results left by an earlier call.
    lua_settop(L, 0);
    if (expressions.empty()) return;
    const std::string chunk = "return " + expressions;
    ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << chunk;
    // LUA_MULTRET keeps all values of the list, so the number of arguments on the stack is the
    // number written in the expression. A failed assertion leaves this helper, not the calling
    // test.
    ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0);
}

// Body 1's spin minus body 2's, with no linear part. Limit, slider, fixed and motor rows share it.
const std::vector<float> kAngularRow = {0, 0, 1, 0, 0, -1};

}  // namespace

TEST_F(JointTest, NailTargetsGrowWithTheGapBetweenItsAnchors) {
    const std::uint32_t index = AddBody(Vector2D(0.0f, 0.0f));
    RefPtr<JointNail> nail(TAV_NEW JointNail(Vector2D(0.0f, 0.0f), 0.5f));
    ASSERT_EQ(engine->AddJointValue(index, 0, nail), nail.Get());
    // Index 0 stands for the static body, so the joint ties body 1 to the world.
    EXPECT_EQ(nail->GetBody2(), PhysicsEngine::GetStaticBody());

    Rows rows = Build(*nail);
    ASSERT_EQ(rows.count, 2u);
    EXPECT_EQ(rows.target[0], 0.0f);
    EXPECT_EQ(rows.target[1], 0.0f);
    // Row 0 acts along the normal and row 1 along the tangent. The angular entries are zero
    // because the body's centre lies on the anchor and there is no lever.
    EXPECT_EQ(rows.jacobian[0], (std::vector<float>{1, 0, 0, -1, 0, 0}));
    EXPECT_EQ(rows.jacobian[1], (std::vector<float>{0, 1, 0, 0, -1, 0}));
    EXPECT_EQ(rows.lower[0], -FLT_MAX);
    EXPECT_EQ(rows.upper[1], FLT_MAX);

    // Body 1 drifts 2 to the left: the world anchor lies 2 along the normal ahead of it.
    Body(index).SetPositionValue(Vector2D(-2.0f, 0.0f));
    rows = Build(*nail);
    // A gap of 2 with coefficient 0.5 gives 0.5 x 50 x 2 = 50. The drift is along the normal, so
    // the tangent row stays at 0.
    EXPECT_FLOAT_EQ(rows.target[0], 50.0f);
    EXPECT_FLOAT_EQ(rows.target[1], 0.0f);
    EXPECT_EQ(nail->GetArm1(), Vector2D(2.0f, 0.0f));   // the gap is kept in arm 1
}

TEST_F(JointTest, NailBetweenTwoBodiesTurnsItsAxisWithBodyOne) {
    const std::uint32_t first = AddBody(Vector2D(0.0f, 0.0f));
    const std::uint32_t second = AddBody(Vector2D(2.0f, 0.0f));
    RefPtr<JointNail> nail(TAV_NEW JointNail(Vector2D(1.0f, 0.0f), 1.0f));
    engine->AddJointValue(first, second, nail);
    Body(first).SetOrientationValue(90.0f);
    Build(*nail);
    // The axis is kept relative to body 1, so a 90 degree turn takes the normal from (1, 0) to (0,
    // 1) and the tangent from (0, 1) to (-1, 0). Body 2 has not moved.
    EXPECT_NEAR(nail->GetNormal().x, 0.0f, 1e-6f);
    EXPECT_NEAR(nail->GetNormal().y, 1.0f, 1e-6f);
    EXPECT_NEAR(nail->GetTangent().x, -1.0f, 1e-6f);
    // Anchor 1 turned with body 1 about its centre: (1, 0) went to (0, 1).
    EXPECT_NEAR(nail->GetAnchor1().x, 0.0f, 1e-6f);
    EXPECT_NEAR(nail->GetAnchor1().y, 1.0f, 1e-6f);
}

TEST_F(JointTest, HingeAddsALimitRowOnlyPastItsLimit) {
    struct Case {
        float degrees;
        std::uint32_t rows;
        float lower, upper;
        float excess;
    };
    // The limit is 30 degrees and the row appears within 0.01 of it: 29.98 is still clear, 29.995
    // is not. The bounds let the row push one way only, and which way depends on the sign of the
    // angle. The excess is measured from the limit and is negative just inside it.
    const Case cases[] = {
        {29.98f, 2, 0, 0, 0},
        {30.5f, 3, 0.0f, FLT_MAX, 0.5f},
        {29.995f, 3, 0.0f, FLT_MAX, -0.005f},   // inside the margin: resists, does not push back
        {-30.5f, 3, -FLT_MAX, 0.0f, -0.5f},
        {-29.98f, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Removes the previous case's body and joint, so the index has to be fetched anew in each
        // pass.
        engine->RemoveAll();
        const std::uint32_t index = AddBody(Vector2D(1.0f, 0.0f));
        RefPtr<JointHinge> hinge(TAV_NEW JointHinge(Vector2D(0.0f, 0.0f), 30.0f, 0.4f));
        engine->AddJointValue(index, 0, hinge);
        // Body 1 turns the other way, so the relative angle (body 2 minus body 1) is the case's.
        Body(index).SetOrientationValue(-c.degrees);
        const Rows rows = Build(*hinge);
        ASSERT_EQ(rows.count, c.rows);
        // Row 2 exists only when the limit is reached; reading it otherwise would run past the end
        // of the lists.
        if (c.rows < 3) continue;
        EXPECT_EQ(rows.jacobian[2], kAngularRow);
        EXPECT_EQ(rows.lower[2], c.lower);
        EXPECT_EQ(rows.upper[2], c.upper);
        // For 30.5 degrees the target is 0.4 x 50 x 0.5 degrees, about 0.1745 radians per second.
        // For 29.995 it is about -0.0017, so the tolerance is small enough to tell it from 0.
        EXPECT_NEAR(rows.target[2], 0.4f * kInverseStep * c.excess * Math::kDegreesToRadians, 1e-4f);
    }
}

TEST_F(JointTest, NailLimitWrapsTheRelativeAngle) {
    struct Case {
        float degrees;
        std::uint32_t rows;
    };
    // The default limit of 360 binds only within 0.01 degree of a full turn; beyond it the angle
    // wraps back to a small one.
    const Case cases[] = {{359.0f, 2}, {359.995f, 3}, {-359.995f, 3}, {370.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        engine->RemoveAll();
        const std::uint32_t index = AddBody(Vector2D());
        RefPtr<JointNail> nail(TAV_NEW JointNail(Vector2D(), 0.5f));
        // Body 2 is the one that turns here, unlike in the hinge test, so the relative angle has
        // the sign of the case.
        engine->AddJointValue(0, index, nail);
        Body(index).SetOrientationValue(c.degrees);
        EXPECT_EQ(Build(*nail).count, c.rows);
    }
    const std::uint32_t index = AddBody(Vector2D());
    RefPtr<JointNail> nail(TAV_NEW JointNail(Vector2D(), 0.5f));
    engine->AddJointValue(0, index, nail);
    Body(index).SetOrientationValue(370.0f);
    // No rows are built first: the relative angle follows from the current orientations, and 370
    // wraps to 10.
    EXPECT_NEAR(nail->GetRelativeAngle(), 10.0f, 1e-3f);
}

TEST_F(JointTest, SpringRowIsSoftWithStiffnessAndANailWithout) {
    const std::uint32_t index = AddBody(Vector2D(-0.5f, 0.0f));
    RefPtr<JointSpring> soft(TAV_NEW JointSpring(Vector2D(), Vector2D(2.0f, 0.0f), 100.0f, 10.0f, 1.0f));
    RefPtr<JointSpring> stiff(TAV_NEW JointSpring(Vector2D(), Vector2D(2.0f, 0.0f), 0.0f, 10.0f, 1.0f));
    // Both joints are anchored while the body is at -0.5, so that position counts as no gap.
    // Moving it to -1.5 opens a gap of 1 for both.
    engine->AddJointValue(index, 0, soft);
    engine->AddJointValue(index, 0, stiff);
    EXPECT_EQ(soft->GetLocalAxis(), Vector2D(1.0f, 0.0f));   // normalised when anchored
    Body(index).SetPositionValue(Vector2D(-1.5f, 0.0f));      // the gap along the axis is now 1

    const Rows springRows = Build(*soft);
    // k = 0.02 x 100 = 2, m = 12.
    EXPECT_FLOAT_EQ(springRows.softness[0], 1.0f / 12.0f);
    EXPECT_FLOAT_EQ(springRows.target[0], (2.0f / 12.0f) * kInverseStep * 1.0f);
    // Only the row along the axis is springy; the one across it stays rigid.
    EXPECT_EQ(springRows.softness[1], 0.0f);

    const Rows nailRows = Build(*stiff);
    // With stiffness 0 the row along the axis is rigid as well, and its target is the coefficient
    // 1 x 50 x the gap of 1.
    EXPECT_EQ(nailRows.softness[0], 0.0f);
    EXPECT_FLOAT_EQ(nailRows.target[0], kInverseStep * 1.0f);
}

TEST_F(JointTest, SliderHoldsOrientationAndPerpendicularOffsetWithoutWrapping) {
    const std::uint32_t first = AddBody(Vector2D(0.0f, 0.0f));
    const std::uint32_t second = AddBody(Vector2D(2.0f, 0.0f));
    RefPtr<JointSlider> slider(TAV_NEW JointSlider(Vector2D(1.0f, 0.0f), 0.5f));
    engine->AddJointValue(first, second, slider);

    // Sliding along the axis is free; a sideways step and a turn are not.
    Body(second).SetPositionValue(Vector2D(5.0f, 0.5f));
    Body(second).SetOrientationValue(370.0f);
    const Rows rows = Build(*slider);
    ASSERT_EQ(rows.count, 2u);
    EXPECT_EQ(rows.jacobian[0], kAngularRow);
    // Perpendicular (0, 1), acting at the midpoint m = (2.5, 0.25): m x p = 2.5 on both bodies.
    EXPECT_EQ(rows.jacobian[1], (std::vector<float>{0, 1, 2.5f, 0, -1, 2.5f}));
    const float e = 0.5f * kInverseStep;
    // The slider uses the full 370 degrees, giving 25 x 6.458 = about 161.4. A wrapped 10 degrees
    // would give about 4.4, so a body that has gone round once is turned all the way back.
    EXPECT_NEAR(rows.target[0], e * 370.0f * Math::kDegreesToRadians, 1e-3f);
    // The sideways error of 0.5 gives 25 x 0.5 = 12.5.
    EXPECT_NEAR(rows.target[1], e * 0.5f, 1e-4f);
    EXPECT_EQ(slider->GetAxis(), Vector2D(0.0f, 1.0f));   // the field holds the perpendicular now
}

TEST_F(JointTest, FixedJointCouplesTheLinearRowsToBodyTwosAngle) {
    const std::uint32_t first = AddBody(Vector2D(0.0f, 0.0f));
    const std::uint32_t second = AddBody(Vector2D(1.0f, 2.0f));
    RefPtr<JointFixed> fixed(TAV_NEW JointFixed(0.5f));
    engine->AddJointValue(first, second, fixed);
    Body(second).SetPositionValue(Vector2D(1.5f, 2.0f));
    Body(second).SetOrientationValue(10.0f);
    const Rows rows = Build(*fixed);
    ASSERT_EQ(rows.count, 3u);
    // The last entry of both linear rows comes from the offset (1, 2) between the bodies at
    // anchoring: -2 in the x row and 1 in the y row. The current offset is (1.5, 2), so a joint
    // using that would write 1.5 in the second row.
    EXPECT_EQ(rows.jacobian[0], (std::vector<float>{1, 0, 0, -1, 0, -2}));
    EXPECT_EQ(rows.jacobian[1], (std::vector<float>{0, 1, 0, 0, -1, 1}));
    EXPECT_EQ(rows.jacobian[2], kAngularRow);
    const float e = 0.5f * kInverseStep;
    // Body 2 is 0.5 too far along x, so the target is 25 x 0.5 = 12.5. Its y has not changed, and
    // the 10 degree turn goes to the angular row alone.
    EXPECT_FLOAT_EQ(rows.target[0], e * 0.5f);
    EXPECT_FLOAT_EQ(rows.target[1], 0.0f);
    EXPECT_NEAR(rows.target[2], e * 10.0f * Math::kDegreesToRadians, 1e-4f);
}

TEST_F(JointTest, MotorDrivesTheRelativeSpinWithinItsTorque) {
    const std::uint32_t index = AddBody(Vector2D());
    RefPtr<JointAngularMotor> motor(TAV_NEW JointAngularMotor(3.0f, 7.0f));
    RefPtr<JointAngularMotor> idle(TAV_NEW JointAngularMotor(3.0f, 0.0f));
    engine->AddJointValue(index, 0, motor);
    engine->AddJointValue(index, 0, idle);
    Rows rows = Build(*motor);
    ASSERT_EQ(rows.count, 1u);
    EXPECT_EQ(rows.jacobian[0], kAngularRow);
    // The target is the speed itself, not an error scaled by the inverse step, and the torque
    // becomes a bound on both sides.
    EXPECT_EQ(rows.target[0], 3.0f);
    EXPECT_EQ(rows.lower[0], -7.0f);
    EXPECT_EQ(rows.upper[0], 7.0f);
    rows = Build(*idle);
    // A motor without torque still writes its row, but both bounds are 0, so it cannot act on the
    // bodies.
    EXPECT_EQ(rows.lower[0], 0.0f);
    EXPECT_EQ(rows.upper[0], 0.0f);
}

TEST_F(JointTest, ScriptConstructorsReadTheirArgumentsAndClampCoefficients) {
    lua_State* L = luaL_newstate();
    struct Case {
        const char* arguments;
        float coefficient;
    };
    // Coefficients are held within 0 to 1: -0.5 becomes 0 and 1.5 becomes 1. The expression 0/0 is
    // NaN, which must end up as 0 too, as must a missing argument. In the last case a number
    // stands where the position table belongs, yet the nail is still made and reads its
    // coefficient.
    const Case cases[] = {{"{X = 1, Y = 2}, 0.3", 0.3f}, {"{X = 1, Y = 2}, -0.5", 0.0f},
                          {"{X = 1, Y = 2}, 1.5", 1.0f}, {"{X = 1, Y = 2}, 0/0", 0.0f},
                          {"{X = 1, Y = 2}", 0.0f},      {"7, 0.5", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Args(L, c.arguments);
        JointNail nail(L);
        EXPECT_EQ(nail.GetType(), kJointNail);
        EXPECT_EQ(nail.GetFixedRowCount(), 2u);
        EXPECT_EQ(nail.GetCoefficient(), c.coefficient);
        EXPECT_EQ(nail.GetAngleLimit(), 360.0f);
        EXPECT_EQ(nail.GetAxis(), Vector2D(1.0f, 0.0f));
        EXPECT_FALSE(nail.GetFlag());
    }
    Args(L, "{X = 1, Y = 2}, 45, 2");
    JointHinge hinge(L);
    EXPECT_EQ(hinge.GetType(), kJointHinge);
    EXPECT_EQ(hinge.GetAngleLimit(), 45.0f);
    // The third argument 2 is clamped to 1, while the limit of 45 is taken as given.
    EXPECT_EQ(hinge.GetCoefficient(), 1.0f);
    EXPECT_EQ(hinge.GetAnchor1(), Vector2D(1.0f, 2.0f));

    Args(L, "{X = 0, Y = 0}, {X = 0, Y = 3}, 100, 10, 0.5");
    JointSpring spring(L);
    EXPECT_EQ(spring.GetType(), kJointSpring);
    // The axis is stored as the script passed it, with its length of 3.
    EXPECT_EQ(spring.GetAxis(), Vector2D(0.0f, 3.0f));   // normalised only when anchored
    EXPECT_EQ(spring.GetStiffness(), 100.0f);
    EXPECT_EQ(spring.GetDamping(), 10.0f);

    Args(L, "{X = 1, Y = 0}, 5");
    JointSlider slider(L);
    EXPECT_EQ(slider.GetType(), kJointSlider);
    EXPECT_EQ(slider.GetCoefficient(), 1.0f);

    Args(L, "-2");
    JointFixed fixed(L);
    EXPECT_EQ(fixed.GetType(), kJointFixed);
    EXPECT_EQ(fixed.GetFixedRowCount(), 3u);
    EXPECT_EQ(fixed.GetCoefficient(), 0.0f);

    Args(L, "4, 9");
    JointAngularMotor motor(L);
    EXPECT_EQ(motor.GetType(), kJointAngularMotor);
    EXPECT_EQ(motor.GetSpeed(), 4.0f);
    EXPECT_EQ(motor.GetMaxTorque(), 9.0f);
    // Neither of the motor's two arguments is a coefficient, so it stays at 0.
    EXPECT_EQ(motor.GetCoefficient(), 0.0f);
    lua_close(L);
}

TEST_F(JointTest, RefusedScriptArgumentsLeaveAnEmptyJointThatWritesNoRows) {
    lua_State* L = luaL_newstate();
    const std::uint32_t index = AddBody(Vector2D());
    // The joints are kept and used after the Lua state is closed, so they must hold nothing that
    // belongs to it.
    std::vector<RefPtr<Joint>> empties;
    Args(L, "{X = 0, Y = 0}, 30");   // a hinge needs three
    empties.emplace_back(TAV_NEW JointHinge(L));
    Args(L, "5, 30, 0.5");   // ... and a table first
    empties.emplace_back(TAV_NEW JointHinge(L));
    // A spring takes five arguments and gets four here. The slider below gets a number where its
    // table should be, the fixed joint gets nothing, and the motor lacks its torque.
    Args(L, "{X = 0, Y = 0}, {X = 1, Y = 0}, 1, 1");
    empties.emplace_back(TAV_NEW JointSpring(L));
    Args(L, "1, 0.5");
    empties.emplace_back(TAV_NEW JointSlider(L));
    Args(L, "");
    empties.emplace_back(TAV_NEW JointFixed(L));
    Args(L, "1");
    empties.emplace_back(TAV_NEW JointAngularMotor(L));
    lua_close(L);
    for (const RefPtr<Joint>& joint : empties) {
        SCOPED_TRACE(joint->GetClassName());
        EXPECT_EQ(joint->GetType(), kJointEmpty);
        EXPECT_EQ(joint->GetFixedRowCount(), 0u);
        // The engine still takes it, and even turned far past any limit it writes nothing.
        EXPECT_EQ(engine->AddJointValue(index, 0, joint), joint.Get());
    }
    // Almost a full turn reaches even the nail's default limit of 360, so a joint that still
    // counted a limit row would show it here.
    Body(index).SetOrientationValue(359.999f);
    for (const RefPtr<Joint>& joint : empties) EXPECT_EQ(Build(*joint).count, 0u);
    // An empty nail made for the object stream behaves the same.
    RefPtr<Joint> streamed(static_cast<Joint*>(CreateJointNail()));
    engine->AddJointValue(index, 0, streamed);
    EXPECT_EQ(Build(*streamed).count, 0u);
    // The temporary pointer keeps the object alive until the end of the statement, long enough to
    // read the default coefficient of 0.7.
    EXPECT_EQ(static_cast<JointFixed*>(RefPtr<Core::Object>(CreateJointFixed()).Get())->GetCoefficient(), 0.7f);
}

TEST_F(JointTest, RecordsRoundTripEveryKind) {
    const std::uint32_t first = AddBody(Vector2D(0.0f, 1.0f), 15.0f);
    const std::uint32_t second = AddBody(Vector2D(3.0f, 1.0f));
    std::vector<RefPtr<Joint>> joints = {
        RefPtr<Joint>(TAV_NEW JointNail(Vector2D(1.0f, 1.0f), 0.25f)),
        RefPtr<Joint>(TAV_NEW JointHinge(Vector2D(1.0f, 1.0f), 40.0f, 0.5f)),
        RefPtr<Joint>(TAV_NEW JointSpring(Vector2D(1.0f, 1.0f), Vector2D(0.0f, 2.0f), 50.0f, 5.0f, 0.75f)),
        RefPtr<Joint>(TAV_NEW JointSlider(Vector2D(1.0f, 1.0f), 0.5f)),
        RefPtr<Joint>(TAV_NEW JointFixed(0.6f)),
        RefPtr<Joint>(TAV_NEW JointAngularMotor(2.0f, 4.0f)),
    };
    for (const RefPtr<Joint>& joint : joints) {
        SCOPED_TRACE(joint->GetClassName());
        engine->AddJointValue(first, second, joint);
        // Anchoring and building first fills the joint with working values, such as its current
        // row count, so the record holds more than what the constructor set.
        Build(*joint);
        // Joints start out active, so saving an inactive one shows that the flag comes from the
        // record.
        joint->SetActiveValue(false);
        const std::vector<std::uint8_t> bytes = PhysicsTest::Stream(joint.Get());
        bool failed = true;
        RefPtr<Joint> copy = PhysicsTest::Unstream<Joint>(bytes, &failed);
        ASSERT_FALSE(failed);
        ASSERT_TRUE(copy);
        EXPECT_STREQ(copy->GetClassName(), joint->GetClassName());
        EXPECT_EQ(copy->GetType(), joint->GetType());
        EXPECT_EQ(copy->GetRowCount(), joint->GetRowCount());
        EXPECT_FALSE(copy->IsActive());
        EXPECT_EQ(copy->GetCoefficient(), joint->GetCoefficient());
        ASSERT_TRUE(copy->HasBodies());
        // The bodies travel with the joint's record, so the copy has bodies of its own at the
        // saved positions without being added to an engine.
        EXPECT_EQ(copy->GetBody1()->GetPositionRef(), Vector2D(0.0f, 1.0f));
        // Saving the copy gives the same bytes.
        EXPECT_EQ(PhysicsTest::Stream(copy.Get()), bytes);
    }
}

TEST_F(JointTest, BaseRecordCarriesThePositionPhaseFlagAndLoadingSetsIt) {
    RefPtr<JointAngularMotor> motor(TAV_NEW JointAngularMotor(1.0f, 2.0f));
    // The phase belongs to the solver class and not to the joint, yet it is stored in the joint's
    // record.
    ConstraintSolver::SetProcessPositionPhase(true);
    Core::MemoryFile file;
    motor->Save(file);
    // type, fixed rows, rows, active, coefficient, phase, flag, two null bodies, speed, torque.
    ASSERT_EQ(file.GetSize(), 4u + 4 + 4 + 1 + 4 + 1 + 1 + 1 + 1 + 4 + 4);
    // From the sizes above, type is at 0, fixed rows at 4, current rows at 8, active at 12,
    // coefficient at 13, phase at 17, flag at 18 and the two bodies at 19 and 20.
    const std::uint8_t* bytes = file.GetData();
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[12], 1);   // active
    EXPECT_EQ(bytes[17], 1);   // the process-wide phase
    EXPECT_EQ(bytes[18], 0);   // flag

    // Set to the opposite of what was saved, so a true after loading can come only from the
    // record. Loading a joint therefore changes this setting for the whole process.
    ConstraintSolver::SetProcessPositionPhase(false);
    Core::MemoryFile in(file.GetData(), file.GetSize());
    JointAngularMotor loaded;
    loaded.Load(in);
    ASSERT_FALSE(in.Fail());
    EXPECT_TRUE(ConstraintSolver::GetProcessPositionPhase());
    EXPECT_EQ(loaded.GetSpeed(), 1.0f);
}

TEST_F(JointTest, DamagedRecordsFailAndChangeNothing) {
    const std::uint32_t index = AddBody(Vector2D());
    RefPtr<JointNail> nail(TAV_NEW JointNail(Vector2D(), 0.5f));
    engine->AddJointValue(index, 0, nail);
    Core::MemoryFile file;
    nail->Save(file);
    const std::vector<std::uint8_t> good = PhysicsTest::Bytes(file);

    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // The offsets follow the base record: type at 0, fixed rows at 4, current rows at 8 and the
    // marker of body 1 at 19. A change to the record's layout has to be followed here.
    const Case cases[] = {
        {"another kind's type", 0, kJointSpring},
        {"rows that are not the kind's", 4, 200},
        {"more current rows than the kind can have", 8, 9},
        {"a body reference that is not an object marker", 19, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        bytes[c.offset] = c.value;
        Core::MemoryFile in(bytes.data(), bytes.size());
        // The target starts with an anchor unlike the saved one, so any value taken over from a
        // refused record would show.
        JointNail target(Vector2D(9.0f, 9.0f), 1.0f);
        target.Load(in);
        EXPECT_TRUE(in.Fail());
        EXPECT_EQ(target.GetType(), kJointNail);
        EXPECT_EQ(target.GetAnchor1(), Vector2D(9.0f, 9.0f));
        EXPECT_FALSE(target.HasBodies());
    }
    // Cuts the record at every seventh length from 0 up. A cut late in the record must leave the
    // anchor alone too, so nothing may be taken over before the whole record has been read.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        Core::MemoryFile in(good.data(), cut);
        JointNail target(Vector2D(9.0f, 9.0f), 1.0f);
        target.Load(in);
        EXPECT_TRUE(in.Fail()) << cut;
        EXPECT_EQ(target.GetAnchor1(), Vector2D(9.0f, 9.0f));
    }

    // A body reference must name a body.
    Core::MemoryFile forged;
    // Valid header fields in record order, followed by a well-formed object of the wrong class
    // where body 1 belongs. Unlike the broken marker above, this object can be read, so its class
    // has to be checked.
    forged.WriteI32(kJointNail);
    forged.WriteU32(2);
    forged.WriteU32(2);
    forged.WriteBool(true);
    forged.WriteF32(0.5f);
    forged.WriteBool(false);
    forged.WriteBool(false);
    RefPtr<Force> force(TAV_NEW GravityForce());
    forged.WriteObject(force.Get());
    Core::MemoryFile in(forged.GetData(), forged.GetSize());
    JointNail target;
    target.Load(in);
    EXPECT_TRUE(in.Fail());
    EXPECT_FALSE(target.HasBodies());
}

TEST_F(JointTest, ScriptMethodsOfTheBaseTable) {
    lua_State* L = luaL_newstate();
    // The script classes are registered first because the joint hands its bodies to Lua as script
    // objects.
    Physics2D::RegisterPhysicsEngineScriptClasses(L);
    const std::uint32_t index = AddBody(Vector2D());
    RefPtr<JointNail> nail(TAV_NEW JointNail(Vector2D(), 0.5f));

    Args(L, "");
    // These methods return the number of values they push, so 1 means the answer is on top of the
    // stack, even when it is nil.
    ASSERT_EQ(nail->GetBody1(L), 1);
    EXPECT_TRUE(lua_isnil(L, -1));   // not added yet
    engine->AddJointValue(index, 0, nail);
    Args(L, "");
    ASSERT_EQ(nail->GetBody2(L), 1);
    EXPECT_EQ(Physics2D::ToScriptBody(L, -1), PhysicsEngine::GetStaticBody());

    Args(L, "");
    EXPECT_EQ(nail->SetActive(L), 0);   // no argument: nothing
    EXPECT_TRUE(nail->IsActive());
    Args(L, "0");
    nail->SetActive(L);
    EXPECT_FALSE(nail->IsActive());
    Args(L, "");
    ASSERT_EQ(nail->IsLimit(L), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 0.0);
    // Any nonzero number switches the joint on, and the query then answers 1 and not the 2 that
    // was passed.
    Args(L, "2");
    nail->SetActive(L);
    Args(L, "");
    ASSERT_EQ(static_cast<Joint&>(*nail).IsActive(L), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 1.0);
    lua_close(L);
}

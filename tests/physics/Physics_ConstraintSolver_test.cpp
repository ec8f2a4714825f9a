/*
 * Drives the constraint solver with small hand-made rows whose results can be worked out on paper.
 * The fixture owns the bodies and one solver; its Solve helper sizes the storage, fills the rows,
 * hands out the output slots and then sweeps, in that order, because the window and slots come
 * from the sized storage. Tests then read a row's multiplier, a body's output acceleration, or the
 * velocity that follows from it. The solver lives through a whole test, so a second solve can
 * start from the multipliers of the first. Later tests cover the storage limits, clearing and the
 * saved settings record.
 */
#include "physics/Physics_ConstraintSolver.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Core_File.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_RigidBody.h"
#include "physics/PhysicsTestSupport.h"

using Core::RefPtr;
using Math::Vector2D;
using Physics2D::ConstraintSolver;
using Physics2D::EngineValues;
using Physics2D::MassProperties;
using Physics2D::RigidBody;

namespace {

// Its inverse is 50, the factor behind the expected multipliers: a velocity target of 1 asks for
// an acceleration of 50.
constexpr float kStep = 0.02f;

// The first three Jacobian entries belong to body1 and the last three to body2. The bodies are
// indexes into the fixture's list, and the default bounds leave a row unlimited in both
// directions.
struct RowData {
    int body1;
    int body2;
    float jacobian[6];
    float target = 0.0f;
    float softness = 0.0f;
    float lower = -FLT_MAX;
    float upper = FLT_MAX;
    // Index of the row whose multiplier limits this one; -1 means the row is no friction row.
    std::int32_t frictionPartner = -1;
    float frictionCoefficient = 0.0f;
};

// Bodies and a solver, wired the way the engine wires them for one phase.
class SolverFixture : public PhysicsTest::PhysicsFixture {
protected:
    // The step and its inverse are static values that have to agree, here 0.02 and 50, since
    // targets are built with the one and velocities integrated with the other.
    void SetUp() override {
        PhysicsFixture::SetUp();
        EngineValues::simulationStep = kStep;
        EngineValues::inverseSimulationStep = 1.0f / kStep;
    }

    // The returned reference stays good while more bodies are added: the vector may move its
    // pointers, but the bodies themselves stay where they are.
    RigidBody& AddBody(float mass, float inertia) {
        bodies.emplace_back(TAV_NEW RigidBody(MassProperties(mass, inertia, Vector2D()), 0, nullptr, nullptr, nullptr));
        return *bodies.back();
    }

    // Resizes for the rows, writes them and hands each body its output; then solves.
    void Solve(const std::vector<RowData>& rows) {
        // Resizing clears the rows but keeps the stored multipliers when the storage need not
        // grow, which the warm-start tests depend on. Every field is therefore written again
        // below.
        solver.Resize(static_cast<std::uint32_t>(rows.size()), static_cast<std::uint32_t>(bodies.size()));
        ConstraintSolver::RowWindow window = solver.GetRowWindow(0, static_cast<std::uint32_t>(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const RowData& row = rows[r];
            // Six floats are packed per row, so entry 3 of row 1 lands at index 9.
            for (int i = 0; i < 6; ++i) window.jacobian[r * 6 + i] = row.jacobian[i];
            window.target[r] = row.target;
            window.softness[r] = row.softness;
            window.lowerBound[r] = row.lower;
            window.upperBound[r] = row.upper;
            window.records[r].body1 = bodies[row.body1];
            window.records[r].body2 = bodies[row.body2];
            window.records[r].frictionPartner = row.frictionPartner;
            window.records[r].frictionCoefficient = row.frictionCoefficient;
        }
        // Body k gets slot k, so tests can read a body's result through GetOutput with the body's
        // own index.
        for (std::size_t k = 0; k < bodies.size(); ++k)
            bodies[k]->SetConstraintAcceleration(solver.GetOutput(static_cast<std::uint32_t>(k)));
        solver.Solve();
    }

    // v' = v + h (a + output) of a body, as its integration will see it.
    Vector2D VelocityAfter(int body) const {
        // The output is already an acceleration, so only the force is multiplied by the inverse
        // mass. A unit mass at rest with output 25 ends at 0.02 * 25 = 0.5.
        const RigidBody& b = *bodies[body];
        const float* out = b.GetConstraintAcceleration();
        const float inverseMass = b.GetMassPropertiesRef().GetInverseMass();
        return Vector2D(b.GetVelocityRef().x + kStep * (inverseMass * b.GetForce().x + out[0]),
                        b.GetVelocityRef().y + kStep * (inverseMass * b.GetForce().y + out[1]));
    }

    // Switches the warm start on by loading a settings record. The current sweep count is written
    // back into it, so that setting survives the load. A failed ASSERT leaves only this helper,
    // not the calling test.
    void EnableWarmStart() {
        Core::MemoryFile file;
        file.WriteI32(static_cast<std::int32_t>(solver.GetIterations()));
        file.WriteU8(1);
        file.WriteF32(1.0f);
        Core::MemoryFile reader(file.GetData(), file.GetSize());
        ASSERT_TRUE(solver.Load(reader));
        ASSERT_TRUE(solver.GetWarmStart());
    }

    std::vector<RefPtr<RigidBody>> bodies;
    ConstraintSolver solver;
};

// Constrains the x speed of body 0 minus that of body 1 to the target; y and the third component
// stay free.
RowData AlongX(float target) { return RowData{0, 1, {1, 0, 0, -1, 0, 0}, target}; }

}  // namespace

TEST_F(SolverFixture, StartsWithItsInitialSettings) {
    EXPECT_EQ(solver.GetIterations(), 75u);
    EXPECT_FALSE(solver.GetWarmStart());
    EXPECT_EQ(solver.GetRelaxation(), 1.0f);
    EXPECT_EQ(solver.GetRowCount(), 0u);
}

// Output slots exist for both bodies even without rows, and they must read 0 rather than stale
// values.
TEST_F(SolverFixture, NoRowsChangeNothing) {
    AddBody(1, 1);
    AddBody(1, 1);
    Solve({});
    for (std::uint32_t k = 0; k < 2; ++k) {
        const float* out = solver.GetOutput(k);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_EQ(out[2], 0.0f);
    }
}

// The target needs a relative acceleration of 1 / 0.02 = 50, and the two inverse masses add up to
// 2, so the multiplier is 25. Each body gains 0.5 in opposite directions, which makes the
// difference 1.
TEST_F(SolverFixture, OneSweepSolvesARigidRowBetweenUnitMasses) {
    AddBody(1, 1);
    AddBody(1, 1);
    solver.SetIterations(1);
    Solve({AlongX(1.0f)});
    EXPECT_FLOAT_EQ(solver.GetLambda(0), 25.0f);
    const Vector2D v1 = VelocityAfter(0);
    const Vector2D v2 = VelocityAfter(1);
    EXPECT_FLOAT_EQ(v1.x - v2.x, 1.0f);
    EXPECT_EQ(solver.GetOutput(0)[0], 25.0f);
    EXPECT_EQ(solver.GetOutput(1)[0], -25.0f);
}

// Without the row, a would reach 1 + 0.02 * 10 / 2 = 1.1 while b stays at -1. Closing that gap of
// 2.1 takes -105 over a weight of 0.5 + 1, a multiplier of -70, and both end at 0.4. The forces
// must be accumulated before the solve, which reads them.
TEST_F(SolverFixture, VelocityRowsAccountForMotionAndForces) {
    RigidBody& a = AddBody(2, 1);
    RigidBody& b = AddBody(1, 1);
    a.SetVelocityValue(Vector2D(1.0f, 0.0f));
    b.SetVelocityValue(Vector2D(-1.0f, 0.5f));
    a.AddForceValue(RefPtr<Physics2D::Force>(TAV_NEW Physics2D::ConstantForce(Vector2D(10.0f, 0.0f), 0.0f)));
    a.AccumulateForces(kStep);
    b.AccumulateForces(kStep);
    Solve({AlongX(0.0f)});
    // The row holds the two at the same speed along x; y is not constrained.
    EXPECT_NEAR(VelocityAfter(0).x - VelocityAfter(1).x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(VelocityAfter(1).y, 0.5f);
}

// Both chain rows settle at a multiplier of 50, twice what either would get alone, because they
// push the middle body against each other. Stopping as soon as the idle last row is still would
// end the sweeps too early.
TEST_F(SolverFixture, SweepsGoOnWhileAnyRowStillMoves) {
    for (int k = 0; k < 5; ++k) AddBody(1, 1);
    // A chain of two rows needs many sweeps to settle; the last row, between two bodies at rest
    // with nothing to do, steps by exactly 0 in every sweep.
    Solve({AlongX(1.0f), RowData{1, 2, {1, 0, 0, -1, 0, 0}, 1.0f}, RowData{3, 4, {1, 0, 0, -1, 0, 0}, 0.0f}});
    EXPECT_NEAR(VelocityAfter(0).x - VelocityAfter(1).x, 1.0f, 1e-5f);
    EXPECT_NEAR(VelocityAfter(1).x - VelocityAfter(2).x, 1.0f, 1e-5f);
    EXPECT_EQ(solver.GetLambda(2), 0.0f);
    EXPECT_EQ(VelocityAfter(3).x, 0.0f);
}

// The target is 0.1 * 50 = 5, so the multiplier is 5 * 50 / 2 = 125. Multiplied by the squared
// step, 0.0004, that moves each body by 0.05, and together they cover the penetration.
TEST_F(SolverFixture, PositionRowsMoveTheBodiesByTheTarget) {
    AddBody(1, 1);
    AddBody(1, 1);
    solver.SetPositionPhase(true);
    EXPECT_TRUE(ConstraintSolver::GetProcessPositionPhase());
    // A contact's position row: target = penetration / h.
    const float penetration = 0.1f;
    Solve({AlongX(penetration * EngineValues::inverseSimulationStep)});
    const float shift1 = kStep * kStep * solver.GetOutput(0)[0];
    const float shift2 = kStep * kStep * solver.GetOutput(1)[0];
    EXPECT_NEAR(shift1 - shift2, penetration, 1e-6f);
    EXPECT_NEAR(shift1, 0.05f, 1e-6f);
    solver.SetPositionPhase(false);
    EXPECT_FALSE(ConstraintSolver::GetProcessPositionPhase());
}

// Zero mass means zero inverse mass, so the weight is 1 instead of 2. The multiplier becomes 250
// and body 0 covers the full 0.1 alone.
TEST_F(SolverFixture, AStaticPartnerTakesNoShare) {
    AddBody(1, 1);
    AddBody(0, 0);
    solver.SetPositionPhase(true);
    Solve({AlongX(0.1f * EngineValues::inverseSimulationStep)});
    EXPECT_NEAR(kStep * kStep * solver.GetOutput(0)[0], 0.1f, 1e-6f);
    EXPECT_EQ(solver.GetOutput(1)[0], 0.0f);
}

// A row has no weight when both bodies are static or when its Jacobian is all zero. Dividing by
// that weight would give no finite multiplier, so it has to stay 0.
TEST_F(SolverFixture, RowsWithoutWeightGetNoMultiplier) {
    AddBody(0, 0);
    AddBody(0, 0);
    AddBody(1, 1);
    Solve({RowData{0, 1, {1, 0, 0, -1, 0, 0}, 1.0f}, RowData{2, 2, {0, 0, 0, 0, 0, 0}, 1.0f}});
    EXPECT_EQ(solver.GetLambda(0), 0.0f);
    EXPECT_EQ(solver.GetLambda(1), 0.0f);
    EXPECT_EQ(solver.GetOutput(2)[0], 0.0f);
}

TEST_F(SolverFixture, WeightlessRowKeepsItsWarmStartValue) {
    RigidBody& a = AddBody(1, 1);
    RigidBody& b = AddBody(1, 1);
    Solve({AlongX(1.0f)});
    ASSERT_FLOAT_EQ(solver.GetLambda(0), 25.0f);
    EnableWarmStart();
    // The masses go only after the first solve has stored 25. The second solve starts from 0.9 *
    // 25 = 22.5, and with no weight left no sweep can change it.
    a.SetMassPropertiesValue(MassProperties(0, 0, Vector2D()));
    b.SetMassPropertiesValue(MassProperties(0, 0, Vector2D()));
    Solve({AlongX(1.0f)});
    EXPECT_FLOAT_EQ(solver.GetLambda(0), 22.5f);
}

TEST_F(SolverFixture, FrictionIsBoundedByItsPartnersMultiplier) {
    AddBody(1, 1);
    AddBody(1, 1);
    bodies[0]->SetVelocityValue(Vector2D(0.0f, 5.0f));   // sliding along y
    // Normal row along x: separating target 0 with the bodies at rest along x gives multiplier 0.
    RowData normal{0, 1, {1, 0, 0, -1, 0, 0}, 0.0f};
    normal.lower = 0.0f;
    // The unlimited default bounds do not apply in effect: the limit comes from the partner, plus
    // or minus the coefficient times its multiplier.
    RowData friction{0, 1, {0, 1, 0, 0, -1, 0}, 0.0f};
    friction.frictionPartner = 0;
    friction.frictionCoefficient = 0.5f;
    Solve({normal, friction});
    EXPECT_EQ(solver.GetLambda(0), 0.0f);
    EXPECT_EQ(solver.GetLambda(1), 0.0f);
    EXPECT_FLOAT_EQ(VelocityAfter(0).y, 5.0f);

    // Pressed together: the friction multiplier stays within half the normal one.
    normal.target = 2.0f;
    // The normal multiplier is now 2 * 50 / 2 = 50. Stopping the slide would take -125, but
    // friction is held to -25, so y only drops from 5 to 4.5.
    Solve({normal, friction});
    const float normalLambda = solver.GetLambda(0);
    EXPECT_GT(normalLambda, 0.0f);
    EXPECT_NEAR(solver.GetLambda(1), -0.5f * normalLambda, 1e-3f);
    EXPECT_GT(VelocityAfter(0).y, 0.0f);
}

TEST_F(SolverFixture, NoSweepsLeaveTheWarmStartOutputs) {
    AddBody(1, 1);
    AddBody(1, 1);
    Solve({AlongX(1.0f)});
    // The warm start is still off, so the multiplier of 25 from the first solve is not carried
    // over and everything reads 0.
    solver.SetIterations(0);
    Solve({AlongX(1.0f)});
    EXPECT_EQ(solver.GetLambda(0), 0.0f);
    EXPECT_EQ(solver.GetOutput(0)[0], 0.0f);

    solver.SetIterations(75);
    // The solve without sweeps left 0 behind, so a full one is needed to store 25 again before the
    // warm start can show 22.5.
    Solve({AlongX(1.0f)});
    EnableWarmStart();
    solver.SetIterations(0);
    Solve({AlongX(1.0f)});
    EXPECT_FLOAT_EQ(solver.GetLambda(0), 22.5f);
    EXPECT_FLOAT_EQ(solver.GetOutput(0)[0], 22.5f);
    EXPECT_FLOAT_EQ(solver.GetOutput(1)[0], -22.5f);
}

TEST_F(SolverFixture, FewerRowsKeepTheirMultipliersForTheWarmStart) {
    AddBody(1, 1);
    AddBody(1, 1);
    AddBody(1, 1);
    Solve({AlongX(1.0f), RowData{1, 2, {1, 0, 0, -1, 0, 0}, 2.0f}});
    // The two rows share body 1 and settle near 66.7 and 83.3, so this value differs from the 25 a
    // lone row would give.
    const float first = solver.GetLambda(0);
    ASSERT_NE(first, 0.0f);
    EXPECT_EQ(solver.GetRowCapacity(), 2u);

    // Resizing to fewer rows keeps the multipliers in storage.
    solver.Resize(1, 3);
    EXPECT_EQ(solver.GetLambda(0), first);
    EXPECT_EQ(solver.GetRowCapacity(), 2u);
    EXPECT_EQ(solver.GetRecord(0)->frictionPartner, -1);

    EnableWarmStart();
    solver.SetIterations(0);
    Solve({AlongX(1.0f)});
    EXPECT_FLOAT_EQ(solver.GetLambda(0), 0.9f * first);

    // Growing the storage starts every multiplier from 0 again.
    solver.Resize(3, 3);
    // Three rows exceed the capacity of 2, and only such growth discards the multipliers.
    EXPECT_EQ(solver.GetLambda(0), 0.0f);
    EXPECT_EQ(solver.GetRowCapacity(), 3u);
}

TEST_F(SolverFixture, ResizeClearsRowsAndOutputs) {
    AddBody(1, 1);
    AddBody(1, 1);
    RowData row = AlongX(1.0f);
    row.softness = 3.0f;
    row.frictionPartner = 0;
    row.frictionCoefficient = 2.0f;
    Solve({row});
    solver.Resize(1, 2);
    ConstraintSolver::RowWindow window = solver.GetRowWindow(0, 1);
    ASSERT_EQ(window.count, 1u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(window.jacobian[i], 0.0f);
    EXPECT_EQ(window.target[0], 0.0f);
    EXPECT_EQ(window.softness[0], 0.0f);
    // Cleared bounds are 0 and 0, not unlimited, so whoever fills a row must write both.
    EXPECT_EQ(window.lowerBound[0], 0.0f);
    EXPECT_EQ(window.upperBound[0], 0.0f);
    EXPECT_EQ(window.records[0].frictionPartner, -1);
    EXPECT_EQ(window.records[0].frictionCoefficient, 0.0f);
    EXPECT_EQ(window.records[0].body1, bodies[0]);   // left for the engine to overwrite
    EXPECT_EQ(solver.GetOutput(0)[0], 0.0f);
}

TEST_F(SolverFixture, WindowsAndAccessorsStayInsideTheRows) {
    AddBody(1, 1);
    solver.Resize(2, 1);
    EXPECT_EQ(solver.GetRowWindow(1, 1).count, 1u);
    // A window that runs past the last row is refused whole, not shortened.
    EXPECT_EQ(solver.GetRowWindow(1, 2).count, 0u);
    EXPECT_EQ(solver.GetRowWindow(1, 2).jacobian, nullptr);
    EXPECT_EQ(solver.GetRowWindow(3, 0).count, 0u);
    // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which would pass a plain comparison of the sum
    // with the row count.
    EXPECT_EQ(solver.GetRowWindow(0xFFFFFFFFu, 2).count, 0u);
    EXPECT_EQ(solver.GetRecord(2), nullptr);
    EXPECT_EQ(solver.GetOutput(1), nullptr);
    EXPECT_EQ(solver.GetJacobian(2), nullptr);
    EXPECT_EQ(solver.GetLambda(5), 0.0f);
    solver.Release();
    EXPECT_EQ(solver.GetRowCapacity(), 0u);
    EXPECT_EQ(solver.GetRecord(0), nullptr);
}

TEST_F(SolverFixture, ABodyWithoutAnOutputSlotIsNotWrittenThrough) {
    AddBody(1, 1);
    AddBody(1, 1);
    // One slot for two bodies, which the Solve helper never sets up, so the row is written by
    // hand. Body 1 is left out of the weight, giving 50 / 1 rather than 50 / 2.
    solver.Resize(1, 1);
    ConstraintSolver::RowWindow window = solver.GetRowWindow(0, 1);
    const float jacobian[6] = {1, 0, 0, -1, 0, 0};
    for (int i = 0; i < 6; ++i) window.jacobian[i] = jacobian[i];
    window.target[0] = 1.0f;
    window.lowerBound[0] = -FLT_MAX;
    window.upperBound[0] = FLT_MAX;
    window.records[0].body1 = bodies[0];
    window.records[0].body2 = bodies[1];
    bodies[0]->SetConstraintAcceleration(solver.GetOutput(0));
    solver.Solve();
    EXPECT_FLOAT_EQ(solver.GetOutput(0)[0], 50.0f);   // the partner takes none of the row
}

TEST_F(SolverFixture, SettingsRecordRoundTripsAndRefusesForgedCounts) {
    solver.SetIterations(150);
    Core::MemoryFile file;
    solver.Save(file);
    // Four bytes of sweep count, one of warm-start flag and four of relaxation.
    EXPECT_EQ(file.GetSize(), 9u);
    ConstraintSolver other;
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    EXPECT_TRUE(other.Load(reader));
    EXPECT_EQ(other.GetIterations(), 150u);
    EXPECT_FALSE(other.GetWarmStart());
    EXPECT_EQ(other.GetRelaxation(), 1.0f);

    // One value below the allowed range and one above it. A refused load marks the reader as
    // failed and leaves the earlier count of 150 in place.
    for (const std::int32_t forged : {-1, static_cast<std::int32_t>(ConstraintSolver::kMaxLoadedIterations) + 1}) {
        Core::MemoryFile bad;
        bad.WriteI32(forged);
        bad.WriteU8(0);
        bad.WriteF32(1.0f);
        Core::MemoryFile badReader(bad.GetData(), bad.GetSize());
        EXPECT_FALSE(other.Load(badReader)) << forged;
        EXPECT_TRUE(badReader.Fail());
        EXPECT_EQ(other.GetIterations(), 150u);
    }
    // Five bytes hold the count and the flag but not the float, so the load must fail.
    Core::MemoryFile truncated(file.GetData(), 5);
    EXPECT_FALSE(other.Load(truncated));
}

/*
 * Steps the Euler, Heun and Runge-Kutta solvers with derivatives whose results can be worked out
 * by hand, then checks state, time, evaluation times and the saved record. A value-parameterised
 * fixture runs the common checks once per row of a method table; the plain tests cover accuracy,
 * kind fallback and damaged records. ConstantDerivative reads its rate from a global recorder and
 * logs its calls there, so a test sets the rate before stepping, and the fixture clears the
 * recorder before each parameterised test. Growth touches no shared state, which is why the plain
 * tests need no fixture.
 */
#include "physics/Physics_ODESolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Core_File.h"

using Physics2D::FloatVector;
using Physics2D::ODESolver;
using Physics2D::RigidBody;

namespace {

// What the derivative functions saw, and what they answer.
struct Recorder {
    std::vector<float> times;
    std::vector<RigidBody*> bodies;
    float constant = 0.0f;
};
Recorder g_recorder;

// Has no parameter for test data, so it reaches the recorder through the global. The call is
// logged even when output is empty and the loop writes nothing.
void ConstantDerivative(float time, const FloatVector&, FloatVector& output, RigidBody* body) {
    g_recorder.times.push_back(time);
    g_recorder.bodies.push_back(body);
    for (float& value : output) value = g_recorder.constant;
}

// y' = y: every method's error against exp shows its order.
void Growth(float, const FloatVector& input, FloatVector& output, RigidBody*) {
    // Bounded by output, so input must hold at least as many elements.
    for (std::size_t i = 0; i < output.size(); ++i) output[i] = input[i];
}

FloatVector Values(std::initializer_list<float> values) { return FloatVector(values); }

// The returned unique_ptr owns the raw pointer from CreateODESolver and deletes it when the test
// ends.
std::unique_ptr<ODESolver> Make(std::int32_t kind, Physics2D::DerivativeFunction function, const FloatVector& initial,
                                RigidBody* body = nullptr) {
    return std::unique_ptr<ODESolver>(Physics2D::CreateODESolver(kind, function, initial, body));
}

struct Method {
    std::int32_t kind;
    const char* className;
    // Derivative calls in one step; it also selects the expected evaluation times.
    int evaluations;
    float weight;   // what a constant derivative is multiplied by over a step
};

const Method kMethods[] = {
    {Physics2D::kIntegratorEuler, "Physics2D::ODESolverEuler", 1, 1.0f},
    {Physics2D::kIntegratorHeun, "Physics2D::ODESolverHeun", 2, 1.0f},
    {Physics2D::kIntegratorRungeKutta, "Physics2D::ODESolverRungeKuttaN4", 4, 1.000002f},
};

class ODESolverTest : public ::testing::TestWithParam<Method> {
protected:
    // Without the reset, calls logged by an earlier test would add to the counts, and its rate
    // would carry over.
    void SetUp() override { g_recorder = Recorder(); }
};

}  // namespace

TEST_P(ODESolverTest, IsTheKindsMethodAndRegisteredUnderItsName) {
    auto solver = Make(GetParam().kind, &ConstantDerivative, Values({0.0f}));
    EXPECT_STREQ(solver->GetClassName(), GetParam().className);
    std::unique_ptr<Core::Object> byName(Core::CreateObjectByName(GetParam().className));
    ASSERT_NE(byName, nullptr);
    EXPECT_STREQ(byName->GetClassName(), GetParam().className);
    // A matching name alone would not prove that the registered class can be used through the
    // ODESolver interface.
    EXPECT_NE(dynamic_cast<ODESolver*>(byName.get()), nullptr);
}

TEST_P(ODESolverTest, ZeroStepLeavesStateAndTime) {
    g_recorder.constant = 3.0f;
    auto solver = Make(GetParam().kind, &ConstantDerivative, Values({1.0f, -2.0f, 0.5f}));
    solver->Step(0.0f);
    EXPECT_EQ(solver->GetState(), Values({1.0f, -2.0f, 0.5f}));
    EXPECT_EQ(solver->GetTime(), 0.0f);
}

TEST_P(ODESolverTest, ConstantDerivativeAddsStepTimesRateWithTheMethodsWeight) {
    g_recorder.constant = 4.0f;
    auto solver = Make(GetParam().kind, &ConstantDerivative, Values({1.0f, -2.0f, 0.0f}));
    solver->Step(0.5f);
    // Euler and Heun add 0.5 * 4 = 2, Runge-Kutta 2.000004. The 1e-6 tolerance is smaller than
    // that 4e-6 difference, so a weight of exactly 1 would fail for Runge-Kutta.
    const float increment = 0.5f * 4.0f * GetParam().weight;
    EXPECT_NEAR(solver->GetState()[0], 1.0f + increment, 1e-6f);
    EXPECT_NEAR(solver->GetState()[1], -2.0f + increment, 1e-6f);
    EXPECT_NEAR(solver->GetState()[2], increment, 1e-6f);
    EXPECT_EQ(solver->GetTime(), 0.5f);
}

TEST_P(ODESolverTest, EvaluatesAtTheMethodsTimesWithTheBody) {
    auto* body = reinterpret_cast<RigidBody*>(&g_recorder);   // never dereferenced by the solver
    auto solver = Make(GetParam().kind, &ConstantDerivative, Values({0.0f}), body);
    // Starting the measured step at time 1 shows that the solver passes absolute times, not
    // offsets within the step.
    solver->Step(1.0f);   // time 0 -> 1
    // Drops the first step's calls so that only the second step is compared.
    g_recorder.times.clear();
    g_recorder.bodies.clear();
    solver->Step(0.5f);   // from time 1
    std::vector<float> expected;
    switch (GetParam().evaluations) {
    case 1:
        expected = {1.0f};
        break;
    case 2:
        expected = {1.0f, 1.5f};
        break;
    default:
        // Start, midpoint twice, end: 1, 1 + 0.25, 1 + 0.25, 1 + 0.5. These values are exact in
        // binary, so the vectors can be compared with ==.
        expected = {1.0f, 1.25f, 1.25f, 1.5f};
        break;
    }
    EXPECT_EQ(g_recorder.times, expected);
    EXPECT_EQ(g_recorder.bodies, std::vector<RigidBody*>(expected.size(), body));
    EXPECT_EQ(solver->GetTime(), 1.5f);
}

TEST_P(ODESolverTest, EmptyStateStillEvaluatesAndAdvancesTime) {
    auto solver = Make(GetParam().kind, &ConstantDerivative, FloatVector());
    solver->Step(0.25f);
    EXPECT_EQ(g_recorder.times.size(), static_cast<std::size_t>(GetParam().evaluations));
    EXPECT_EQ(solver->GetTime(), 0.25f);
    EXPECT_TRUE(solver->GetState().empty());
}

TEST_P(ODESolverTest, DefaultConstructedSolverDoesNotStepUntilBound) {
    std::unique_ptr<Core::Object> object(Core::CreateObjectByName(GetParam().className));
    auto* solver = dynamic_cast<ODESolver*>(object.get());
    ASSERT_NE(solver, nullptr);
    // With no derivative function set, the step must leave even the time alone.
    solver->Step(1.0f);
    EXPECT_EQ(solver->GetTime(), 0.0f);
    solver->SetDerivativeFunction(&ConstantDerivative);
    // Binding the function is enough for time to advance, although no state or body was ever
    // given.
    solver->Step(1.0f);
    EXPECT_EQ(solver->GetTime(), 1.0f);
}

TEST_P(ODESolverTest, ContinuesAfterSaveAndLoadOnceRebound) {
    auto original = Make(GetParam().kind, &Growth, Values({1.0f, 2.0f, 3.0f}));
    original->Step(0.1f);
    original->Step(0.1f);

    Core::MemoryFile file;
    file.WriteObject(original.get());
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    Core::RefPtr<ODESolver> loaded(Core::ReadObjectAs<ODESolver>(reader));
    ASSERT_FALSE(reader.Fail());
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_STREQ(loaded->GetClassName(), GetParam().className);
    EXPECT_EQ(loaded->GetState(), original->GetState());
    EXPECT_EQ(loaded->GetDerivative(), original->GetDerivative());
    EXPECT_EQ(loaded->GetTime(), original->GetTime());

    // The function is not part of the record, so it has to be set again before the loaded solver
    // can step.
    loaded->SetDerivativeFunction(&Growth);
    original->Step(0.1f);
    loaded->Step(0.1f);
    // Exact equality is fair here: both solvers do the same arithmetic from the same values.
    EXPECT_EQ(loaded->GetState(), original->GetState());
    EXPECT_EQ(loaded->GetTime(), original->GetTime());
}

INSTANTIATE_TEST_SUITE_P(Methods, ODESolverTest, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<Method>& info) {
                             const std::string name = info.param.className;
                             // Skips the 9 characters of "ODESolver", so
                             // "Physics2D::ODESolverHeun" becomes "Heun". GoogleTest does not
                             // accept the colons in a test name suffix.
                             return name.substr(name.find("ODESolver") + 9);
                         });

TEST(ODESolver, OrderOfAccuracyShowsInOneStepOfExponentialGrowth) {
    const float exact = std::exp(0.1f);
    const float euler = [] {
        auto solver = Make(Physics2D::kIntegratorEuler, &Growth, Values({1.0f}));
        solver->Step(0.1f);
        return solver->GetState()[0];
    }();
    const float heun = [] {
        auto solver = Make(Physics2D::kIntegratorHeun, &Growth, Values({1.0f}));
        solver->Step(0.1f);
        return solver->GetState()[0];
    }();
    const float rungeKutta = [] {
        auto solver = Make(Physics2D::kIntegratorRungeKutta, &Growth, Values({1.0f}));
        solver->Step(0.1f);
        return solver->GetState()[0];
    }();
    // From y = 1 and h = 0.1, Euler gives 1 + h = 1.1 and Heun 1 + h + h * h / 2 = 1.105, against
    // an exact value of about 1.10517.
    EXPECT_FLOAT_EQ(euler, 1.1f);
    EXPECT_FLOAT_EQ(heun, 1.105f);
    // Heun's error is about 1.7e-4, so this fails if a higher-order method answers in its place.
    EXPECT_GT(std::fabs(heun - exact), 1e-4f);
    // Fourth order: only the 1.000002 weight and rounding remain.
    EXPECT_NEAR(rungeKutta, exact, 5e-6f);
}

TEST(ODESolver, UnknownKindsIntegrateWithEuler) {
    for (const std::int32_t kind : {-1, 3, 100}) {
        auto solver = Make(kind, &Growth, Values({1.0f}));
        EXPECT_STREQ(solver->GetClassName(), "Physics2D::ODESolverEuler") << kind;
    }
}

namespace {

// A Heun record with the given element counts for state, derivative and predictor.
std::vector<std::uint8_t> HeunRecord(std::uint32_t stateCount, std::uint32_t derivativeCount,
                                     std::uint32_t predictorCount) {
    // The write order is the record's layout: counted state, counted derivative, time, counted
    // predictor. Counts of 3, 3, 3 give 16 + 16 + 4 + 16 = 52 bytes.
    Core::MemoryFile file;
    for (const std::uint32_t count : {stateCount, derivativeCount}) {
        file.WriteU32(count);
        for (std::uint32_t i = 0; i < count; ++i) file.WriteF32(1.0f);
    }
    // Differs from the 1.0 used for every element, so a time read from the wrong position would
    // show.
    file.WriteF32(2.0f);
    file.WriteU32(predictorCount);
    for (std::uint32_t i = 0; i < predictorCount; ++i) file.WriteF32(1.0f);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

}  // namespace

TEST(ODESolver, LoadRefusesRecordsThatWouldStepOutOfBounds) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<std::uint8_t> good = HeunRecord(3, 3, 3);
    // Each record breaks one rule. The one beyond the limit has matching counts and all its
    // floats, so only the limit can refuse it; the truncated one lacks just the last byte, so it
    // fails at the very end of loading.
    const Case cases[] = {
        {"shorter derivative", HeunRecord(3, 2, 3)},
        {"longer scratch", HeunRecord(3, 3, 4)},
        {"count beyond the limit", HeunRecord(ODESolver::kMaxStateLength + 1, ODESolver::kMaxStateLength + 1,
                                              ODESolver::kMaxStateLength + 1)},
        {"count beyond the file", {0xFF, 0xFF, 0xFF, 0x0F}},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& c : cases) {
        Physics2D::ODESolverHeun solver(&Growth, Values({7.0f}), nullptr);
        Core::MemoryFile file(c.bytes.data(), c.bytes.size());
        solver.Load(file);
        EXPECT_TRUE(file.Fail()) << c.what;
        EXPECT_EQ(solver.GetState(), Values({7.0f})) << c.what;
        // Stepping also exercises the derivative and predictor, whose sizes GetState would not
        // reveal if a refused load had replaced them.
        solver.Step(1.0f);   // still consistent: Heun on y' = y gives 7 (1 + 1 + 1/2)
        EXPECT_EQ(solver.GetState(), Values({17.5f})) << c.what;
    }

    // A sound record may change the length: this solver goes from one element to three.
    Physics2D::ODESolverHeun solver(&Growth, Values({7.0f}), nullptr);
    Core::MemoryFile file(good.data(), good.size());
    solver.Load(file);
    EXPECT_FALSE(file.Fail());
    EXPECT_EQ(solver.GetState(), Values({1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(solver.GetTime(), 2.0f);
}

TEST(ODESolver, RecordIsCountedFloatVectorsThenTime) {
    Physics2D::ODESolverRungeKuttaN4 solver(&Growth, Values({1.5f}), nullptr);
    Core::MemoryFile file;
    solver.Save(file);
    // state, derivative, time, k1..k4: six vectors of one float and the time.
    EXPECT_EQ(file.GetSize(), 6u * (4u + 4u) + 4u);
    // Reading back the initial 1.5 right after a count of 1 shows that the state comes first in
    // the record.
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    std::uint32_t count = 0;
    float value = 0.0f;
    reader.ReadU32(count);
    reader.ReadF32(value);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(value, 1.5f);
}

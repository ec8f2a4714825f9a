/*
 * Advances a vector of floats through time by three methods and stores the solvers as records.
 * Each step evaluates the bound function, builds the new state in the derivative vector, and ends
 * in the shared finish, which copies it to the state and advances the time. The state therefore
 * stays unchanged while slopes are being evaluated. The vectors of one solver have equal lengths,
 * set by the initial values or checked on loading, because the loops run to the derivative's
 * length. Function and body are not part of a record.
 */
#include "physics/Physics_ODESolver.h"

#include "core/Core_File.h"

namespace Physics2D {

namespace {

void WriteFloatVector(Core::File& file, const FloatVector& values) {
    file.WriteU32(static_cast<std::uint32_t>(values.size()));
    for (const float value : values) file.WriteF32(value);
}

bool ReadFloatVector(Core::File& file, FloatVector& values) {
    std::uint32_t count = 0;
    if (!file.ReadU32(count)) return false;
    // Checked before anything is allocated. Dividing the remaining bytes avoids an overflowing
    // product: with 10 bytes left, 10 / 4 allows 2 floats, so a count of 3 fails the file.
    if (count > ODESolver::kMaxStateLength || count > file.Remaining() / sizeof(float)) {
        file.SetFailed();
        return false;
    }
    // A failure further on leaves this vector partly filled, so callers pass a temporary.
    values.assign(count, 0.0f);
    for (float& value : values) {
        if (!file.ReadF32(value)) return false;
    }
    return true;
}

}  // namespace

// Each name is repeated in that class's GetClassName, so a rename has to change both.
TAV_REGISTER_CLASS(ODESolverEuler, "Physics2D::ODESolverEuler", &CreateODESolverEuler)
TAV_REGISTER_CLASS(ODESolverHeun, "Physics2D::ODESolverHeun", &CreateODESolverHeun)
TAV_REGISTER_CLASS(ODESolverRungeKuttaN4, "Physics2D::ODESolverRungeKuttaN4", &CreateODESolverRungeKuttaN4)

ODESolver::ODESolver(DerivativeFunction function, const FloatVector& initial, RigidBody* body)
    : function_(function), state_(initial), derivative_(initial), body_(body) {}

// Expects the new state, not a slope, in derivative_; afterwards GetDerivative returns the same
// values as GetState.
void ODESolver::Finish(float dt) {
    // Same lengths, so the copy reuses the state's storage.
    state_ = derivative_;
    time_ += dt;
}

void ODESolver::Save(Core::File& file) {
    WriteFloatVector(file, state_);
    WriteFloatVector(file, derivative_);
    file.WriteF32(time_);
    for (std::size_t i = 0; i < ScratchCount(); ++i) WriteFloatVector(file, Scratch(i));
}

void ODESolver::Load(Core::File& file) {
    // Every vector of a step is indexed by the derivative's length, so all must agree before any
    // of them replaces the solver's own.
    FloatVector state;
    FloatVector derivative;
    // Room for the largest ScratchCount, the four of Runge-Kutta; a method with more needs a
    // larger array.
    FloatVector scratch[4];
    float time = 0.0f;
    if (!ReadFloatVector(file, state) || !ReadFloatVector(file, derivative) || !file.ReadF32(time)) return;
    const std::size_t scratchCount = ScratchCount();
    for (std::size_t i = 0; i < scratchCount; ++i) {
        if (!ReadFloatVector(file, scratch[i])) return;
    }
    bool equal = derivative.size() == state.size();
    for (std::size_t i = 0; i < scratchCount; ++i) equal = equal && scratch[i].size() == state.size();
    if (!equal) {
        file.SetFailed();
        return;
    }
    // Nothing can fail from here on. The function and body stay as they were, so a solver made by
    // the registry still needs its function set before it steps.
    state_.swap(state);
    derivative_.swap(derivative);
    time_ = time;
    for (std::size_t i = 0; i < scratchCount; ++i) Scratch(i).swap(scratch[i]);
}

// ---------------------------------------------------------------------------------------------
// Euler

ODESolverEuler::ODESolverEuler(DerivativeFunction function, const FloatVector& initial, RigidBody* body)
    : ODESolver(function, initial, body) {}

const char* ODESolverEuler::GetClassName() const { return "Physics2D::ODESolverEuler"; }

void ODESolverEuler::Step(float dt) {
    if (!CanStep()) return;
    Evaluate(time_, state_, derivative_);
    // With state 2, slope 3 and dt 0.5 the entry becomes 0.5 * 3 + 2 = 3.5.
    for (std::size_t i = 0; i < derivative_.size(); ++i) derivative_[i] = dt * derivative_[i] + state_[i];
    Finish(dt);
}

// ---------------------------------------------------------------------------------------------
// Heun

ODESolverHeun::ODESolverHeun(DerivativeFunction function, const FloatVector& initial, RigidBody* body)
    : ODESolver(function, initial, body), predictor_(initial) {}

const char* ODESolverHeun::GetClassName() const { return "Physics2D::ODESolverHeun"; }

void ODESolverHeun::Step(float dt) {
    if (!CanStep()) return;
    Evaluate(time_, state_, derivative_);
    for (std::size_t i = 0; i < derivative_.size(); ++i) predictor_[i] = dt * derivative_[i] + state_[i];
    // Replaces the predicted state with the slope there; derivative_ still holds the slope at the
    // start.
    Evaluate(time_ + dt, predictor_, predictor_);
    // Averages both slopes. For a derivative equal to the state, from 1 with dt 0.5: slopes 1 and
    // 1.5 give 0.25 * 2.5 + 1 = 1.625.
    for (std::size_t i = 0; i < derivative_.size(); ++i)
        derivative_[i] = dt * 0.5f * (predictor_[i] + derivative_[i]) + state_[i];
    Finish(dt);
}

// ---------------------------------------------------------------------------------------------
// Runge-Kutta

ODESolverRungeKuttaN4::ODESolverRungeKuttaN4(DerivativeFunction function, const FloatVector& initial, RigidBody* body)
    : ODESolver(function, initial, body), k_{initial, initial, initial, initial} {}

const char* ODESolverRungeKuttaN4::GetClassName() const { return "Physics2D::ODESolverRungeKuttaN4"; }

void ODESolverRungeKuttaN4::Step(float dt) {
    if (!CanStep()) return;
    // The weight is this single-precision constant, not one sixth: the four weights sum to
    // 1.000002, and stored states depend on it.
    constexpr float kSixth = 0.166667f;
    const float h = dt * 0.5f;
    FloatVector& k1 = k_[0];
    FloatVector& k2 = k_[1];
    FloatVector& k3 = k_[2];
    FloatVector& k4 = k_[3];
    const std::size_t count = derivative_.size();

    Evaluate(time_, state_, k1);
    // k2, k3 and k4 each hold a trial state first, which the evaluation then overwrites with its
    // slope; every trial starts from the unchanged state_.
    for (std::size_t i = 0; i < count; ++i) k2[i] = h * k1[i] + state_[i];
    Evaluate(time_ + h, k2, k2);
    for (std::size_t i = 0; i < count; ++i) k3[i] = h * k2[i] + state_[i];
    Evaluate(time_ + h, k3, k3);
    for (std::size_t i = 0; i < count; ++i) k4[i] = dt * k3[i] + state_[i];
    Evaluate(time_ + dt, k4, k4);
    // For a derivative equal to the state, from 1 with dt 1: slopes 1, 1.5, 1.75 and 2.75 make a
    // weighted sum of 10.25, and the result is about 2.70834.
    for (std::size_t i = 0; i < count; ++i)
        derivative_[i] = dt * kSixth * (2.0f * k2[i] + k1[i] + 2.0f * k3[i] + k4[i]) + state_[i];
    Finish(dt);
}

// ---------------------------------------------------------------------------------------------

Core::Object* CreateODESolverEuler() { return TAV_NEW ODESolverEuler(); }
Core::Object* CreateODESolverHeun() { return TAV_NEW ODESolverHeun(); }
Core::Object* CreateODESolverRungeKuttaN4() { return TAV_NEW ODESolverRungeKuttaN4(); }

// The caller takes over the new object. A null function is accepted, but the solver then stands
// still until one is set.
ODESolver* CreateODESolver(std::int32_t kind, DerivativeFunction function, const FloatVector& initial, RigidBody* body) {
    switch (kind) {
    case kIntegratorHeun:
        return TAV_NEW ODESolverHeun(function, initial, body);
    case kIntegratorRungeKutta:
        return TAV_NEW ODESolverRungeKuttaN4(function, initial, body);
    default:
        return TAV_NEW ODESolverEuler(function, initial, body);
    }
}

}  // namespace Physics2D

#pragma once
// Integrators of a short vector of floats, given a function for its time derivative: explicit
// Euler, Heun's predictor-corrector and fourth-order Runge-Kutta. A rigid body owns two of one
// method, one for its velocity and one for its pose; the integrators know nothing of physics and
// hand the body pointer back to the derivative function on every evaluation.
#include <cstdint>
#include <vector>

#include "core/Core_Memory.h"
#include "core/Core_Object.h"

namespace Physics2D {

class RigidBody;

using FloatVector = std::vector<float, Core::PoolAllocator<float>>;

// Writes the derivative of `input` at `time` into `output`. Heun's second and every later
// Runge-Kutta evaluation pass the same vector as input and output, so a function that reads its
// input reads all of it before it writes.
using DerivativeFunction = void (*)(float time, const FloatVector& input, FloatVector& output, RigidBody* body);

class ODESolver : public Core::Object {
public:
    // Longest state a record may hold; a rigid body writes three values.
    static constexpr std::uint32_t kMaxStateLength = 64;

    ODESolver() = default;
    ODESolver(DerivativeFunction function, const FloatVector& initial, RigidBody* body);

    // One step of length dt. A solver that has no function bound yet does nothing.
    virtual void Step(float dt) = 0;

    // The integrated values; the body's setters write straight into them.
    FloatVector& GetState() { return state_; }
    const FloatVector& GetState() const { return state_; }
    const FloatVector& GetDerivative() const { return derivative_; }
    float GetTime() const { return time_; }

    void SetBody(RigidBody* body) { body_ = body; }
    RigidBody* GetBody() const { return body_; }
    void SetDerivativeFunction(DerivativeFunction function) { function_ = function; }
    DerivativeFunction GetDerivativeFunction() const { return function_; }

    // state, derivative, time, then the method's scratch vectors; each vector as an int32 count and
    // that many floats. A record with a count beyond kMaxStateLength or vectors of unequal length
    // fails the file and leaves the solver as it was.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

protected:
    // Scratch vectors of the method, after state and derivative in the record.
    virtual std::size_t ScratchCount() const = 0;
    virtual FloatVector& Scratch(std::size_t index) = 0;

    bool CanStep() const { return function_ != nullptr; }
    void Evaluate(float time, const FloatVector& input, FloatVector& output) { function_(time, input, output, body_); }
    // state := derivative, time += dt: the end of every method's step.
    void Finish(float dt);

    DerivativeFunction function_ = nullptr;
    FloatVector state_;
    FloatVector derivative_;
    float time_ = 0.0f;
    RigidBody* body_ = nullptr;
};

class ODESolverEuler : public ODESolver {
public:
    ODESolverEuler() = default;
    ODESolverEuler(DerivativeFunction function, const FloatVector& initial, RigidBody* body);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(ODESolverEuler); }

    void Step(float dt) override;

protected:
    std::size_t ScratchCount() const override { return 0; }
    FloatVector& Scratch(std::size_t) override { return derivative_; }
};

class ODESolverHeun : public ODESolver {
public:
    ODESolverHeun() = default;
    ODESolverHeun(DerivativeFunction function, const FloatVector& initial, RigidBody* body);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(ODESolverHeun); }

    void Step(float dt) override;

protected:
    std::size_t ScratchCount() const override { return 1; }
    FloatVector& Scratch(std::size_t) override { return predictor_; }

private:
    FloatVector predictor_;
};

class ODESolverRungeKuttaN4 : public ODESolver {
public:
    ODESolverRungeKuttaN4() = default;
    ODESolverRungeKuttaN4(DerivativeFunction function, const FloatVector& initial, RigidBody* body);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(ODESolverRungeKuttaN4); }

    void Step(float dt) override;

protected:
    std::size_t ScratchCount() const override { return 4; }
    FloatVector& Scratch(std::size_t index) override { return k_[index]; }

private:
    FloatVector k_[4];
};

// Integrator kinds of a rigid body; any other value selects Euler.
enum IntegratorKind : std::int32_t { kIntegratorEuler = 0, kIntegratorHeun = 1, kIntegratorRungeKutta = 2 };

// Create functions of the class registry: solvers without function, body or values, for Load.
Core::Object* CreateODESolverEuler();
Core::Object* CreateODESolverHeun();
Core::Object* CreateODESolverRungeKuttaN4();

// A new solver of the kind's method.
ODESolver* CreateODESolver(std::int32_t kind, DerivativeFunction function, const FloatVector& initial, RigidBody* body);

}  // namespace Physics2D

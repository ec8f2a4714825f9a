#pragma once
// One body moving in the plane: the world position of its centre of mass, an orientation, linear
// and angular velocity, mass properties, its forces, two integrators of one method, the matrices
// derived from the pose, and two write-back callbacks through which its owner receives every new
// pose. Inside the body angles are radians; the operations that say so take or give degrees.
#include <cstdint>

#include "core/Core_Object.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_ODESolver.h"

struct lua_State;

namespace Physics2D {

class Force;
class RigidBody;

// A write-back callback: the body and the user data it was given.
using BodyCallback = void (*)(RigidBody* body, void* userData);

class RigidBody : public Core::Object {
public:
    // Initial bound of the angular speed, 2 pi in single precision (times the engine scale).
    static constexpr float kInitialAngularVelocityLimit = 6.2831855f;

    // For the object stream: no integrators until Load.
    RigidBody();
    // At rest at the origin, with two integrators of the kind's method (1 Heun, 2 Runge-Kutta,
    // anything else Euler). The creator then sets the pose.
    RigidBody(const MassProperties& massProperties, std::int32_t integratorKind, BodyCallback positionCallback,
              BodyCallback orientationCallback, void* userData);
    // A copy for a cloned game object: the other body's mass, motion, pose, kind, callbacks and
    // forces (in slot order, renumbered from 0), new integrators from its velocity and pose, and
    // `userData`. Each cloned force acts at the body-space point where it acted on the other body.
    RigidBody(const RigidBody& other, void* userData);
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;
    ~RigidBody() override;

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(RigidBody); }

    // One step: velocity from the forces and the constraint acceleration, speeds at or below the
    // engine epsilon zeroed in the body's fields, the angular speed clamped, then the pose from the
    // new velocity; ends with UpdateTransform(false). A body without integrators does nothing.
    virtual void Integrate(float dt);
    // Sums the forces for this step (dropping those whose time has run out) into `force` and
    // `torque`, times the engine scale.
    void AccumulateForces(float dt);
    // Recomputes the matrices and the world centre of mass, then calls at most one callback: after
    // integration (false) the position callback when set, else the orientation callback; after a
    // position correction (true) only the orientation callback.
    void UpdateTransform(bool correction);

    // Pose and motion setters. They write the integrators' states too, and call no callback.
    void SetPositionValue(const Math::Vector2D& position);
    void SetOrientationValue(float degrees);
    void SetVelocityValue(const Math::Vector2D& velocity);
    void SetAngularVelocityValue(float degreesPerSecond);
    // Copies all five values as they stand (inverses are not recomputed).
    void SetMassPropertiesValue(const MassProperties& massProperties);

    // A negative time to live becomes 0 (unlimited); answers the slot index.
    std::uint32_t AddForceValue(const Core::RefPtr<Force>& force);
    bool RemoveForceValue(std::uint32_t index);
    bool RemoveAllForcesValue();

    const MassProperties& GetMassPropertiesRef() const { return massProperties_; }
    std::int32_t GetIntegratorKind() const { return integratorKind_; }
    Forces& GetForces() { return forces_; }
    const Forces& GetForces() const { return forces_; }
    // The way its gravity forces pull it, of unit length; zero without any.
    Math::Vector2D GetGravityDirection() const;
    const Math::Vector2D& GetForce() const { return force_; }
    float GetTorque() const { return torque_; }
    // The position phase accumulates no forces.
    void ClearForceAndTorque() {
        force_.Clear();
        torque_ = 0.0f;
    }
    const Math::Vector2D& GetVelocityRef() const { return velocity_; }
    float GetAngularVelocityRadians() const { return angularVelocity_; }
    float GetAngularVelocityDegrees() const;
    // The position correction moves the pose fields directly, without the integrators.
    Math::Vector2D& GetPositionRef() { return position_; }
    const Math::Vector2D& GetPositionRef() const { return position_; }
    float& GetOrientationRef() { return orientation_; }
    float GetOrientationRadians() const { return orientation_; }
    float GetOrientationDegrees() const;
    const Math::Matrix3x3& GetRotationMatrixRef() const { return rotationMatrix_; }
    const Math::Matrix3x3& GetMatrixRef() const { return matrix_; }
    const Math::Matrix3x3& GetInverseMatrixRef() const { return inverseMatrix_; }
    // World centre of mass.
    const Math::Vector2D& GetCenterOfMassRef() const { return centerOfMass_; }

    // The constraint solver's output for this body while the engine runs a step (three floats:
    // x, y, angular); null otherwise.
    void SetConstraintAcceleration(float* acceleration) { constraintAcceleration_ = acceleration; }
    float* GetConstraintAcceleration() const { return constraintAcceleration_; }

    ODESolver* GetVelocityIntegrator() const { return velocityIntegrator_.Get(); }
    ODESolver* GetPoseIntegrator() const { return poseIntegrator_.Get(); }

    void SetPositionCallback(BodyCallback callback) { positionCallback_ = callback; }
    BodyCallback GetPositionCallback() const { return positionCallback_; }
    void SetOrientationCallback(BodyCallback callback) { orientationCallback_ = callback; }
    BodyCallback GetOrientationCallback() const { return orientationCallback_; }
    void SetUserData(void* userData) { userData_ = userData; }
    void* GetUserData() const { return userData_; }

    // Bound of the angular speed shared by every body; loading a body record sets it.
    static float GetAngularVelocityLimit();
    static void SetAngularVelocityLimit(float limit);

    // The two derivative functions of the integrators. Both read only the body, never the input.
    static void VelocityDerivative(float time, const FloatVector& input, FloatVector& output, RigidBody* body);
    static void PoseDerivative(float time, const FloatVector& input, FloatVector& output, RigidBody* body);

    // Mass properties, forces, force and torque, velocity, angular velocity, position, orientation,
    // the three matrices, world centre of mass, the shared angular-speed bound, integrator kind,
    // then both integrators through the object stream. Callbacks, user data and the constraint
    // acceleration are not saved. Load fails the file for integrators that are missing, not
    // solvers, bound to another body already, or not of three values.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Script methods (their table is not registered with the script interface).
    int SetMassProperties(lua_State* L);
    // Pushes a copy of the mass properties that the body keeps (not the body's own values).
    int GetMassProperties(lua_State* L);
    int SetVelocity(lua_State* L);
    int GetVelocity(lua_State* L);
    int SetAngularVelocity(lua_State* L);
    int GetAngularVelocity(lua_State* L);
    int SetPosition(lua_State* L);
    int GetPosition(lua_State* L);
    int SetOrientation(lua_State* L);
    int GetOrientation(lua_State* L);
    int GetMatrix(lua_State* L);
    int GetRotationMatrix(lua_State* L);
    int GetInverseMatrix(lua_State* L);
    int GetCenterOfMass(lua_State* L);
    int SetData(lua_State* L);
    int GetData(lua_State* L);
    int AddForce(lua_State* L);
    int RemoveForce(lua_State* L);
    int RemoveAllForces(lua_State* L);

private:
    // Matrices and world centre of mass from the pose, no callback.
    void ComputeTransform();
    void CreateIntegrators();
    bool HasIntegrators() const;
    void DetachIntegrators();

    Core::RefPtr<ODESolver> velocityIntegrator_;
    Core::RefPtr<ODESolver> poseIntegrator_;
    MassProperties massProperties_;
    std::int32_t integratorKind_ = kIntegratorEuler;
    Forces forces_;
    Math::Vector2D force_;
    float torque_ = 0.0f;
    float* constraintAcceleration_ = nullptr;
    Math::Vector2D velocity_;
    float angularVelocity_ = 0.0f;
    Math::Vector2D position_;
    float orientation_ = 0.0f;
    Math::Matrix3x3 rotationMatrix_;
    Math::Matrix3x3 matrix_;
    Math::Matrix3x3 inverseMatrix_;
    Math::Vector2D centerOfMass_;
    BodyCallback positionCallback_ = nullptr;
    BodyCallback orientationCallback_ = nullptr;
    void* userData_ = nullptr;
};

Core::Object* CreateRigidBody();

// The body held by a script value of "RigidBody", or null.
RigidBody* ToScriptBody(lua_State* L, int index);

}  // namespace Physics2D

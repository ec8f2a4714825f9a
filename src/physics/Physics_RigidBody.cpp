/*
 * Keeps one rigid body's pose, velocity and matrices and moves them forward in time with two ODE
 * solvers, one for velocity and one for pose. In a step, AccumulateForces must come first: it
 * fills the force and torque sums that the velocity solver's derivative reads in Integrate.
 * Integrate copies the new velocity into the fields, from which the pose solver then works, and
 * rebuilds the matrices. Velocity and pose thus live twice, in the fields and in the solvers'
 * states, and whatever changes one has to change the other. Angles are radians inside; the setters
 * and the script methods take degrees.
 */
#include "physics/Physics_RigidBody.h"

#include <cmath>
#include <lua.hpp>

#include "core/Core_File.h"
#include "math/Math_Common.h"
#include "physics/Physics_ScriptBindings.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_Force.h"
#include "script/Lua_Converters.h"
#include "script/Lua_ScriptEngine.h"

namespace Physics2D {

namespace {

// Both solver states have this shape: x, y, then the angular value.
constexpr std::size_t kStateLength = 3;

// One limit shared by all bodies. Integrate multiplies it by the world scale and compares it with
// radians per second.
float g_angularVelocityLimit = RigidBody::kInitialAngularVelocityLimit;

FloatVector MakeState(float a, float b, float c) {
    FloatVector state(kStateLength);
    state[0] = a;
    state[1] = b;
    state[2] = c;
    return state;
}

// The bound is inclusive, and NaN passes through unchanged because its comparison is false.
float ZeroIfNegligible(float value, float epsilon) { return std::fabs(value) <= epsilon ? 0.0f : value; }

}  // namespace

// Weights each gravity force's direction by its magnitude and normalizes the sum: equal pulls
// along +x and +y give about (0.707, 0.707). With no gravity force, or with pulls that cancel
// exactly, the answer is (0, 0). Empty slots need no test, since dynamic_cast of null gives null.
Math::Vector2D RigidBody::GetGravityDirection() const {
    Math::Vector2D pull;
    for (std::uint32_t i = 0; i < forces_.GetSlotCount(); ++i)
        if (const auto* gravity = dynamic_cast<const GravityForce*>(forces_.GetForce(i)))
            pull = pull + gravity->GetDirection() * gravity->GetMagnitude();
    if (pull.x != 0.0f || pull.y != 0.0f) pull.Normalize();
    return pull;
}

TAV_REGISTER_CLASS(RigidBody, "Physics2D::RigidBody", &CreateRigidBody)

RigidBody::RigidBody() { forces_.SetBody(this); }

// The solvers start from the fields' initial pose and velocity. The matrices are not built here;
// that waits for the first ComputeTransform.
RigidBody::RigidBody(const MassProperties& massProperties, std::int32_t integratorKind, BodyCallback positionCallback,
                     BodyCallback orientationCallback, void* userData)
    : massProperties_(massProperties), integratorKind_(integratorKind), positionCallback_(positionCallback),
      orientationCallback_(orientationCallback), userData_(userData) {
    forces_.SetBody(this);
    CreateIntegrators();
}

// Copies the motion state but not the accumulated force and torque, nor the constraint
// acceleration. The clone keeps the original's callbacks, which will receive the new userData.
RigidBody::RigidBody(const RigidBody& other, void* userData)
    : Core::Object(other), massProperties_(other.massProperties_), integratorKind_(other.integratorKind_),
      velocity_(other.velocity_), angularVelocity_(other.angularVelocity_), position_(other.position_),
      orientation_(other.orientation_), positionCallback_(other.positionCallback_),
      orientationCallback_(other.orientationCallback_), userData_(userData) {
    forces_.SetBody(this);
    // The clone needs solvers of its own, because a solver steps the one body it is bound to. They
    // start from the copied fields, so a speed that Integrate zeroed as negligible starts at zero
    // here.
    CreateIntegrators();
    // The pose's matrices come first, so that each clone is bound where its original acts rather
    // than at its world point taken as a body-space one.
    ComputeTransform();
    const Forces& source = other.forces_;
    for (std::uint32_t index = 0; index < source.GetSlotCount(); ++index) {
        const Force* original = source.GetForce(index);
        if (!original) continue;
        Core::RefPtr<Force> clone(original->Clone());
        // Same rule as AddForceValue, which this path does not go through.
        if (clone->GetTimeToLive() < 0.0f) clone->SetTimeToLiveValue(0.0f);
        const std::uint32_t slot = forces_.AddForce(clone);
        // Overwrites the point that AddForce left in the clone, so both forces act on the same
        // spot of their bodies. A force that was not bound to the original keeps what AddForce
        // gave it.
        if (original->GetBody() == &other) forces_.GetForce(slot)->localPosition_ = original->GetLocalPosition();
    }
}

RigidBody::~RigidBody() { DetachIntegrators(); }

const char* RigidBody::GetClassName() const { return "Physics2D::RigidBody"; }

// Seeds both solvers from the current fields. They keep a raw pointer to this body, so it must
// detach them before it goes away.
void RigidBody::CreateIntegrators() {
    velocityIntegrator_ = CreateODESolver(integratorKind_, &VelocityDerivative,
                                          MakeState(velocity_.x, velocity_.y, angularVelocity_), this);
    poseIntegrator_ = CreateODESolver(integratorKind_, &PoseDerivative,
                                      MakeState(position_.x, position_.y, orientation_), this);
}

// False for a default-constructed body until Load succeeds, and after a Load that refused the
// solvers. The length test is what lets callers index state[0] to state[2] without checking.
bool RigidBody::HasIntegrators() const {
    return velocityIntegrator_ && poseIntegrator_ && velocityIntegrator_->GetBody() == this &&
           poseIntegrator_->GetBody() == this && velocityIntegrator_->GetState().size() == kStateLength &&
           poseIntegrator_->GetState().size() == kStateLength;
}

// Clears the back pointer and the derivative before letting go, so a solver still held elsewhere
// cannot call into a destroyed body.
void RigidBody::DetachIntegrators() {
    for (ODESolver* solver : {velocityIntegrator_.Get(), poseIntegrator_.Get()}) {
        // A solver refused by Load may belong to another body, whose binding must stay intact.
        if (solver && solver->GetBody() == this) {
            solver->SetBody(nullptr);
            solver->SetDerivativeFunction(nullptr);
        }
    }
    velocityIntegrator_.Release();
    poseIntegrator_.Release();
}

float RigidBody::GetAngularVelocityLimit() { return g_angularVelocityLimit; }
void RigidBody::SetAngularVelocityLimit(float limit) { g_angularVelocityLimit = limit; }

float RigidBody::GetAngularVelocityDegrees() const { return angularVelocity_ * Math::kRadiansToDegrees; }
float RigidBody::GetOrientationDegrees() const { return orientation_ * Math::kRadiansToDegrees; }

// ---------------------------------------------------------------------------------------------
// Integration

void RigidBody::VelocityDerivative(float, const FloatVector&, FloatVector& output, RigidBody* body) {
    // Ignores the time and the state it is given: acceleration depends only on the body's sums, so
    // it is the same at every stage of a step. With inverse mass 0.5 and force 10, the
    // acceleration is 5, and a step of 0.1 adds 0.5 to the speed.
    if (output.size() < kStateLength || !body) return;
    const MassProperties& mass = body->massProperties_;
    output[0] = mass.GetInverseMass() * body->force_.x;
    output[1] = mass.GetInverseMass() * body->force_.y;
    output[2] = mass.GetInverseInertia() * body->torque_;
    // Optional array of three values, x, y and angular. They are already accelerations, so they
    // are added without the inverse mass.
    if (const float* acceleration = body->constraintAcceleration_) {
        output[0] += acceleration[0];
        output[1] += acceleration[1];
        output[2] += acceleration[2];
    }
}

void RigidBody::PoseDerivative(float, const FloatVector&, FloatVector& output, RigidBody* body) {
    // Reads the body's fields rather than the velocity solver's state, so the pose moves with the
    // zeroed and clamped speeds.
    if (output.size() < kStateLength || !body) return;
    output[0] = body->velocity_.x;
    output[1] = body->velocity_.y;
    output[2] = body->angularVelocity_;
}

// Velocity goes first and the pose uses the result: from rest, with acceleration 10 and a step of
// 0.1, the speed becomes 1 and the body moves 0.1 in this same step. Does nothing without a usable
// pair of solvers.
void RigidBody::Integrate(float dt) {
    if (!HasIntegrators()) return;
    velocityIntegrator_->Step(dt);
    FloatVector& velocityState = velocityIntegrator_->GetState();
    // Only the body's fields lose negligible speeds; the integrator keeps them and goes on from them.
    const float epsilon = EngineValues::epsilon;
    // Because the solver keeps the tiny value, small accelerations can add up over several steps
    // until they pass epsilon and the body starts to move.
    velocity_.x = ZeroIfNegligible(velocityState[0], epsilon);
    velocity_.y = ZeroIfNegligible(velocityState[1], epsilon);
    angularVelocity_ = ZeroIfNegligible(velocityState[2], epsilon);

    // The clamped value is formed through degrees, as the orientation setters do.
    const float limit = g_angularVelocityLimit * EngineValues::scale;
    // With limit 10 and scale 2, a spin of -25 becomes -20, give or take rounding.
    if (angularVelocity_ < -limit) {
        angularVelocity_ = -limit * Math::kRadiansToDegrees * Math::kDegreesToRadians;
        // Unlike the zeroing above, the clamp is written back to the solver; otherwise the next
        // step would go on from the excess speed.
        velocityState[2] = angularVelocity_;
    } else if (angularVelocity_ > limit) {
        angularVelocity_ = limit * Math::kRadiansToDegrees * Math::kDegreesToRadians;
        velocityState[2] = angularVelocity_;
    }

    // Must follow the field updates above, since PoseDerivative reads them.
    poseIntegrator_->Step(dt);
    const FloatVector& poseState = poseIntegrator_->GetState();
    position_.x = poseState[0];
    position_.y = poseState[1];
    orientation_ = poseState[2];
    UpdateTransform(false);
}

// Replaces the sums of the previous call, so nothing written to force_ or torque_ beforehand
// survives. The world scale is applied once to the totals.
void RigidBody::AccumulateForces(float dt) {
    force_.Clear();
    torque_ = 0.0f;
    forces_.Evaluate(dt, force_, torque_);
    force_.x *= EngineValues::scale;
    force_.y *= EngineValues::scale;
    torque_ *= EngineValues::scale;
}

// Calls no callback, so setters can use it freely. Example: with centre of mass (1, 0), position
// (5, 5) and a half turn, body point (2, 0) is (1, 0) from the centre, turns to (-1, 0) and lands
// at (4, 5).
void RigidBody::ComputeTransform() {
    Math::RotationMatrix3x3(rotationMatrix_, orientation_ * Math::kRadiansToDegrees);
    // T(p - c) T(c) R T(-c), multiplied left to right: body point q lands at p + R (q - c), so the
    // centre of mass lands on the position.
    const Math::Vector2D& c = massProperties_.GetCenterOfMass();
    Math::Matrix3x3 toPosition, toCenter, fromCenter;
    Math::TranslationMatrix3x3FromVector(toPosition, position_ - c);
    Math::TranslationMatrix3x3FromVector(toCenter, c);
    Math::TranslationMatrix3x3FromVector(fromCenter, -c);
    matrix_ = toPosition * toCenter * rotationMatrix_ * fromCenter;
    // Takes world points back to body space; it has to be rebuilt together with matrix_.
    Math::Matrix3x3::Inverse(matrix_, inverseMatrix_);
    Math::Matrix3x3::TransformPoint(centerOfMass_, matrix_, c);
}

// Runs at most one callback, after the matrices are fresh. The orientation callback serves
// corrections, and also ordinary moves when no position callback is set.
void RigidBody::UpdateTransform(bool correction) {
    ComputeTransform();
    if (!correction && positionCallback_) {
        positionCallback_(this, userData_);
    } else if (orientationCallback_) {
        orientationCallback_(this, userData_);
    }
}

// ---------------------------------------------------------------------------------------------
// Setters

void RigidBody::SetPositionValue(const Math::Vector2D& position) {
    position_ = position;
    // Without this the next Integrate would resume from the solver's old position and undo the
    // move.
    if (HasIntegrators()) {
        FloatVector& state = poseIntegrator_->GetState();
        state[0] = position.x;
        state[1] = position.y;
    }
    ComputeTransform();
}

void RigidBody::SetOrientationValue(float degrees) {
    orientation_ = degrees * Math::kDegreesToRadians;
    // Only the third entry changes; the solver's position stays as it was.
    if (HasIntegrators()) poseIntegrator_->GetState()[2] = orientation_;
    ComputeTransform();
}

// The matrices do not depend on velocity, so none are rebuilt.
void RigidBody::SetVelocityValue(const Math::Vector2D& velocity) {
    velocity_ = velocity;
    if (HasIntegrators()) {
        FloatVector& state = velocityIntegrator_->GetState();
        state[0] = velocity.x;
        state[1] = velocity.y;
    }
}

// The limit is not applied here but at the next Integrate.
void RigidBody::SetAngularVelocityValue(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond * Math::kDegreesToRadians;
    if (HasIntegrators()) velocityIntegrator_->GetState()[2] = angularVelocity_;
}

// The next velocity step uses the new inverse mass and inertia; the matrices take up a new centre
// of mass at the next ComputeTransform.
void RigidBody::SetMassPropertiesValue(const MassProperties& massProperties) { massProperties_ = massProperties; }

std::uint32_t RigidBody::AddForceValue(const Core::RefPtr<Force>& force) {
    // Changes the caller's own force object, not a copy.
    if (force && force->GetTimeToLive() < 0.0f) force->SetTimeToLiveValue(0.0f);
    return forces_.AddForce(force);
}

bool RigidBody::RemoveForceValue(std::uint32_t index) { return forces_.RemoveForce(index); }

bool RigidBody::RemoveAllForcesValue() { return forces_.RemoveAllForces(); }

// ---------------------------------------------------------------------------------------------
// Record

void RigidBody::Save(Core::File& file) {
    // Load reads these fields in this same order, so the two must change together.
    massProperties_.Save(file);
    forces_.Save(file);
    force_.Save(file);
    file.WriteF32(torque_);
    velocity_.Save(file);
    file.WriteF32(angularVelocity_);
    position_.Save(file);
    file.WriteF32(orientation_);
    rotationMatrix_.Save(file);
    matrix_.Save(file);
    inverseMatrix_.Save(file);
    centerOfMass_.Save(file);
    // The shared limit travels in every body's record, so the last body loaded successfully sets
    // it for all.
    file.WriteF32(g_angularVelocityLimit);
    file.WriteI32(integratorKind_);
    file.WriteObject(velocityIntegrator_.Get());
    file.WriteObject(poseIntegrator_.Get());
}

void RigidBody::Load(Core::File& file) {
    // Held aside until the whole record is accepted, so a failed read leaves the shared limit
    // alone. The body's own fields are read in place and may be partly overwritten by then.
    float limit = 0.0f;
    if (!massProperties_.Load(file) || !forces_.Load(file) || !force_.Load(file) || !file.ReadF32(torque_) ||
        !velocity_.Load(file) || !file.ReadF32(angularVelocity_) || !position_.Load(file) ||
        !file.ReadF32(orientation_) || !rotationMatrix_.Load(file) || !matrix_.Load(file) ||
        !inverseMatrix_.Load(file) || !centerOfMass_.Load(file) || !file.ReadF32(limit) ||
        !file.ReadI32(integratorKind_)) {
        file.SetFailed();
        return;
    }
    // The old solvers still point at this body and must be unbound before new ones replace them.
    DetachIntegrators();
    // Read straight into the body: the object stream expects what it made to stay held while the
    // read goes on.
    velocityIntegrator_ = Core::ReadObjectAs<ODESolver>(file);
    if (file.Fail()) return;
    poseIntegrator_ = Core::ReadObjectAs<ODESolver>(file);
    if (file.Fail()) return;
    // A solver steps with the body it was given, so one that already serves a body (or the other
    // half of this one) cannot be taken; and the body reads and writes three values.
    if (!velocityIntegrator_ || !poseIntegrator_ || velocityIntegrator_ == poseIntegrator_ ||
        velocityIntegrator_->GetBody() || poseIntegrator_->GetBody() ||
        velocityIntegrator_->GetState().size() != kStateLength || poseIntegrator_->GetState().size() != kStateLength) {
        // They stay held until the failed read lets go of this body; it never steps them.
        file.SetFailed();
        return;
    }
    // Binding comes after all the checks, and only from here on does HasIntegrators answer true.
    velocityIntegrator_->SetDerivativeFunction(&VelocityDerivative);
    velocityIntegrator_->SetBody(this);
    poseIntegrator_->SetDerivativeFunction(&PoseDerivative);
    poseIntegrator_->SetBody(this);
    g_angularVelocityLimit = limit;
}

// The new body has no solvers, so Integrate skips it until Load supplies them.
Core::Object* CreateRigidBody() { return TAV_NEW RigidBody(); }

// ---------------------------------------------------------------------------------------------
// Script interface

namespace {

// Copies the nine elements in storage order, so m[5] becomes Ma12. Changing the table does not
// change the body.
int PushMatrix(lua_State* L, const Math::Matrix3x3& matrix) {
    static const char* const kFields[9] = {"Ma00", "Ma01", "Ma02", "Ma10", "Ma11", "Ma12", "Ma20", "Ma21", "Ma22"};
    // A missing or failing constructor gives a plain table with the same fields.
    LuaPushConstructed(L, "CreateMatrix");
    for (int i = 0; i < 9; ++i) {
        lua_pushnumber(L, matrix.m[i]);
        lua_setfield(L, -2, kFields[i]);
    }
    return 1;
}

}  // namespace

RigidBody* ToScriptBody(lua_State* L, int index) { return LuaBinding<RigidBody>::To(L, index); }

int RigidBody::SetMassProperties(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (const MassProperties* properties = LuaBinding<MassProperties>::To(L, 1))
        SetMassPropertiesValue(*properties);
    return 0;
}

// The value is a copy of its own, so changing it never changes the body.
int RigidBody::GetMassProperties(lua_State* L) { return LuaBinding<MassProperties>::Push(L, massProperties_); }

int RigidBody::SetVelocity(lua_State* L) {
    if (lua_gettop(L) < 1 || !lua_istable(L, 1)) return 0;
    // Stored as given, whereas the engine's velocity service multiplies by the world scale.
    SetVelocityValue(LuaToVector2D(L, 1));
    return 0;
}

int RigidBody::GetVelocity(lua_State* L) {
    LuaPushVector2D(L, velocity_);
    return 1;
}

int RigidBody::SetAngularVelocity(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // lua_tonumber reads a non-number as 0, so such an argument stops the spin.
    SetAngularVelocityValue(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

int RigidBody::GetAngularVelocity(lua_State* L) {
    lua_pushnumber(L, GetAngularVelocityDegrees());
    return 1;
}

int RigidBody::SetPosition(lua_State* L) {
    if (lua_gettop(L) < 1 || !lua_istable(L, 1)) return 0;
    SetPositionValue(LuaToPoint2D(L, 1));
    return 0;
}

int RigidBody::GetPosition(lua_State* L) {
    LuaPushPoint2D(L, position_);
    return 1;
}

int RigidBody::SetOrientation(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    SetOrientationValue(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

int RigidBody::GetOrientation(lua_State* L) {
    lua_pushnumber(L, GetOrientationDegrees());
    return 1;
}

int RigidBody::GetMatrix(lua_State* L) { return PushMatrix(L, matrix_); }
int RigidBody::GetRotationMatrix(lua_State* L) { return PushMatrix(L, rotationMatrix_); }
int RigidBody::GetInverseMatrix(lua_State* L) { return PushMatrix(L, inverseMatrix_); }

int RigidBody::GetCenterOfMass(lua_State* L) {
    LuaPushPoint2D(L, centerOfMass_);
    return 1;
}

int RigidBody::SetData(lua_State*) { return 0; }
int RigidBody::GetData(lua_State*) { return 0; }

int RigidBody::AddForce(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    Force* force = ToScriptForce(L, 1);
    if (!force) return 0;
    // The answer is the force's slot, counted from 0, unlike the engine's body indexes, which
    // start at 1.
    lua_pushnumber(L, AddForceValue(Core::RefPtr<Force>(force)));
    return 1;
}

int RigidBody::RemoveForce(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const lua_Number value = lua_tonumber(L, 1);
    // Checked before the cast, because converting a double outside the 32-bit range is undefined.
    // NaN fails both comparisons, -1 is refused and 2.7 names slot 2.
    const bool named = value >= 0.0 && value < 4294967296.0;
    // Answers the number 1 or 0. Lua treats 0 as true, so scripts have to compare the value.
    lua_pushnumber(L, named && RemoveForceValue(static_cast<std::uint32_t>(value)) ? 1 : 0);
    return 1;
}

int RigidBody::RemoveAllForces(lua_State* L) {
    lua_pushnumber(L, RemoveAllForcesValue() ? 1 : 0);
    return 1;
}

}  // namespace Physics2D

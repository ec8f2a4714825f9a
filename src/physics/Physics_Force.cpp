/*
 * Turns the settings of constant, gravity and drag forces into an evaluated force and torque for
 * the body they act on. A force is first bound with Initialize, which stores its application point
 * in body space; each Update then ages it, moves the point with the body's pose and calls the
 * kind's Evaluate, whose result stays in the force until the next evaluation. Save and Load stream
 * the shared fields first and leave the kind's own fields to SaveKind and LoadKind. The second
 * half is the script side: constructors that pick a form from the argument count and types, and
 * thin methods that forward to the same state.
 */
#include "physics/Physics_Force.h"

#include <cmath>
#include <lua.hpp>

#include "core/Core_File.h"
#include "math/Math_Common.h"
#include "math/Math_Matrix3x3.h"
#include "physics/Physics_ScriptBindings.h"
#include "physics/Physics_RigidBody.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"

namespace Physics2D {

namespace {

// Takes its argument by value, so a constructor's initialiser list can normalise a const direction
// in one expression.
Math::Vector2D NormalizedDirection(Math::Vector2D direction) {
    direction.Normalize();
    return direction;
}

}  // namespace

// The names are the strings GetClassName returns, each paired with a function that
// default-constructs the object.
TAV_REGISTER_CLASS(ConstantForce, "Physics2D::ConstantForce", &CreateConstantForce)
TAV_REGISTER_CLASS(GravityForce, "Physics2D::GravityForce", &CreateGravityForce)
TAV_REGISTER_CLASS(DragForce, "Physics2D::DragForce", &CreateDragForce)

// ---------------------------------------------------------------------------------------------
// Force

Force::Force(const Math::Vector2D& point, const Math::Vector2D& vector, float timeToLive, std::int32_t kind)
    : position_(point), vector_(vector), timeToLive_(timeToLive), kind_(kind) {}

// The body-space point, the lever and the evaluated results are left out and keep their defaults,
// since they depend on the body; Initialize and the next Update have to fill them. The age is
// copied, so a copy of a half-spent force has only the remaining time.
Force::Force(const Force& other)
    : Core::Object(other), position_(other.position_), vector_(other.vector_), time_(other.time_),
      timeToLive_(other.timeToLive_), kind_(other.kind_) {}

// The inverse matrix takes the world point into body space at the pose of this moment, so call it
// while position_ and the body's pose belong together. With a null body the local point is simply
// the world point.
void Force::Initialize(RigidBody* body) {
    body_ = body;
    if (body) {
        Math::Matrix3x3::TransformPoint(localPosition_, body->GetInverseMatrixRef(), position_);
    } else {
        localPosition_ = position_;
    }
}

// Time is added before the expiry test, and evaluation happens before the answer. With a time to
// live of 0.05 and dt 0.02 the ages are 0.02, 0.04 and 0.06: the third call still evaluates, then
// returns false.
bool Force::Update(float dt) {
    time_ += dt;
    if (body_) {
        Math::Matrix3x3::TransformPoint(position_, body_->GetMatrixRef(), localPosition_);
        // The lever runs from the centre of mass to the point in world axes, and must be refreshed
        // before Evaluate, which takes the torque from it.
        lever_ = position_ - body_->GetCenterOfMassRef();
    }
    Evaluate(dt);
    return timeToLive_ <= 0.0f || time_ < timeToLive_;
}

// The order and widths here are the record format, so a change has to be mirrored in Load. kind_
// is not written, because each class's constructor sets it.
void Force::Save(Core::File& file) {
    position_.Save(file);
    vector_.Save(file);
    localPosition_.Save(file);
    lever_.Save(file);
    file.WriteF32(time_);
    file.WriteF32(timeToLive_);
    evaluatedForce_.Save(file);
    file.WriteF32(evaluatedTorque_);
    SaveKind(file);
}

// Reads into locals, so a short or failed read marks the file as failed and leaves the members as
// they were. LoadKind has to come last in the chain: it stores its own fields as soon as it
// succeeds, and nothing after it can then fail.
void Force::Load(Core::File& file) {
    Math::Vector2D position, vector, localPosition, lever, evaluatedForce;
    float time = 0.0f;
    float timeToLive = 0.0f;
    float evaluatedTorque = 0.0f;
    if (!position.Load(file) || !vector.Load(file) || !localPosition.Load(file) || !lever.Load(file) ||
        !file.ReadF32(time) || !file.ReadF32(timeToLive) || !evaluatedForce.Load(file) ||
        !file.ReadF32(evaluatedTorque) || !LoadKind(file)) {
        file.SetFailed();
        return;
    }
    position_ = position;
    vector_ = vector;
    localPosition_ = localPosition;
    lever_ = lever;
    time_ = time;
    timeToLive_ = timeToLive;
    evaluatedForce_ = evaluatedForce;
    evaluatedTorque_ = evaluatedTorque;
}

// ---------------------------------------------------------------------------------------------
// ConstantForce

ConstantForce::ConstantForce(const Math::Vector2D& vector, float timeToLive)
    : Force(Math::Vector2D(), vector, timeToLive, kForceConstant) {}

ConstantForce::ConstantForce(const Math::Vector2D& point, const Math::Vector2D& vector, float timeToLive,
                             std::int32_t mode)
    : Force(point, vector, timeToLive, kForceConstant), mode_(mode) {}

const char* ConstantForce::GetClassName() const { return "Physics2D::ConstantForce"; }

ConstantForce* ConstantForce::Clone() const { return TAV_NEW ConstantForce(*this); }

// At a point, the torque is the 2D cross product of lever and force: lever (2, 0) and vector (0,
// 3) give 2 * 3 - 0 * 0 = 6. A pure torque clears the force and reads only vector_.x.
void ConstantForce::Evaluate(float) {
    switch (mode_) {
    case kAtCenterOfMass:
        evaluatedForce_ = vector_;
        evaluatedTorque_ = 0.0f;
        break;
    case kPureTorque:
        evaluatedForce_.Clear();
        evaluatedTorque_ = vector_.x;
        break;
    case kAtPoint:
        evaluatedForce_ = vector_;
        evaluatedTorque_ = lever_.x * vector_.y - lever_.y * vector_.x;
        break;
    default:
        break;
    }
}

// The mode is part of the record: without it a loaded torque would push as a linear force.
void ConstantForce::SaveKind(Core::File& file) { file.WriteI32(mode_); }

bool ConstantForce::LoadKind(Core::File& file) {
    std::int32_t mode = 0;
    if (!file.ReadI32(mode)) return false;
    mode_ = mode;
    return true;
}

// ---------------------------------------------------------------------------------------------
// GravityForce

GravityForce::GravityForce(const Math::Vector2D& direction, float magnitude)
    : Force(Math::Vector2D(), Math::Vector2D(), 0.0f, kForceGravity), direction_(NormalizedDirection(direction)),
      magnitude_(magnitude) {}

const char* GravityForce::GetClassName() const { return "Physics2D::GravityForce"; }

// Assigns the direction directly, as it was already normalised, and starts the copy at age 0
// instead of going through the copy constructor.
GravityForce* GravityForce::Clone() const {
    GravityForce* copy = TAV_NEW GravityForce();
    copy->direction_ = direction_;
    copy->magnitude_ = magnitude_;
    return copy;
}

// The mass is read at each evaluation. Mass 2 with direction (0, -1) and magnitude 9.8 gives (0,
// -19.6). There is no torque because the pull acts at the centre of mass, and without a body the
// earlier results stay.
void GravityForce::Evaluate(float) {
    if (!body_) return;
    const float mass = body_->GetMassPropertiesRef().GetMass();
    evaluatedForce_ = Math::Vector2D(mass * direction_.x * magnitude_, mass * direction_.y * magnitude_);
    evaluatedTorque_ = 0.0f;
}

void GravityForce::SaveKind(Core::File& file) {
    direction_.Save(file);
    file.WriteF32(magnitude_);
}

// The direction is taken as saved, without normalising it again.
bool GravityForce::LoadKind(Core::File& file) {
    Math::Vector2D direction;
    float magnitude = 0.0f;
    if (!direction.Load(file) || !file.ReadF32(magnitude)) return false;
    direction_ = direction;
    magnitude_ = magnitude;
    return true;
}

// ---------------------------------------------------------------------------------------------
// DragForce

DragForce::DragForce(float linearDrag, float angularDrag)
    : Force(Math::Vector2D(), Math::Vector2D(), 0.0f, kForceDrag), linearDrag_(linearDrag), angularDrag_(angularDrag) {}

const char* DragForce::GetClassName() const { return "Physics2D::DragForce"; }

DragForce* DragForce::Clone() const { return TAV_NEW DragForce(linearDrag_, angularDrag_); }

void DragForce::Evaluate(float) {
    if (!body_) return;
    const Math::Vector2D& velocity = body_->GetVelocityRef();
    evaluatedForce_ = Math::Vector2D(-velocity.x * linearDrag_, -velocity.y * linearDrag_);
    // The angular drag works on degrees per second.
    evaluatedTorque_ = -(body_->GetAngularVelocityRadians() * Math::kRadiansToDegrees) * angularDrag_;
}

void DragForce::SaveKind(Core::File& file) {
    file.WriteF32(linearDrag_);
    file.WriteF32(angularDrag_);
}

bool DragForce::LoadKind(Core::File& file) {
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    if (!file.ReadF32(linearDrag) || !file.ReadF32(angularDrag)) return false;
    linearDrag_ = linearDrag;
    angularDrag_ = angularDrag;
    return true;
}

// ---------------------------------------------------------------------------------------------

Core::Object* CreateConstantForce() { return TAV_NEW ConstantForce(); }
Core::Object* CreateGravityForce() { return TAV_NEW GravityForce(); }
Core::Object* CreateDragForce() { return TAV_NEW DragForce(); }

// ---------------------------------------------------------------------------------------------
// Script interface

namespace {

// A direction argument: a table {X, Y}, or a number that is an angle in degrees. Anything else
// gives (0, 0). The result is normalised (a vector shorter than the tolerance stays as it is).
bool ReadDirection(lua_State* L, int index, Math::Vector2D& direction) {
    // lua_type is tested rather than lua_isnumber, which would also accept a numeric string such
    // as "90". An angle of 90 gives about (0, 1).
    if (lua_istable(L, index)) {
        direction = LuaToVector2D(L, index);
    } else if (lua_type(L, index) == LUA_TNUMBER) {
        const float radians = static_cast<float>(lua_tonumber(L, index)) * Math::kDegreesToRadians;
        direction = Math::Vector2D(std::cos(radians), std::sin(radians));
    } else {
        direction.Clear();
        return false;
    }
    direction.Normalize();
    return true;
}

// lua_tonumber yields 0 for a value that is not convertible, so this never raises an error.
float ReadFloat(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }

constexpr const char* kDirectionForm = "direction {X = x, Y = y} or angle in degrees";

}  // namespace

// Forms, by the number of arguments:
//   2: ({X, Y} vector, ttl) a force at the centre of mass; (number t, ttl) a pure torque t.
//   3: ({X, Y} point, {X, Y} vector, ttl) a force at the point; (direction, magnitude, ttl) a force
//      at the centre of mass.
//   4 or more: ({X, Y} point, direction, magnitude, ttl) a force at the point.
// A direction is a table or an angle in degrees. Without arguments the force does nothing; an
// argument that fits no form raises the argument error naming what it takes there.
ConstantForce::ConstantForce(lua_State* L) : ConstantForce() {
    const int count = lua_gettop(L);
    // The delegated default constructor has already set a zero vector, the centre-of-mass mode and
    // an unlimited life.
    if (count == 0) return;
    if (count <= 2) {
        timeToLive_ = LuaMethodArgs::Number(L, 2);
        if (lua_istable(L, 1)) {
            vector_ = LuaToVector2D(L, 1);
        } else if (lua_type(L, 1) == LUA_TNUMBER) {
            const float torque = ReadFloat(L, 1);
            mode_ = kPureTorque;
            // Evaluate reads only x in this mode; y merely repeats the torque.
            vector_ = Math::Vector2D(torque, torque);
        } else {
            LuaArgTypeError(L, 1, "vector {X = x, Y = y} or torque");
        }
    } else if (count == 3) {
        timeToLive_ = LuaMethodArgs::Number(L, 3);
        // The second argument decides the form, because the first may be a table in both: a table
        // here is a force vector, a number is a magnitude. For example (90, 10, ttl) gives a
        // vector of about (0, 10) at the centre of mass.
        if (lua_istable(L, 2)) {
            mode_ = kAtPoint;
            LuaMethodArgs::CheckTable(L, 1, LuaMethodArgs::kPointForm);
            position_ = LuaToPoint2D(L, 1);
            vector_ = LuaToVector2D(L, 2);
        } else if (lua_type(L, 2) == LUA_TNUMBER) {
            Math::Vector2D direction;
            if (!ReadDirection(L, 1, direction)) LuaArgTypeError(L, 1, kDirectionForm);
            vector_ = direction * ReadFloat(L, 2);
        } else {
            LuaArgTypeError(L, 2, "vector {X = x, Y = y} or magnitude");
        }
    } else {
        // Arguments past the fourth are ignored. The point is stored in world coordinates until
        // Initialize converts it.
        timeToLive_ = LuaMethodArgs::Number(L, 4);
        mode_ = kAtPoint;
        LuaMethodArgs::CheckTable(L, 1, LuaMethodArgs::kPointForm);
        position_ = LuaToPoint2D(L, 1);
        Math::Vector2D direction;
        if (!ReadDirection(L, 2, direction)) LuaArgTypeError(L, 2, kDirectionForm);
        vector_ = direction * LuaMethodArgs::Number(L, 3);
    }
}

// A direction vector and a magnitude; anything else raises the argument error (a force of no
// direction would silently pull nothing).
GravityForce::GravityForce(lua_State* L) : GravityForce() {
    LuaMethodArgs::CheckTable(L, 1, LuaMethodArgs::kVectorForm);
    direction_ = NormalizedDirection(LuaToVector2D(L, 1));
    magnitude_ = LuaMethodArgs::Number(L, 2);
}

// Without arguments both coefficients are 0; otherwise both are numbers.
DragForce::DragForce(lua_State* L) : DragForce() {
    if (lua_gettop(L) == 0) return;
    linearDrag_ = LuaMethodArgs::Number(L, 1);
    angularDrag_ = LuaMethodArgs::Number(L, 2);
}

// Tries the binding of each concrete class before that of the base, and returns the first match.
Force* ToScriptForce(lua_State* L, int index) {
    if (ConstantForce* force = LuaBinding<ConstantForce>::To(L, index)) return force;
    if (GravityForce* force = LuaBinding<GravityForce>::To(L, index)) return force;
    if (DragForce* force = LuaBinding<DragForce>::To(L, index)) return force;
    return LuaBinding<Force>::To(L, index);
}

// A value that yields no body leaves the present binding unchanged, so a script cannot detach a
// force with nil.
int Force::Initialize(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (RigidBody* body = ToScriptBody(L, 1)) Initialize(body);
    return 0;
}

int Force::Evaluate(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    Evaluate(ReadFloat(L, 1));
    return 0;
}

// Ages the force like an engine update, but whether it still lives is not passed back to the
// script.
int Force::Update(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    Update(ReadFloat(L, 1));
    return 0;
}

// Sets the world point only. Call it before Initialize, which derives from it the body-space point
// that Update follows.
int Force::SetPosition(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    position_ = LuaToPoint2D(L, 1);
    return 0;
}

int Force::GetPosition(lua_State* L) {
    LuaPushPoint2D(L, position_);
    return 1;
}

int Force::GetVector(lua_State* L) {
    LuaPushVector2D(L, vector_);
    return 1;
}

// A force on no body pushes nil.
int Force::GetBody(lua_State* L) {
    if (!body_) {
        lua_pushnil(L);
        return 1;
    }
    return body_->PushToLua(L);
}

int Force::GetTime(lua_State* L) {
    lua_pushnumber(L, time_);
    return 1;
}

// The age is not reset, and the limit counts from the force's start: at age 2, a time to live of 3
// leaves 1 more.
int Force::SetTimeToLive(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    timeToLive_ = ReadFloat(L, 1);
    return 0;
}

int Force::GetTimeToLive(lua_State* L) {
    lua_pushnumber(L, timeToLive_);
    return 1;
}

int Force::GetEvaluatedForce(lua_State* L) {
    LuaPushVector2D(L, evaluatedForce_);
    return 1;
}

int Force::GetEvaluatedTorque(lua_State* L) {
    lua_pushnumber(L, evaluatedTorque_);
    return 1;
}

}  // namespace Physics2D

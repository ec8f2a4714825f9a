#pragma once
// The script classes of the physics engine: "PhysicsEngine" with its method table, and the joint
// classes "JointNail", "JointHinge", "JointSpring", "JointSlider", "JointFixed",
// "JointAngularMotor" and "Contact", whose tables hold only their constructors.
//
// Every physics object is counted: a script value holds a reference, and an engine that takes a
// joint, a contact or a body holds its own, so the object lives while either wants it. The body
// forces ("Forces") belong to their body and are checked on use; mass properties are values that
// scripts get copies of, with eight methods of their own. The forces and joints offer scripts no
// methods; "RigidBody", "Joint", "Force" and "Forces" have complete tables that are never
// registered, so their values only carry them back to the engine.
//
// The classes are not copyable, so the binding is instantiated where it is used rather than
// explicitly (an explicit instantiation would build the copying members too).
#include "script/Lua_Binding.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_PhysicsEngine.h"

template <>
const char* const LuaBinding<Physics2D::PhysicsEngine>::className;
template <>
const MethodRecord<Physics2D::PhysicsEngine> LuaBinding<Physics2D::PhysicsEngine>::methods[];
template <>
const char* const LuaBinding<Physics2D::JointNail>::className;
template <>
const MethodRecord<Physics2D::JointNail> LuaBinding<Physics2D::JointNail>::methods[];
template <>
const char* const LuaBinding<Physics2D::JointHinge>::className;
template <>
const MethodRecord<Physics2D::JointHinge> LuaBinding<Physics2D::JointHinge>::methods[];
template <>
const char* const LuaBinding<Physics2D::JointSpring>::className;
template <>
const MethodRecord<Physics2D::JointSpring> LuaBinding<Physics2D::JointSpring>::methods[];
template <>
const char* const LuaBinding<Physics2D::JointSlider>::className;
template <>
const MethodRecord<Physics2D::JointSlider> LuaBinding<Physics2D::JointSlider>::methods[];
template <>
const char* const LuaBinding<Physics2D::JointFixed>::className;
template <>
const MethodRecord<Physics2D::JointFixed> LuaBinding<Physics2D::JointFixed>::methods[];
template <>
const char* const LuaBinding<Physics2D::JointAngularMotor>::className;
template <>
const MethodRecord<Physics2D::JointAngularMotor> LuaBinding<Physics2D::JointAngularMotor>::methods[];
template <>
const char* const LuaBinding<Physics2D::Contact>::className;
// Bodies have no script class; their values only carry them back to the engine.
template <>
const char* const LuaBinding<Physics2D::RigidBody>::className;
template <>
const MethodRecord<Physics2D::RigidBody> LuaBinding<Physics2D::RigidBody>::methods[];
template <>
const MethodRecord<Physics2D::Contact> LuaBinding<Physics2D::Contact>::methods[];

// Scripts cannot make a body's forces: `new` gives nil.
template <>
Physics2D::Forces* LuaConstruct<Physics2D::Forces>(lua_State* L);

#define TAV_PHYSICS_DECLARE_SCRIPT_CLASS(Class)              \
    template <>                                              \
    const char* const LuaBinding<Class>::className;          \
    template <>                                              \
    const MethodRecord<Class> LuaBinding<Class>::methods[];
TAV_PHYSICS_DECLARE_SCRIPT_CLASS(Physics2D::Joint)
TAV_PHYSICS_DECLARE_SCRIPT_CLASS(Physics2D::Force)
TAV_PHYSICS_DECLARE_SCRIPT_CLASS(Physics2D::ConstantForce)
TAV_PHYSICS_DECLARE_SCRIPT_CLASS(Physics2D::GravityForce)
TAV_PHYSICS_DECLARE_SCRIPT_CLASS(Physics2D::DragForce)
TAV_PHYSICS_DECLARE_SCRIPT_CLASS(Physics2D::Forces)
TAV_PHYSICS_DECLARE_SCRIPT_CLASS(Physics2D::MassProperties)
#undef TAV_PHYSICS_DECLARE_SCRIPT_CLASS


namespace Physics2D {

// Registers the eight script classes above in `L`, and the metatable of body values (no class
// table): a body value pushed by the engine's methods holds a reference to its body, so a body the
// engine has let go of stays alive while a script still holds it.
void RegisterPhysicsEngineScriptClasses(lua_State* L);

// Pushes a value of `body` (nil for null) that holds a reference once the body metatable of
// RegisterPhysicsEngineScriptClasses is in place (before that it holds nothing).
int PushBodyValue(lua_State* L, RigidBody* body);

}  // namespace Physics2D

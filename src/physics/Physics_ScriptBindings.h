#pragma once
// The script classes of the physics engine: "PhysicsEngine" with its method table, and the joint
// classes "JointNail", "JointHinge", "JointSpring", "JointSlider", "JointFixed",
// "JointAngularMotor" and "Contact", whose tables hold only their constructors.
//
// A joint, a contact or an engine that a script makes with `new` holds a reference from its
// script value; an engine that takes a joint or contact holds its own, so the object lives while
// either wants it and a script value never outlives its object.
//
// The classes are not copyable, so the binding is instantiated where it is used rather than
// explicitly (an explicit instantiation would build the copying members too).
#include "script/Lua_Binding.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_PhysicsEngine.h"

template <>
inline constexpr bool kLuaOwnsNew<Physics2D::PhysicsEngine> = true;
template <>
inline constexpr bool kLuaOwnsNew<Physics2D::JointNail> = true;
template <>
inline constexpr bool kLuaOwnsNew<Physics2D::JointHinge> = true;
template <>
inline constexpr bool kLuaOwnsNew<Physics2D::JointSpring> = true;
template <>
inline constexpr bool kLuaOwnsNew<Physics2D::JointSlider> = true;
template <>
inline constexpr bool kLuaOwnsNew<Physics2D::JointFixed> = true;
template <>
inline constexpr bool kLuaOwnsNew<Physics2D::JointAngularMotor> = true;
template <>
inline constexpr bool kLuaOwnsNew<Physics2D::Contact> = true;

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


namespace Physics2D {

// Registers the eight script classes above in `L`, and the metatable of body values (no class
// table): a body value pushed by the engine's methods holds a reference to its body, so a body the
// engine has let go of stays alive while a script still holds it.
void RegisterPhysicsEngineScriptClasses(lua_State* L);

// Pushes a value of `body` (nil for null): one that holds a reference when the body metatable of
// RegisterPhysicsEngineScriptClasses is in place, else the body's plain value.
int PushBodyValue(lua_State* L, RigidBody* body);

}  // namespace Physics2D

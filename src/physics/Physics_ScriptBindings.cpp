/*
 * Gives Lua the physics engine: each class gets a script name and a table pairing method names
 * with C++ members, and one function enters the chosen classes in a Lua state. A script call
 * passes through the LuaMemberMethod wrapper named in the table to a member that takes the
 * lua_State and returns an int. Bodies are the exception: their metatable is built by hand and
 * carries no methods, so a body value can only be handed back to the engine. Registration has to
 * run in a state before bodies are pushed there, because a value pushed earlier holds no
 * reference.
 */
#include "physics/Physics_ScriptBindings.h"

using Physics2D::Contact;
using Physics2D::JointAngularMotor;
using Physics2D::JointFixed;
using Physics2D::JointHinge;
using Physics2D::JointNail;
using Physics2D::JointSlider;
using Physics2D::JointSpring;
using Physics2D::PhysicsEngine;
using Physics2D::RigidBody;
using Physics2D::Force;
using Physics2D::Forces;
using Physics2D::Joint;
using Physics2D::MassProperties;

// The header declares each name and table without an initialiser, which for a specialised static
// member is a declaration only; the initialisers here are the definitions. They belong in one
// source file, since a second definition would break the one-definition rule. A new class needs
// both halves, the declaration coming before any use of its binding.
template <>
const char* const LuaBinding<PhysicsEngine>::className = "PhysicsEngine";

// In the order scripts have always seen them; seven names share one body that does nothing.
template <>
const MethodRecord<PhysicsEngine> LuaBinding<PhysicsEngine>::methods[] = {
    {"AddRigidBody", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::AddRigidBody>},
    {"CloneRigidBody", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::DoNothing>},
    {"RemoveRigidBody", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::RemoveRigidBody>},
    {"AddJoint", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::AddJoint>},
    {"RemoveJoint", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::RemoveJoint>},
    {"AddContact", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::AddContact>},
    {"RemoveContact", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::RemoveContact>},
    {"GetRigidBody", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetRigidBody>},
    {"GetRigidBodyList", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetRigidBodyList>},
    {"SetMassProperties", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::SetMassProperties>},
    {"GetMassProperties", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetMassProperties>},
    {"SetRigidBodyOrientation", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::SetRigidBodyOrientation>},
    {"GetRigidBodyOrientation", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::DoNothing>},
    {"SetRigidBodyVelocity", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::SetRigidBodyVelocity>},
    {"GetRigidBodyVelocity", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetRigidBodyVelocity>},
    {"SetRigidBodyAngularVelocity", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::SetRigidBodyAngularVelocity>},
    {"GetRigidBodyAngularVelocity", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::DoNothing>},
    {"GetRigidBodyCenterOfMass", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetRigidBodyCenterOfMass>},
    {"AddRigidBodyForce", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::DoNothing>},
    {"RemoveRigidBodyForce", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::RemoveRigidBodyForce>},
    {"RemoveAllRigidBodyForces", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::RemoveAllRigidBodyForces>},
    {"Update", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::Update>},
    {"PostCollisionUpdate", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::PostCollisionUpdate>},
    {"SetContactListUpdate", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::DoNothing>},
    {"SetContactListUpdateData", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::DoNothing>},
    {"GetContactListUpdateData", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::DoNothing>},
    {"Reset", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::Reset>},
    {"GetPlusInfinity", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetPlusInfinity>},
    {"GetMinusInfinity", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetMinusInfinity>},
    {"GetSimulationStep", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetSimulationStep>},
    {"GetSimulationInverseStep", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetSimulationInverseStep>},
    {"SetMaximumSimulationStep", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::SetMaximumSimulationStep>},
    {"GetMaximumSimulationStep", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetMaximumSimulationStep>},
    {"SetAccuracy", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::SetAccuracy>},
    {"GetAccuracy", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetAccuracy>},
    {"SetScale", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::SetScale>},
    {"GetScale", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetScale>},
    {"GetEpsilon", &LuaMemberMethod<PhysicsEngine, &PhysicsEngine::GetEpsilon>},
    {"GetStaticBody",
     &LuaMemberMethod<PhysicsEngine, static_cast<int (PhysicsEngine::*)(lua_State*)>(&PhysicsEngine::GetStaticBody)>},
    {nullptr, nullptr},
};

// This specialisation replaces the general constructor for a list of forces, which belongs to its
// body and has no meaning without one. The lua_State is left unnamed because no script argument is
// looked at.
template <>
Physics2D::Forces* LuaConstruct<Physics2D::Forces>(lua_State*) {
    // Null stands for "nothing made", which reaches the script as nil.
    return nullptr;
}

// The joint classes, the forces and the contact offer scripts only their constructors.
#define TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Class, name)                  \
    template <>                                                      \
    const char* const LuaBinding<Class>::className = name;           \
    template <>                                                      \
    const MethodRecord<Class> LuaBinding<Class>::methods[] = {{nullptr, nullptr}};

// Each line expands to a name and a table of one record, the null pair that ends it. Of these ten
// classes, the six joints and Contact are registered by the function at the end; the three forces
// are not registered there. The tables are separate for each class, so the methods listed for
// Joint and Force further down do not appear in these.
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointNail, "JointNail")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointHinge, "JointHinge")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointSpring, "JointSpring")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointSlider, "JointSlider")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointFixed, "JointFixed")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointAngularMotor, "JointAngularMotor")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Contact, "Contact")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::ConstantForce, "ConstantForce")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::GravityForce, "GravityForce")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::DragForce, "DragForce")

// Several script methods share their names with the C++ accessors, so each record names the
// script-facing overload.
#define TAV_PHYSICS_METHOD(Class, name, member) \
    { name, &LuaMemberMethod<Class, static_cast<int (Class::*)(lua_State*)>(&Class::member)> }

template <>
const char* const LuaBinding<MassProperties>::className = "MassProperties";
// The cast in the macro is what selects the overload taking a lua_State and returning int; without
// it an overloaded name such as GetMass could not serve as a template argument. GetStaticBody in
// the engine's table is cast by hand for the same reason. The null pair must stay last, as it
// marks the end of the table.
template <>
const MethodRecord<MassProperties> LuaBinding<MassProperties>::methods[] = {
    TAV_PHYSICS_METHOD(MassProperties, "SetMass", SetMass),
    TAV_PHYSICS_METHOD(MassProperties, "GetMass", GetMass),
    TAV_PHYSICS_METHOD(MassProperties, "GetInverseMass", GetInverseMass),
    TAV_PHYSICS_METHOD(MassProperties, "SetInertia", SetInertia),
    TAV_PHYSICS_METHOD(MassProperties, "GetInertia", GetInertia),
    TAV_PHYSICS_METHOD(MassProperties, "GetInverseInertia", GetInverseInertia),
    TAV_PHYSICS_METHOD(MassProperties, "SetCenterOfMass", SetCenterOfMass),
    TAV_PHYSICS_METHOD(MassProperties, "GetCenterOfMass", GetCenterOfMass),
    {nullptr, nullptr},
};

// The tables below are complete but never registered: no class table is made for them, and the
// values of bodies, forces and joints keep only what carries them back to the engine. Scripts reach
// the same operations through the physics engine's and the game objects' methods.
template <>
const char* const LuaBinding<RigidBody>::className = "RigidBody";
// Body values never see this table: the metatable built in the registration function sets no
// __index, so adding a record here does not give scripts a new method. Only the class name above
// is used there.
template <>
const MethodRecord<RigidBody> LuaBinding<RigidBody>::methods[] = {
    TAV_PHYSICS_METHOD(RigidBody, "SetMassProperties", SetMassProperties),
    TAV_PHYSICS_METHOD(RigidBody, "GetMassProperties", GetMassProperties),
    TAV_PHYSICS_METHOD(RigidBody, "SetVelocity", SetVelocity),
    TAV_PHYSICS_METHOD(RigidBody, "GetVelocity", GetVelocity),
    TAV_PHYSICS_METHOD(RigidBody, "SetAngularVelocity", SetAngularVelocity),
    TAV_PHYSICS_METHOD(RigidBody, "GetAngularVelocity", GetAngularVelocity),
    TAV_PHYSICS_METHOD(RigidBody, "SetPosition", SetPosition),
    TAV_PHYSICS_METHOD(RigidBody, "GetPosition", GetPosition),
    TAV_PHYSICS_METHOD(RigidBody, "SetOrientation", SetOrientation),
    TAV_PHYSICS_METHOD(RigidBody, "GetOrientation", GetOrientation),
    TAV_PHYSICS_METHOD(RigidBody, "GetMatrix", GetMatrix),
    TAV_PHYSICS_METHOD(RigidBody, "GetRotationMatrix", GetRotationMatrix),
    TAV_PHYSICS_METHOD(RigidBody, "GetInverseMatrix", GetInverseMatrix),
    TAV_PHYSICS_METHOD(RigidBody, "GetCenterOfMass", GetCenterOfMass),
    TAV_PHYSICS_METHOD(RigidBody, "SetData", SetData),
    TAV_PHYSICS_METHOD(RigidBody, "GetData", GetData),
    TAV_PHYSICS_METHOD(RigidBody, "AddForce", AddForce),
    TAV_PHYSICS_METHOD(RigidBody, "RemoveForce", RemoveForce),
    TAV_PHYSICS_METHOD(RigidBody, "RemoveAllForces", RemoveAllForces),
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<Joint>::className = "Joint";
// IsLimit can be asked but has no setter beside it, while the active state has both.
template <>
const MethodRecord<Joint> LuaBinding<Joint>::methods[] = {
    TAV_PHYSICS_METHOD(Joint, "SetActive", SetActive),
    TAV_PHYSICS_METHOD(Joint, "IsActive", IsActive),
    TAV_PHYSICS_METHOD(Joint, "IsLimit", IsLimit),
    TAV_PHYSICS_METHOD(Joint, "GetBody1", GetBody1),
    TAV_PHYSICS_METHOD(Joint, "GetBody2", GetBody2),
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<Force>::className = "Force";
// These twelve entries belong to the base class alone; ConstantForce, GravityForce and DragForce
// have tables of their own that hold just the terminator.
template <>
const MethodRecord<Force> LuaBinding<Force>::methods[] = {
    TAV_PHYSICS_METHOD(Force, "Initialize", Initialize),
    TAV_PHYSICS_METHOD(Force, "Evaluate", Evaluate),
    TAV_PHYSICS_METHOD(Force, "Update", Update),
    TAV_PHYSICS_METHOD(Force, "SetPosition", SetPosition),
    TAV_PHYSICS_METHOD(Force, "GetPosition", GetPosition),
    TAV_PHYSICS_METHOD(Force, "GetVector", GetVector),
    TAV_PHYSICS_METHOD(Force, "GetBody", GetBody),
    TAV_PHYSICS_METHOD(Force, "GetTime", GetTime),
    TAV_PHYSICS_METHOD(Force, "SetTimeToLive", SetTimeToLive),
    TAV_PHYSICS_METHOD(Force, "GetTimeToLive", GetTimeToLive),
    TAV_PHYSICS_METHOD(Force, "GetEvaluatedForce", GetEvaluatedForce),
    TAV_PHYSICS_METHOD(Force, "GetEvaluatedTorque", GetEvaluatedTorque),
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<Forces>::className = "Forces";
// AddForce, RemoveForce and RemoveAllForces are also names in the body's table, but the class
// given to the macro makes these entries call the members of Forces.
template <>
const MethodRecord<Forces> LuaBinding<Forces>::methods[] = {
    TAV_PHYSICS_METHOD(Forces, "SetBody", SetBody),
    TAV_PHYSICS_METHOD(Forces, "GetBody", GetBody),
    TAV_PHYSICS_METHOD(Forces, "AddForce", AddForce),
    TAV_PHYSICS_METHOD(Forces, "RemoveForce", RemoveForce),
    TAV_PHYSICS_METHOD(Forces, "RemoveAllForces", RemoveAllForces),
    TAV_PHYSICS_METHOD(Forces, "UpdateForces", UpdateForces),
    {nullptr, nullptr},
};

#undef TAV_PHYSICS_METHOD
#undef TAV_PHYSICS_EMPTY_SCRIPT_CLASS


namespace Physics2D {

// Eight classes go through the general Register. RigidBody does not, which is why the second half
// does by hand the part that its values need.
void RegisterPhysicsEngineScriptClasses(lua_State* L) {
    LuaBinding<PhysicsEngine>::Register(L);
    LuaBinding<JointNail>::Register(L);
    LuaBinding<JointHinge>::Register(L);
    LuaBinding<JointSpring>::Register(L);
    LuaBinding<JointSlider>::Register(L);
    LuaBinding<JointFixed>::Register(L);
    LuaBinding<JointAngularMotor>::Register(L);
    LuaBinding<Contact>::Register(L);

    // At most two slots are in use at a time below: the metatable and the value about to be stored
    // in it.
    lua_checkstack(L, 3);
    LuaEnterValueClass(&LuaBinding<RigidBody>::valueClass);
    // The table is kept in the Lua registry under "RigidBody". Should the name exist already,
    // luaL_newmetatable pushes the existing table, and the lines below set the same fields again.
    luaL_newmetatable(L, LuaBinding<RigidBody>::className);
    lua_pushcfunction(L, &LuaBinding<RigidBody>::Collect);
    // lua_setfield takes the value off the top, so index -2 names the metatable each time. With
    // __gc in place, Lua calls Collect when a body value is collected, the point at which its hold
    // on the body can end.
    lua_setfield(L, -2, "__gc");
    // Scripts can neither read nor replace it, so no script can make a value pass for a body.
    lua_pushstring(L, LuaBinding<RigidBody>::className);
    // The standard getmetatable answers the string "RigidBody" for a body value instead of the
    // table itself.
    lua_setfield(L, -2, "__metatable");
    lua_pushcfunction(L, &LuaBinding<RigidBody>::ToString);
    lua_setfield(L, -2, "__tostring");
    // Drops the metatable from the stack; the registry still keeps it, so body values pushed later
    // can find it by name.
    lua_pop(L, 1);
}

// The metatable lives in the registry of one Lua state. Coroutines of that state share it, but a
// separately created state needs its own registration before bodies are pushed there.
int PushBodyValue(lua_State* L, RigidBody* body) { return LuaBinding<RigidBody>::Push(L, body); }

}  // namespace Physics2D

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

template <>
Physics2D::Forces* LuaConstruct<Physics2D::Forces>(lua_State*) {
    return nullptr;
}

// The joint classes and the contact offer scripts only their constructors; the other classes
// have no methods bound yet.
#define TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Class, name)                  \
    template <>                                                      \
    const char* const LuaBinding<Class>::className = name;           \
    template <>                                                      \
    const MethodRecord<Class> LuaBinding<Class>::methods[] = {{nullptr, nullptr}};

TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointNail, "JointNail")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointHinge, "JointHinge")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointSpring, "JointSpring")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointSlider, "JointSlider")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointFixed, "JointFixed")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(JointAngularMotor, "JointAngularMotor")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Contact, "Contact")

TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::RigidBody, "RigidBody")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::Joint, "Joint")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::Force, "Force")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::ConstantForce, "ConstantForce")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::GravityForce, "GravityForce")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::DragForce, "DragForce")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::Forces, "Forces")
TAV_PHYSICS_EMPTY_SCRIPT_CLASS(Physics2D::MassProperties, "MassProperties")

#undef TAV_PHYSICS_EMPTY_SCRIPT_CLASS


namespace Physics2D {

void RegisterPhysicsEngineScriptClasses(lua_State* L) {
    LuaBinding<PhysicsEngine>::Register(L);
    LuaBinding<JointNail>::Register(L);
    LuaBinding<JointHinge>::Register(L);
    LuaBinding<JointSpring>::Register(L);
    LuaBinding<JointSlider>::Register(L);
    LuaBinding<JointFixed>::Register(L);
    LuaBinding<JointAngularMotor>::Register(L);
    LuaBinding<Contact>::Register(L);

    lua_checkstack(L, 3);
    LuaEnterValueClass(&LuaBinding<RigidBody>::valueClass);
    luaL_newmetatable(L, LuaBinding<RigidBody>::className);
    lua_pushcfunction(L, &LuaBinding<RigidBody>::Collect);
    lua_setfield(L, -2, "__gc");
    // Scripts can neither read nor replace it, so no script can make a value pass for a body.
    lua_pushstring(L, LuaBinding<RigidBody>::className);
    lua_setfield(L, -2, "__metatable");
    lua_pushcfunction(L, &LuaBinding<RigidBody>::ToString);
    lua_setfield(L, -2, "__tostring");
    lua_pop(L, 1);
}

int PushBodyValue(lua_State* L, RigidBody* body) { return LuaBinding<RigidBody>::Push(L, body); }

}  // namespace Physics2D

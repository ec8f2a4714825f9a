// The physics engine as scripts see it: the "PhysicsEngine" class through the binding, its method
// table, and the joint and contact classes that scripts make and hand to it.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include <lua.hpp>

#include "physics/Physics_ScriptBindings.h"
#include "physics/PhysicsTestSupport.h"

using Core::RefPtr;
using Math::Vector2D;
using namespace Physics2D;

namespace {

// Gives each test a fresh Lua state with one engine as the global "engine". Tests act through Lua
// code and check the outcome on the same engine through the C++ pointer.
class EngineScript : public PhysicsTest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        RegisterPhysicsEngineScriptClasses(L);
        LuaBinding<MassProperties>::Register(L);
        // Minimal versions of two global script functions, each returning an empty table. Points
        // and vectors in these tests are plain tables with X and Y.
        ASSERT_EQ(luaL_dostring(L, "function CreatePoint() return {} end function CreateVector() return {} end"), 0);
        engine = RefPtr<PhysicsEngine>(TAV_NEW PhysicsEngine());
        engine->PushToLua(L);
        lua_setglobal(L, "engine");
    }
    void TearDown() override {
        // Closing the state first finalizes the script values while the fixture still holds the
        // engine; its own reference goes afterwards.
        lua_close(L);
        engine.Release();
        PhysicsFixture::TearDown();
    }

    // Runs a chunk; answers its error text, empty on success.
    std::string Run(const std::string& code) {
        // A failed chunk leaves its message on the stack. The text is copied before the pop, since
        // Lua may free the string once nothing refers to it.
        if (luaL_dostring(L, code.c_str()) == 0) return "";
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
    // Passes the value through the global "result", which each call overwrites. Anything that is
    // not a number, nil and booleans included, reads as 0, so conditions are written as "and 1 or
    // 0".
    double Number(const std::string& expression) {
        EXPECT_EQ(Run("result = " + expression), "");
        lua_getglobal(L, "result");
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // The expression has to yield a value: Lua's type raises an error when a call inside it
    // returns nothing. Results that may be missing are stored in a variable first.
    std::string Type(const std::string& expression) {
        EXPECT_EQ(Run("result = type(" + expression + ")"), "");
        lua_getglobal(L, "result");
        const std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // Makes `name` a global holding a new body of the engine's; answers its index.
    std::uint32_t AddBody(const char* name, const Vector2D& position = Vector2D()) {
        // Unit mass and inertia with the centre at the origin. Indexes count from 1 in order of
        // adding, so the first body of a test is number 1.
        RefPtr<RigidBody> body(TAV_NEW RigidBody(MassProperties(1.0f, 1.0f, Vector2D()), 0, nullptr, nullptr, nullptr));
        body->SetPositionValue(position);
        const std::uint32_t index = engine->AddRigidBodyValue(body);
        PushBodyValue(L, body.Get());
        lua_setglobal(L, name);
        return index;
    }

    lua_State* L = nullptr;
    // The fixture's own reference, apart from the one behind the script's global.
    RefPtr<PhysicsEngine> engine;
};

}  // namespace

TEST_F(EngineScript, TheClassTableHoldsTheWholeMethodTable) {
    // The 39 methods of the table, followed by "new" and "RegisterFunction", which the class table
    // holds in addition.
    const char* const names[] = {
        "AddRigidBody", "CloneRigidBody", "RemoveRigidBody", "AddJoint", "RemoveJoint", "AddContact",
        "RemoveContact", "GetRigidBody", "GetRigidBodyList", "SetMassProperties", "GetMassProperties",
        "SetRigidBodyOrientation", "GetRigidBodyOrientation", "SetRigidBodyVelocity", "GetRigidBodyVelocity",
        "SetRigidBodyAngularVelocity", "GetRigidBodyAngularVelocity", "GetRigidBodyCenterOfMass",
        "AddRigidBodyForce", "RemoveRigidBodyForce", "RemoveAllRigidBodyForces", "Update", "PostCollisionUpdate",
        "SetContactListUpdate", "SetContactListUpdateData", "GetContactListUpdateData", "Reset", "GetPlusInfinity",
        "GetMinusInfinity", "GetSimulationStep", "GetSimulationInverseStep", "SetMaximumSimulationStep",
        "GetMaximumSimulationStep", "SetAccuracy", "GetAccuracy", "SetScale", "GetScale", "GetEpsilon",
        "GetStaticBody", "new", "RegisterFunction"};
    for (const char* name : names) EXPECT_EQ(Type(std::string("PhysicsEngine.") + name), "function") << name;
    int count = 0;
    // The table ends with a record whose name is null. Counting it catches a method that was added
    // there but not to the list above.
    for (const MethodRecord<PhysicsEngine>* record = LuaBinding<PhysicsEngine>::methods; record->name; ++record) ++count;
    EXPECT_EQ(count, 39);
    for (const char* joint : {"JointNail", "JointHinge", "JointSpring", "JointSlider", "JointFixed",
                              "JointAngularMotor", "Contact"})
        EXPECT_EQ(Type(std::string(joint) + ".new"), "function") << joint;
}

TEST_F(EngineScript, SharedEmptyMethodsPushNothing) {
    AddBody("body");
    // In Lua, select('#', ...) counts the returned values, which tells no result from a nil
    // result. Arguments are passed so that the empty answer cannot come from a missing one.
    for (const char* name : {"CloneRigidBody", "GetRigidBodyOrientation", "GetRigidBodyAngularVelocity",
                             "AddRigidBodyForce", "SetContactListUpdate", "SetContactListUpdateData",
                             "GetContactListUpdateData"})
        EXPECT_EQ(Number(std::string("select('#', engine:") + name + "(1, 2, 3))"), 0) << name;
    // CloneRigidBody was among the calls, yet there is still just the one body.
    EXPECT_EQ(engine->GetRigidBodies().size(), 1u);
}

TEST_F(EngineScript, MethodsBelowTheirMinimumDoNothing) {
    AddBody("body");
    // Each call has one argument fewer than the method needs, and it returns without pushing a
    // value or raising an error.
    for (const char* call : {"AddJoint(1, 0)", "AddContact(1, 0)", "GetRigidBody()", "SetMassProperties(1)",
                             "SetRigidBodyOrientation(1)", "SetRigidBodyVelocity(1)", "RemoveAllRigidBodyForces()",
                             "Update()", "PostCollisionUpdate()"})
        EXPECT_EQ(Number(std::string("select('#', engine:") + call + ")"), 0) << call;
    // Neither Update nor PostCollisionUpdate stored a step when called without one.
    EXPECT_EQ(PhysicsEngine::GetSimulationStepValue(), 0.0f);
    EXPECT_EQ(Run("engine:RemoveRigidBody()"), "");   // index 0 removes nothing
    EXPECT_EQ(engine->GetRigidBodies().size(), 1u);
    EXPECT_NE(engine->FindRigidBody(1), nullptr);
}

TEST_F(EngineScript, AccuracyScaleAndMaximumStep) {
    // Counts below 10, negative ones and a missing argument are stored as 10, fractions are cut
    // off, so 20.9 becomes 20, and 150 passes unchanged.
    const struct {
        const char* count;
        double stored;
    } accuracy[] = {{"5", 10}, {"150", 150}, {"-3", 10}, {"20.9", 20}, {"", 10}};
    for (const auto& c : accuracy) {
        Run(std::string("engine:SetAccuracy(") + c.count + ")");
        EXPECT_EQ(Number("engine:GetAccuracy()"), c.stored) << c.count;
    }

    const std::uint32_t index = AddBody("body");
    // Set through C++, so the stored velocity is in engine units; only the script's reading
    // further down is divided by the scale.
    engine->SetRigidBodyVelocityValue(index, Vector2D(3.0f, -6.0f));
    // A scale of 0 would later be a divisor, so the value stays at 1.
    Run("engine:SetScale(0)");
    EXPECT_EQ(Number("engine:GetScale()"), 1.0);
    Run("engine:SetScale(15)");
    EXPECT_EQ(Number("engine:GetScale()"), 15.0);
    // The getter fills the table it is handed and returns 1 for success. With a scale of 15, the
    // stored 3 and -6 read as 0.2 and -0.4.
    Run("v = {} ok = engine:GetRigidBodyVelocity(1, v)");
    EXPECT_EQ(Number("ok"), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(Number("v.X")), 3.0f / 15.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Number("v.Y")), -6.0f / 15.0f);

    Run("engine:SetMaximumSimulationStep(0.05)");
    EXPECT_FLOAT_EQ(static_cast<float>(Number("engine:GetMaximumSimulationStep()")), 0.05f);
    // Zero, a negative number, NaN (0/0 in Lua), infinity and no argument: each is ignored and the
    // previous 0.05 stays.
    for (const char* bad : {"0", "-1", "0/0", "math.huge", ""}) {
        Run(std::string("engine:SetMaximumSimulationStep(") + bad + ")");
        EXPECT_FLOAT_EQ(static_cast<float>(Number("engine:GetMaximumSimulationStep()")), 0.05f) << bad;
    }
    Run("engine:SetMaximumSimulationStep(0.01)");
    EXPECT_FLOAT_EQ(static_cast<float>(Number("engine:GetMaximumSimulationStep()")), 0.01f);

    // The infinities scripts see are the largest finite floats, which a Lua number holds exactly.
    EXPECT_EQ(Number("engine:GetPlusInfinity()"), FLT_MAX);
    EXPECT_EQ(Number("engine:GetMinusInfinity()"), -FLT_MAX);
    EXPECT_FLOAT_EQ(static_cast<float>(Number("engine:GetEpsilon()")), 1e-10f);
    // The requested 0.5 is cut to the maximum of 0.01, and the inverse step follows the cut value:
    // 1 / 0.01 = 100.
    Run("engine:Update(0.5)");
    EXPECT_FLOAT_EQ(static_cast<float>(Number("engine:GetSimulationStep()")), 0.01f);
    EXPECT_FLOAT_EQ(static_cast<float>(Number("engine:GetSimulationInverseStep()")), 100.0f);
}

TEST_F(EngineScript, BodiesByIndex) {
    AddBody("first");
    AddBody("second");
    AddBody("third", Vector2D(2.0f, 3.0f));
    Run("engine:RemoveRigidBody(2)");
    Run("list = engine:GetRigidBodyList()");
    // The list keeps its length after the removal because the empty slot holds false. A nil there
    // would leave a hole and make the length unreliable.
    EXPECT_EQ(Number("#list"), 3);
    EXPECT_EQ(Type("list[1]"), "userdata");
    EXPECT_EQ(Number("list[2] == false and 1 or 0"), 1);   // the empty slot keeps its key
    lua_getglobal(L, "list");
    // Position 3 in the list has to be the same body as index 3 in the engine, so scripts can use
    // list positions as body indexes.
    lua_rawgeti(L, -1, 3);
    EXPECT_EQ(ToScriptBody(L, -1), engine->FindRigidBody(3));
    lua_pop(L, 2);
    // An index that names no body gives nil rather than an error.
    EXPECT_EQ(Number("rawequal(engine:GetRigidBody(9), nil) and 1 or 0"), 1);
    EXPECT_EQ(Type("engine:GetRigidBody(3)"), "userdata");

    // The script's value keeps the removed body alive, and handing it back adds it again under
    // the freed index.
    Run("collectgarbage() engine:AddRigidBody(second)");
    EXPECT_EQ(engine->GetRigidBodies().size(), 3u);
    EXPECT_NE(engine->FindRigidBody(2), nullptr);
    Run("engine:AddRigidBody({}) engine:AddRigidBody(5)");   // not bodies: nothing
    EXPECT_EQ(engine->GetRigidBodies().size(), 3u);

    Run("p = {} ok = engine:GetRigidBodyCenterOfMass(3, p)");
    EXPECT_EQ(Number("ok"), 1);
    // The body's centre offset is zero, so the centre of mass equals its position.
    EXPECT_EQ(Number("p.X"), 2.0);
    EXPECT_EQ(Number("p.Y"), 3.0);
    EXPECT_EQ(Number("engine:GetRigidBodyCenterOfMass(3, 7)"), 0);   // not a table to fill
    // The setters from here on answer 1 when they changed the body and 0 when the index or the
    // argument does not fit.
    EXPECT_EQ(Number("engine:SetRigidBodyVelocity(3, {X = 1, Y = 2})"), 1);
    EXPECT_EQ(engine->FindRigidBody(3)->GetVelocityRef(), Vector2D(1.0f, 2.0f));
    EXPECT_EQ(Number("engine:SetRigidBodyVelocity(3, 'fast')"), 0);
    EXPECT_EQ(Number("engine:SetRigidBodyVelocity(7, {X = 1, Y = 2})"), 0);
    EXPECT_EQ(Number("engine:SetRigidBodyOrientation(3, 90)"), 1);
    // Scripts give the orientation in degrees, so it is compared with the degree reading of the
    // body.
    EXPECT_NEAR(engine->FindRigidBody(3)->GetOrientationDegrees(), 90.0f, 1e-4f);
    EXPECT_EQ(Number("engine:SetRigidBodyAngularVelocity(3, 45)"), 1);
    // The body carries no force, so there is none at index 0 to remove, whereas removing all
    // forces succeeds even when there are none.
    EXPECT_EQ(Number("engine:RemoveRigidBodyForce(3, 0)"), 0);
    EXPECT_EQ(Number("engine:RemoveAllRigidBodyForces(3)"), 1);
    EXPECT_EQ(Number("engine:RemoveAllRigidBodyForces(-1)"), 0);
}

TEST_F(EngineScript, MassPropertiesThroughTheirValues) {
    AddBody("body");
    MassProperties source(4.0f, 2.0f, Vector2D(1.0f, 0.0f));
    LuaBinding<MassProperties>::Push(L, &source);
    lua_setglobal(L, "source");
    // Pushed as a default value, so the mass of 4 checked later can only come from the engine's
    // answer.
    LuaBinding<MassProperties>::Push(L, MassProperties());
    lua_setglobal(L, "target");
    EXPECT_EQ(Number("engine:SetMassProperties(1, source)"), 1);
    EXPECT_EQ(Number("engine:GetMassProperties(1, target)"), 1);
    // The script's value is filled in: it is the one the script holds.
    lua_getglobal(L, "target");
    // The pointer remains usable after the pop because the global "target" still refers to the
    // value.
    const MassProperties* target = LuaBinding<MassProperties>::To(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetMass(), 4.0f);
    // The inertia of 2 went in through "source" and came back with its inverse, 1 / 2.
    EXPECT_EQ(target->GetInverseInertia(), 0.5f);
    // No body has index 2, and an empty table is not a mass properties value; both calls answer 0.
    EXPECT_EQ(Number("engine:SetMassProperties(2, source)"), 0);
    EXPECT_EQ(Number("engine:SetMassProperties(1, {})"), 0);
}

TEST_F(EngineScript, JointsFromScriptsAreAddedAndRemoved) {
    AddBody("body", Vector2D(1.0f, 0.0f));
    Run("hinge = JointHinge:new({X = 0, Y = 0}, 30, 0.5)");
    // Index 0 stands for the static body here, so the hinge ties body 1 to the world.
    EXPECT_EQ(Type("engine:AddJoint(1, 0, hinge)"), "userdata");
    ASSERT_EQ(engine->GetJoints().size(), 1u);
    EXPECT_EQ(engine->GetJoints()[0]->GetType(), kJointHinge);

    // Two indexes that name no body: nil, and no joint added.
    Run("nothing = engine:AddJoint(0, 0, JointFixed:new(0.5))");
    EXPECT_EQ(Type("nothing"), "nil");
    EXPECT_EQ(engine->GetJoints().size(), 1u);

    Run("engine:RemoveJoint(hinge)");
    // Only the engine's reference is dropped at this point; the script's "hinge" is still alive.
    EXPECT_TRUE(engine->GetJoints().empty());
    // The script's value still holds the joint after the engine let go of it.
    Run("collectgarbage() engine:AddJoint(1, 0, hinge)");
    EXPECT_EQ(engine->GetJoints().size(), 1u);
    // And the engine's reference outlives the script's value.
    Run("hinge = nil collectgarbage()");
    ASSERT_EQ(engine->GetJoints().size(), 1u);
    // A count of 1 shows that collecting the script's value gave up its reference, leaving the
    // engine as the only holder.
    EXPECT_EQ(engine->GetJoints()[0]->GetRefCount(), 1);
    EXPECT_EQ(engine->GetJoints()[0]->GetType(), kJointHinge);
}

TEST_F(EngineScript, ContactsFromScriptsChangeNothing) {
    AddBody("body", Vector2D(0.0f, 1.0f));
    engine->SetRigidBodyVelocityValue(1, Vector2D(0.0f, -2.0f));
    // The three constructor arguments must have no effect on the motion, which the unchanged
    // velocity below shows.
    Run("contact = Contact:new(1, 2, 3)");
    Run("added = engine:AddContact(1, 0, contact)");
    // A result of 0 means that "added" is not nil.
    EXPECT_EQ(Number("added == nil and 1 or 0"), 0);
    ASSERT_EQ(engine->GetContacts().size(), 1u);
    Run("engine:Update(0.02)");
    // The body was falling towards the static body at speed 2, and the step with this contact in
    // place leaves that speed as it was.
    EXPECT_FLOAT_EQ(engine->FindRigidBody(1)->GetVelocityRef().y, -2.0f);
    // The value returned by AddContact is what identifies the contact for removal.
    Run("engine:RemoveContact(added)");
    EXPECT_TRUE(engine->GetContacts().empty());
    Run("missing = engine:AddContact(0, 0, Contact:new())");
    EXPECT_EQ(Type("missing"), "nil");
    EXPECT_TRUE(engine->GetContacts().empty());
}

TEST_F(EngineScript, PhasesResetAndTheStaticBody) {
    AddBody("body", Vector2D(0.0f, 1.0f));
    // Both phases store the step they are given, so the 0.01 of the second replaces the 0.02 of
    // the first.
    Run("engine:Update(0.02) engine:PostCollisionUpdate(0.01)");
    EXPECT_FLOAT_EQ(PhysicsEngine::GetSimulationStepValue(), 0.01f);
    Run("engine:Reset()");
    EXPECT_TRUE(engine->GetRigidBodies().empty());

    Run("world = engine:GetStaticBody()");
    lua_getglobal(L, "world");
    // Reset emptied the body list, but the engine's static body is kept apart from it and is still
    // there.
    EXPECT_EQ(ToScriptBody(L, -1), engine->GetOwnStaticBody());
    lua_pop(L, 1);

    // A script-made engine stands on a static body of its own, which becomes the shared one.
    Run("own = PhysicsEngine:new() ownWorld = own:GetStaticBody()");
    lua_getglobal(L, "ownWorld");
    // The raw pointer stays valid after the pop because the global "ownWorld" keeps hold of the
    // body.
    RigidBody* world = ToScriptBody(L, -1);
    lua_pop(L, 1);
    EXPECT_NE(world, engine->GetOwnStaticBody());
    EXPECT_EQ(world, PhysicsEngine::GetStaticBody());
    // Both indexes name the static body, so no joint can be made; the call must still finish
    // without a Lua error.
    EXPECT_EQ(Run("b = own:AddJoint(0, 0, JointNail:new({X = 0, Y = 0}, 1))"), "");
    // Collects the script-made engine while "ownWorld" still refers to its static body.
    EXPECT_EQ(Run("own = nil collectgarbage()"), "");
}

TEST_F(EngineScript, AnotherClassCannotStandInForTheEngine) {
    // A genuine script object, but of another class. Calling with a dot passes it as the engine
    // itself, so the binding has to check the type and raise an error; a plain table must fail in
    // the same way.
    Run("nail = JointNail:new({X = 0, Y = 0}, 1)");
    EXPECT_NE(Run("PhysicsEngine.Reset(nail)"), "");
    EXPECT_NE(Run("PhysicsEngine.Reset({})"), "");
}

// The script-facing side of the physics classes: constructors from script arguments, made through
// the script classes as a level script makes them, and the script methods, called the way the
// binding calls them (arguments from stack index 1). Arguments that fit no form raise the argument
// error, so those cases run inside a protected call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "core/Core_Report.h"
#include "math/Math_Common.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_ScriptBindings.h"
#include "physics/PhysicsTestSupport.h"

using Core::RefPtr;
using Math::Vector2D;
using Physics2D::ConstantForce;
using Physics2D::DragForce;
using Physics2D::Force;
using Physics2D::GravityForce;
using Physics2D::MassProperties;
using Physics2D::RigidBody;

namespace {

// The library functions the engine calls, tagging what they make so tests can tell them apart.
const char* const kLibrary = R"(
function CreatePoint() return { made = "point" } end
function CreateVector() return { made = "vector" } end
function CreateMatrix() return { made = "matrix" } end
)";

// Keeps every report made while it lives, in place of the standard error stream.
struct ReportLog {
    ReportLog()
        : previous(Core::SetReportCapture([this](Core::Severity, const std::string&, const std::string& message) {
              messages.push_back(message);
          })) {}
    ~ReportLog() { Core::SetReportCapture(std::move(previous)); }
    ReportLog(const ReportLog&) = delete;
    ReportLog& operator=(const ReportLog&) = delete;

    std::vector<std::string> messages;
    Core::ReportCapture previous;
};

class ScriptTest : public PhysicsTest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        ASSERT_EQ(luaL_dostring(L, kLibrary), 0);
        // The script classes whose values these methods take and give.
        Physics2D::RegisterPhysicsEngineScriptClasses(L);
        LuaBinding<MassProperties>::Register(L);
        LuaBinding<ConstantForce>::Register(L);
        LuaBinding<GravityForce>::Register(L);
        LuaBinding<DragForce>::Register(L);
        LuaBinding<Physics2D::Forces>::Register(L);
    }
    void TearDown() override {
        lua_close(L);
        PhysicsFixture::TearDown();
    }

    // Replaces the stack with the values of the Lua expression list `expressions`.
    void Args(const std::string& expressions) {
        lua_settop(L, 0);
        if (expressions.empty()) return;
        const std::string chunk = "return " + expressions;
        ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << chunk;
        ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0) << lua_tostring(L, -1);
    }

    // Calls a script method with the arguments and answers the number of results it pushed.
    template <class T>
    int Call(T& object, int (T::*method)(lua_State*), const std::string& expressions = "") {
        Args(expressions);
        const int before = lua_gettop(L);
        const int results = (object.*method)(L);
        EXPECT_EQ(lua_gettop(L), before + results);
        return results;
    }

    // Runs `code` as line 1 of a level script: an empty string on success, else the error text.
    std::string Run(const std::string& code) {
        lua_settop(L, 0);
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), "=level") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            const char* text = lua_tostring(L, -1);
            error = text ? text : "(an error without a message)";
        }
        lua_settop(L, 0);
        return error;
    }

    // The object a script constructor call (`ConstantForce(5, 2)`) makes, held by the global `made`
    // until the next call; null, with a failure, when the call raises an error.
    template <class T>
    T* Made(const std::string& call) {
        const std::string error = Run("made = " + call);
        EXPECT_EQ(error, "") << call;
        if (!error.empty()) return nullptr;
        lua_getglobal(L, "made");
        T* object = LuaBinding<T>::To(L, -1);
        lua_pop(L, 1);
        EXPECT_NE(object, nullptr) << call;
        return object;
    }

    // Expects the script line `call` to raise the argument error `error` at line 1 of its script.
    void ExpectError(const std::string& call, const std::string& error) {
        EXPECT_EQ(Run(call), "level:1: " + error) << call;
    }

    // Field `key` of the table at the top of the stack.
    float Number(const char* key) {
        lua_getfield(L, -1, key);
        const float value = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return value;
    }
    std::string String(const char* key) {
        lua_getfield(L, -1, key);
        const std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }

    // Leaves the script value of `object` as global `name`.
    template <class T>
    void SetGlobal(const char* name, T& object) {
        if constexpr (std::is_base_of<Core::Object, T>::value) object.PushToLua(L);
        else LuaBinding<T>::Push(L, &object);
        lua_setglobal(L, name);
    }

    lua_State* L = nullptr;
};

RefPtr<RigidBody> MakeBody() {
    return RefPtr<RigidBody>(TAV_NEW RigidBody(MassProperties(2.0f, 4.0f, Vector2D()), 0, nullptr, nullptr, nullptr));
}

}  // namespace

TEST_F(ScriptTest, MassPropertiesFromScriptArguments) {
    const MassProperties* full = Made<MassProperties>("MassProperties(2, 4, {X = 1, Y = 2})");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetMass(), 2.0f);
    EXPECT_EQ(full->GetInverseMass(), 0.5f);
    EXPECT_EQ(full->GetInverseInertia(), 0.25f);
    EXPECT_EQ(full->GetCenterOfMass(), Vector2D(1.0f, 2.0f));

    const MassProperties* none = Made<MassProperties>("MassProperties()");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetMass(), 0.0f);
    EXPECT_EQ(none->GetInertia(), 0.0f);
    EXPECT_EQ(none->GetCenterOfMass(), Vector2D());

    // A part missing or of the wrong type is named, never read as 0.
    ExpectError("MassProperties(2, 4)",
                "bad argument #3 to 'MassProperties' (point {X = x, Y = y} expected, got no value)");
    ExpectError("MassProperties(2, 4, 1, 2)",
                "bad argument #3 to 'MassProperties' (point {X = x, Y = y} expected, got number)");
    ExpectError("MassProperties('heavy', 4, {X = 0, Y = 0})",
                "bad argument #1 to 'MassProperties' (number expected, got string)");
    ExpectError("MassProperties(2, nil, {X = 0, Y = 0})", "bad argument #2 to 'MassProperties' (number expected, got nil)");
}

TEST_F(ScriptTest, MassPropertiesMethods) {
    MassProperties properties(1.0f, 1.0f, Vector2D());
    EXPECT_EQ(Call(properties, &MassProperties::SetMass, "0"), 0);
    EXPECT_EQ(properties.GetInverseMass(), 0.0f);
    EXPECT_EQ(properties.GetMass(), 0.0f);
    Call(properties, &MassProperties::SetInertia, "8");
    ASSERT_EQ(Call(properties, &MassProperties::GetInverseInertia), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 0.125);
    Call(properties, &MassProperties::SetCenterOfMass, "{X = 3, Y = -1}");
    ASSERT_EQ(Call(properties, &MassProperties::GetCenterOfMass), 1);
    EXPECT_EQ(String("made"), "point");
    EXPECT_EQ(Number("X"), 3.0f);
    EXPECT_EQ(Number("Y"), -1.0f);

    // A setter given nothing or the wrong type raises the argument error and changes nothing.
    const MassProperties* mass = Made<MassProperties>("MassProperties(2, 4, {X = 1, Y = 2})");
    ASSERT_NE(mass, nullptr);
    ExpectError("made:SetMass()", "bad argument #1 to 'SetMass' (number expected, got no value)");
    ExpectError("made:SetInertia({})", "bad argument #1 to 'SetInertia' (number expected, got table)");
    ExpectError("made:SetCenterOfMass(3, -1)",
                "bad argument #1 to 'SetCenterOfMass' (point {X = x, Y = y} expected, got number)");
    EXPECT_EQ(mass->GetMass(), 2.0f);
    EXPECT_EQ(mass->GetInertia(), 4.0f);
    EXPECT_EQ(mass->GetCenterOfMass(), Vector2D(1.0f, 2.0f));
}

TEST_F(ScriptTest, ConstantForceFormsByArgumentCountAndType) {
    struct Case {
        const char* arguments;
        std::int32_t mode;
        Vector2D position;
        Vector2D vector;
        float timeToLive;
    };
    const Case cases[] = {
        {"", ConstantForce::kAtCenterOfMass, {}, {}, 0.0f},
        {"{X = 1, Y = 2}, 3", ConstantForce::kAtCenterOfMass, {}, {1.0f, 2.0f}, 3.0f},
        {"5, 2", ConstantForce::kPureTorque, {}, {5.0f, 5.0f}, 2.0f},
        {"{X = 1, Y = 1}, {X = 0, Y = 3}, 4", ConstantForce::kAtPoint, {1.0f, 1.0f}, {0.0f, 3.0f}, 4.0f},
        {"90, 10, 5", ConstantForce::kAtCenterOfMass, {}, {0.0f, 10.0f}, 5.0f},
        {"{X = 0, Y = 2}, 3, 1", ConstantForce::kAtCenterOfMass, {}, {0.0f, 3.0f}, 1.0f},
        {"{X = 1, Y = 0}, 180, 2, 6, 'ignored'", ConstantForce::kAtPoint, {1.0f, 0.0f}, {-2.0f, 0.0f}, 6.0f},
        {"{X = 1, Y = 0}, {X = 0, Y = -4}, 2, 6", ConstantForce::kAtPoint, {1.0f, 0.0f}, {0.0f, -2.0f}, 6.0f},
    };
    for (const Case& c : cases) {
        const ConstantForce* force = Made<ConstantForce>("ConstantForce(" + std::string(c.arguments) + ")");
        ASSERT_NE(force, nullptr) << c.arguments;
        EXPECT_EQ(force->GetMode(), c.mode) << c.arguments;
        EXPECT_EQ(force->GetPosition(), c.position) << c.arguments;
        EXPECT_NEAR(force->GetVector().x, c.vector.x, 1e-5f) << c.arguments;
        EXPECT_NEAR(force->GetVector().y, c.vector.y, 1e-5f) << c.arguments;
        EXPECT_EQ(force->GetTimeToLive(), c.timeToLive) << c.arguments;
    }

    // The argument that fits no form is named with what it takes there; nothing is made.
    const struct {
        const char* arguments;
        const char* error;
    } unusable[] = {
        {"{X = 1, Y = 2}", "#2 to 'ConstantForce' (number expected, got no value)"},
        {"{X = 1, Y = 2}, 'soon'", "#2 to 'ConstantForce' (number expected, got string)"},
        {"'five', 2", "#1 to 'ConstantForce' (vector {X = x, Y = y} or torque expected, got string)"},
        {"7, {X = 0, Y = 3}, 4", "#1 to 'ConstantForce' (point {X = x, Y = y} expected, got number)"},
        {"'up', 3, 1", "#1 to 'ConstantForce' (direction {X = x, Y = y} or angle in degrees expected, got string)"},
        {"{X = 1, Y = 1}, true, 1", "#2 to 'ConstantForce' (vector {X = x, Y = y} or magnitude expected, got boolean)"},
        // Two arguments are a vector or a torque and its time to live.
        {"{X = 1, Y = 0}, {X = 0, Y = 3}", "#2 to 'ConstantForce' (number expected, got table)"},
        {"{X = 1, Y = 0}, 'left', 2, 6",
         "#2 to 'ConstantForce' (direction {X = x, Y = y} or angle in degrees expected, got string)"},
        {"{X = 1, Y = 0}, 180, 'hard', 6", "#3 to 'ConstantForce' (number expected, got string)"},
        {"{X = 1, Y = 0}, 180, 2, nil", "#4 to 'ConstantForce' (number expected, got nil)"},
    };
    for (const auto& row : unusable) {
        ExpectError("made = ConstantForce(" + std::string(row.arguments) + ")", std::string("bad argument ") + row.error);
    }
}

TEST_F(ScriptTest, GravityAndDragFromScriptArguments) {
    const GravityForce* gravity = Made<GravityForce>("GravityForce({X = 0, Y = -2}, 9.8)");
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->GetDirection(), Vector2D(0.0f, -1.0f));
    EXPECT_EQ(gravity->GetMagnitude(), 9.8f);
    EXPECT_EQ(gravity->GetTimeToLive(), 0.0f);
    // A gravity of no direction would pull nothing: the vector and the strength are both required.
    ExpectError("GravityForce(5, 9.8)", "bad argument #1 to 'GravityForce' (vector {X = x, Y = y} expected, got number)");
    ExpectError("GravityForce({X = 0, Y = -1})", "bad argument #2 to 'GravityForce' (number expected, got no value)");
    ExpectError("GravityForce()", "bad argument #1 to 'GravityForce' (vector {X = x, Y = y} expected, got no value)");

    const DragForce* drag = Made<DragForce>("DragForce(0.5, 1)");
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetLinearDrag(), 0.5f);
    EXPECT_EQ(drag->GetAngularDrag(), 1.0f);
    const DragForce* none = Made<DragForce>("DragForce()");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetLinearDrag(), 0.0f);
    EXPECT_EQ(none->GetAngularDrag(), 0.0f);
    ExpectError("DragForce(0.5)", "bad argument #2 to 'DragForce' (number expected, got no value)");
    ExpectError("DragForce('light', 1)", "bad argument #1 to 'DragForce' (number expected, got string)");
}

TEST_F(ScriptTest, BodyMethodsTakeAndGiveDegreesAndTables) {
    auto body = MakeBody();
    Call(*body, &RigidBody::SetVelocity, "3");   // not a table: nothing
    EXPECT_EQ(body->GetVelocityRef(), Vector2D());
    Call(*body, &RigidBody::SetVelocity, "{X = 3, Y = 4}");
    EXPECT_EQ(body->GetVelocityRef(), Vector2D(3.0f, 4.0f));
    ASSERT_EQ(Call(*body, &RigidBody::GetVelocity), 1);
    EXPECT_EQ(String("made"), "vector");
    EXPECT_EQ(Number("Y"), 4.0f);

    Call(*body, &RigidBody::SetPosition, "{X = 1, Y = 2}");
    ASSERT_EQ(Call(*body, &RigidBody::GetPosition), 1);
    EXPECT_EQ(String("made"), "point");
    EXPECT_EQ(Number("X"), 1.0f);

    Call(*body, &RigidBody::SetOrientation, "90");
    EXPECT_EQ(body->GetOrientationRadians(), 90.0f * Math::kDegreesToRadians);
    ASSERT_EQ(Call(*body, &RigidBody::GetOrientation), 1);
    EXPECT_NEAR(lua_tonumber(L, -1), 90.0, 1e-4);
    Call(*body, &RigidBody::SetAngularVelocity, "45");
    ASSERT_EQ(Call(*body, &RigidBody::GetAngularVelocity), 1);
    EXPECT_NEAR(lua_tonumber(L, -1), 45.0, 1e-4);
    EXPECT_EQ(Call(*body, &RigidBody::SetOrientation, ""), 0);
    EXPECT_NEAR(body->GetOrientationDegrees(), 90.0f, 1e-4f);

    ASSERT_EQ(Call(*body, &RigidBody::GetCenterOfMass), 1);
    EXPECT_EQ(Number("X"), 1.0f);
    EXPECT_EQ(Call(*body, &RigidBody::SetData, "1"), 0);
    EXPECT_EQ(Call(*body, &RigidBody::GetData), 0);
}

TEST_F(ScriptTest, BodyMatricesAreNineNamedFields) {
    auto body = MakeBody();
    body->SetPositionValue(Vector2D(5.0f, 6.0f));
    ASSERT_EQ(Call(*body, &RigidBody::GetMatrix), 1);
    EXPECT_EQ(String("made"), "matrix");
    EXPECT_EQ(Number("Ma02"), 5.0f);
    EXPECT_EQ(Number("Ma12"), 6.0f);
    EXPECT_EQ(Number("Ma22"), 1.0f);
    ASSERT_EQ(Call(*body, &RigidBody::GetInverseMatrix), 1);
    EXPECT_EQ(Number("Ma02"), -5.0f);
    ASSERT_EQ(Call(*body, &RigidBody::GetRotationMatrix), 1);
    EXPECT_EQ(Number("Ma00"), 1.0f);

    // Without the library function the same fields come in a plain table, and nothing is reported.
    const ReportLog reports;
    luaL_dostring(L, "CreateMatrix = nil");
    ASSERT_EQ(Call(*body, &RigidBody::GetMatrix), 1);
    EXPECT_EQ(String("made"), "");
    EXPECT_EQ(Number("Ma12"), 6.0f);
    EXPECT_TRUE(reports.messages.empty());

    // A library function that raises an error gives the plain table too; the error is reported once.
    luaL_dostring(L, "function CreateMatrix() error('no matrices today') end");
    ASSERT_EQ(Call(*body, &RigidBody::GetMatrix), 1);
    EXPECT_EQ(String("made"), "");
    EXPECT_EQ(Number("Ma12"), 6.0f);
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0].rfind("CreateMatrix: ", 0), 0u) << reports.messages[0];
    EXPECT_NE(reports.messages[0].find("no matrices today"), std::string::npos) << reports.messages[0];
}

TEST_F(ScriptTest, BodyMassPropertiesAreACopy) {
    auto body = MakeBody();
    ASSERT_EQ(Call(*body, &RigidBody::GetMassProperties), 1);
    MassProperties* copy = LuaBinding<MassProperties>::To(L, -1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &body->GetMassPropertiesRef());
    EXPECT_EQ(copy->GetMass(), 2.0f);
    copy->SetMassValue(9.0f);
    EXPECT_EQ(body->GetMassPropertiesRef().GetMass(), 2.0f);

    MassProperties heavy(8.0f, 1.0f, Vector2D());
    SetGlobal("heavy", heavy);
    Call(*body, &RigidBody::SetMassProperties, "heavy");
    EXPECT_EQ(body->GetMassPropertiesRef().GetMass(), 8.0f);
    Call(*body, &RigidBody::SetMassProperties, "{ mass = 1 }");   // not mass properties: nothing
    EXPECT_EQ(body->GetMassPropertiesRef().GetMass(), 8.0f);
}

TEST_F(ScriptTest, BodyForceMethodsCheckWhatTheyAreGiven) {
    auto body = MakeBody();
    RefPtr<Force> torque(TAV_NEW ConstantForce(Vector2D(), Vector2D(1.0f, 1.0f), -3.0f, ConstantForce::kPureTorque));
    SetGlobal("torque", *torque);
    MassProperties notAForce;
    SetGlobal("notAForce", notAForce);

    EXPECT_EQ(Call(*body, &RigidBody::AddForce, "notAForce"), 0);
    EXPECT_EQ(Call(*body, &RigidBody::AddForce, "{}"), 0);
    EXPECT_EQ(Call(*body, &RigidBody::AddForce, "12345"), 0);
    EXPECT_EQ(body->GetForces().GetSlotCount(), 0u);

    ASSERT_EQ(Call(*body, &RigidBody::AddForce, "torque"), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 0.0);
    EXPECT_EQ(torque->GetTimeToLive(), 0.0f);
    EXPECT_EQ(torque->GetBody(), body.Get());

    const struct {
        const char* argument;
        double result;
    } removals[] = {{"-1", 0}, {"1", 0}, {"0 / 0", 0}, {"0.5", 1}, {"0", 0}};
    for (const auto& removal : removals) {
        ASSERT_EQ(Call(*body, &RigidBody::RemoveForce, removal.argument), 1) << removal.argument;
        EXPECT_EQ(lua_tonumber(L, -1), removal.result) << removal.argument;
    }
    EXPECT_EQ(Call(*body, &RigidBody::RemoveForce, ""), 0);
    ASSERT_EQ(Call(*body, &RigidBody::RemoveAllForces), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 1.0);
}

TEST_F(ScriptTest, ForceAndContainerMethods) {
    auto body = MakeBody();
    SetGlobal("body", *body);
    RefPtr<Force> gravity(TAV_NEW GravityForce());
    SetGlobal("gravity", *gravity);

    Physics2D::Forces& forces = body->GetForces();
    ASSERT_EQ(Call(forces, &Physics2D::Forces::AddForce, "gravity"), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 0.0);
    ASSERT_EQ(Call(forces, &Physics2D::Forces::GetBody), 1);
    EXPECT_EQ(Physics2D::ToScriptBody(L, -1), body.Get());

    Call(*gravity, &Force::Update, "0.5");
    EXPECT_EQ(gravity->GetTime(), 0.5f);
    ASSERT_EQ(Call(*gravity, &Force::GetEvaluatedForce), 1);
    EXPECT_EQ(String("made"), "vector");
    EXPECT_FLOAT_EQ(Number("Y"), -19.6f);
    ASSERT_EQ(Call(*gravity, &Force::GetBody), 1);
    EXPECT_EQ(Physics2D::ToScriptBody(L, -1), body.Get());
    Call(*gravity, &Force::SetTimeToLive, "2");
    EXPECT_EQ(gravity->GetTimeToLive(), 2.0f);
    EXPECT_EQ(Call(*gravity, &Force::SetTimeToLive, ""), 0);
    Call(*gravity, &Force::SetPosition, "{X = 4, Y = 4}");
    ASSERT_EQ(Call(*gravity, &Force::GetPosition), 1);
    EXPECT_EQ(String("made"), "point");
    EXPECT_EQ(Number("X"), 4.0f);

    ASSERT_EQ(Call(forces, &Physics2D::Forces::RemoveForce, "0"), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 1.0);
    ASSERT_EQ(Call(forces, &Physics2D::Forces::RemoveForce, "0"), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 0.0);
    EXPECT_EQ(Call(forces, &Physics2D::Forces::UpdateForces), 0);

    DragForce loose(1.0f, 1.0f);
    ASSERT_EQ(Call<Force>(loose, &Force::GetBody), 1);
    EXPECT_TRUE(lua_isnil(L, -1));
}

TEST_F(ScriptTest, ObjectsAreReadBackOnlyThroughTheirOwnMetatable) {
    auto body = MakeBody();
    SetGlobal("body", *body);
    RefPtr<ConstantForce> force(TAV_NEW ConstantForce());
    SetGlobal("force", *force);
    Args("body, force, {}, 3, nil");
    EXPECT_EQ(Physics2D::ToScriptBody(L, 1), body.Get());
    EXPECT_EQ(Physics2D::ToScriptBody(L, 2), nullptr);
    EXPECT_EQ(Physics2D::ToScriptForce(L, 2), force.Get());
    EXPECT_EQ(Physics2D::ToScriptForce(L, 1), nullptr);
    for (int index = 3; index <= 5; ++index) {
        EXPECT_EQ(Physics2D::ToScriptBody(L, index), nullptr);
        EXPECT_EQ(Physics2D::ToScriptForce(L, index), nullptr);
    }
    // A value pushed before its class is registered has no metatable and is never taken.
    lua_State* bare = luaL_newstate();
    body->PushToLua(bare);
    EXPECT_EQ(Physics2D::ToScriptBody(bare, -1), nullptr);
    lua_close(bare);
}

namespace {

// A body's forces belong to the body: a value of them checks the body is still there, while a
// value of the body keeps the body (and so its forces) alive.
TEST_F(ScriptTest, ValuesOfABodysForcesKnowWhenTheBodyIsGone) {
    auto body = MakeBody();
    LuaBinding<Physics2D::Forces>::Push(L, &body->GetForces());
    lua_setglobal(L, "forces");
    lua_getglobal(L, "forces");
    EXPECT_EQ(LuaBinding<Physics2D::Forces>::To(L, -1), &body->GetForces());
    lua_pop(L, 1);

    body.Release();   // the last owner lets go: the body and its forces are deleted
    lua_getglobal(L, "forces");
    EXPECT_EQ(LuaBinding<Physics2D::Forces>::To(L, -1), nullptr);
    lua_pop(L, 1);
    ASSERT_EQ(luaL_loadstring(L, "forces:RegisterFunction('Anything')"), 0);
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("the Forces no longer exists"), std::string::npos);
    lua_pop(L, 1);

    auto kept = MakeBody();
    kept->PushToLua(L);
    lua_setglobal(L, "body");
    LuaBinding<Physics2D::Forces>::Push(L, &kept->GetForces());
    lua_setglobal(L, "keptForces");
    kept.Release();
    lua_getglobal(L, "keptForces");
    EXPECT_NE(LuaBinding<Physics2D::Forces>::To(L, -1), nullptr) << "the script's body value keeps it";
    lua_pop(L, 1);
}

}  // namespace

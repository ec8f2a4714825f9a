// The "GameObject" and "Layer" script classes, driven by Lua scripts over real objects in a
// running game: identity and class checks, object scripts and their callbacks, fields that reach
// an object's script globals, forwarded functions, the script value record, and values whose
// object the layer has destroyed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <lua.hpp>

#include "ScriptErrorCapture.h"
#include "TavrinTestSupport.h"
#include "core/Core_File.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_Paths.h"
#include "physics/Physics_ScriptBindings.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_ScriptFaces.h"
#include "tavrin/Tavrin_ScriptValueRecord.h"

namespace Tavrin::testing {

// A class derived from GameObject whose table is built on GameObject's, as the framework objects
// built on GameObject do, with the script value record methods added.
class RecordObject : public GameObject {
public:
    // The value record test builds its receiving object from C++ with this constructor. Objects
    // that scripts create are the sending side.
    RecordObject() = default;
    explicit RecordObject(lua_State* L) : GameObject(L) {}
};

}  // namespace Tavrin::testing

// An explicit specialization has to be declared before the first use that would instantiate the
// primary template, so this stands ahead of the binding members and of every test that registers
// or looks up a RecordObject.
template <>
inline constexpr bool kLuaOwnsNew<Tavrin::testing::RecordObject> = false;
// The name a script sees. SetUp registers the class under it, and the scripts below then call
// RecordObject() and read RecordObject.Twice.
template <>
const char* const LuaBinding<Tavrin::testing::RecordObject>::className = "RecordObject";
// Scripts reach the inherited methods through RecordObject's own table, so derived:SetPosition(1,
// 2) works. ChangeNetworkOwner does not come along: AMethodOfOneClassRefusesAnObjectOfAnother
// checks that it is nil here while GameObject has it.
template <>
const LuaTableBase LuaBinding<Tavrin::testing::RecordObject>::tableBase =
    LuaInheritTable<Tavrin::testing::RecordObject, Tavrin::GameObject>(nullptr,
                                                                       Tavrin::kGameObjectOwnerAndCollidedDataMethods);
// Methods added on top of the inherited table. They are implemented for GameObject's script but
// offered only here, so GameObject.SaveNetworkData stays nil. The pair of nulls ends the list and
// must remain last.
template <>
const MethodRecord<Tavrin::testing::RecordObject> LuaBinding<Tavrin::testing::RecordObject>::methods[] = {
    {"SaveNetworkData", &LuaBaseFunction<Tavrin::testing::RecordObject, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaSaveNetworkData>},
    {"LoadNetworkData", &LuaBaseFunction<Tavrin::testing::RecordObject, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaLoadNetworkData>},
    {nullptr, nullptr},
};

namespace Tavrin::testing {
namespace {

using LuaTest::RunLua;

// Each callback counts its calls from nil, so a test can tell one call (1) from none (nil) and
// from a repeated one (2). Twice gives three results of mixed type, to show that forwarding keeps
// them all: Twice(4) is 8, 12, "three".
const char kCallbacks[] = R"(
counter = 5
function Constructor() constructed = (constructed or 0) + 1; me = self end
function OnStart() started = (started or 0) + 1 end
function Update(dt) updated = (updated or 0) + 1 end
function OnEnd() ended = (ended or 0) + 1 end
function Twice(x) return x * 2, x * 3, "three" end
function Fails() error("on purpose") end
)";

// The wait is the chunk's first statement, and Lua defines functions only when execution reaches
// them. While the chunk is suspended none of these callbacks exists, so the object has nothing to
// construct, start or update.
const char kWaits[] = R"(
Script.WaitFrame(1000)
function Constructor() constructed = 1 end
function OnStart() started = 1 end
function Update(dt) updated = 1 end
function OnEnd() ended = 1 end
)";

// Saves nine arguments, with a nil in the middle and three values that cannot travel before the
// final 7. Because a received nil leaves a hole that the # operator cannot be relied on to count
// across, pack stores the count from select("#") in n.
const char kRecord[] = R"(
function NetworkSave()
    local p = CreatePoint(); p.X = 3; p.Y = 4
    self:SaveNetworkData(1, "a", true, nil, p, print, {className = "Other"}, coroutine.create(function() end), 7)
    sent = p
end
local function pack(...) return {n = select("#", ...), ...} end
function NetworkLoad() received = pack(self:LoadNetworkData()) end
)";

class ScriptClasses : public GameFixture {
protected:
    // The base fixture comes first, because the main Lua state and layer_ are used right after it.
    // A fatal assertion here keeps the test body from running, so tests may use L without checking
    // it.
    void SetUp() override {
        GameFixture::SetUp();
        const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources";
        // Each folder level is created in turn, parent first. The results are ignored on purpose:
        // from the second test on the folders already exist, and mkdir then fails without harm.
        mkdir(folder.c_str(), 0755);
        mkdir((folder + "/Scripts").c_str(), 0755);
        // Each stream is a temporary destroyed at the end of its statement, so the script is
        // flushed and closed before any test runs it.
        std::ofstream(folder + "/Scripts/Callbacks.lua") << kCallbacks;
        std::ofstream(folder + "/Scripts/Waits.lua") << kWaits;
        std::ofstream(folder + "/Scripts/Record.lua") << kRecord;
        L = GetMainLuaState();
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(LuaTest::RunFileInMain(LuaTest::LibraryScript()), "");
        RegisterFrameworkScriptClasses(L);
        // Comes after the framework's classes, GameObject among them, since RecordObject's table
        // is built on GameObject's.
        LuaBinding<RecordObject>::Register(L);
        LuaBinding<Physics2D::MassProperties>::Register(L);
        // Scripts and C++ work on the same layer: what a script does through the global "layer"
        // can be checked through layer_.
        LuaBinding<Layer>::Push(L, layer_.Get());
        lua_setglobal(L, "layer");
    }

    // Gives an empty string when the code ran to its end and the error message otherwise. Tests
    // therefore compare with "" to expect success, and search the text when an error is the
    // expected outcome.
    std::string Run(const std::string& code) { return RunLua(L, code); }

    // Evaluates a Lua expression in the main state. A compile error, a runtime error or a result
    // that is not a number all give -12345, a value the tests never expect, so a failure shows up
    // as a wrong number.
    double Number(const char* expression) {
        const std::string code = std::string("return ") + expression;
        const int top = lua_gettop(L);
        double value = -12345.0;
        if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_isnumber(L, -1))
            value = lua_tonumber(L, -1);
        // Drops whatever was left, result or error message, so the stack is as high as before on
        // every path.
        lua_settop(L, top);
        return value;
    }

    lua_State* L = nullptr;
};

TEST_F(ScriptClasses, ValuesCarryTheClassTableAndItsName) {
    // A value's metatable is the class table itself, so comparing the two identifies the class.
    // The call with a lone 9 must fail before it changes anything: X is still 3 afterwards. With
    // two tables the last one counts, which gives 7 and 8 and not the fresh point.
    EXPECT_EQ(Run(R"(
        local o = GameObject()
        layer:AddGameObject(o)
        assert(getmetatable(o) == GameObject, "metatable")
        assert(tostring(o) == "GameObject", "tostring")
        assert(GameObject.className == "GameObject")
        assert(getmetatable(layer) == Layer and tostring(layer) == "Layer")
        assert(o:GetLayer() ~= nil and o:GetLayer():GetZOrder() == 0)
        o:SetPosition(3, 4)
        assert(o:GetPositionX() == 3 and o:GetPosition().Y == 4)
        assert(not pcall(o.SetPosition, o, 9), "one number is the argument error")
        assert(o:GetPositionX() == 3)
        o:SetPosition(CreatePoint(), {X = 7, Y = 8})
        assert(o:GetPositionX() == 7 and o:GetPositionY() == 8, "a table: fields from the last argument")
    )"),
              "");
}

// Called with a dot, new takes the 5 in the place where the colon form passes the class table, so
// no argument is left and the Z order is 0. Layer:new(5) and Layer(5) both pass the table first
// and give 5.
TEST_F(ScriptClasses, TheDotFormOfNewLosesItsFirstArgument) {
    ASSERT_EQ(Run("dotted = Layer.new(5); colon = Layer:new(5); called = Layer(5)"), "");
    for (const char* name : {"dotted", "colon", "called"}) {
        lua_getglobal(L, name);
        // Layers a script makes belong to whoever takes them: here, the test.
        Core::RefPtr<Layer> held(LuaBinding<Layer>::To(L, -1));
        // The reference in held is taken before the value leaves the stack, so the layer stays
        // alive for the checks below.
        lua_pop(L, 1);
        ASSERT_TRUE(held) << name;
        EXPECT_EQ(held->GetZOrderValue(), std::strcmp(name, "dotted") == 0 ? 0.0f : 5.0f) << name;
    }
}

TEST_F(ScriptClasses, AMethodOfOneClassRefusesAnObjectOfAnother) {
    EXPECT_EQ(Run(R"(
        local ok, message = pcall(GameObject.SetPosition, layer, 1, 2)
        assert(not ok and message:find("GameObject expected"), message)
        local derived = RecordObject()
        layer:AddGameObject(derived)
        ok, message = pcall(GameObject.SetPosition, derived, 1, 2)
        assert(not ok and message:find("GameObject expected"), message)
        derived:SetPosition(1, 2)
        assert(derived:GetPositionX() == 1)
        ok, message = pcall(GameObject.SetPosition)
        assert(not ok, "no object")
        assert(derived.ChangeNetworkOwner == nil and GameObject.ChangeNetworkOwner ~= nil)
        assert(derived.SaveNetworkData ~= nil and GameObject.SaveNetworkData == nil)
    )"),
              "");
    EXPECT_EQ(layer_->GetGameObjectsCount(), 0);   // queued until the layer's update
    // A step of zero seconds is enough to take queued objects into the layer, so the count goes
    // from 0 to 1 without time passing.
    layer_->UpdateObjects(0.0f);
    EXPECT_EQ(layer_->GetGameObjectsCount(), 1);
}

// Two kinds of refusal are told apart. Mount raises an error for an object of another class, but
// ignores a number, nil or the object itself. AddGameObject ignores all three wrong arguments, the
// layer included, without an error. Mount indices start at 0, and those outside the range give
// nil.
TEST_F(ScriptClasses, ObjectArgumentsAreCheckedForTheirClass) {
    EXPECT_EQ(Run(R"(
        local parent, child = GameObject(), RecordObject()
        layer:AddGameObject(parent); layer:AddGameObject(child)
        parent:Mount(child)
        assert(parent:GetMountsCount() == 1)
        assert(getmetatable(parent:GetMount(0)) == GameObject, "a child answers through the GameObject table")
        assert(parent:GetMount(1) == nil and parent:GetMount(-1) == nil)
        local ok = pcall(parent.Mount, parent, layer)
        assert(not ok, "a layer is not a game object")
        parent:Mount(5); parent:Mount(nil); parent:Mount(parent)
        assert(parent:GetMountsCount() == 1, "only objects, and never itself")
        layer:AddGameObject(layer)
        layer:AddGameObject(nil)
        layer:AddGameObject(5)
        assert(parent:GetLayer() ~= nil)
    )"),
              "");
    // Five AddGameObject calls were made, but only parent and child were game objects, hence 2.
    // Being mounted does not keep the child out of the layer's count.
    layer_->UpdateObjects(0.0f);
    EXPECT_EQ(layer_->GetGameObjectsCount(), 2);
}

TEST_F(ScriptClasses, TheObjectsScriptRunsAndTheLayerDrivesItsCallbacks) {
    // The constructor has already run when RunScript returns and before any frame is played, which
    // is why constructed is checked in the same script.
    ASSERT_EQ(Run(R"(
        scripted = GameObject(); scripted:SetScript("Callbacks.lua"); scripted:RunScript()
        waiting = GameObject(); waiting:SetScript("Waits.lua"); waiting:RunScript()
        layer:AddGameObject(scripted); layer:AddGameObject(waiting)
        assert(scripted.constructed == 1 and scripted.me ~= nil and getmetatable(scripted.me) == GameObject)
    )"),
              "");
    // The first of the three frames both starts the object and updates it: OnStart is counted once
    // and Update three times.
    runner_->RunFrames(3);
    EXPECT_EQ(Number("scripted.started"), 1.0);
    EXPECT_EQ(Number("scripted.updated"), 3.0);
    EXPECT_EQ(Run("assert(waiting.constructed == nil and waiting.started == nil and waiting.updated == nil)"), "");
    // Destroy only asks for the end. IsDestroyed stays false until the layer has processed the
    // request in the next frame.
    ASSERT_EQ(Run("scripted:Destroy(); waiting:Destroy(); assert(not scripted:IsDestroyed())"), "");
    // The script's globals go with the object once the layer has ended it.
    lua_State* thread = nullptr;
    {
        lua_getglobal(L, "scripted");
        GameObject* object = LuaBinding<GameObject>::To(L, -1);
        lua_pop(L, 1);
        ASSERT_NE(object, nullptr);
        // The script's thread is fetched now because its globals are read directly after the
        // object has been removed.
        thread = object->GetScriptEngine()->GetThread();
        lua_getglobal(L, "waiting");
        GameObject* waiting = LuaBinding<GameObject>::To(L, -1);
        lua_pop(L, 1);
        // These references keep both objects, and with them the script thread read below, alive
        // through the frame in which the layer lets them go. Without them, object and thread would
        // dangle after RunFrame.
        Core::RefPtr<GameObject> keep(object), keepWaiting(waiting);
        runner_->RunFrame();
        EXPECT_TRUE(object->IsRemoved());
        // Reads the thread's own globals table and not a field of the script value, so the check
        // that OnEnd ran exactly once does not depend on how a removed object answers.
        lua_getfield(thread, LUA_GLOBALSINDEX, "ended");
        EXPECT_EQ(lua_tonumber(thread, -1), 1.0);
        lua_pop(thread, 1);
        EXPECT_EQ(Run("assert(scripted:IsDestroyed())"), "");
    }
    // Held by nothing now: the objects are gone, and so are their values.
    EXPECT_NE(Run("scripted:GetName()").find("GameObject no longer exists"), std::string::npos);
}

TEST_F(ScriptClasses, FieldsReachTheObjectsScriptGlobals) {
    // A field is looked up among the class's methods first and then in the object's script
    // globals. Functions are held back from other scripts, so o.Twice is nil although the global
    // exists. An object without a script has nowhere to store a field, and the write disappears
    // without an error.
    EXPECT_EQ(Run(R"(
        local o = GameObject(); o:SetScript("Callbacks.lua"); o:RunScript()
        layer:AddGameObject(o)
        assert(o.counter == 5, "read from another script")
        o.counter = 6
        assert(o.counter == 6, "written from another script")
        assert(o.Twice == nil, "a function reads nil from another script")
        assert(o.SetPosition == GameObject.SetPosition, "methods come first")
        o.label = "kept"
        assert(o.label == "kept")
        local plain = GameObject(); layer:AddGameObject(plain)
        plain.anything = 1
        assert(plain.anything == nil, "no script: writes dropped, reads nil")
        sharedObject = o
    )"),
              "");
    // The object's own script sees the same globals through "self".
    lua_getglobal(L, "sharedObject");
    GameObject* object = LuaBinding<GameObject>::To(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(object, nullptr);
    // Code run on this thread sees the object's globals, where code run on L sees the main ones.
    // The counter that another script set to 6 must be read through self here, and the 7 written
    // through self must appear as the plain global.
    lua_State* thread = object->GetScriptEngine()->GetThread();
    EXPECT_EQ(RunLua(thread, "assert(self.counter == 6); self.counter = 7; assert(counter == 7)"), "");
    EXPECT_EQ(RunLua(thread, "assert(type(self.Twice) == 'function')"), "");
}

TEST_F(ScriptClasses, RegisteredFunctionsForwardToEachObjectsScript) {
    // Registering on one object puts the forwarder in the class table, so b answers Twice though
    // only a registered it. ObjectFunction's second argument is the number of results wanted: 2
    // keeps two of the three, and 1 gives 5 * 2 = 10. SetPosition is replaced last, since from
    // then on GameObject's own method is out of reach; Callbacks.lua defines no such function, so
    // the call gives nothing.
    EXPECT_EQ(Run(R"(
        local a = GameObject(); a:SetScript("Callbacks.lua"); a:RunScript()
        local b = GameObject(); b:SetScript("Callbacks.lua"); b:RunScript()
        local plain = GameObject()
        layer:AddGameObject(a); layer:AddGameObject(b); layer:AddGameObject(plain)
        a:RegisterFunction("Twice")
        a:RegisterFunction("Fails")
        local x, y, z = b:Twice(4)
        assert(x == 8 and y == 12 and z == "three", "all results, from the called object's script")
        assert(select("#", plain:Twice(4)) == 0, "no script: nothing")
        assert(select("#", a:Fails()) == 0, "an error yields nothing and stays there")
        assert(select("#", a:ObjectFunction("Twice", 2, 5)) == 2)
        local p = a:ObjectFunction("Twice", 1, 5)
        assert(p == 10)
        assert(select("#", plain:ObjectFunction("Twice", 1, 5)) == 0)
        assert(RecordObject.Twice == nil, "the class table of another class does not see it")
        a:RegisterFunction("SetPosition")
        assert(select("#", b:SetPosition(1, 2)) == 0, "the engine method is replaced for the class")
    )"),
              "");
}

// ObjectFunction calls whatever the other script's global holds: an error it raises, or a name
// that is no function, is reported once under the function's name and answers no values, asked
// from another state as from the object's own script.
TEST_F(ScriptClasses, AFailedObjectFunctionIsReportedOnceAndAnswersNothing) {
    // Own repeats the request from inside the object's script, always for two results with the
    // argument 1, and returns how many came back. NotAFunction is a global that exists but cannot
    // be called, unlike Missing, which does not exist at all.
    std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/Answers.lua")
        << "function Fails() error('no answer today') end\n"
           "function Twice(n) return n * 2, n * 3 end\n"
           "function Own(name) return select('#', self:ObjectFunction(name, 2, 1)) end\n"
           "NotAFunction = 3\n";
    ASSERT_EQ(Run("answers = GameObject(); answers:SetScript('Answers.lua'); answers:RunScript(); layer:AddGameObject(answers)"),
              "");
    struct Case {
        const char* call;       // answers the number of values ObjectFunction gave
        const char* function;   // the report names it; null: nothing is reported
        int values;
    };
    // Failing cases ask for one or two results and still expect none, so a failure must not be
    // padded with nils. In the cases through Own, the inner function is the one named in the
    // report, since Own itself succeeds and returns the count.
    const Case cases[] = {
        {"select('#', answers:ObjectFunction('Fails', 2))", "Fails", 0},
        {"select('#', answers:ObjectFunction('Missing', 1))", "Missing", 0},
        {"select('#', answers:ObjectFunction('NotAFunction', 1))", "NotAFunction", 0},
        {"select('#', answers:ObjectFunction('Twice', 2, 4))", nullptr, 2},
        {"answers:ObjectFunction('Own', 1, 'Fails')", "Fails", 0},
        {"answers:ObjectFunction('Own', 1, 'Missing')", "Missing", 0},
        {"answers:ObjectFunction('Own', 1, 'Twice')", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A fresh capture for each case, so that reports from an earlier one are not counted
        // again.
        ScriptErrorCapture errors;
        EXPECT_EQ(Run(std::string("assert((") + c.call + ") == " + std::to_string(c.values) + ")"), "");
        if (!c.function) {
            EXPECT_TRUE(errors.reports.empty());
            continue;
        }
        // Fatal on purpose: the next line reads the first report, which must exist.
        ASSERT_EQ(errors.reports.size(), 1u);
        EXPECT_EQ(errors.reports[0].where, c.function);
        EXPECT_EQ(errors.reported.size(), 1u);
    }
}

TEST_F(ScriptClasses, ObjectsOfOneScriptShareItsCompiledChunkAndKeepTheirOwnGlobals) {
    const std::string path = std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/Shared.lua";
    // The stream closes at the end of this statement, so the file is complete before the first
    // object runs it.
    std::ofstream(path) << "count = 0\nfunction Constructor() count = count + 1; mine = self end\n";
    ASSERT_EQ(Run("first = GameObject(); first:SetScript('Shared.lua'); first:RunScript(); layer:AddGameObject(first)"), "");
    // The file is gone: the second object can only run the chunk the first one compiled.
    std::remove(path.c_str());
    ASSERT_EQ(Run("second = GameObject(); second:SetScript('Shared.lua'); second:RunScript(); layer:AddGameObject(second)"), "");
    // Each constructor raised its own count from 0 to 1. If the two objects shared globals,
    // setting first.count to 10 would make second.count read 10 as well. The ID checks do the same
    // for self, which must be bound per object although the chunk is shared.
    EXPECT_EQ(Run(R"(
        first.count = 10
        assert(second.count == 1, "globals of its own")
        assert(first.count == 10)
        assert(second.mine ~= nil and second.mine:GetID() == second:GetID(), "self is its own object")
        assert(first.mine:GetID() == first:GetID())
    )"),
              "");
}

TEST_F(ScriptClasses, PhysicsAnswersOfAnObjectWithoutABody) {
    // Without a body, scalar questions answer 0, vector ones return no values at all, and
    // SetVelocity reports false. Once mass properties are added the velocity (3, 4) holds: its
    // speed is the square root of 9 + 16, which is 5, and its direction has X = 3 / 5 = 0.6,
    // compared with a tolerance because 0.6 has no exact binary form.
    EXPECT_EQ(Run(R"(
        local o = GameObject(); layer:AddGameObject(o)
        assert(o:GetSpeed() == 0 and o:GetAngularVelocity() == 0)
        assert(select("#", o:GetVelocity()) == 0 and select("#", o:GetCenterOfMass()) == 0)
        assert(o:SetVelocity({X = 1, Y = 0}) == false)
        assert(o:GetPhysicsId() == 0 and o:GetCollisionId() == 0)
        assert(o:GetCollisionObject() == nil and o:GetTileMapCollisionObject() == nil)
        assert(o:GetNumberOfCollidedCircles() == 0 and o:GetCollidedCircleData(0) == nil)
        assert(o:GetCollidedSpriteData(3, true) == nil)
        assert(select("#", o:GetCollidedTileMap(1)) == 0)
        assert(getmetatable(o:GetMassProperties()) == MassProperties)
        assert(o:AddPhysicalProperties(MassProperties(1, 1, CreatePoint()), 0) == true)
        o:SetVelocity({X = 3, Y = 4})
        assert(o:GetSpeed() == 5)
        local d = o:GetVelocityDirection()
        assert(math.abs(d.X - 0.6) < 1e-6 and d.className == "Vector2D")
        assert(o:GetPhysicsId() ~= 0)
        assert(o:ChangeNetworkOwner(nil) == false, "no network identity")
    )"),
              "");
    // Outside a hosted network game an object is driven by the application's own input.
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    EXPECT_EQ(object->GetNetworkKeyboardValue(), GetGame().GetKeyboard().Get());
    EXPECT_EQ(object->GetNetworkMouseValue(), GetGame().GetMouse().Get());
}

TEST_F(ScriptClasses, TheValueRecordTravelsThroughTheNetworkHooks) {
    ASSERT_EQ(Run("sender = RecordObject(); sender:SetScript('Record.lua'); sender:RunScript(); layer:AddGameObject(sender)"),
              "");
    lua_getglobal(L, "sender");
    RecordObject* sender = LuaBinding<RecordObject>::To(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(sender, nullptr);
    Core::MemoryFile record;
    // The C++ hook runs the script's NetworkSave, and the values that function hands to
    // SaveNetworkData end up in this file.
    sender->NetworkSave(record);

    // A second file over the written bytes, so reading begins at the start of the record.
    Core::MemoryFile in(record.GetData(), record.GetSize());
    Core::RefPtr<RecordObject> copy(TAV_NEW RecordObject());
    copy->SetScriptNameValue("Record.lua");   // as the receiver's template names it
    // The test never calls RunScript on the copy: loading must start the named script itself
    // before its NetworkLoad can receive the values, which is why the engine is checked next.
    copy->NetworkLoad(in);
    ASSERT_NE(copy->GetScriptEngine(), nullptr);
    // Every byte must be consumed, also those of values that bring nothing back; otherwise
    // whatever follows the record in a stream would be read from the wrong place.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_FALSE(in.Fail());
    // Nine values less three gives six: 1, "a", true, nil, the point and 7. The nil counts as a
    // value and keeps its place, while the dropped ones leave no gap, so the 7 sent ninth arrives
    // sixth.
    lua_State* thread = copy->GetScriptEngine()->GetThread();
    // Nine values written; the function, the table of an unknown class and the coroutine bring
    // nothing back, and the value after them still arrives.
    EXPECT_EQ(RunLua(thread, R"(
        local r = received
        assert(r.n == 6, "count " .. tostring(r.n))
        assert(r[1] == 1 and r[2] == "a" and r[3] == true and r[4] == nil)
        assert(type(r[5]) == "table" and r[5].className == "Point2D" and r[5].X == 3 and r[5].Y == 4)
        assert(r[5] ~= sent, "a new point")
        assert(r[6] == 7)
    )"),
              "");
    // Outside the hooks the methods do nothing.
    EXPECT_EQ(Run("sender:SaveNetworkData(1); assert(select('#', sender:LoadNetworkData()) == 0)"), "");
}

TEST_F(ScriptClasses, TheValueRecordLayout) {
    // Starts from an empty stack so that the four values pushed sit at indices 1 to 4, the range
    // handed to the writer.
    lua_settop(L, 0);
    lua_pushnumber(L, 1);
    lua_pushstring(L, "a");
    lua_pushboolean(L, 1);
    lua_pushnil(L);
    Core::MemoryFile file;
    WriteScriptValueRecord(L, 1, 4, file);
    lua_settop(L, 0);
    // The count comes first, then for each value the length of its type tag, the tag without a
    // terminator, and the payload. A string's payload carries a length of its own, a boolean takes
    // one byte, and nil has no payload.
    const std::uint8_t expected[] = {4, 0, 0, 0,                                      // n
                                     4, 0, 0, 0, 't', 'n', 'u', 'm', 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                                     6, 0, 0, 0, 's', 't', 'r', 'i', 'n', 'g', 1, 0, 0, 0, 'a',
                                     5, 0, 0, 0, 't', 'b', 'o', 'o', 'l', 1,
                                     3, 0, 0, 0, 'n', 'i', 'l'};
    // The size is checked fatally first, so that the comparison cannot read past the end of a
    // shorter file.
    ASSERT_EQ(file.GetSize(), sizeof(expected));
    EXPECT_EQ(std::memcmp(file.GetData(), expected, sizeof(expected)), 0);

    Core::MemoryFile in(file.GetData(), file.GetSize());
    // The reader returns how many values it pushed. The stack was emptied before, so they land at
    // 1 to 4 in the order written.
    EXPECT_EQ(ReadScriptValueRecord(L, in), 4);
    EXPECT_EQ(lua_tonumber(L, 1), 1.0);
    EXPECT_STREQ(lua_tostring(L, 2), "a");
    EXPECT_TRUE(lua_toboolean(L, 3));
    EXPECT_TRUE(lua_isnil(L, 4));
    lua_settop(L, 0);

    // No values: nothing written.
    Core::MemoryFile empty;
    // Not even a count of zero is written, so an empty record takes no bytes.
    WriteScriptValueRecord(L, 1, 0, empty);
    EXPECT_EQ(empty.GetSize(), 0u);
}

TEST_F(ScriptClasses, AMalformedValueRecordPushesNothing) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // In "short number" a sound nil comes before the cut-off number. That the result is still 0
    // shows that values already read are taken off the stack again when a later one fails.
    const Case cases[] = {
        {"count beyond the data", {0xFF, 0xFF, 0xFF, 0x7F, 3, 0, 0, 0, 'n', 'i', 'l'}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"unknown tag", {1, 0, 0, 0, 3, 0, 0, 0, 'x', 'y', 'z'}},
        {"short number", {2, 0, 0, 0, 3, 0, 0, 0, 'n', 'i', 'l', 4, 0, 0, 0, 't', 'n', 'u', 'm', 1, 2}},
        {"tag longer than the data", {1, 0, 0, 0, 0x40, 0, 0, 0, 'n'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lua_settop(L, 0);
        Core::MemoryFile in(c.bytes.data(), c.bytes.size());
        // A refused record must leave three traces: a count of 0, an untouched stack and a failed
        // file. The last one tells it apart from a record that simply holds no values.
        EXPECT_EQ(ReadScriptValueRecord(L, in), 0);
        EXPECT_EQ(lua_gettop(L), 0);
        EXPECT_TRUE(in.Fail());
    }
}

TEST_F(ScriptClasses, AValueWhoseObjectWasDestroyedRaisesAnErrorNamingTheClass) {
    ASSERT_EQ(Run(R"(
        kept = GameObject(); kept:SetName("kept"); layer:AddGameObject(kept)
        other = GameObject(); layer:AddGameObject(other)
    )"),
              "");
    // Takes both queued objects into the layer, so that the later Destroy is carried out on
    // objects the layer already runs.
    runner_->RunFrame();
    // The object still answers after Destroy, because it lives until the layer ends it in a
    // following frame.
    ASSERT_EQ(Run("kept:Destroy(); assert(kept:GetName() == 'kept')"), "");
    runner_->RunFrames(2);   // the layer ends it and lets it go: nothing else holds it
    const std::string error = Run("kept:GetName()");
    EXPECT_NE(error.find("the GameObject no longer exists"), std::string::npos) << error;
    // As an argument too: refused, never touched.
    EXPECT_NE(Run("other:Mount(kept)").find("GameObject no longer exists"), std::string::npos);
    // The layer's methods treat a dead value like any other wrong argument and ignore it, where
    // Mount raises the error.
    EXPECT_EQ(Run("layer:AddGameObject(kept); layer:RemoveGameObject(kept)"), "");
    EXPECT_NE(Run("kept.field = 1").find("GameObject no longer exists"), std::string::npos);
    EXPECT_EQ(Run("assert(other:GetMountsCount() == 0)"), "");
}

TEST_F(ScriptClasses, TheLayerMethods) {
    // SetScale(4) lacks its second number and changes nothing, so X stays 2. AddCollisionData
    // takes points as tables only, and SetZOrder raises an error for a string. The new object is
    // merely queued at the end, hence the count of 0.
    EXPECT_EQ(Run(R"(
        layer:SetName("ground")
        assert(layer:GetName() == "ground")
        layer:SetScale(2, 3)
        local s = layer:GetScale()
        assert(s.X == 2 and s.Y == 3 and s.className == "Vector2D")
        layer:SetScale(4)
        assert(layer:GetScale().X == 2, "both needed")
        layer:SetRotation(30)
        assert(layer:GetRotation() == 30)
        local ok = pcall(layer.SetZOrder, layer, "high")
        assert(not ok, "numbers are read strictly")
        layer:AddCollisionData(CreatePoint(), 5, 1)
        layer:AddCollisionData({X = 0, Y = 0}, {X = 10, Y = 0}, 1, 3)
        assert(not pcall(layer.AddCollisionData, layer, 5, 5, 1), "a number for a point is the argument error")
        assert(layer:GetLayerCollision() ~= nil)
        local o = GameObject(); o:SetName("a"); layer:AddGameObject(o)
        assert(layer:GetGameObjectsCount() == 0)
    )"),
              "");
    layer_->UpdateObjects(0.0f);
    // The update has taken the object in, so the list now holds it. The list is an ordinary Lua
    // table counted from 1, unlike GetMount, whose indices start at 0.
    EXPECT_EQ(Run(R"(
        local list = layer:GetGameObjects()
        assert(#list == 1 and list[1]:GetName() == "a")
        layer:SetVisibleCollisionData(true)
        layer:SetVisibleLayerPartition(true)
        assert(layer:GetVisibleCollisionData() and layer:GetVisibleLayerPartition())
        layer:SetCollisionDataColor(CreateColor(), {R = 1, G = 0, B = 0, A = 1})
        layer:SetLayerPartitionColor({R = 0, G = 1, B = 0, A = 1})
        local c = layer:GetLayerPartitionColor()
        assert(c.R == 1 and c.G == 0, "the partition colour reads as the collision colour")
        layer:RemoveGameObject(list[1])
        layer:SetVisibleCollisionData(false)
    )"),
              "");
    // The count is taken after an update, by which time the object the script removed must be
    // gone.
    layer_->UpdateObjects(0.0f);
    EXPECT_EQ(layer_->GetGameObjectsCount(), 0);
}

}  // namespace
}  // namespace Tavrin::testing

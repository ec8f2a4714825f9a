// Every bound method of every registered engine class, called from a script inside the running
// game with wrong-typed, missing and extra arguments, and without its object: each call raises a
// Lua error or returns, and the game runs on. The calls come from the class tables themselves
// (scripts/CallEveryMethod.lua), so a method added to any table is called here too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <lua.hpp>

#include "Tavrin_GameRunner.h"
#include "bindings/Bindings_EngineClasses.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"
#include "collision/Collision_ScriptBindings.h"
#include "gui/Gui_ComboBox.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_Viewport.h"

namespace {

// Every class the registration list registers, in its order; each must have its class table.
const char* const kClassNames[] = {
    "Object", "Circle2D", "Line2D", "LineSegment2D", "Ray2D", "TavRect", "CollisionFrame", "CollisionAnimation",
    "CollisionActor", "DynamicObject", "CollisionTileMap", "DynamicCollisionCircle", "DynamicCollisionLineSegment",
    "DynamicCollisionHotSpot", "StaticCollisionCircle", "StaticCollisionLineSegment", "CollisionEngine",
    "MassProperties", "GravityForce", "ConstantForce", "DragForce", "JointNail", "JointHinge", "JointSpring",
    "JointSlider", "JointFixed", "JointAngularMotor", "Contact", "PhysicsEngine", "KeyboardImp", "MouseImp",
    "TileBankEntry", "TileBank", "TavBroadcast", "TavPlayer", "TavGroup", "TavNet", "Layer", "Viewport",
    "SpriteAnimation", "ParticleEmitter", "PointEmitter", "LineEmitter", "CircleEmitter", "DiskEmitter",
    "RectangleEmitter", "FilledRectangleEmitter", "JukeBox", "Camera", "GameObject", "Text", "Sprite", "TileMap",
    "Sound", "ParticleSystem", "Level", "HUD", "Control", "ListItem", "Button", "ListBox", "ComboBox", "TextBox",
    "Label", "PictureBox", "ScrollBar", "ProgressBar", "CheckBox", "RadioButton", "TextEdit", "GroupBox",
};

// How the fixture makes an object of each class where calling the class table is not enough:
// game objects go into the running level's layer (which owns them), the HUD is the game's.
const char* const kMakers = R"(
    local at = CreatePoint()
    local size = { Width = 40, Height = 20 }
    local function Placed(object) layer:AddGameObject(object) return object end
    local sheet = "Resources\\Animations\\stalactite.png"
    Make = {
        HUD = function() return HUD.Get() end,
        Layer = function() return layer end,
        GameObject = function() return Placed(GameObject()) end,
        Sprite = function() return Placed(Sprite(SpriteAnimation(sheet, 4, 2, 0.1))) end,
        Text = function() return Placed(Text("text", "DefaultFont")) end,
        TileMap = function() return Placed(TileMap()) end,
        Camera = function() return Placed(Camera()) end,
        Sound = function() return Placed(Sound()) end,
        ParticleSystem = function()
            return Placed(ParticleSystem("Resources\\ParticleSystems\\Spark.png", 20, 10, CreateVector()))
        end,
        SpriteAnimation = function() return SpriteAnimation(sheet, 4, 2, 0.1) end,
        TileBank = function() return TileBank("Resources\\Animations\\tiles.png") end,
        Control = function() return Control(at, size) end,
        Button = function() return Button(at, size) end,
        ListBox = function() return ListBox(at, size) end,
        ComboBox = function() return ComboBox(at, size) end,
        TextBox = function() return TextBox(at, size) end,
        Label = function() return Label(at, size) end,
        PictureBox = function() return PictureBox(at, size) end,
        ScrollBar = function() return ScrollBar(at, size) end,
        ProgressBar = function() return ProgressBar(at, size) end,
        CheckBox = function() return CheckBox(at, size) end,
        RadioButton = function() return RadioButton(at, size) end,
        TextEdit = function() return TextEdit(at, size) end,
        GroupBox = function() return GroupBox(at, size) end,
    }
    Unheld = {
        DynamicObject = true, CollisionTileMap = true, CollisionFrame = true, CollisionAnimation = true,
        CollisionActor = true, StaticCollisionCircle = true, StaticCollisionLineSegment = true, Viewport = true,
    }
    -- The "HUD" library's function in the HUD's class table is no method.
    NotMethods = { Get = true }
)";

// Frees an object of one of the Unheld classes that nothing else took.
template <class T>
bool FreeUnheld(lua_State* L, int index) {
    // A null pointer means the value at `index` is not a T. Returning false then lets the `||`
    // chain in FreeMade go on to the next class.
    T* object = LuaBinding<T>::To(L, index);
    if (!object) return false;
    if constexpr (std::is_base_of<Core::Object, T>::value) {
        // A count other than zero means something holds the object and will release it, so
        // deleting it here would leave that holder with a dangling pointer. The function still
        // returns true, because the class is settled and the chain must stop. A class that does
        // not derive from Core::Object has no count to ask and goes straight to the delete.
        if (object->GetRefCount() != 0) return true;
    }
    delete object;
    return true;
}

// Walks the global array `Made`, frees what nothing took, and leaves the Lua stack as it found it.
// It ends by setting `Made` to nil, so a second call, such as the one in TearDownTestSuite after
// the last TearDown, returns at the table check and deletes nothing twice. A script that wants to
// add to `Made` afterwards must first assign a new table.
void FreeMade(lua_State* L) {
    lua_getglobal(L, "Made");
    // `Made` is nil before the first script sets it and after each complete pass of this function.
    // The value lua_getglobal pushed has to be popped on this path too.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // Lua arrays start at 1, hence the `<=`. The length is read again on each pass through index
    // -1, which names the table only because the body pops its element before the loop comes
    // round.
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        // An absolute index goes on naming this element if a conversion below pushes something,
        // while -1 would then name the pushed value.
        const int at = lua_gettop(L);
        // Only the side effect of this expression matters. The first class that recognises the
        // value returns true and short-circuits the rest, so a pointer that has just been deleted
        // is not offered to another class. A value that matches none of the eight is left alone,
        // since its owner is elsewhere.
        FreeUnheld<Collision2D::DynamicObject>(L, at) || FreeUnheld<Collision2D::TileMap>(L, at) ||
            FreeUnheld<Collision2D::CollisionFrame>(L, at) || FreeUnheld<Collision2D::CollisionAnimation>(L, at) ||
            FreeUnheld<Collision2D::CollisionActor>(L, at) || FreeUnheld<Collision2D::StaticCollisionCircle>(L, at) ||
            FreeUnheld<Collision2D::StaticCollisionLineSegment>(L, at) || FreeUnheld<Tavrin::Viewport>(L, at);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // With the table gone from the globals, no later pass can read the freed pointers through it,
    // and the next full collection can take the Lua values that wrapped them.
    lua_pushnil(L);
    lua_setglobal(L, "Made");
}

// One running game for the whole suite: starting a game per class would cost more than the calls.
class CallEveryMethod : public ::testing::TestWithParam<const char*> {
protected:
    // gtest calls this once for each test suite. The fixtures derived from this class inherit it,
    // so each of them starts a game of its own and uses the same static members in turn.
    // TearDownTestSuite therefore has to leave them ready for the next start.
    static void SetUpTestSuite() {
        // The capture is made before the game and released after it, so it is in place during the
        // game's start and its shutdown as well as during the calls.
        boxes_ = std::make_unique<LuaTest::MessageBoxCapture>();
        runner_ = std::make_unique<Tavrin::testing::GameRunner>();
        runner_->RunFrame();
        // Without a level there is nowhere to put the layer. `L` is still null on this path, which
        // is what makes TearDownTestSuite pass over its Lua steps.
        if (!runner_->GetLevel()) return;
        // The fixture holds a counted reference of its own, so the layer stays valid for the tests
        // whatever the called methods do to the level's list of layers.
        layer_ = Core::RefPtr<Tavrin::Layer>(TAV_NEW Tavrin::Layer(0.0f));
        runner_->GetLevel()->AddLayerValue(layer_);
        L = GetMainLuaState();
        // The script helpers return the error text, so an empty string means success. The order of
        // the next steps matters: kMakers calls CreatePoint() as soon as it runs, and its makers
        // use the class tables and the global `layer`, so the library script, the registration and
        // the layer all come before it.
        ready_ = LuaTest::RunFileInMain(LuaTest::LibraryScript()).empty();
        Bindings::RegisterEngineScriptClasses(L);
        LuaBinding<Tavrin::Layer>::Push(L, layer_.Get());
        lua_setglobal(L, "layer");
        // The `&&` chain stops at the first failure, so a script is not run on top of one that did
        // not load, and `ready_` stays false for SetUp to report.
        ready_ = ready_ && LuaTest::RunLua(L, kMakers).empty() &&
                 LuaTest::RunFileInMain(LuaTest::SourceDir() + "/tests/bindings/scripts/CallEveryMethod.lua").empty();
    }
    static void TearDownTestSuite() {
        // `L` is null when the set-up stopped for want of a level; there is then no script state
        // to clean.
        if (L) {
            FreeMade(L);
            // Clearing the stack drops the last references held there, so the full collection that
            // follows can reach those values. It runs while the game still exists, because
            // finalizers may touch objects that belong to it.
            lua_settop(L, 0);
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
        // The state goes with the game, so the pointer is cleared before the runner is reset. The
        // layer's reference is likewise given up while the game is still there, and the message
        // box capture goes last.
        L = nullptr;
        layer_.Release();
        runner_.reset();
        boxes_.reset();
    }
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs its calls against a
    // half-prepared script state.
    void SetUp() override { ASSERT_TRUE(ready_) << "the game, the classes and the calling script"; }
    void TearDown() override {
        // What this class's calls made and nothing took is freed before the next class runs.
        FreeMade(L);
        lua_settop(L, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        // Running frames after the cleanup lets the layer drop the objects destroyed meanwhile,
        // and makes the game use its state once more before the next class. Trouble left behind by
        // one class then shows up under that class's name.
        runner_->RunFrames(2);
    }

    // These are static because gtest builds a new fixture object for each test, while the game
    // must outlive them all until the suite ends.
    static std::unique_ptr<LuaTest::MessageBoxCapture> boxes_;
    static std::unique_ptr<Tavrin::testing::GameRunner> runner_;
    static Core::RefPtr<Tavrin::Layer> layer_;
    static lua_State* L;
    // Written by SetUpTestSuite and read by SetUp, which has no other way to learn how the suite's
    // preparation went.
    static bool ready_;
};

std::unique_ptr<LuaTest::MessageBoxCapture> CallEveryMethod::boxes_;
std::unique_ptr<Tavrin::testing::GameRunner> CallEveryMethod::runner_;
Core::RefPtr<Tavrin::Layer> CallEveryMethod::layer_;
lua_State* CallEveryMethod::L = nullptr;
bool CallEveryMethod::ready_ = false;

// The parameter is a class name. The script does the calling and counts in globals, the game then
// runs two frames, and only after that are the counters checked.
TEST_P(CallEveryMethod, RaisesOrReturnsAndTheGameRunsOn) {
    const char* name = GetParam();
    // An unknown global reads as nil, so a class that was never registered fails here with its
    // name. The value is popped before the assertion, because ASSERT_TRUE returns from the
    // function and would otherwise leave it on the shared stack.
    lua_getglobal(L, name);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    ASSERT_TRUE(registered) << name << " has no class table";
    // For "Layer" the chunk reads `Calls, Raised, Made = 0, 0, {} CallEveryMethod('Layer')`.
    // Resetting the globals makes the counters belong to this class alone and gives FreeMade a
    // fresh table. A failure is not fatal, so the frames below still run.
    EXPECT_EQ(LuaTest::RunLua(L, std::string("Calls, Raised, Made = 0, 0, {} CallEveryMethod('") + name + "')"), "");
    // A call may return quietly and still leave an object in a bad state, which shows only when
    // the game next updates and draws. The objects in `Made` are still alive here; TearDown frees
    // them afterwards.
    runner_->RunFrames(2);
    // This guards against a run that proves nothing. Calls with bad arguments must raise
    // somewhere: 12 calls with 0 errors fail with "12 calls", and 12 with 1 error pass. A class
    // whose table yields no calls passes as well.
    EXPECT_EQ(LuaTest::RunLua(L, "assert(Calls == 0 or Raised > 0, Calls .. ' calls')"), "");
}

// The class name becomes the last part of the test's name, so one class can be picked with a
// filter. gtest accepts only letters, digits and underscores there, and no name twice, which the
// entries of kClassNames must respect.
INSTANTIATE_TEST_SUITE_P(EngineClasses, CallEveryMethod, ::testing::ValuesIn(kClassNames),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });


// Every method whose first argument is a number or a name (an index, a name, a value to set): a
// table, a flag or nil in its place is the argument error in the calling script, never ignored.
// (The game's own methods, GoToLevel among them, use the same reader; scripts reach them only
// through the concrete game's class, which this engine-only fixture does not have.)
const char* const kNumberOrNameMethods[] = {
    "Level.SetName", "Level.SetScript", "Level.GetLayer", "Level.GetViewport", "Level.GetGameObjectsByName",
    "Level.ObjectFunction",
    "Layer.SetName", "Layer.SetZOrder", "Layer.SetScale", "Layer.SetRotation", "Layer.AddNetworkGameObject",
    "Layer.ReadInformation_StaticCollision",
    "GameObject.ObjectFunction", "GameObject.SetScript", "GameObject.GetMount", "GameObject.SetName",
    "Sprite.GetCollidedSprite", "Sprite.IsCollidedWithSprite", "Sprite.GetCollidedSpriteData",
    "Sprite.SetAngularVelocity", "Sprite.SetSpeed", "Sprite.SetCurrentFrameIndex",
    "Sprite.SetCurrentAnimationIndex", "Sprite.SetCurrentAnimationName", "Sprite.SetCollisionActorIndex",
    "SpriteAnimation.SetName",
    "ParticleSystem.SetSrcBlendFactor", "ParticleSystem.SetDstBlendFactor", "ParticleSystem.SetParticleDirection",
    "Sound.SetVolume", "Sound.SetPitch", "Sound.SetIntensity",
    "JukeBox.PlayMusic", "JukeBox.SetCurrentPlaylist", "JukeBox.SetMusicVolume", "JukeBox.SetFadeTime",
    "Camera.SetFOV", "Text.SetText",
    "Viewport.SetWidth", "Viewport.SetHeight", "Viewport.SetPositionX", "Viewport.SetPositionY",
    "Viewport.SetName", "Viewport.SetBackground",
    "TavGroup.QueryPlayer", "TavGroup.RemovePlayer",
    "Control.SetPositionX", "Control.SetPositionY", "Control.SetWidth", "Control.SetHeight", "Control.SetSkin",
    "Control.SetText", "Control.SetFont", "Control.SetOpacity", "Control.SetName", "Control.SetTabIndex",
    "Control.GetControl",
    "HUD.GetForm",
    "ListItem.SetName", "ListBox.GetItem", "ComboBox.GetItem", "ComboBox.SetText",
    "ScrollBar.SetMinimum", "ScrollBar.SetMaximum", "ScrollBar.SetValue", "ScrollBar.SetSmallChange",
    "ScrollBar.SetLargeChange", "ProgressBar.SetValue",
};

// A separate fixture type, because gtest ties parameters to the fixture: on CallEveryMethod itself
// these tests would also be run with the bare class names, which have no method part.
class StrictArguments : public CallEveryMethod {};

// Each row is split into class and method, and the script returns a text of the wrong values the
// method accepted. The row passes when that text is empty.
TEST_P(StrictArguments, ATableAFlagOrNilIsTheArgumentError) {
    const std::string row = GetParam();
    // For "Level.SetName" the dot is at 5, so `name` takes the first five characters, "Level", and
    // `method` everything from 6 on, "SetName".
    const std::string name = row.substr(0, row.find('.'));
    const std::string method = row.substr(row.find('.') + 1);
    lua_getglobal(L, name.c_str());
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    ASSERT_TRUE(registered) << name << " has no class table";
    // The result goes into a global because RunLua hands back only the error text. `Made` is set
    // anew so that TearDown can free what the calls create.
    EXPECT_EQ(LuaTest::RunLua(L, "Made = {} Accepted = CallWithWrongSelector('" + name + "', '" + method + "')"), "");
    lua_getglobal(L, "Accepted");
    // lua_tostring gives null for nil, and the replacement text makes a missing result a failure
    // instead of letting it pass for "nothing accepted". The pointer belongs to the Lua string, so
    // the value is popped only after the comparison.
    const char* accepted = lua_tostring(L, -1);
    EXPECT_STREQ(accepted ? accepted : "(no result)", "") << row << " took these in place of a number or a name";
    lua_pop(L, 1);
}

INSTANTIATE_TEST_SUITE_P(EngineClasses, StrictArguments, ::testing::ValuesIn(kNumberOrNameMethods),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // A dot is not allowed in a gtest parameter name, so "Level.SetName"
                             // is shown as "Level_SetName". Each row must contain a dot, since the
                             // result of find() is used as an index unchecked.
                             name[name.find('.')] = '_';
                             return name;
                         });


// User data and list-item data take any script-visible object, inside the running game.
class UserData : public CallEveryMethod {};

// The base fixture is parameterised but this is a plain TEST_F, so the body must not call
// GetParam(). Comparing metatables as well as names shows that an object comes back as its own
// class and not as a base. An emptied control returns no value at all, which `select('#', ...)`
// tells apart from the nil an emptied list item returns. The layer's name is reset at the end
// because the whole suite shares that layer.
TEST_F(UserData, AControlOrAListItemHoldsAnyScriptVisibleObject) {
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local at, size = CreatePoint(), { Width = 40, Height = 20 }
        local sprite = Make.Sprite() sprite:SetName('a sprite')
        local control = Control(at, size) control:SetName('a control')
        layer:SetName('a layer')
        local level = Level() level:SetName('a level')
        local holder = Control(at, size)
        for _, object in ipairs({ sprite, control, layer, level }) do
            holder:SetUserData(object)
            assert(holder:GetUserData():GetName() == object:GetName(), object:GetName())
            assert(getmetatable(holder:GetUserData()) == getmetatable(object), object:GetName())
        end
        holder:SetUserData(nil)
        assert(select('#', holder:GetUserData()) == 0)

        local item = ListItem('item', sprite)
        assert(item:GetData():GetName() == 'a sprite')
        item:SetData(level)
        assert(item:GetData():GetName() == 'a level')
        item:SetData(layer)
        assert(item:GetData():GetName() == 'a layer')
        item:SetData(nil)
        assert(item:GetData() == nil)
        local list = ListBox(at, size)
        list:AddItem(ListItem('tagged', control))
        assert(list:GetSelectedData():GetName() == 'a control')

        -- Not an object: the argument error in this script.
        for _, wrong in ipairs({ 'text', 5, {}, true }) do
            local ok, message = pcall(function() holder:SetUserData(wrong) end)
            assert(not ok and message:find("bad argument #1 to 'SetUserData' (object expected", 1, true), message)
            ok, message = pcall(function() item:SetData(wrong) end)
            assert(not ok and message:find("bad argument #1 to 'SetData' (object expected", 1, true), message)
        end
        layer:SetName('')
    )"),
              "");
}

// A game object that its layer destroys reads back as nothing, never as freed memory (run under
// AddressSanitizer); a counted object stays alive while it is attached.
TEST_F(UserData, AnObjectDestroyedBehindUserDataReadsBackAsNothing) {
    // Fatal on failure, because the second script needs the three globals set here. `sprite` and
    // `attached` are locals on purpose: once the chunk ends, the script keeps no variable that
    // names them, and `Kept` is what must hold the attached control.
    ASSERT_EQ(LuaTest::RunLua(L, R"(
        local at, size = CreatePoint(), { Width = 40, Height = 20 }
        Holder = Control(at, size)
        Item = ListItem('item')
        local sprite = Make.Sprite()
        Holder:SetUserData(sprite)
        Item:SetData(sprite)
        sprite:Destroy()
        local attached = Control(at, size) attached:SetName('kept')
        Kept = ListItem('kept', attached)
    )"),
              "");
    // The layer lets the sprite go at its next update; the collection drops every script value.
    runner_->RunFrames(2);
    lua_gc(L, LUA_GCCOLLECT, 0);
    // Clearing the globals at the end lets the collection in TearDown take the holders, so nothing
    // of this test reaches the next one.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        collectgarbage()
        assert(select('#', Holder:GetUserData()) == 0)
        assert(Item:GetData() == nil)
        assert(Kept:GetData():GetName() == 'kept')
        Holder, Item, Kept = nil, nil, nil
    )"),
              "");
}

// The combo box is the user data of its list and its button, which hold it weakly: the box goes
// when its last holder lets go, and its parts then name nothing.
TEST_F(UserData, AComboBoxsPartsNameTheirBoxWithoutKeepingItAlive) {
    // The script side walks all child controls by index from 0 and counts those that carry user
    // data. Exactly two may do so, and both must lead back to the box by name.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local box = ComboBox(CreatePoint(), { Width = 40, Height = 20 })
        box:SetName('box')
        local named = 0
        for i = 0, box:GetControlsCount() - 1 do
            local data = box:GetControl(i):GetUserData()
            if data ~= nil then
                assert(data:GetName() == 'box')
                named = named + 1
            end
        end
        assert(named == 2, named .. ' parts name the box')
    )"),
              "");
    // The second half uses a box made in C++, which no Lua value refers to. The RefPtr is then its
    // single holder, and the reference count below can be compared with an exact number.
    Core::RefPtr<GUI::ComboBox> box(TAV_NEW GUI::ComboBox());
    ASSERT_TRUE(box->GetList() && box->GetButton());
    EXPECT_EQ(box->GetList()->GetUserData(), box.Get());
    EXPECT_EQ(box->GetButton()->GetUserData(), box.Get());
    EXPECT_EQ(box->GetRefCount(), 1);   // no part counts it
    // The parts are held separately so that they survive the box; otherwise there would be nothing
    // left to ask once it is gone.
    const Core::RefPtr<GUI::ListBox> list(box->GetList());
    const Core::RefPtr<GUI::Control> button(box->GetButton());
    // Drops the last reference and so destroys the box. The weak links in both parts must read as
    // null from here on.
    box.Release();
    EXPECT_EQ(list->GetUserData(), nullptr);
    EXPECT_EQ(button->GetUserData(), nullptr);
}

// What a level's script writes wrong, from the objects a level uses: each call raises the argument
// error in the calling script, at its file and line, naming the method and what it takes; none
// is taken silently (a point read as (0, 0), a velocity never set, an animation of no frames).
struct UnusableCall {
    // A label for the failure trace only; it takes no part in the comparison.
    const char* what;
    const char* call;       // one line of a level script; `sprite`, `layer`, `level`, `view`, `frame`, `dynamic`
                            // and `P` stand ready
    const char* names;      // the method or constructor, as the error names it
    const char* form;       // what the error says it takes
};

// `names` and `form` are matched as substrings, so a row may quote only as much of the message as
// matters to it. `SetPosition(-300)` expects argument #2 to be blamed, since the lone number
// counts as x and y is what is lacking. A `call` must stay on one line and be valid Lua, or the
// expected line number no longer holds. A backslash in a path is written four times: C++ halves it
// to two, and Lua to one.
const UnusableCall kUnusableCalls[] = {
    {"SetVelocityWithTwoNumbers", "sprite:SetVelocity(20, 0)", "'SetVelocity'", "vector {X = x, Y = y} expected, got number"},
    {"SetVelocityWithNothing", "sprite:SetVelocity()", "'SetVelocity'", "vector {X = x, Y = y} expected, got no value"},
    {"SetVelocityDirectionWithTwoNumbers", "sprite:SetVelocityDirection(1, 0)", "'SetVelocityDirection'",
     "vector {X = x, Y = y} expected"},
    {"SetPositionWithAString", "sprite:SetPosition('-300, -158')", "bad argument #1 to 'SetPosition'",
     "point {X = x, Y = y} or two numbers x, y expected, got string"},
    {"SetPositionWithOneNumber", "sprite:SetPosition(-300)", "bad argument #2 to 'SetPosition'",
     "point {X = x, Y = y} or two numbers x, y expected, got no value"},
    {"SetOldPositionWithAFlag", "sprite:SetOldPosition(true)", "'SetOldPosition'", "two numbers x, y expected, got boolean"},
    {"SetDirectionWithAString", "sprite:SetDirection('up')", "'SetDirection'", "vector {X = x, Y = y} expected"},
    {"SetCenterWithTwoNumbers", "sprite:SetCenter(1, 2)", "'SetCenter'", "point {X = x, Y = y} expected"},
    {"SetModulationColorWithAName", "sprite:SetModulationColor('red')", "'SetModulationColor'",
     "colour {R = r, G = g, B = b, A = a} expected, got string"},
    {"SetCollisionDataColorWithANumber", "sprite:SetCollisionDataColor(1)", "'SetCollisionDataColor'", "colour"},
    {"SetBoundingRectangleColorWithANumber", "sprite:SetBoundingRectangleColor(1)", "'SetBoundingRectangleColor'",
     "colour"},
    {"SpriteAnimationWithThePictureAlone", "SpriteAnimation('Resources\\\\Animations\\\\Strips\\\\boulder.png')",
     "SpriteAnimation(picture, columns, rows, delay, ...)", "got 1 argument"},
    {"LayerSegmentWithoutItsGroup", "layer:AddCollisionData(P(-600, -200), P(600, -200))",
     "bad argument #3 to 'AddCollisionData'", "collision group (0 to 254) expected, got no value"},
    {"LayerSegmentFromNumbers", "layer:AddCollisionData(-600, -200, 0, 1)", "bad argument #1 to 'AddCollisionData'",
     "point a {X = x, Y = y}"},
    {"LayerSegmentWithAStringEnd", "layer:AddCollisionData(P(0, 0), '600, -200', 0, 1)",
     "bad argument #2 to 'AddCollisionData'", "point b {X = x, Y = y} or circle's radius"},
    {"LayerGridWithoutItsHeight", "layer:SetCollisionProperties(P(-700, -400), 1400)",
     "bad argument #3 to 'SetCollisionProperties'", "width and height expected"},
    {"LayerCollisionColorWithANumber", "layer:SetCollisionDataColor(1)", "'SetCollisionDataColor'", "colour"},
    {"LevelClearColorWithANumber", "level:SetClearColor(0.1)", "'SetClearColor'", "colour"},
    {"ViewportPositionWithAString", "view:SetPosition('0, 0')", "'SetPosition'", "two numbers x, y expected"},
    {"ViewportClearColorWithANumber", "view:SetClearColor(0.1)", "'SetClearColor'", "colour"},
    {"SpritePositionXWithAString", "sprite:SetPositionX('ten')", "'SetPositionX'", "number expected"},
    {"GravityForceWithTwoNumbers", "GravityForce(5, 1)", "bad argument #1 to 'GravityForce'",
     "vector {X = x, Y = y} expected, got number"},
    {"GravityForceWithoutItsMagnitude", "GravityForce({X = 0, Y = -1})", "bad argument #2 to 'GravityForce'",
     "number expected, got no value"},
    {"ConstantForceWithoutItsTimeToLive", "ConstantForce({X = 0, Y = 1})", "bad argument #2 to 'ConstantForce'",
     "number expected, got no value"},
    {"ConstantForceWithAStringVector", "ConstantForce('up', 2)", "bad argument #1 to 'ConstantForce'",
     "vector {X = x, Y = y} or torque expected, got string"},
    {"ConstantForceWithAStringMagnitude", "ConstantForce(P(0, 0), 'ten', 2)", "bad argument #2 to 'ConstantForce'",
     "vector {X = x, Y = y} or magnitude expected, got string"},
    {"ConstantForceAtAPointWithoutADirection", "ConstantForce(P(0, 0), 'up', 10, 2)",
     "bad argument #2 to 'ConstantForce'", "direction {X = x, Y = y} or angle in degrees expected, got string"},
    {"DragForceWithOneCoefficient", "DragForce(0.5)", "bad argument #2 to 'DragForce'", "number expected, got no value"},
    {"MassPropertiesWithNumbersForItsCentre", "MassProperties(1, 0, 0, 0)", "bad argument #3 to 'MassProperties'",
     "point {X = x, Y = y} expected, got number"},
    {"MassPropertiesWithAStringMass", "MassProperties('heavy', 0, P(0, 0))", "bad argument #1 to 'MassProperties'",
     "number expected, got string"},
    {"MassSetMassWithNothing", "MassProperties():SetMass()", "'SetMass'", "number expected, got no value"},
    {"MassSetInertiaWithATable", "MassProperties():SetInertia({})", "'SetInertia'", "number expected, got table"},
    {"MassSetCenterOfMassWithTwoNumbers", "MassProperties():SetCenterOfMass(1, 2)", "'SetCenterOfMass'",
     "point {X = x, Y = y} expected, got number"},
    {"DynamicObjectPositionWithAString", "dynamic:SetPosition('0, 0')", "'SetPosition'",
     "point {X = x, Y = y} expected, got string"},
    {"DynamicObjectOldPositionWithNothing", "dynamic:SetOldPosition()", "'SetOldPosition'",
     "point {X = x, Y = y} expected, got no value"},
    {"DynamicObjectOrientationWithAString", "dynamic:SetOrientation('left')", "'SetOrientation'",
     "number expected, got string"},
    {"DynamicObjectThicknessWithNothing", "dynamic:SetCollisionThickness()", "'SetCollisionThickness'",
     "number expected, got no value"},
    {"FrameHotSpotFromNumbers", "frame:AddCollisionData(0, 0)", "bad argument #1 to 'AddCollisionData'",
     "point {X = x, Y = y} expected, got number"},
    {"FrameSegmentWithoutItsUserId", "frame:AddCollisionData(P(0, 0), P(1, 0), true)", "AddCollisionData(",
     "got 3"},
    {"FrameSegmentWithAStringEnd", "frame:AddCollisionData(P(0, 0), '1, 0', 1, true)",
     "bad argument #2 to 'AddCollisionData'", "point b {X = x, Y = y} or radius expected, got string"},
    {"FrameCircleWithAStringUserId", "frame:AddCollisionData(P(0, 0), 4, 'wall', true)",
     "bad argument #3 to 'AddCollisionData'", "user id number expected, got string"},
    {"FrameBoundingRectangleFromNumbers", "frame:SetBoundingRectangle(0, 0, 1, 1)",
     "bad argument #1 to 'SetBoundingRectangle'", "TavRect expected, got number"},
};

class UnusableArguments : public CallEveryMethod {
protected:
    // The error of `call` run as line 4 of a level script, or "(no error)".
    std::string ErrorOf(const std::string& call) {
        const std::string source = "local P = CreatePoint\nlocal sprite, level, view = Make.Sprite(), Level(), Viewport(0, 0, 64, 64)\n"
                                   "local frame, dynamic = CollisionFrame(), DynamicObject() "
                                   "for _, made in ipairs({view, frame, dynamic}) do Made[#Made + 1] = made end\n" +
                                   call + "\n";
        const int top = lua_gettop(L);
        std::string error = "(no error)";
        // The leading "@" tells Lua that the rest of the chunk name is a file name, which is how
        // errors come to begin with "Resources/Scripts/MyLevel.lua:4: ". A chunk that fails to
        // load is not called, and in either case the error value is left on top of the stack.
        if (luaL_loadbuffer(L, source.data(), source.size(), "@Resources/Scripts/MyLevel.lua") != 0 ||
            lua_pcall(L, 0, 0, 0) != 0) {
            const char* text = lua_tostring(L, -1);
            // The text is copied into the string before lua_settop pops the Lua value that owns
            // it. An error value that is neither a string nor a number gives null.
            error = text ? text : "(an error without a message)";
        }
        lua_settop(L, top);
        return error;
    }
};

// All rows run in one test and one game. The three checks are not fatal, so one wrong message does
// not hide the rows after it.
TEST_F(UnusableArguments, RaiseTheArgumentErrorAtTheCallersLine) {
    for (const UnusableCall& row : kUnusableCalls) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(LuaTest::RunLua(L, "Made = {}"), "");
        const std::string error = ErrorOf(row.call);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "begins with" test. "(no error)" fails it, which is how a silently accepted call is
        // caught.
        EXPECT_EQ(error.rfind("Resources/Scripts/MyLevel.lua:4: ", 0), 0u) << error;
        EXPECT_NE(error.find(row.names), std::string::npos) << error;
        EXPECT_NE(error.find(row.form), std::string::npos) << error;
        // Freed row by row, so the objects made for one call do not pile up until TearDown.
        FreeMade(L);
    }
}

}  // namespace

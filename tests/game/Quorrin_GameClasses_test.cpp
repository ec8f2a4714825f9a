// The game classes as the class registry, saved games and scripts see them: creation by name,
// their class tables and objects in Lua, the script constructors of each engine base, the added
// script functions, and values whose object is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "TavrinTestSupport.h"
#include "bindings/Bindings_EngineClasses.h"
#include "game/Quorrin_Arrow.h"
#include "game/Quorrin_Classes.h"
#include "game/Quorrin_GameClasses.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_LevelProps.h"
#include "game/Quorrin_Screens.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"
#include "tavrin/Tavrin_ScriptClasses.h"

namespace {

// Objects are made by name below: the classes must be linked and registered.
[[maybe_unused]] const bool kClassesRegistered = (RegisterGameClasses(), true);

using Tavrin::testing::GameFixture;

// The classes of each base other than the sprite, as the game declares them; all others are
// sprites.
const std::set<std::string> kTextClasses = {"ClickAnyKey",   "inquoteClass",  "inquote1Class", "inquote2Class",
                                            "inquote3Class", "inquote4Class", "inquote5Class", "inquote6Class",
                                            "inquote7Class", "inquote8Class", "myFps",         "timerClass"};
const std::set<std::string> kCameraClasses = {"CameraClass", "Camera2Class", "Camera3Class", "Camera4Class",
                                              "Camera5Class"};
const std::set<std::string> kTileMapClasses = {"LadderClass", "RopeClass", "Rope1Class", "Rope3Class"};
// Level_Class is a level, but LevelClass, without the underscore, is in none of these sets and so
// counts as a sprite.
const std::set<std::string> kLevelClasses = {"Main_Class", "Level_Class", "Last_Level"};

// The kind a name should have. A name found in no set falls through to "Sprite", so a new class of
// another base must be added to its set or the tests expect the wrong kind.
std::string KindOf(const std::string& name) {
    if (kTextClasses.count(name)) return "Text";
    if (kCameraClasses.count(name)) return "Camera";
    if (kTileMapClasses.count(name)) return "TileMap";
    if (name == "SoundClass") return "Sound";
    if (kLevelClasses.count(name)) return "Level";
    if (name == "MyForm0") return "Form";
    return "Sprite";
}

// The kind an object really has, found by casting and not by its name, so that it can be compared
// with the expectation above. "none", also the answer for null, equals no expected kind and fails
// the comparison.
std::string KindOf(Core::Object* object) {
    if (dynamic_cast<Tavrin::Sprite*>(object)) return "Sprite";
    if (dynamic_cast<Tavrin::Text*>(object)) return "Text";
    if (dynamic_cast<Tavrin::Camera*>(object)) return "Camera";
    if (dynamic_cast<Tavrin::TileMap*>(object)) return "TileMap";
    if (dynamic_cast<Tavrin::Sound*>(object)) return "Sound";
    if (dynamic_cast<Tavrin::Level*>(object)) return "Level";
    if (dynamic_cast<GUI::Form*>(object)) return "Form";
    return "none";
}

// Gives each test a Lua state with the engine's and the game's classes registered, a global layer
// and the helper keep. Tests run script text through Run and read the results from the stack,
// where the first result has index 1.
class GameClasses : public GameFixture {
protected:
    // The base fixture comes first, because RegisterAll uses its layer and the main Lua state. A
    // fatal assertion only leaves the function it stands in, so the failure has to be asked for
    // here before going on.
    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterAll();
    }
    // Empties the stack and collects fully while the base fixture still stands, so that script
    // values no longer referenced go before what they point to is taken down. L is null when
    // set-up stopped early.
    void TearDown() override {
        if (L) {
            lua_settop(L, 0);
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
        GameFixture::TearDown();
    }
    // Fetches the Lua state anew each time, so a test that closes and reopens scripting can call
    // it again to replace the old pointer.
    void RegisterAll() {
        L = GetMainLuaState();
        ASSERT_NE(L, nullptr);
        Bindings::RegisterEngineScriptClasses(L);
        // Registration must leave the stack at the height it found.
        const int top = lua_gettop(L);
        Quorrin::RegisterGameScriptClasses(L);
        EXPECT_EQ(lua_gettop(L), top);
        // Cameras and sounds made by scripts belong to the layer a script hands them to, as the
        // engine's do; `keep` hands them to the fixture's layer.
        LuaBinding<Tavrin::Layer>::Push(L, layer_.Get());
        lua_setglobal(L, "layer");
        // It returns its argument, so it can wrap a constructor call in place, as in
        // keep(CameraClass(60)).
        ASSERT_EQ(Run("function keep(o) layer:AddGameObject(o) return o end"), "");
    }
    // Runs `code`; its results stay on the stack. The error text, or empty.
    std::string Run(const std::string& code) {
        // Clearing the stack first means that results always start at index 1, but also that each
        // call throws away the results of the one before. Read them before running anything else.
        lua_settop(L, 0);
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            // Both a failed load and a failed call leave their error value on top. A value that is
            // neither string nor number, such as a table, gives null here and gets the fixed text,
            // so a failure never looks like the empty success answer.
            const char* message = lua_tostring(L, -1);
            return message ? message : "(error without a message)";
        }
        return std::string();
    }
    int ExpectedKeys(const std::string& kind) const {
        // The class table holds the methods, "className", "new" and "RegisterFunction"; the methods
        // are the published list of the kind (held name by name in Quorrin_MethodTables_test.cpp).
        if (kind == "Sprite") return 144 + 3;
        if (kind == "Text") return 104 + 3;
        if (kind == "Camera") return 105 + 3;
        if (kind == "TileMap") return 114 + 3;
        if (kind == "Sound") return 114 + 3;
        if (kind == "Form") return 1 + 3;
        if (kind == "Level") return 17 + 3;
        // No table can have this many keys, so a kind that is missing above fails the comparison.
        return -1;
    }

    lua_State* L = nullptr;
};

// Creation by name has to give the right C++ type as well as the right name, so the type found by
// casting is compared with the kind listed for that name.
TEST_F(GameClasses, EveryClassIsCreatedByItsExactNameAndAnswersIt) {
    Core::ClassRegistry& registry = Core::ClassRegistry::Get();
    std::set<std::string> seen;
    for (const char* name : Quorrin::kGameClassNames) {
        SCOPED_TRACE(name);
        ASSERT_NE(registry.Find(name), nullptr);
        Core::RefPtr<Core::Object> object(Core::CreateObjectByName(name));
        ASSERT_TRUE(object);
        EXPECT_STREQ(object->GetClassName(), name);
        EXPECT_EQ(KindOf(object.Get()), KindOf(name));
        // An object made by name carries no script engine of its own.
        EXPECT_EQ(object->GetScriptEngine(), nullptr);
        seen.insert(name);
    }
    // The set drops repeats, so a name listed twice would leave it smaller than the count.
    EXPECT_EQ(seen.size(), Quorrin::kGameClassCount);

    const std::size_t size = registry.Size();
    // Near misses: wrong case, a trailing space and a namespace prefix must all fail, since lookup
    // is exact. The game and its level factory cannot be made by name either.
    for (const char* name : {"MyGame", "MyLevelFactory", "arrowclass", "LevelClass ", "ARROWCLASS", "Quorrin::ArrowClass"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Core::CreateObjectByName(name), nullptr);
        EXPECT_EQ(registry.Find(name), nullptr);
    }
    // A failed lookup must not leave an entry behind in the registry.
    EXPECT_EQ(registry.Size(), size);
    // The game adds its 124 names to the engine's; the full engine registers 63 besides "Object".
    RecordProperty("registry_size", static_cast<int>(size));
    // Recorded in the test results and not asserted. With 188 names in the registry and 124 of
    // them the game's, this gives 64, which is the engine's 63 and "Object".
    RecordProperty("engine_names", static_cast<int>(size - Quorrin::kGameClassCount));
}

// The engine's names as its classes register them, namespace-qualified; the math shapes are not
// among them.
const char* const kEngineClassNames[] = {
    "Engine::Group",           "Engine::Node",           "Engine::Sprite",
    "Engine::SpriteAnimation", "Engine::Text",           "Engine::TileBank",
    "Engine::TransformationGroup",
    "GUI::Button",             "GUI::Caret",             "GUI::CheckBox",
    "GUI::ComboBox",           "GUI::Control",           "GUI::Cursor",
    "GUI::CursorManager",      "GUI::Form",              "GUI::GroupBox",
    "GUI::GuiImage",           "GUI::Label",             "GUI::ListBox",
    "GUI::ListItem",           "GUI::PictureBox",        "GUI::ProgressBar",
    "GUI::RadioButton",        "GUI::ScrollBar",         "GUI::TextBox",
    "GUI::TextEdit",
    "Physics2D::ConstantForce", "Physics2D::Contact",    "Physics2D::DragForce",
    "Physics2D::GravityForce", "Physics2D::JointAngularMotor", "Physics2D::JointFixed",
    "Physics2D::JointHinge",   "Physics2D::JointNail",   "Physics2D::JointSlider",
    "Physics2D::JointSpring",  "Physics2D::ODESolverEuler", "Physics2D::ODESolverHeun",
    "Physics2D::ODESolverRungeKuttaN4", "Physics2D::PhysicsEngine", "Physics2D::RigidBody",
    "Tavrin::Camera",          "Tavrin::Circle",         "Tavrin::CircleEmitter",
    "Tavrin::DiskEmitter",     "Tavrin::FilledRectangleEmitter", "Tavrin::GameObject",
    "Tavrin::JukeBox",         "Tavrin::Layer",          "Tavrin::Level",
    "Tavrin::Line",            "Tavrin::LineEmitter",    "Tavrin::ParticleEmitter",
    "Tavrin::ParticleSystem",  "Tavrin::ParticleSystemBase", "Tavrin::Playlist",
    "Tavrin::PointEmitter",    "Tavrin::RectangleEmitter", "Tavrin::Sound",
    "Tavrin::Sprite",          "Tavrin::Text",           "Tavrin::TileMap",
    "Tavrin::Viewport",
};

// Before main the registry holds the game's 124 names, the engine's 63 and "Object", and nothing
// else: every one of the 188 is found, so the size leaves room for no other.
TEST(ClassRegistry, HoldsTheGamesNamesTheEnginesAndObjectAfterStartUp) {
    Core::ClassRegistry& registry = Core::ClassRegistry::Get();
    // Pins the length of the list, so that an engine class added to or dropped from it has to be
    // matched by a change here.
    EXPECT_EQ(std::size(kEngineClassNames), 63u);
    std::set<std::string> names;
    for (const char* name : kEngineClassNames) {
        SCOPED_TRACE(name);
        ASSERT_NE(registry.Find(name), nullptr);
        // The engine's names are also created here and must answer with their full qualified name.
        // The game's names are only looked up, since the test above creates each of them.
        Core::RefPtr<Core::Object> object(Core::CreateObjectByName(name));
        ASSERT_TRUE(object);
        EXPECT_STREQ(object->GetClassName(), name);
        names.insert(name);
    }
    for (const char* name : Quorrin::kGameClassNames) {
        SCOPED_TRACE(name);
        EXPECT_NE(registry.Find(name), nullptr);
        names.insert(name);
    }
    EXPECT_NE(registry.Find("Object"), nullptr);
    names.insert("Object");
    // 63 + 124 + 1 distinct names. A name standing in both lists would be counted once and bring
    // the sum below 188.
    EXPECT_EQ(names.size(), 188u);
    EXPECT_EQ(registry.Size(), 188u);
}

// The two names differ by one underscore, so a lookup that ignored punctuation would hand out the
// wrong base.
TEST_F(GameClasses, LevelClassAndLevel_ClassAreTwoClassesOfDifferentKinds) {
    Core::RefPtr<Core::Object> sprite(Core::CreateObjectByName("LevelClass"));
    Core::RefPtr<Core::Object> level(Core::CreateObjectByName("Level_Class"));
    ASSERT_TRUE(sprite && level);
    EXPECT_EQ(KindOf(sprite.Get()), "Sprite");
    EXPECT_EQ(KindOf(level.Get()), "Level");
}

TEST_F(GameClasses, EveryClassTableMakesObjectsThatScriptsSeeUnderItsName) {
    for (const char* name : Quorrin::kGameClassNames) {
        SCOPED_TRACE(name);
        // The name reaches the script as a global, so one script text serves every class and looks
        // up its table with _G[name].
        lua_pushstring(L, name);
        lua_setglobal(L, "name");
        // The class table is at once the constructor and the metatable of its objects: calling it
        // and calling new are the same function, and a method is read from the object through the
        // table. Clone, ObjectFunction and SetScript must not be reachable from a game object. The
        // script ends by counting the table's own keys.
        ASSERT_EQ(Run(R"(
            local T = _G[name]
            assert(type(T) == "table" and T.className == name, "class table")
            assert(rawequal(T.new, getmetatable(T).__call), "new is the call")
            assert(type(T.RegisterFunction) == "function")
            local o = keep(T())
            assert(type(o) == "userdata", "a userdata")
            assert(tostring(o) == name, "tostring: " .. tostring(o))
            assert(getmetatable(o) == T, "metatable")
            assert(o.Clone == nil and o.ObjectFunction == nil and o.SetScript == nil)
            assert(o.className == name and o.new == T.new)
            local keys = 0
            for _ in pairs(T) do keys = keys + 1 end
            return keys
        )"),
                  "");
        // The count shows a method too many or too few: ArrowClass is a sprite and must have 144 +
        // 3 = 147 keys, timerClass is a text and must have 107.
        EXPECT_EQ(lua_tointeger(L, 1), ExpectedKeys(KindOf(name)));
    }
}

// Calling the table or using a colon passes the class table first, and the constructor drops that
// first value. With a dot, the first animation takes its place and is lost, so
// ArrowClass.new(walk, stand) keeps only stand and counts 1.
TEST_F(GameClasses, SpriteClassesTakeEveryArgumentAsAnAnimation) {
    ASSERT_EQ(Run(R"(
        local walk = SpriteAnimation:new()
        local stand = SpriteAnimation:new()
        local a = ArrowClass(walk, stand)
        local b = ArrowClass:new(walk)
        local c = ArrowClass.new(walk, stand)   -- the first argument is dropped as the class table would be
        return a:GetAnimationsCount(), b:GetAnimationsCount(), c:GetAnimationsCount(), ArrowClass():GetAnimationsCount()
    )"),
              "");
    EXPECT_EQ(lua_tointeger(L, 1), 2);
    EXPECT_EQ(lua_tointeger(L, 2), 1);
    EXPECT_EQ(lua_tointeger(L, 3), 1);
    EXPECT_EQ(lua_tointeger(L, 4), 0);
    // A number, a string in second place and an object of another class are all refused, so each
    // argument is checked and not just the first. The error names both the class being made and
    // the type it wanted.
    for (const char* code : {"ArrowClass(5)", "ArrowClass(SpriteAnimation:new(), 'walk')",
                             "ArrowClass(CheckClass())"}) {
        SCOPED_TRACE(code);
        const std::string error = Run(code);
        EXPECT_NE(error.find("ArrowClass"), std::string::npos) << error;
        EXPECT_NE(error.find("SpriteAnimation expected"), std::string::npos) << error;
    }
}

TEST_F(GameClasses, EachBaseBuildsFromItsOwnConstructorArguments) {
    // The raw string hands Lua the doubled backslashes as they stand, and Lua reads each pair as
    // one, so the sound's path is Resources\Sounds\footstep.ogg.
    ASSERT_EQ(Run(R"(
        local t = timerClass('only the text')
        local c = keep(CameraClass(60))
        local c45 = keep(Camera2Class())
        local ladder = LadderClass(4, 2)
        local sound = keep(SoundClass('Resources\\Sounds\\footstep.ogg'))
        return t:GetText(), c:GetFOV(), c45:GetFOV(), ladder:GetColumnsCount(), sound:GetIntensity(),
               sound:GetLooping(), sound:IsPlaying()
    )"),
              "");
    EXPECT_STREQ(lua_tostring(L, 1), "");   // one argument keeps the empty text
    EXPECT_DOUBLE_EQ(lua_tonumber(L, 2), 60.0);
    // Made without an argument, a camera has a field of view of 45; the one above was given 60.
    EXPECT_DOUBLE_EQ(lua_tonumber(L, 3), 45.0);
    EXPECT_EQ(lua_tointeger(L, 4), 0);   // fewer than three arguments: an empty tile map
    // The intensity of a sound given only its file name; it neither loops nor plays until told to.
    EXPECT_DOUBLE_EQ(lua_tonumber(L, 5), 10.0);
    EXPECT_FALSE(lua_toboolean(L, 6));
    EXPECT_FALSE(lua_toboolean(L, 7));
    // A third argument brings the tile bank into play, and it is checked as one.
    EXPECT_NE(Run("LadderClass(4, 2, 'not a bank')").find("TileBank expected"), std::string::npos);
}

TEST_F(GameClasses, ScriptCallbacksFlagFollowsTheBase) {
    // Text, camera and tile-map classes set it, as their bases' script construction does; sprite and
    // sound classes leave it clear. It only reaches the network record: game objects have no script.
    ASSERT_EQ(Run("return ArrowClass(), timerClass(), keep(CameraClass()), LadderClass(), keep(SoundClass())"), "");
    // In the order of the values returned above: sprite, text, camera, tile map, sound.
    const bool expected[] = {false, true, true, true, false};
    for (int index = 1; index <= 5; ++index) {
        Core::Object* object = nullptr;
        // The object pointer is used only once the value is known to be live; any other answer
        // stops the test here.
        ASSERT_EQ(LuaToEngineObject(L, index, &object), LuaEngineValue::kLive);
        auto* gameObject = dynamic_cast<Tavrin::GameObject*>(object);
        ASSERT_NE(gameObject, nullptr);
        // Lua's stack counts from 1 and the array from 0, hence the step down by one.
        EXPECT_EQ(gameObject->IsScriptEnabled(), expected[index - 1]) << object->GetClassName();
        EXPECT_EQ(gameObject->GetScriptEngine(), nullptr);
    }
}

// A method taken from one class table accepts only objects of that same class. Being a sprite too
// is not enough: an Arrow2Class object and a plain engine Sprite are both refused by
// ArrowClass.GetPosition.
TEST_F(GameClasses, MethodsCheckTheirReceiverAgainstTheExactClass) {
    ASSERT_EQ(Run(R"(
        local a = ArrowClass()
        a:SetPosition(10, 20)
        local p = ArrowClass.GetPosition(a)
        return p.X, p.Y
    )"),
              "");
    EXPECT_DOUBLE_EQ(lua_tonumber(L, 1), 10.0);
    EXPECT_DOUBLE_EQ(lua_tonumber(L, 2), 20.0);
    // The other rows pass a number, nothing, or the class table itself. The last uses a dot for a
    // colon, so true lands in the receiver's place and is reported as the wrong receiver.
    for (const char* code : {"ArrowClass.GetPosition(CheckClass())", "ArrowClass.GetPosition(Arrow2Class())",
                             "ArrowClass.GetPosition(Sprite:new())", "ArrowClass.GetPosition(5)",
                             "ArrowClass.GetPosition()", "ArrowClass.GetPosition(ArrowClass)",
                             "local a = ArrowClass() a.SetVisible(true)"}) {
        SCOPED_TRACE(code);
        const std::string error = Run(code);
        EXPECT_NE(error.find("ArrowClass expected"), std::string::npos) << error;
    }
}

// Writing to an object has no effect, not even over a method's name: after a.SetVisible = 5 the
// method can still be called. Writing to the class table does take effect, and objects made before
// the change see it too, while Arrow2Class stays as it was.
TEST_F(GameClasses, UnknownKeysReadNilAndAssignmentsAreDropped) {
    ASSERT_EQ(Run(R"(
        local a = ArrowClass()
        assert(a.NoSuchThing == nil)
        a.NoSuchThing = 5
        assert(a.NoSuchThing == nil)
        a.SetVisible = 5
        a:SetVisible(false)
        assert(a:GetVisible() == false)
        ArrowClass.Shout = function(self) return 'shout' end
        local b = ArrowClass()
        assert(a:Shout() == 'shout' and b:Shout() == 'shout' and Arrow2Class().Shout == nil)
        local mc = keep(CameraClass())
        return mc.Mount ~= nil, mc.Play == nil, LadderClass().SetFlipHorizontal ~= nil,
               timerClass().SetFlipHorizontal == nil, keep(SoundClass()).Play ~= nil, MyForm0().GetName == nil,
               MyForm0().SetName ~= nil
    )"),
              "");
    // Seven answers in the order of the return statement, showing that a class has the methods of
    // its own base and lacks those of others: a camera has Mount but no Play, a tile map has
    // SetFlipHorizontal but a text does not.
    for (int index = 1; index <= 7; ++index) EXPECT_TRUE(lua_toboolean(L, index)) << index;
}

// The form is found again by the name set on it, and it comes back as a MyForm0 and not as a plain
// form.
TEST_F(GameClasses, TheFormIsAControlTheHudTakes) {
    ASSERT_EQ(Run(R"(
        local form = MyForm0()
        form:SetName('options')
        HUD.Get():AddForm(form)
        return tostring(HUD.Get():GetForm('options')) == 'MyForm0'
    )"),
              "");
    EXPECT_TRUE(lua_toboolean(L, 1));
}

// With a dot and no arguments there is not even the value that would be dropped as the class
// table, so new has to raise an error before it reads the stack. The rows cover sprite, text,
// sound, camera, level and form classes.
TEST_F(GameClasses, NewWithNothingOnTheStackIsAScriptError) {
    for (const char* code : {"ArrowClass.new()", "PlayerClass.new()", "timerClass.new()", "SoundClass.new()", "CameraClass.new()",
                             "Main_Class.new()", "MyForm0.new()"}) {
        SCOPED_TRACE(code);
        const std::string error = Run(code);
        EXPECT_NE(error.find(".new called with nothing"), std::string::npos) << error;
    }
    // Whatever stands in the first place is dropped without being looked at, so even false will
    // do.
    EXPECT_EQ(Run("assert(type(ArrowClass.new(false)) == 'userdata')"), "");
}

// The MyGame table is there with its methods, so that scripts can call them on the running game,
// but every way of constructing from it is an error. Only the presence of an error is checked, not
// its text.
TEST_F(GameClasses, ScriptsCannotMakeASecondGame) {
    for (const char* code : {"MyGame()", "MyGame:new()", "MyGame.new(1, 2)", "MyGame.new()"}) {
        SCOPED_TRACE(code);
        EXPECT_NE(Run(code), "");
    }
    EXPECT_EQ(Run(R"(
        assert(MyGame.className == 'MyGame')
        assert(type(MyGame.ObjectFunction) == 'function' and type(MyGame.RegisterFunction) == 'function')
        assert(type(MyGame.GetTitle) == 'function' and type(MyGame.AddManagedObject) == 'function')
        assert(rawequal(MyGame.new, getmetatable(MyGame).__call))
    )"),
              "");
    // The class registry offers no way round this: the name is not registered there.
    EXPECT_EQ(Core::CreateObjectByName("MyGame"), nullptr);
}

// RegisterFunction is called on one object but adds to its class table, so earlier and later
// objects of the class get the function, and other classes do not. A function added under an
// existing method's name replaces it for that class alone, which is why the two SetPosition
// entries differ afterwards.
TEST_F(GameClasses, AnAddedFunctionBelongsToOneClassAndEndsWithTheLuaState) {
    ASSERT_EQ(Run(R"(
        local a, b = ArrowClass(), ArrowClass()
        local other = Arrow2Class()
        a:RegisterFunction('Hop')
        assert(type(b.Hop) == 'function' and ArrowClass().Hop ~= nil, 'every object of the class')
        assert(other.Hop == nil and Sprite:new().Hop == nil and ArrowClass.Hop ~= nil, 'no other class')
        assert(select('#', b:Hop(1, 2, 3)) == 0, 'game objects answer nothing')
        a:RegisterFunction()   -- too few arguments: nothing happens
        a:RegisterFunction(7)  -- a number is taken as its text
        assert(ArrowClass['7'] ~= nil)
        b:RegisterFunction('SetPosition')
        b:SetPosition(5, 5)
        assert(Arrow2Class.SetPosition ~= ArrowClass.SetPosition)
    )"),
              "");
    EXPECT_NE(Run("ArrowClass.Hop(Arrow2Class())").find("ArrowClass expected"), std::string::npos);
    // A colon on the class table passes the table as receiver, and that is not an ArrowClass
    // object.
    EXPECT_NE(Run("ArrowClass:RegisterFunction('x')").find("ArrowClass expected"), std::string::npos);
    // A number can serve as a name, but a table cannot.
    EXPECT_NE(Run("ArrowClass():RegisterFunction({})"), "");

    // A saved game's load closes the Lua state and builds the script interface again.
    lua_settop(L, 0);
    // The order matters: L still points to the closed state after these two calls, and only
    // RegisterAll replaces it. Nothing may use L in between.
    ShutdownScripting();
    InitScripting();
    RegisterAll();
    // The class table is built afresh, so both added functions are gone and SetPosition is there
    // again.
    EXPECT_EQ(Run("assert(ArrowClass.Hop == nil and ArrowClass['7'] == nil and ArrowClass.SetPosition ~= nil)"), "");
}

// A value in Lua does not keep its object alive. The RefPtr is what holds the player here, so
// releasing it destroys the object while the global still refers to it, and the next method call
// has to notice this and raise an error.
TEST_F(GameClasses, AValueWhoseObjectIsGoneRaisesAnErrorNamingItsClass) {
    Core::RefPtr<Core::Object> player(Core::CreateObjectByName("PlayerClass"));
    ASSERT_TRUE(player);
    player->PushToLua(L);
    lua_setglobal(L, "player");
    // First shows that the value works while the object lives, so the later error can only come
    // from the release.
    EXPECT_EQ(Run("assert(tostring(player) == 'PlayerClass' and player:GetName() == '')"), "");
    player.Release();
    const std::string error = Run("return player:GetName()");
    EXPECT_NE(error.find("PlayerClass"), std::string::npos) << error;
}

// Each push makes a new userdata, and the two do not compare equal, so scripts cannot use == to
// tell whether two values mean one object. Both still reach the same object: a name set through x
// is read through y.
TEST_F(GameClasses, PushingTwiceGivesTwoValuesOfOneObject) {
    Core::RefPtr<Core::Object> arrow(Core::CreateObjectByName("ArrowClass"));
    arrow->PushToLua(L);
    lua_setglobal(L, "x");
    arrow->PushToLua(L);
    lua_setglobal(L, "y");
    EXPECT_EQ(Run("assert(x ~= y) x:SetName('shot') assert(y:GetName() == 'shot')"), "");
    // The C++ object has the name as well, so neither value worked on a copy.
    EXPECT_STREQ(static_cast<Tavrin::GameObject*>(arrow.Get())->GetNameValue().c_str(), "shot");
}

// Which fields survive cloning differs by class. An arrow's position, part of its base, is copied,
// but its startX is not: 125 on the original reads 0 on the copy. A change to a clone that copied
// every field would break this.
TEST_F(GameClasses, ClonesCopyTheBasePartAndOnlyTheFieldsTheirClassCopies) {
    Core::RefPtr<Quorrin::Arrow> arrow(dynamic_cast<Quorrin::Arrow*>(Core::CreateObjectByName("ArrowClass")));
    ASSERT_TRUE(arrow);
    arrow->startX = 125.0f;
    arrow->SetPositionValue(Math::Vector2D(3.0f, 4.0f));
    Core::RefPtr<Core::Object> copy(arrow->Clone());
    auto* arrowCopy = dynamic_cast<Quorrin::Arrow*>(copy.Get());
    ASSERT_NE(arrowCopy, nullptr);
    EXPECT_STREQ(arrowCopy->GetClassName(), "ArrowClass");
    EXPECT_FLOAT_EQ(arrowCopy->GetPositionValue().x, 3.0f);
    EXPECT_FLOAT_EQ(arrowCopy->startX, 0.0f);

    // This original lives on the stack and must not be given to a RefPtr; only its clone is owned
    // by one.
    Quorrin::fogClass fog;
    fog.rising = true;
    Core::RefPtr<Core::Object> fogCopy(fog.Clone());
    // Unlike the arrow's startX, this field is carried over by the clone.
    EXPECT_TRUE(static_cast<Quorrin::fogClass*>(fogCopy.Get())->rising);

    Quorrin::PlayerClass player;
    player.checkpointX = 1000;
    player.firstActive = false;
    Core::RefPtr<Core::Object> playerCopy(player.Clone());
    auto* playerClone = static_cast<Quorrin::PlayerClass*>(playerCopy.Get());
    // The clone holds -581 and true, not the 1000 and false set on the original, so a cloned
    // player does not take over the checkpoint reached.
    EXPECT_EQ(playerClone->checkpointX, -581);
    EXPECT_TRUE(playerClone->firstActive);
}

// Covers construction from a script with and without arguments, and creation by name for the
// timer, since each is a separate way to an object whose fields must already be set.
TEST_F(GameClasses, FieldsHoldTheirStartValuesFromEveryConstructor) {
    ASSERT_EQ(Run("return PlayerClass(), fogClass(SpriteAnimation:new()), fogClass()"), "");
    Core::Object* objects[3] = {};
    for (int index = 1; index <= 3; ++index) ASSERT_EQ(LuaToEngineObject(L, index, &objects[index - 1]), LuaEngineValue::kLive);
    // The static casts rest on the order of the return statement above: player first, then the fog
    // given an animation, then the fog given none.
    auto* player = static_cast<Quorrin::PlayerClass*>(objects[0]);
    EXPECT_EQ(player->moveStep, 500);
    EXPECT_EQ(player->jumpForce, 2550);
    EXPECT_EQ(player->checkpointY, -332);
    EXPECT_TRUE(player->swapAllowed);
    EXPECT_TRUE(static_cast<Quorrin::fogClass*>(objects[1])->rising);   // set by a script given animations
    EXPECT_FALSE(static_cast<Quorrin::fogClass*>(objects[2])->rising);

    Core::RefPtr<Core::Object> timer(Core::CreateObjectByName("timerClass"));
    EXPECT_FALSE(static_cast<Quorrin::timerClass*>(timer.Get())->coolingDown);
    EXPECT_EQ(static_cast<Quorrin::timerClass*>(timer.Get())->coolCount, 0);
}

// Runs outside the fixture with a real MyGame, because scripts can only be handed a running game
// and never make one. The factory offers a single empty level, which is enough for frames to run.
TEST(MyGameScripts, TheRunningGameIsAMyGameValueWithTheGamesMethods) {
    using Tavrin::testing::FunctionLevelFactory;
    using Tavrin::testing::RunnerLevel;
    Tavrin::testing::GameRunner runner([](const Engine::ApplicationSettings& settings) {
        Core::RefPtr<Tavrin::LevelFactory> factory(TAV_NEW FunctionLevelFactory(
            1, [](std::uint32_t) { return Core::RefPtr<Tavrin::Level>(TAV_NEW RunnerLevel()); }));
        return Core::RefPtr<Tavrin::Game>(TAV_NEW Quorrin::MyGame(factory, settings, 0));
    });
    // The window's title is the game's name as the game writes it, in the first frames and after.
    for (int frame = 0; frame < 3; ++frame) {
        runner.RunFrame();
        EXPECT_STREQ(runner.GetGame().GetTitleValue().c_str(), "Quorrin") << frame;
    }
    lua_State* L = GetMainLuaState();
    // There is no fixture here to register the classes, so the test does it itself before pushing
    // the game.
    Bindings::RegisterEngineScriptClasses(L);
    Quorrin::RegisterGameScriptClasses(L);
    runner.GetGame().PushToLua(L);
    lua_setglobal(L, "game");
    runner.GetGame().PushToLua(L);
    lua_setglobal(L, "again");
    // Like other objects, the game can be pushed twice as two unequal values that share one title.
    // Functions added to it answer nothing, and assignments to it are dropped. Calls without a
    // proper receiver name MyGame in their error, and calling the table itself fails.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        assert(tostring(game) == 'MyGame' and getmetatable(game) == MyGame and game.className == 'MyGame')
        assert(game ~= again, 'two values of one game')
        game:SetTitle('Quorrin')
        assert(again:GetTitle() == 'Quorrin')
        assert(select('#', game:ObjectFunction()) == 0)
        game:RegisterFunction('Wave')
        assert(select('#', again:Wave(1)) == 0)
        game.paused = true
        assert(game.paused == nil and game.NoSuchKey == nil)
        local ok, message = pcall(MyGame.GetTitle, 5)
        assert(not ok and message:find('MyGame expected'), message)
        ok, message = pcall(MyGame.GetTitle)
        assert(not ok and message:find('MyGame expected'), message)
        assert(not pcall(MyGame))
    )"),
              "");
    // The script's game.paused = true must not have reached the C++ field of the same name.
    EXPECT_FALSE(runner.GetGameAs<Quorrin::MyGame>().paused);
    EXPECT_STREQ(runner.GetGame().GetTitleValue().c_str(), "Quorrin");
    // Both globals are cleared and collected before the runner goes out of scope, so no script
    // value for the game is left when it is destroyed.
    lua_pushnil(L);
    lua_setglobal(L, "game");
    lua_pushnil(L);
    lua_setglobal(L, "again");
    lua_gc(L, LUA_GCCOLLECT, 0);
}

// The game's own methods that take a number or a name, on the running MyGame: a table, a flag or
// nil in that place is the argument error in the calling script, as for the engine's methods (the
// same rows machinery, tests/bindings/scripts/CallEveryMethod.lua), and no level switch, save,
// load or replay is asked for.
const char* const kGameNumberOrNameMethods[] = {
    "GoToLevel", "Save", "Load", "SetTitle", "SetIcon", "SetMasterVolume", "SetDesiredFrameRate",
    "ReplayRecordingStart", "ReplayStart", "GetOnlineSession",
};

// Runs one test for each method name, all on a single game built once for the suite. The game, its
// Lua state and the loaded helper script are therefore shared and static, and a test must leave
// the game as it found it.
class MyGameStrictArguments : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        using Tavrin::testing::FunctionLevelFactory;
        using Tavrin::testing::RunnerLevel;
        runner_ = std::make_unique<Tavrin::testing::GameRunner>([](const Engine::ApplicationSettings& settings) {
            Core::RefPtr<Tavrin::LevelFactory> factory(TAV_NEW FunctionLevelFactory(
                2, [](std::uint32_t) { return Core::RefPtr<Tavrin::Level>(TAV_NEW RunnerLevel()); }));
            return Core::RefPtr<Tavrin::Game>(TAV_NEW Quorrin::MyGame(factory, settings, 0));
        });
        runner_->RunFrame();
        L = GetMainLuaState();
        Bindings::RegisterEngineScriptClasses(L);
        Quorrin::RegisterGameScriptClasses(L);
        runner_->GetGame().PushToLua(L);
        lua_setglobal(L, "game");
        // Scripts cannot construct a MyGame, so Make hands the helper script the running one. The
        // three tables are set before the file is run. RunLua and RunFileInMain answer with an
        // error text, so ready_ is true only if both texts are empty, and the file is not run when
        // the first step fails.
        ready_ = LuaTest::RunLua(L, "Make = { MyGame = function() return game end } Unheld = {} NotMethods = {}").empty() &&
                 LuaTest::RunFileInMain(LuaTest::SourceDir() + "/tests/bindings/scripts/CallEveryMethod.lua").empty();
    }
    // The script's references go first, then a full collection, and the game last, so that nothing
    // in Lua is left holding it. L is cleared before the runner is reset, so no pointer to its
    // state stays behind.
    static void TearDownTestSuite() {
        if (L) {
            LuaTest::RunLua(L, "game, Make = nil, nil");
            lua_settop(L, 0);
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
        L = nullptr;
        runner_.reset();
    }

    static std::unique_ptr<Tavrin::testing::GameRunner> runner_;
    static lua_State* L;
    static bool ready_;
};

std::unique_ptr<Tavrin::testing::GameRunner> MyGameStrictArguments::runner_;
lua_State* MyGameStrictArguments::L = nullptr;
bool MyGameStrictArguments::ready_ = false;

TEST_P(MyGameStrictArguments, ATableAFlagOrNilIsTheArgumentError) {
    // A failed set-up would otherwise show up as a confusing error in each method's test.
    ASSERT_TRUE(ready_) << "the game, its class and the calling script";
    Tavrin::Game& game = runner_->GetGame();
    // Level, saved games and title are noted before the calls, to be compared with what they are
    // afterwards.
    const std::uint32_t level = game.GetCurrentLevelIndexValue();
    const std::vector<std::string> saves = game.GetSavedGamesValue();
    const std::string title = game.GetTitleValue().ToStd();
    // For GoToLevel the script run is Accepted = CallWithWrongSelector('MyGame', 'GoToLevel'). The
    // empty error text only says that the helper itself ran; its findings are in Accepted.
    ASSERT_EQ(LuaTest::RunLua(L, std::string("Accepted = CallWithWrongSelector('MyGame', '") + GetParam() + "')"), "");
    lua_getglobal(L, "Accepted");
    const char* accepted = lua_tostring(L, -1);
    // An empty string means every wrong value was refused; otherwise the text tells which were
    // taken. A result that is not text gives null, shown as "(no result)", and fails too.
    EXPECT_STREQ(accepted ? accepted : "(no result)", "") << GetParam() << " took these in place of a number or a name";
    // Popped only now, because the text pointer is valid only while its value is on the stack.
    lua_pop(L, 1);
    // The title is set at once (the game itself changes it in its frames); a switch, a save, a load
    // or a replay would be carried out by the next frame.
    EXPECT_EQ(game.GetTitleValue().ToStd(), title);
    // Gives a wrongly accepted request the frames it needs to be carried out; checked at once, the
    // level and the saves would look unchanged.
    runner_->RunFrames(2);
    EXPECT_EQ(game.GetCurrentLevelIndexValue(), level);
    EXPECT_EQ(game.GetSavedGamesValue(), saves);
    EXPECT_FALSE(game.IsRecording());
}

// Names each test after its method, so a failure reads as .../GoToLevel instead of .../0.
// GoogleTest allows only letters, digits and underscores here and no repeats, which the list has
// to respect.
INSTANTIATE_TEST_SUITE_P(GameMethods, MyGameStrictArguments, ::testing::ValuesIn(kGameNumberOrNameMethods),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

// The game's script start-up without a game: the library scripts and the game's libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <lua.hpp>

#include "game/Quorrin_Scripting.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"

namespace Quorrin {
namespace {

// Scripting is started before each test and shut down after it, and L is the main Lua state in
// between. A test loads either the library scripts or the game's libraries into that state, runs
// Lua code through Run, and reads answers back as text through String, which itself goes through
// Run.
class GameScripting : public ::testing::Test {
protected:
    void SetUp() override {
        InitScripting();
        L = GetMainLuaState();
    }
    void TearDown() override { ShutdownScripting(); }
    // Runs `code`; the error text, or empty.
    std::string Run(const std::string& code) {
        const int top = lua_gettop(L);
        std::string error;
        // A chunk that fails to compile is never called, and either failure leaves its message on
        // top of the stack. The message is copied into `error` before the stack is cut back, since
        // Lua owns the text.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) error = lua_tostring(L, -1);
        lua_settop(L, top);
        return error;
    }
    std::string String(const std::string& expression) {
        // The value travels through the Lua global `result`, overwriting what was there. tostring
        // turns nil into the text "nil", which is what tests of an unset global compare with.
        EXPECT_EQ(Run("result = tostring(" + expression + ")"), "") << expression;
        lua_getglobal(L, "result");
        std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }
    lua_State* L = nullptr;
};

TEST_F(GameScripting, TheShippedLibraryScriptsMakeWhatTheEngineCalls) {
    RunLibraryScripts(L);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(String("CreatePoint().className .. CreatePoint().X .. CreatePoint().Y"), "Point2D00");
    // The parts are joined without a separator: "Vector2D", then the length of (3, 4), sqrt(9 +
    // 16) = 5.
    EXPECT_EQ(String("CreateVector().className .. CreateVector(3, 4):Length()"), "Vector2D5");
    EXPECT_EQ(String("CreateColor().className .. CreateColor().R .. CreateColor().A"), "Color01");
    for (const char* name : {"CreateCIR_C", "CreateLNS_C", "CreateTMAP_C", "CreateDGEO_C", "CreateBRECT_C"}) {
        EXPECT_EQ(String(std::string("type(") + name + "())"), "table") << name;
    }
    // The engine's key codes by name.
    EXPECT_EQ(String("Keys.Enter .. ',' .. Keys.Escape .. ',' .. Keys.Space .. ',' .. Keys.C .. ',' .. Keys.R"),
              "9,22,27,55,70");
    EXPECT_EQ(String("Keys.Left .. ',' .. Keys.Down .. ',' .. Keys.Tab .. ',' .. Keys.D0 .. ',' .. Keys.Z"),
              "32,35,7,43,78");
    EXPECT_EQ(String("ResourcePath('Animations', 'x.png')"), "Resources\\Animations\\x.png");
}

TEST_F(GameScripting, AFailingLibraryScriptIsSkippedAndKeepsWhatItDefined) {
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/TestLibrary/";
    std::filesystem::create_directories(folder);
    // Scripts left in the folder by an earlier run would otherwise run again.
    for (const char* name : kLibraryScripts) std::filesystem::remove(folder + name);
    // This one compiles and fails midway, so `before` is set and `after` is never reached. The
    // temporary stream closes at the end of the statement, so the text is on disk before the
    // scripts run.
    std::ofstream(folder + "Vector2D.lua") << "before = 1 error('broken') after = 1";
    // This one fails to compile, so none of it runs.
    std::ofstream(folder + "Color.lua") << "this is not Lua";
    std::ofstream(folder + "Input.lua") << "input = 1";
    std::ofstream(folder + "GUI.lua") << "gui = 1";
    RunLibraryScripts(L, folder);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(String("before"), "1");
    EXPECT_EQ(String("after"), "nil");
    EXPECT_EQ(String("input"), "1");
    EXPECT_EQ(String("gui"), "1");
}

TEST_F(GameScripting, RandomSetSeedRepeatsTheSequence) {
    RegisterGameLibraries(L);
    // Seeds 1234 and 1234.9 must give the same eight numbers. A missing seed, NaN (0/0) and values
    // far beyond the integer range must raise no error.
    ASSERT_EQ(Run("Random.SetSeed(1234) a = {} for i = 1, 8 do a[i] = math.random(1, 100) end "
                  "Random.SetSeed(1234.9) b = {} for i = 1, 8 do b[i] = math.random(1, 100) end "
                  "same = true for i = 1, 8 do same = same and a[i] == b[i] end "
                  "r = math.random() inside = r >= 0 and r < 1 "
                  "Random.SetSeed() Random.SetSeed(0/0) Random.SetSeed(1e300) Random.SetSeed(-1e300)"),
              "");
    EXPECT_EQ(String("same"), "true");
    EXPECT_EQ(String("inside"), "true");
    // Text that is no number and the empty range 1 to 0 must both raise an error.
    EXPECT_NE(Run("Random.SetSeed('many')"), "");
    EXPECT_NE(Run("math.random(0)"), "");
}

TEST_F(GameScripting, TimeRunsForwardAndNothingAnswersWithoutAGame) {
    RegisterGameLibraries(L);
    // select('#', ...) counts returned values, so 0 means nothing came back, where a returned nil
    // would count as 1.
    ASSERT_EQ(Run("t1 = Time.GetTime() t2 = Time.GetTime() forward = t2 >= t1 "
                  "game = select('#', Game.Get()) hud = select('#', HUD.Get())"),
              "");
    EXPECT_EQ(String("forward"), "true");
    EXPECT_EQ(String("game"), "0");
    EXPECT_EQ(String("hud"), "0");
}

TEST_F(GameScripting, ALibraryTableThatExistsIsFilledNotReplaced) {
    // The table has to exist before the libraries are registered: `kept` must survive while Get is
    // added beside it.
    ASSERT_EQ(Run("Game = { kept = 5 }"), "");
    RegisterGameLibraries(L);
    EXPECT_EQ(String("Game.kept"), "5");
    EXPECT_EQ(String("type(Game.Get)"), "function");
}

}  // namespace
}  // namespace Quorrin

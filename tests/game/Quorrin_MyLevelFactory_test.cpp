// The level factory over its script: answers read strictly, failures as failures, a fresh script
// at every reset; and the shipped factory script's level order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <lua.hpp>

#include "game/Quorrin_MyLevelFactory.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_SpriteAnimation.h"

namespace Quorrin {
namespace {

class LevelFactoryScripts : public ::testing::Test {
protected:
    void SetUp() override {
        PAL::SetMessageBoxHook([this](const PAL::MessageBoxRequest& request) {
            boxes_.push_back(request.caption);
            return 0;
        });
        InitScripting();
        LuaBinding<Tavrin::SpriteAnimation>::Register(GetMainLuaState());
        std::filesystem::create_directories(std::string(PAL::GetExecutableDirectory()) + "/Resources/TestScripts");
    }
    void TearDown() override {
        ShutdownScripting();
        PAL::SetMessageBoxHook(nullptr);
    }
    // A factory over a script of the given text.
    Core::RefPtr<MyLevelFactory> Factory(const std::string& text) {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::ofstream(std::string(PAL::GetExecutableDirectory()) + "/Resources/TestScripts/" + name + ".Lua") << text;
        const std::string path = "\\Resources\\TestScripts\\" + name + ".Lua";
        return Core::RefPtr<MyLevelFactory>(TAV_NEW MyLevelFactory(path.c_str()));
    }
    // The index the factory answers for a name, or -1 when it answers false (the index it was
    // given must then stay as it was).
    static std::int64_t IndexOf(MyLevelFactory& factory, const char* name) {
        std::uint32_t index = 77;
        if (factory.GetLevelIndexFromName(name, index)) return index;
        EXPECT_EQ(index, 77u) << name;
        return -1;
    }
    std::vector<std::string> boxes_;
};

TEST_F(LevelFactoryScripts, TheCountIsANumberTruncatedAndAnythingElseIsNoLevels) {
    struct Case {
        const char* answer;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"return 7.9", 7},        {"return 15", 15},          {"return 0.5", 0},
        {"return -3", 0},         {"return 0/0", 0},          {"return '7'", 0},
        {"return nil", 0},        {"return {}", 0},           {"error('broken')", 0},
        {"return 1e20", 4294967295u},
    };
    for (const Case& c : cases) {
        Core::RefPtr<MyLevelFactory> factory = Factory(std::string("function GetLevelsCount() ") + c.answer + " end");
        EXPECT_EQ(factory->GetLevelsCount(), c.count) << c.answer;
    }
    EXPECT_EQ(Factory("-- no functions at all")->GetLevelsCount(), 0u);
}

TEST_F(LevelFactoryScripts, AnUnknownNameAFailureOrANonNumberIsNoIndex) {
    Core::RefPtr<MyLevelFactory> factory = Factory(R"(
        local names = { Main = 1, credit = 12 }
        function GetLevelIndexFromName(name)
            if name == "broken" then error("no such table") end
            if name == "text" then return "3" end
            if name == "half" then return 2.7 end
            if name == "nothing" then return nil end
            return names[name] or -1
        end)");
    EXPECT_EQ(IndexOf(*factory, "Main"), 1);
    EXPECT_EQ(IndexOf(*factory, "credit"), 12);
    EXPECT_EQ(IndexOf(*factory, "main"), -1);
    // A raising lookup is a failure, not level 0.
    EXPECT_EQ(IndexOf(*factory, "broken"), -1);
    EXPECT_EQ(IndexOf(*factory, "text"), -1);
    EXPECT_EQ(IndexOf(*factory, "nothing"), -1);
    EXPECT_EQ(IndexOf(*factory, "half"), 2);
    // The script's stack stays as it was.
    EXPECT_EQ(lua_gettop(factory->GetScript()->GetThread()), 0);
}

TEST_F(LevelFactoryScripts, OnlyALevelIsTakenAsALevel) {
    Core::RefPtr<MyLevelFactory> factory = Factory(R"(
        asked = {}
        function CreateLevel(index)
            asked[#asked + 1] = index
            if index == 0 then return nil end
            if index == 1 then return SpriteAnimation("x", 1, 1) end
            if index == 5 then return io.stdout end
            if index == 2 then return {} end
            if index == 3 then error("no level here") end
            return 4
        end
        function GetLevelsCount() return #asked end)");
    for (std::uint32_t index = 0; index < 6; ++index) EXPECT_FALSE(factory->CreateLevel(index)) << index;
    EXPECT_EQ(factory->GetLevelsCount(), 6u);
    EXPECT_EQ(lua_gettop(factory->GetScript()->GetThread()), 0);
}

TEST_F(LevelFactoryScripts, ALevelTheScriptMadeIsTheLevel) {
    LuaBinding<Tavrin::Level>::Register(GetMainLuaState());
    Core::RefPtr<MyLevelFactory> factory = Factory(R"(
        function CreateLevel(index)
            local level = Level()
            level:SetName("made" .. index)
            return level
        end)");
    Core::RefPtr<Tavrin::Level> level = factory->CreateLevel(3);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetNameValue(), "made3");
    // The script's value is gone with the collection; the factory's reference keeps the level.
    lua_gc(GetMainLuaState(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(level->GetNameValue(), "made3");
}

// A second answer names the level's script: nil or nothing is no script, anything but a string
// is a failure (no level) and the stack is left clean either way.
TEST_F(LevelFactoryScripts, ASecondAnswerOtherThanAScriptNameIsNoLevel) {
    LuaBinding<Tavrin::Level>::Register(GetMainLuaState());
    Core::RefPtr<MyLevelFactory> factory = Factory(R"(
        function CreateLevel(index)
            if index == 0 then return Level(), nil end
            if index == 1 then return Level(), 7 end
            return Level(), {}
        end)");
    EXPECT_TRUE(factory->CreateLevel(0));
    for (std::uint32_t index : {1u, 2u}) EXPECT_FALSE(factory->CreateLevel(index)) << index;
    EXPECT_EQ(lua_gettop(factory->GetScript()->GetThread()), 0);
}

// A level whose own script cannot be read would be played empty: the factory answers no level,
// and the script error is shown.
TEST_F(LevelFactoryScripts, ALevelWhoseScriptCannotBeReadIsNoLevel) {
    LuaBinding<Tavrin::Level>::Register(GetMainLuaState());
    Core::RefPtr<MyLevelFactory> factory = Factory(R"(
        function CreateLevel(index) return Level(), "NoSuchLevelScript.lua" end)");
    boxes_.clear();
    EXPECT_FALSE(factory->CreateLevel(0));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Script Error");
    EXPECT_EQ(lua_gettop(factory->GetScript()->GetThread()), 0);
}

TEST_F(LevelFactoryScripts, ResetRunsTheFileAfreshThenItsReset) {
    Core::RefPtr<MyLevelFactory> factory = Factory(R"(
        calls = 0
        function GetLevelsCount()
            calls = calls + 1
            if wasReset then return 100 + calls end
            return calls
        end
        function Reset() wasReset = true end)");
    EXPECT_EQ(factory->GetLevelsCount(), 1u);
    EXPECT_EQ(factory->GetLevelsCount(), 2u);
    LuaScript* before = factory->GetScript();
    factory->Reset();
    EXPECT_NE(factory->GetScript(), before);
    // The top-level global is back to its first value; the script's Reset ran after the file.
    EXPECT_EQ(factory->GetLevelsCount(), 101u);
    factory->Reset();
    EXPECT_EQ(factory->GetLevelsCount(), 101u);
}

TEST_F(LevelFactoryScripts, AMissingFileIsReportedAndAnswersNothing) {
    Core::RefPtr<MyLevelFactory> factory(TAV_NEW MyLevelFactory("\\Resources\\TestScripts\\NoSuchFactory.Lua"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Script Error");
    EXPECT_EQ(factory->GetLevelsCount(), 0u);
    EXPECT_FALSE(factory->CreateLevel(0));
    EXPECT_EQ(IndexOf(*factory, "Main"), -1);
}

TEST_F(LevelFactoryScripts, AReloadAfterTheScriptHostRestartedAnswersAgain) {
    Core::RefPtr<MyLevelFactory> factory = Factory("function GetLevelIndexFromName(name) return 4 end");
    ShutdownScripting();
    EXPECT_EQ(IndexOf(*factory, "x"), -1);
    InitScripting();
    ASSERT_TRUE(factory->Reload());
    EXPECT_EQ(IndexOf(*factory, "x"), 4);
}

// The shipped script: the whole level order, and the names the menus and screens ask for.
TEST_F(LevelFactoryScripts, TheShippedOrder) {
    Core::RefPtr<MyLevelFactory> factory(TAV_NEW MyLevelFactory());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(factory->GetLevelsCount(), 15u);
    const std::pair<const char*, std::int32_t> names[] = {
        {"logo", 0},   {"Main", 1},    {"loading", 2}, {"level1", 3}, {"quote1", 4},
        {"level2", 5}, {"quote2", 6},  {"level3", 7},  {"quote3", 8}, {"level4", 9},
        {"quote4", 10}, {"level5", 11}, {"credit", 12}, {"tutorial", 13}, {"option", 14},
        {"main", -1},  {"", -1},
    };
    for (const auto& [name, index] : names) EXPECT_EQ(IndexOf(*factory, name), index) << name;
    EXPECT_FALSE(factory->CreateLevel(15));
}

}  // namespace
}  // namespace Quorrin

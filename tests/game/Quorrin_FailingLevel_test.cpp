// A level that cannot be built in the running game: its script raises an error, or its
// static-collision file is missing or damaged. The level is built once, its failure is named
// once, and the game goes back to the main menu with nothing of the failed level left behind;
// where not even the menu can be made, nothing can go on and the program ends with status 1.
//
// The test runs beside a Resources folder of its own: every shipped folder is a link, but Scripts
// is a folder of links, so that the test can write, under Scripts/Failing, a copy of the factory
// that names a changed copy of the first level's script.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <lua.hpp>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "core/Core_Report.h"
#include "game/Quorrin_MyGame.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Paths.h"
#include "pal/PAL_Window.h"
#include "script/Lua_ScriptEngine.h"

namespace Quorrin {
namespace {

using Tavrin::testing::GameRunner;

constexpr std::uint32_t kMenu = 1;
constexpr std::uint32_t kFirstLevel = 3;
// Frames enough for a level to be asked for again many times over, were it rebuilt.
constexpr int kFramesAfter = 20;

std::string ScriptsFolder() { return std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts"; }
constexpr const char* kFailingFactory = "\\Resources\\Scripts\\Failing\\LevelFactory.Lua";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// `text` with the one occurrence of `from` replaced; fails the test when it is not there once.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The first level's script, raising an error as its Constructor starts.
std::string Raising(const std::string& level) {
    return Replaced(level, "firstLevelBuilds or 0) + 1\n", "firstLevelBuilds or 0) + 1\n    error('the way is shut')\n");
}

struct Reported {
    Core::Severity severity;
    std::string source;
    std::string message;
};

class FailingLevel : public ::testing::Test {
protected:
    void SetUp() override {
        PAL::SetMessageBoxHook([this](const PAL::MessageBoxRequest& request) {
            boxes_.push_back(request.caption);
            return 0;
        });
        previous_ = Core::SetReportCapture([this](Core::Severity severity, const std::string& source, const std::string& message) {
            reports_.push_back({severity, source, message});
        });
        mkdir((ScriptsFolder() + "/Failing").c_str(), 0755);
    }
    void TearDown() override {
        runner_.reset();
        Core::SetReportCapture(std::move(previous_));
        PAL::SetMessageBoxHook(nullptr);
    }

    // Writes the failing copies: the factory names Failing\Level1.lua, which is the shipped first
    // level with `change` applied and its builds counted in the shared global "firstLevelBuilds";
    // `factoryTail` is appended to the factory.
    static void WriteCopies(const std::function<std::string(const std::string&)>& change, const std::string& factoryTail) {
        const std::string factory = ReadText(ScriptsFolder() + "/LevelFactory.Lua");
        WriteText(ScriptsFolder() + "/Failing/LevelFactory.Lua",
                  Replaced(factory, "\"Level1.lua\"", "\"Failing\\\\Level1.lua\"") + factoryTail);
        const std::string level = Replaced(ReadText(ScriptsFolder() + "/Level1.lua"), "function Constructor()\n",
                                           "function Constructor()\n    _G.firstLevelBuilds = (_G.firstLevelBuilds or 0) + 1\n");
        WriteText(ScriptsFolder() + "/Failing/Level1.lua", change(level));
    }

    // The game over the failing factory, at its menu, with what was reported so far forgotten.
    void StartAtTheMenu() {
        runner_ = std::make_unique<GameRunner>([](const Engine::ApplicationSettings&) {
            return testing::MakeShippedGame(kFailingFactory);
        });
        runner_->SetDrawing(false);
        runner_->RunFrame();
        Game().GoToLevelIndexValue(kMenu);
        runner_->RunFrames(2);
        ASSERT_EQ(Game().GetCurrentLevelIndexValue(), kMenu);
        reports_.clear();
    }

    MyGame& Game() const { return runner_->GetGameAs<MyGame>(); }

    double FirstLevelBuilds() const {
        lua_State* L = GetMainLuaState();
        lua_getglobal(L, "firstLevelBuilds");
        const double builds = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
        lua_pop(L, 1);
        return builds;
    }

    // What the engines hold: collision layers, collision actors, rigid bodies, scene-graph nodes.
    std::vector<std::size_t> EnginesHold() const {
        std::size_t bodies = 0;
        for (const auto& body : Game().GetPhysicsEngineValue()->GetRigidBodies()) bodies += body ? 1 : 0;
        return {static_cast<std::size_t>(Game().GetCollisionEngineValue()->GetLayerCount()),
                Game().GetCollisionAssetsValue().size(), bodies,
                static_cast<std::size_t>(Game().GetSceneGraphValue()->GetChildCount())};
    }

    std::unique_ptr<GameRunner> runner_;
    std::vector<std::string> boxes_;
    std::vector<Reported> reports_;
    Core::ReportCapture previous_;
};

// The player starts the first level from the menu; it cannot be built. One row per fault: the
// change to the level's script and what the one report must name.
TEST_F(FailingLevel, IsBuiltOnceNamedOnceAndTheGameGoesBackToTheMenu) {
    const struct {
        const char* fault;
        std::function<std::string(const std::string&)> change;
        std::vector<std::string> named;
    } cases[] = {
        {"its script raises an error", Raising, {"Level1.lua", "Constructor", "the way is shut"}},
        {"its static-collision file is missing",
         [](const std::string& level) { return Replaced(level, "Level1\\\\static.txt", "Level1\\\\no_static.txt"); },
         {"no_static.txt", "is missing"}},
        {"its static-collision file is damaged",
         [](const std::string& level) {
             WriteText(ScriptsFolder() + "/Failing/torn_static.txt", "Segments\n3\n0,0,100,0,1,7\n100,0,1");
             return Replaced(level, "Levels\\\\Level1\\\\static.txt", "Scripts\\\\Failing\\\\torn_static.txt");
         },
         {"torn_static.txt", "damaged"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        WriteCopies(c.change, "");
        StartAtTheMenu();
        const std::vector<std::size_t> atTheMenu = EnginesHold();

        Game().GoToLevelIndexValue(kFirstLevel);
        runner_->RunFrames(kFramesAfter);

        EXPECT_EQ(FirstLevelBuilds(), 1.0);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0].severity, Core::Severity::kError);
        for (const std::string& word : c.named) EXPECT_NE(reports_[0].message.find(word), std::string::npos) << reports_[0].message;
        EXPECT_TRUE(boxes_.empty());
        ASSERT_NE(runner_->GetLevel(), nullptr);
        EXPECT_EQ(Game().GetCurrentLevelIndexValue(), kMenu);
        EXPECT_EQ(runner_->GetLevel()->GetNameValue(), MyGame::kMenuLevelName);
        EXPECT_EQ(EnginesHold(), atTheMenu);
        // The menu is the menu again: its start asks for the next level.
        Game().GoToNextLevelValue();
        EXPECT_EQ(Game().GetNextLevelIndexValue(), kMenu + 1);
        runner_.reset();
    }
}

// The first level fails, and so does the menu it would go back to: nothing can go on. Each
// failure is named once, the game says it cannot go on, the program is to end with status 1, and
// no later frame asks for a level again.
TEST_F(FailingLevel, WithoutAMenuToGoBackToTheProgramEndsWithStatusOne) {
    WriteCopies(Raising, "local shippedCreateLevel = CreateLevel\n"
                         "function CreateLevel(index)\n"
                         "    if index == 1 then error('the menu is gone') end\n"
                         "    return shippedCreateLevel(index)\n"
                         "end\n");
    runner_ = std::make_unique<GameRunner>([](const Engine::ApplicationSettings&) {
        return testing::MakeShippedGame(kFailingFactory);
    });
    runner_->SetDrawing(false);
    runner_->RunFrame();   // the logo
    ASSERT_NE(runner_->GetLevel(), nullptr);
    reports_.clear();

    Game().GoToLevelIndexValue(kFirstLevel);
    runner_->RunFrames(kFramesAfter);

    EXPECT_EQ(runner_->GetLevel(), nullptr);
    EXPECT_EQ(FirstLevelBuilds(), 1.0);
    ASSERT_EQ(reports_.size(), 3u);
    EXPECT_EQ(reports_[0].severity, Core::Severity::kError);
    EXPECT_NE(reports_[0].message.find("the way is shut"), std::string::npos) << reports_[0].message;
    EXPECT_EQ(reports_[1].severity, Core::Severity::kError);
    EXPECT_NE(reports_[1].message.find("the menu is gone"), std::string::npos) << reports_[1].message;
    EXPECT_EQ(reports_[2].severity, Core::Severity::kFatal);
    EXPECT_EQ(reports_[2].source, "Script Error");
    EXPECT_EQ(PAL::GetQuitStatus(), 1);
}

}  // namespace
}  // namespace Quorrin

// The engine's script example (Resources/Scripts/Examples): a level-factory script and a level
// script that build a whole level from Lua (layers, a camera and viewport, a backdrop sprite, a
// tile map, an animated sprite, a particle system, a text, music and a GUI form), run by the real
// game headless, as the program would run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "Tavrin_GameRunner.h"
#include "Tavrin_LevelTestSupport.h"
#include "bindings/Bindings_EngineClasses.h"
#include "gui/Gui_HUD.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_ParticleSystem.h"
#include "tavrin/Tavrin_Sound.h"

namespace {

using Tavrin::testing::GameRunner;

// The game's scripting start-up as far as the example needs it: the library, every engine class,
// then the factory script from the shipped Resources beside the program.
GameRunner::GameMaker ExampleGame() {
    return [](const Engine::ApplicationSettings& settings) {
        lua_State* L = GetMainLuaState();
        EXPECT_EQ(LuaTest::RunFileInMain(LuaTest::LibraryScript()), "");
        Bindings::RegisterEngineScriptClasses(L);
        const std::string factory =
            std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts/Examples/LevelFactory.lua";
        EXPECT_EQ(LuaTest::RunFileInMain(factory), "");
        Core::RefPtr<Tavrin::LevelFactory> levels(TAV_NEW Tavrin::testing::ScriptLevelFactory());
        return Core::RefPtr<Tavrin::Game>(TAV_NEW Tavrin::Game(levels, settings, 0));
    };
}

// Pixels of the picture (RGB, top row first) inside a box of the window, counted when `match` holds.
template <class Match>
int CountPixels(const std::vector<std::uint8_t>& picture, int x0, int y0, int x1, int y1, Match match) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * GameRunner::kWidth + x) * 3];
            if (match(p[0], p[1], p[2])) ++count;
        }
    return count;
}

class ScriptedLevel : public ::testing::Test {
protected:
    void SetUp() override { runner_ = std::make_unique<GameRunner>(ExampleGame()); }
    void TearDown() override { runner_.reset(); }

    LuaTest::MessageBoxCapture boxes_;
    std::unique_ptr<GameRunner> runner_;
};

TEST_F(ScriptedLevel, TheFactoryAndLevelScriptsBuildEveryPartFromLua) {
    runner_->RunFrame();
    Tavrin::Level* level = runner_->GetLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetNameValue(), "ScriptedLevel");
    EXPECT_EQ(level->GetLayerCount(), 2u);
    EXPECT_EQ(level->GetViewportsCount(), 1u);
    runner_->RunFrames(2);

    std::vector<Tavrin::GameObject*> objects;
    level->GetAllObjectsValue(objects);
    std::vector<std::string> names;
    for (Tavrin::GameObject* object : objects) names.push_back(object->GetNameValue().ToStd());
    for (const char* name : {"Eye", "Backdrop", "Ground", "Man", "Sparks", "Caption", "Music"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    ASSERT_NE(runner_->GetGame().GetHUD(), nullptr);
    EXPECT_EQ(runner_->GetGame().GetHUD()->GetForms().size(), 1u);
    EXPECT_TRUE(boxes_.boxes.empty());

    // The level script's globals are the level's fields: the music it started in OnStart plays.
    lua_State* L = GetMainLuaState();
    level->PushToLua(L);
    lua_setglobal(L, "level");
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        assert(level:GetName() == "ScriptedLevel")
        assert(level.music:IsPlaying() == true, "music")
        assert(level.man:GetFramesCount(0) == 4 and level.man:IsPlaying())
        assert(level:GetLayer("Actors"):GetGameObjectsCount() >= 5)
        assert(level:GetViewport("Main"):GetCamera():GetName() == "Eye")
        local ground = level.ground
        assert(ground:GetColumnsCount() == 12 and ground:GetRowsCount() == 2, ground:GetColumnsCount())
        local top = ground:GetTile(3, 1)
        assert(top.Column == 0 and top.Row == 15, top.Column .. " " .. top.Row)
        assert(ground:GetVisibleTile(3, 1) == true, tostring(ground:GetVisibleTile(3, 1)))
        level = nil
    )"),
              "");
}

TEST_F(ScriptedLevel, RunsSixHundredFramesAndShowsItsParts) {
    runner_->RunFrames(60);
    const std::string shot = runner_->Screenshot("scripted_level");
    EXPECT_FALSE(shot.empty());
    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(GameRunner::kWidth * GameRunner::kHeight * 3));

    // Sparks: bright yellow-orange above the nozzle (world (80, -60) is window (240, 160)).
    const auto spark = [](int r, int g, int b) { return r > 200 && g > 120 && b < 140; };
    EXPECT_GT(CountPixels(picture, 200, 40, 290, 165, spark), 20);
    // The ground: the grass along its upper edge (world y -52 is window row 152) across the whole
    // width, the earth below it greyer than the blue backdrop.
    const auto grass = [](int r, int g, int b) { return g > 80 && g > b + 15 && r > 60; };
    EXPECT_GT(CountPixels(picture, 0, 152, GameRunner::kWidth, 157, grass), GameRunner::kWidth * 4);
    const auto earth = [](int r, int g, int b) { return r > 50 && b < r + 5 && g < r; };
    EXPECT_GT(CountPixels(picture, 0, 165, GameRunner::kWidth, 200, earth), GameRunner::kWidth * 30);
    // The man: a brown figure left of the centre.
    const auto brown = [](int r, int g, int b) { return r > 90 && r > g + 25 && g > b; };
    EXPECT_GT(CountPixels(picture, 60, 60, 160, 150, brown), 80);
    // The caption near the top left: white letters.
    const auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
    EXPECT_GT(CountPixels(picture, 5, 5, 150, 40, white), 10);

    runner_->RunFrames(540);
    EXPECT_EQ(runner_->GetFramesRun(), 600);
    ASSERT_NE(runner_->GetLevel(), nullptr);
    EXPECT_EQ(runner_->GetLevel()->GetNameValue(), "ScriptedLevel");
    EXPECT_TRUE(boxes_.boxes.empty());
}

}  // namespace

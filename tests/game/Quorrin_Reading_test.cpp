// What a player reads in the shipped levels, held against the screen: a story or control panel
// seen from the middle of the region where it shows lies whole on the screen, below the band at
// the top where the HUD's portraits, the swap timer and the in-level quotes stand; the quotes
// stand in that band, right of the timer, so no panel, boulder or ledge of the world is drawn
// under them. The world layer is drawn one unit a pixel around the camera (1280 x 768); the
// cameras follow the man along x only and stop at their level's ends, so a camera seen from the
// middle of a region stands at that middle, held inside its range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Level.h"

namespace Quorrin {
namespace {

using Tavrin::testing::GameRunner;

constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 768.0f;
// The HUD's portraits reach down to 105 pixels below the screen's top edge.
constexpr float kHudBand = 110.0f;

Core::RefPtr<Tavrin::Game> MakeGame(const Engine::ApplicationSettings&) { return testing::MakeShippedGame(); }

struct Panel {
    const char* name;
    float width;   // the picture's frame, before the object's scale
    float height;
    float regionLeft;   // the region of the player's x where the panel shows
    float regionRight;
};

constexpr float kStoryWidth = 512.0f, kStoryHeight = 288.0f;
constexpr float kControlWidth = 384.0f, kControlHeight = 96.0f;

struct Level {
    const char* what;
    std::uint32_t index;
    float cameraMin;
    float cameraMax;
    std::vector<Panel> panels;
    std::vector<const char*> quotes;
};

// The fourth level's camera climbs and falls with its man, so its two panels are not held here.
const std::vector<Level>& Levels() {
    static const std::vector<Level> levels = {
        {"level 1", 3, 0.0f, 4650.0f,
         {{"control1", kControlWidth, kControlHeight, -500.0f, -250.0f},
          {"control2", kControlWidth, kControlHeight, -200.0f, 250.0f},
          {"control3", kControlWidth, kControlHeight, 1250.0f, 1600.0f},
          {"story1", kStoryWidth, kStoryHeight, 254.0f, 759.0f},
          {"story2", kStoryWidth, kStoryHeight, 1375.0f, 1900.0f},
          {"story3", kStoryWidth, kStoryHeight, 3074.0f, 3754.0f},
          {"story4", kStoryWidth, kStoryHeight, 4067.0f, 4947.0f}},
         {"quote0", "quote1", "quote2"}},
        {"level 2", 5, 50.0f, 3240.0f,
         {{"story5", kStoryWidth, kStoryHeight, -800.0f, -340.0f},
          {"story6", kStoryWidth, kStoryHeight, 1806.0f, 2300.0f},
          {"story7", kStoryWidth, kStoryHeight, 3680.0f, 4300.0f}},
         {"quote3", "quote4", "quote5"}},
        // The tenth story panel shows right of 4800 with no bound; the camera stops at 4850.
        {"level 3", 7, 52.0f, 4850.0f,
         {{"story8", kStoryWidth, kStoryHeight, -800.0f, -200.0f},
          {"story9", kStoryWidth, kStoryHeight, 1400.0f, 1850.0f},
          {"story10", kStoryWidth, kStoryHeight, 4800.0f, 4900.0f}},
         {"quote6", "quote7", "quote8"}},
    };
    return levels;
}

TEST(Reading, PanelsLieWholeOnTheScreenBelowTheHudAndQuotesStandInTheBandAbove) {
    for (const Level& level : Levels()) {
        SCOPED_TRACE(level.what);
        GameRunner runner(MakeGame);
        runner.SetDrawing(false);   // placed by positions, not pictures
        testing::StartShippedLevel(runner, level.index);
        ASSERT_EQ(runner.GetGame().GetCurrentLevelIndexValue(), level.index);
        const auto* camera = Tavrin::FindObject<Tavrin::GameObject>("camera0");
        ASSERT_NE(camera, nullptr);
        const float cameraY = camera->GetPositionValue().y;
        for (const Panel& panel : level.panels) {
            SCOPED_TRACE(panel.name);
            const auto* object = Tavrin::FindObject<Tavrin::GameObject>(panel.name);
            ASSERT_NE(object, nullptr);
            const float cameraX =
                std::clamp((panel.regionLeft + panel.regionRight) / 2.0f, level.cameraMin, level.cameraMax);
            const Math::Vector2D at = object->GetPositionValue();
            const float halfWidth = panel.width * object->GetScaleXValue() / 2.0f;
            const float halfHeight = panel.height * object->GetScaleYValue() / 2.0f;
            // Screen pixels from the top-left corner; the world's y grows upwards.
            const float left = kScreenWidth / 2.0f + (at.x - cameraX) - halfWidth;
            const float right = left + 2.0f * halfWidth;
            const float top = kScreenHeight / 2.0f - (at.y - cameraY) - halfHeight;
            const float bottom = top + 2.0f * halfHeight;
            EXPECT_GE(left, 0.0f);
            EXPECT_LE(right, kScreenWidth);
            EXPECT_GE(top, kHudBand);
            EXPECT_LE(bottom, kScreenHeight);
        }
        const auto* timer = Tavrin::FindObject<Tavrin::GameObject>("timer");
        ASSERT_NE(timer, nullptr);
        for (const char* name : level.quotes) {
            SCOPED_TRACE(name);
            const auto* quote = Tavrin::FindObject<Tavrin::GameObject>(name);
            ASSERT_NE(quote, nullptr);
            // HUD objects are placed from the screen's centre, y upwards: the quote's two lines
            // hang below its place, inside the band and clear of "Switch Ready" on its left.
            const Math::Vector2D at = quote->GetPositionValue();
            EXPECT_GE(kScreenHeight / 2.0f - at.y, 0.0f);
            EXPECT_LE(kScreenHeight / 2.0f - at.y + 40.0f, kHudBand);
            EXPECT_GE(at.x, timer->GetPositionValue().x + 130.0f);
        }
    }
}

// The closing level's "Press Enter" stands in the sky, above the top floor's face (-90, its camera
// fixed at the level's origin), not over the ground.
TEST(Reading, TheClosingLevelsPromptStandsInTheSky) {
    constexpr std::uint32_t kClosingLevel = 11;
    constexpr float kTopFloorFace = -90.0f;
    constexpr float kLineHeight = 20.0f;
    GameRunner runner(MakeGame);
    runner.SetDrawing(false);   // placed by positions, not pictures
    testing::StartShippedLevel(runner, kClosingLevel);
    ASSERT_EQ(runner.GetGame().GetCurrentLevelIndexValue(), kClosingLevel);
    const auto* camera = Tavrin::FindObject<Tavrin::GameObject>("camera0");
    const auto* hint = Tavrin::FindObject<Tavrin::GameObject>("hint");
    ASSERT_TRUE(camera && hint);
    const float floorOnScreen = kScreenHeight / 2.0f - (kTopFloorFace - camera->GetPositionValue().y);
    const float hintOnScreen = kScreenHeight / 2.0f - hint->GetPositionValue().y;
    EXPECT_GE(hintOnScreen, kLineHeight);
    EXPECT_LT(hintOnScreen + kLineHeight, floorOnScreen);
}

}  // namespace
}  // namespace Quorrin

// The level wipe as a player sees it in the shipped first level: the dark picture that covers the
// screen when the level starts shrinks away over some forty frames, and when the door has opened
// it grows back over the screen before the next level comes. Measured from the pictures read back
// after each frame (and kept as screenshots in $TAVRIN_SCREENSHOT_DIR to look at).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "game/Quorrin_Door.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Screens.h"
#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Quorrin {
namespace {

using Tavrin::testing::GameRunner;

constexpr std::uint32_t kLevel1 = 3;
constexpr std::uint32_t kLevel1Quote = 4;
// The wipe's colour, the one pixel of its picture.
constexpr std::uint8_t kWipe[3] = {16, 14, 22};

Core::RefPtr<Tavrin::Game> MakeGame(const Engine::ApplicationSettings&) { return testing::MakeShippedGame(); }

// What the wipe covers of a picture: the part of its pixels in the wipe's colour, and the width and
// height of the run of such pixels through the picture's centre (the wipe is centred on the screen).
struct Cover {
    double part = 0.0;
    int width = 0;
    int height = 0;
};

Cover Measure(const GameRunner& runner) {
    const std::vector<std::uint8_t> picture = runner.ReadPicture();
    int left = 0, top = 0, width = 0, height = 0;
    runner.GetGame().GetWindow().GetClientArea(left, top, width, height);
    Cover cover;
    if (width <= 0 || height <= 0 || picture.size() != static_cast<std::size_t>(width) * height * 3) return cover;
    const auto wiped = [&](int x, int y) {
        const std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
        return p[0] == kWipe[0] && p[1] == kWipe[1] && p[2] == kWipe[2];
    };
    std::size_t count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) count += wiped(x, y) ? 1 : 0;
    cover.part = static_cast<double>(count) / (static_cast<double>(width) * height);
    const int cx = width / 2, cy = height / 2;
    if (wiped(cx, cy)) {
        int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
        while (x0 > 0 && wiped(x0 - 1, cy)) --x0;
        while (x1 < width - 1 && wiped(x1 + 1, cy)) ++x1;
        while (y0 > 0 && wiped(cx, y0 - 1)) --y0;
        while (y1 < height - 1 && wiped(cx, y1 + 1)) ++y1;
        cover.width = x1 - x0 + 1;
        cover.height = y1 - y0 + 1;
    }
    return cover;
}

class Wipe : public ::testing::Test {
protected:
    void SetUp() override {
        runner_.RunFrames(2);
        runner_.GetGame().GoToLevelIndexValue(kLevel1);
        // The frame that makes the level and starts its objects.
        runner_.RunFrame();
        ASSERT_EQ(runner_.GetGame().GetCurrentLevelIndexValue(), kLevel1);
        int left = 0, top = 0;
        runner_.GetGame().GetWindow().GetClientArea(left, top, width_, height_);
        ASSERT_GT(width_, 0);
        ASSERT_GT(height_, 0);
    }

    // Runs `frames` frames, measuring each, with screenshots of the frames in `shots`.
    std::vector<Cover> Watch(int frames, const std::vector<int>& shots, const std::string& name) {
        std::vector<Cover> seen;
        for (int i = 0; i < frames; ++i) {
            runner_.RunFrame();
            seen.push_back(Measure(runner_));
            for (const int shot : shots) {
                if (shot == i) runner_.Screenshot(name + "_" + std::to_string(i));
            }
        }
        return seen;
    }

    GameRunner runner_{MakeGame};
    int width_ = 0;
    int height_ = 0;
};

// The frames in `seen` whose wipe is neither the whole picture nor gone.
int Between(const std::vector<Cover>& seen) {
    int count = 0;
    for (const Cover& c : seen) count += (c.part > 0.05 && c.part < 0.95) ? 1 : 0;
    return count;
}

TEST_F(Wipe, ALevelStartsCoveredAndTheWipeShrinksAwayOverFortyFrames) {
    const TransitionClass* wipe = Tavrin::FindObject<TransitionClass>("transition");
    ASSERT_NE(wipe, nullptr);
    const std::vector<Cover> seen = Watch(50, {0, 8, 16, 24, 32, 39, 45}, "wipe_level_start");

    // The first frame drawn after the level's is covered but for a thin border: two steps of 32 x 20
    // off 1280 x 800 (one in the frame that made the level).
    EXPECT_GT(seen.front().part, 0.9);
    EXPECT_GE(seen.front().width, width_ - 70);
    EXPECT_GE(seen.front().height, height_ - 12);
    int drawn = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_LE(seen[i].part, seen[i - 1].part);
            EXPECT_LE(seen[i].width, seen[i - 1].width);
            EXPECT_LE(seen[i].height, seen[i - 1].height);
            if (seen[i - 1].part > 0.01) {
                EXPECT_LT(seen[i].part, seen[i - 1].part);
            }
        }
        drawn += seen[i].width > 0 ? 1 : 0;
    }
    // 1280 x 800 less 32 x 20 a frame: drawn in 39 frames, hidden from the 40th on.
    EXPECT_GE(drawn, 36);
    EXPECT_LE(drawn, 40);
    EXPECT_GE(Between(seen), 20);
    EXPECT_LT(seen.back().part, 0.01);
    EXPECT_EQ(seen.back().width, 0);
    EXPECT_FALSE(wipe->GetVisibleValue());
    // Half-way the wipe is about half the screen wide, centred.
    EXPECT_NEAR(seen[19].width, width_ / 2, width_ / 8);
}

TEST_F(Wipe, TheOpenedDoorGrowsTheWipeBackOverTheScreenBeforeTheNextLevel) {
    runner_.RunFrames(60);   // the start's wipe is gone
    ASSERT_LT(Measure(runner_).part, 0.01);
    Tavrin::GameObject* man = Tavrin::FindObject<Tavrin::GameObject>("player");
    const Door* door = Tavrin::FindObject<Door>("door", "DoorClass");
    ASSERT_NE(man, nullptr);
    ASSERT_NE(door, nullptr);
    // The man set down on the step short of the door walks into it, and it opens for him.
    Teleport(man, door->GetPositionValue().x - 120.0f, -170.0f + 62.0f);
    StopBody(*man);
    runner_.RunFrames(20);
    Input::ScriptedKeyStateSource keys;
    runner_.GetGame().GetKeyboard()->SetStateSource(&keys);
    keys.SetEngineKeyDown(kKeyRight, true);
    int frames = 0;
    while (!door->opened && frames < 300) {
        runner_.RunFrame();
        ++frames;
    }
    keys.SetEngineKeyDown(kKeyRight, false);
    runner_.RunFrame();
    runner_.GetGame().GetKeyboard()->SetStateSource(nullptr);
    ASSERT_TRUE(door->opened);
    // Until the opening has played the wipe stays away.
    while (Measure(runner_).part == 0.0 && runner_.GetGame().GetCurrentLevelIndexValue() == kLevel1 && frames < 600) {
        runner_.RunFrame();
        ++frames;
    }
    std::vector<Cover> seen;
    seen.push_back(Measure(runner_));
    runner_.Screenshot("wipe_door_0");
    int shot = 1;
    while (runner_.GetGame().GetCurrentLevelIndexValue() == kLevel1 && seen.size() < 80) {
        runner_.RunFrame();
        if (runner_.GetGame().GetCurrentLevelIndexValue() != kLevel1) break;
        seen.push_back(Measure(runner_));
        if (seen.size() % 8 == 0) runner_.Screenshot("wipe_door_" + std::to_string(shot++));
    }
    runner_.Screenshot("wipe_door_last");
    ASSERT_EQ(runner_.GetGame().GetCurrentLevelIndexValue(), kLevel1Quote) << "the wipe never led on";

    EXPECT_LT(seen.front().part, 0.01);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(seen[i].part, seen[i - 1].part);
        EXPECT_GE(seen[i].width, seen[i - 1].width);
        EXPECT_GE(seen[i].height, seen[i - 1].height);
        if (seen[i - 1].part < 0.99) {
            EXPECT_GT(seen[i].part, seen[i - 1].part);
        }
    }
    // From nothing to the whole screen at 32 x 20 a frame: some forty frames drawn growing.
    EXPECT_GE(seen.size(), 36u);
    EXPECT_LE(seen.size(), 45u);
    EXPECT_GE(Between(seen), 20);
    EXPECT_GT(seen.back().part, 0.97);
}

}  // namespace
}  // namespace Quorrin

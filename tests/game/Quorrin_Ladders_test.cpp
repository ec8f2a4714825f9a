// The ladders of the shipped levels that lead up to a ledge, climbed headless with the real
// collision and physics: a man who climbs past the top stands on the ledge, whether he lets go of
// Up there, steps off sideways, or steps off with Up still held; a man standing up there takes the
// ladder down again. (Up let go while he still holds the top rung leaves him resting on the
// ladder, as anywhere on it.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Quorrin {
namespace {

using Tavrin::testing::GameRunner;

constexpr float kManCentreAboveFeet = 61.0f;
constexpr float kCellWidth = 32.0f;

Core::RefPtr<Tavrin::Game> MakeGame(const Engine::ApplicationSettings&) { return testing::MakeShippedGame(); }

// A ladder beside a ledge on its right: the level, the ladder's left edge (the man climbs at that
// + 32), the height of what he stands on at its foot and the ledge's height; whether the way down
// it from the ledge is checked too.
struct Ladder {
    const char* what;
    std::uint32_t level;
    float left;
    float floor;
    float ledge;
    bool down = true;
};

const std::vector<Ladder>& Ladders() {
    static const std::vector<Ladder> ladders = {
        {"level 1, up the shelf", 3, 1236.0f, -400.0f, -303.0f},
        // The foot of the pit's ladder is the pit's floor: the man there is flush with the right
        // side of the plate "switch1" (2352 to 2408), which bears nothing beside it.
        {"level 1, out of the pit", 3, 2396.0f, -520.0f, -303.0f},
        {"level 2, up to the plate's ledge", 5, -28.0f, -490.0f, -300.0f},
        // "ladder1": its foot is the ledge at -510, over the girl's floor at -630.
        {"level 2, up to the high ledge", 5, 3600.0f, -510.0f, -200.0f},
        {"level 3, up to the first ledge", 7, 186.0f, -400.0f, -121.0f},
        {"level 3, up to the gun's ledge", 7, 2936.0f, -442.0f, -140.0f},
        {"closing level, to the middle floor", 11, -164.0f, -330.0f, -210.0f},
        {"closing level, to the top floor", 11, 236.0f, -210.0f, -90.0f},
    };
    return ladders;
}

// How the man leaves the ladder's top.
enum class Off { LetGoOfUp, Right, RightWithUpHeld };

class Climber {
public:
    explicit Climber(std::uint32_t level) {
        // Followed by positions, not pictures: the frames are not drawn.
        runner_.SetDrawing(false);
        testing::StartShippedLevel(runner_, level);
        runner_.GetGame().GetKeyboard()->SetStateSource(&keys_);
        man_ = Tavrin::FindObject<Tavrin::GameObject>("player");
    }
    ~Climber() { runner_.GetGame().GetKeyboard()->SetStateSource(nullptr); }
    Climber(const Climber&) = delete;
    Climber& operator=(const Climber&) = delete;

    bool Ready() const { return runner_.GetGame().GetCurrentLevelIndexValue() != 0 && man_ != nullptr; }

    // The man at rest on `floor` at `x`, no key held (Left and Right together let go of a ladder
    // and move him nowhere).
    void Place(float x, float floor) {
        Hold({kKeyLeft, kKeyRight}, 1);
        Keys({});
        Teleport(man_, x, floor + kManCentreAboveFeet + 4.0f);
        StopBody(*man_);
        runner_.RunFrames(30);
    }

    // Up held until the man has climbed past the ladder's top: his feet above `height` and his
    // hot spot off the ladder, where he is held and climbs no further (at most `most` frames).
    bool ClimbToTop(float height, int most) {
        Keys({kKeyUp});
        for (int i = 0; i < most && Feet() <= height; ++i) runner_.RunFrame();
        for (int i = 0; i < most && Feet() > height; ++i) {
            const float before = Feet();
            runner_.RunFrame();
            if (Feet() <= before) return true;
        }
        return false;
    }

    void Hold(const std::vector<int>& keys, int frames) {
        Keys(keys);
        runner_.RunFrames(frames);
    }

    void Run(int frames) { runner_.RunFrames(frames); }

    float Feet() const { return man_->GetPositionValue().y - kManCentreAboveFeet; }
    float X() const { return man_->GetPositionValue().x; }

private:
    void Keys(const std::vector<int>& keys) {
        for (const int key : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight}) keys_.SetEngineKeyDown(key, false);
        for (const int key : keys) keys_.SetEngineKeyDown(key, true);
    }

    GameRunner runner_{MakeGame};
    Input::ScriptedKeyStateSource keys_;
    Tavrin::GameObject* man_ = nullptr;
};

TEST(Ladders, AManAtALaddersTopStandsOnTheLedgeHoweverHeLeavesIt) {
    for (const Ladder& ladder : Ladders()) {
        SCOPED_TRACE(ladder.what);
        Climber climber(ladder.level);
        ASSERT_TRUE(climber.Ready());
        const float onLadder = ladder.left + kCellWidth;
        for (const Off off : {Off::LetGoOfUp, Off::Right, Off::RightWithUpHeld}) {
            SCOPED_TRACE(static_cast<int>(off));
            climber.Place(onLadder, ladder.floor);
            ASSERT_NEAR(climber.Feet(), ladder.floor, 3.0f);
            ASSERT_TRUE(climber.ClimbToTop(ladder.ledge, 600));
            switch (off) {
                case Off::LetGoOfUp:
                    climber.Hold({}, 90);
                    EXPECT_NEAR(climber.Feet(), ladder.ledge, 3.0f);
                    EXPECT_NEAR(climber.X(), onLadder, kCellWidth);
                    break;
                case Off::Right:
                    climber.Hold({kKeyRight}, 25);
                    climber.Hold({}, 60);
                    EXPECT_NEAR(climber.Feet(), ladder.ledge, 3.0f);
                    EXPECT_GT(climber.X(), onLadder + 10.0f);
                    break;
                case Off::RightWithUpHeld:
                    climber.Hold({kKeyUp, kKeyRight}, 25);
                    climber.Hold({}, 60);
                    EXPECT_NEAR(climber.Feet(), ladder.ledge, 3.0f);
                    EXPECT_GT(climber.X(), onLadder + 10.0f);
                    break;
            }
        }
        // From the ledge beside the ladder's top, Down takes the ladder back to its foot.
        if (!ladder.down) continue;
        climber.Place(onLadder, ladder.ledge);
        ASSERT_NEAR(climber.Feet(), ladder.ledge, 3.0f);
        climber.Hold({kKeyDown}, 240);
        EXPECT_NEAR(climber.Feet(), ladder.floor, 3.0f);
    }
}

// The first level's boulder at rest on the pit's floor (-520) under the ladder, where a push off
// the shelf can leave it: a man who climbs down from the ledge onto it
// stands on its top, off the ladder and out of the climbing pose, and Down held on does not take
// the ladder again; Up takes him back up.
TEST(Ladders, AManWhoClimbsDownOntoABoulderStandsOnIt) {
    constexpr float kLadderLeft = 2396.0f;
    constexpr float kLedge = -303.0f;
    constexpr float kBoulderHalf = 42.0f;
    constexpr int kFirstLadderAnimation = 4;   // resting 4/5, climbing 6/7
    constexpr int kLastLadderAnimation = 7;
    Climber climber(3);
    ASSERT_TRUE(climber.Ready());
    auto* man = Tavrin::FindObject<PlayerClass>("player");
    auto* boulder = Tavrin::FindObject<Tavrin::GameObject>("boulder");
    ASSERT_NE(man, nullptr);
    ASSERT_NE(boulder, nullptr);
    Teleport(boulder, 2417.0f, -400.0f);
    StopBody(*boulder);
    climber.Run(90);
    const float top = boulder->GetPositionValue().y + kBoulderHalf;
    ASSERT_NEAR(boulder->GetPositionValue().x, 2417.0f, 1.0f);
    ASSERT_NEAR(top, -520.0f + 2.0f * kBoulderHalf, 3.0f);

    const float onLadder = kLadderLeft + kCellWidth;
    climber.Place(onLadder, kLedge);
    ASSERT_NEAR(climber.Feet(), kLedge, 3.0f);
    climber.Hold({kKeyDown}, 200);
    for (int frame = 0; frame < 40; ++frame) {
        climber.Hold({kKeyDown}, 1);
        ASSERT_FALSE(man->onLadder) << "frame " << frame;
        const int animation = man->GetCurrentAnimationIndexValue();
        ASSERT_TRUE(animation < kFirstLadderAnimation || animation > kLastLadderAnimation) << animation << ", frame " << frame;
    }
    EXPECT_NEAR(climber.Feet(), top, 3.0f);
    climber.Hold({}, 30);
    EXPECT_NEAR(climber.Feet(), top, 3.0f);
    EXPECT_FALSE(man->onLadder);

    climber.Hold({kKeyUp}, 30);
    EXPECT_TRUE(man->onLadder);
    EXPECT_GT(climber.Feet(), top + 10.0f);
}

}  // namespace
}  // namespace Quorrin

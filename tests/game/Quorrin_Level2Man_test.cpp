// The second level's man played headless with its real collision and physics: whatever he walks
// into or pushes, he stands on the floor at its height. Pressing into a pit's corner, or into the
// boulder he pushes, holds him by that contact's friction; his feet must neither sink into the
// floor nor ride up off it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Quorrin {
namespace {

constexpr std::uint32_t kLevel2 = 5;
constexpr float kManCentreAboveFeet = 61.0f;
constexpr float kBoulderHalf = 42.0f;
// The first pit: its walls at 900 and 1000, its bottom at -575; the floor before it at -490.
constexpr float kPitBottomY = -575.0f;
constexpr float kFloorBeforePitY = -490.0f;
// How far from the floor's height his feet may stray in any frame, and where they end.
constexpr float kSlack = 0.5f;
constexpr float kStanding = 0.3f;

class Level2Man : public testing::ShippedLevelTest {
protected:
    Level2Man() : ShippedLevelTest(kLevel2) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ShippedLevelTest::SetUp());
        man_ = Tavrin::FindObject<Player2Class>("player");
        boulder_ = Tavrin::FindObject<Tavrin::GameObject>("boulder");
        ASSERT_NE(man_, nullptr);
        ASSERT_NE(boulder_, nullptr);
    }
    float Feet() const { return man_->GetPositionValue().y - kManCentreAboveFeet; }

    // Runs `frames` frames with `key` held; his feet stay within the slack of `floor` in every
    // one of them (a fatal failure at the first frame they do not).
    void HoldStandingOn(int key, int frames, float floor) {
        keys_.SetEngineKeyDown(key, true);
        for (int frame = 0; frame < frames; ++frame) {
            runner_.RunFrame();
            ASSERT_NEAR(Feet(), floor, kSlack) << "frame " << frame;
        }
        keys_.SetEngineKeyDown(key, false);
    }

    Player2Class* man_ = nullptr;
    Tavrin::GameObject* boulder_ = nullptr;
};

// In the first pit (the boulder left on the floor before it), the man walks into either corner of
// its bottom and keeps pressing for some seconds, then lets go: he stands on the pit's bottom.
TEST_F(Level2Man, AManPressingIntoThePitsCornerStandsOnItsBottom) {
    struct Corner {
        const char* what;
        int key;
    };
    const Corner corners[] = {{"the right corner", kKeyRight}, {"the left corner", kKeyLeft}};
    for (const Corner& corner : corners) {
        SCOPED_TRACE(corner.what);
        Put(boulder_, 600.0f, kFloorBeforePitY + kBoulderHalf + 2.0f);
        Put(man_, 950.0f, kPitBottomY + kManCentreAboveFeet + 2.0f);
        runner_.RunFrames(30);
        ASSERT_NEAR(Feet(), kPitBottomY, kStanding);
        ASSERT_NO_FATAL_FAILURE(HoldStandingOn(corner.key, 400, kPitBottomY));
        runner_.RunFrames(60);
        EXPECT_NEAR(Feet(), kPitBottomY, kStanding);
    }
}

// The man pushes the boulder along the floor before the first pit until it tips over the edge,
// steps back while it falls in, then walks on over it: the boulder in the pit stands a hair below
// the floor before it and above the floor after it, and he walks at the floors' heights in every
// frame, on the floor before the pit and, once a step past it, on the floor beyond. With his feet
// held up against the boulder's side by its friction, he would ride up off the floor before it.
TEST_F(Level2Man, AManPushingTheBoulderWalksOnTheFloorsBeforeAndBeyondThePit) {
    constexpr float kBoulderX = 560.0f;
    constexpr float kPitLeftWall = 900.0f;
    constexpr float kPitRightWall = 1000.0f;
    constexpr float kFloorBeyondPitY = -500.0f;
    constexpr float kBoulderOnFloorY = kFloorBeforePitY + kBoulderHalf;
    Put(boulder_, kBoulderX, kBoulderOnFloorY + 2.0f);
    Put(man_, kBoulderX - kBoulderHalf - 40.0f, kFloorBeforePitY + kManCentreAboveFeet + 2.0f);
    runner_.RunFrames(30);
    ASSERT_NEAR(Feet(), kFloorBeforePitY, kStanding);
    ASSERT_NO_FATAL_FAILURE(HoldStandingOn(kKeyRight, 150, kFloorBeforePitY));
    EXPECT_GT(boulder_->GetPositionValue().x, kBoulderX + 40.0f);
    EXPECT_LT(boulder_->GetPositionValue().x, kPitLeftWall - kBoulderHalf);

    // On to the edge, then nudged over it a frame's push at a time, as a player tips it in (pushed
    // on over the edge at a walk it keeps its speed as it falls, and lands across the pit on the
    // floor beyond).
    constexpr float kNudgeFromX = 876.0f;
    keys_.SetEngineKeyDown(kKeyRight, true);
    for (int frame = 0; frame < 300 && man_->GetPositionValue().x < kNudgeFromX; ++frame) {
        runner_.RunFrame();
        ASSERT_NEAR(Feet(), kFloorBeforePitY, kSlack) << "frame " << frame;
    }
    keys_.SetEngineKeyDown(kKeyRight, false);
    for (int nudge = 0; nudge < 10 && boulder_->GetPositionValue().y > kBoulderOnFloorY - 1.0f; ++nudge) {
        ASSERT_NO_FATAL_FAILURE(HoldStandingOn(kKeyRight, 1, kFloorBeforePitY));
        for (int frame = 0; frame < 10; ++frame) {
            runner_.RunFrame();
            ASSERT_NEAR(Feet(), kFloorBeforePitY, kSlack) << "nudge " << nudge << ", frame " << frame;
        }
    }
    ASSERT_LT(boulder_->GetPositionValue().y, kBoulderOnFloorY - 1.0f) << "it never tipped";
    ASSERT_NO_FATAL_FAILURE(HoldStandingOn(kKeyLeft, 20, kFloorBeforePitY));
    runner_.RunFrames(60);
    // In the pit, on its bottom.
    EXPECT_NEAR(boulder_->GetPositionValue().y, kPitBottomY + kBoulderHalf, kStanding);
    EXPECT_GT(boulder_->GetPositionValue().x - kBoulderHalf, kPitLeftWall - kSlack);
    EXPECT_LT(boulder_->GetPositionValue().x + kBoulderHalf, kPitRightWall + kSlack);

    // Over it and on towards the second pit's boulder (its left side at 2319): off the first
    // boulder's top, 9 above the floor beyond, he walks a moment on the ground's weak pull (0.2 s)
    // and drops onto that floor; from then on he walks at its height.
    constexpr float kWalkTo = 2250.0f;
    keys_.SetEngineKeyDown(kKeyRight, true);
    int landed = -1, framesBeyond = 0;
    for (int frame = 0; frame < 400 && man_->GetPositionValue().x < kWalkTo; ++frame) {
        runner_.RunFrame();
        if (landed < 0 && man_->GetPositionValue().x > kPitRightWall + 20.0f && Feet() < kFloorBeyondPitY + kSlack)
            landed = frame;
        if (landed < 0) continue;
        ++framesBeyond;
        ASSERT_NEAR(Feet(), kFloorBeyondPitY, kSlack) << "frame " << frame;
    }
    keys_.SetEngineKeyDown(kKeyRight, false);
    // From about 1125 to 2250 at his walking pace of about 7 units a frame: some 160 frames.
    EXPECT_GT(framesBeyond, 120);
    runner_.RunFrames(60);
    EXPECT_NEAR(Feet(), kFloorBeyondPitY, kStanding);
}

// Killed in the middle of a jump back over the first boulder, which lies in the first pit, from
// the floor beyond it (R held for a frame, the restart that kills him as any danger does), the
// man is put back at his checkpoint with the velocity he had, as a respawn leaves it, and comes
// down on the floor there, clear of every shape of the level: neither in the floor nor in the
// guard's shelf (its floor at 1290 to 1710, 150 above the path). From the first checkpoint, at the
// level's start, and from the second, past the guard's shelf. The camera pans back to him and
// ends the respawn.
TEST_F(Level2Man, AManKilledJumpingBackOverTheFirstBoulderRespawnsOnTheFloorAtHisCheckpoint) {
    constexpr float kFloorBeyondPitY = -500.0f;
    constexpr float kShelfLeft = 1290.0f, kShelfRight = 1710.0f, kShelfUnderside = -362.0f, kShelfTop = -350.0f;
    constexpr float kManHalfWidth = 20.0f, kManHeight = 110.0f;
    struct Checkpoint {
        const char* what;
        std::int32_t x, y;
        float floor;   // the floor under it
    };
    const Checkpoint checkpoints[] = {{"the first checkpoint", -749, -429, kFloorBeforePitY},
                                      {"the second checkpoint", 2250, -347, kFloorBeyondPitY}};
    for (const Checkpoint& c : checkpoints) {
        SCOPED_TRACE(c.what);
        man_->checkpointX = c.x;
        man_->checkpointY = c.y;
        Put(boulder_, 950.0f, kPitBottomY + kBoulderHalf + 1.0f);
        Put(man_, 1100.0f, kFloorBeyondPitY + kManCentreAboveFeet + 1.0f);
        runner_.RunFrames(30);
        ASSERT_NEAR(Feet(), kFloorBeyondPitY, kStanding);
        ASSERT_FALSE(man_->respawning);

        keys_.SetEngineKeyDown(kKeyLeft, true);
        keys_.SetEngineKeyDown(kKeySpace, true);
        runner_.RunFrames(19);
        const float lastX = man_->GetPositionValue().x;
        runner_.RunFrame();
        const float perFrame = std::fabs(man_->GetPositionValue().x - lastX);
        // Over the pit, high above the boulder in it, on his way left.
        ASSERT_LT(man_->GetPositionValue().x, 1000.0f);
        ASSERT_GT(Feet(), kFloorBeforePitY);
        Math::Vector2D before;
        ASSERT_TRUE(man_->GetVelocityValue(before));
        ASSERT_LT(before.x, 0.0f);
        ASSERT_GT(perFrame, 3.0f);
        keys_.SetEngineKeyDown(kKeyR, true);
        runner_.RunFrame();
        keys_.SetEngineKeyDown(kKeyR, false);
        keys_.SetEngineKeyDown(kKeySpace, false);
        keys_.SetEngineKeyDown(kKeyLeft, false);
        ASSERT_TRUE(man_->respawning);
        // At the checkpoint, moved since by the rest of the frame's step at the velocity he kept
        // (less a frame's damping, as in any frame).
        Math::Vector2D after;
        ASSERT_TRUE(man_->GetVelocityValue(after));
        EXPECT_LT(after.x, 0.5f * before.x);
        EXPECT_NEAR(man_->GetPositionValue().x, static_cast<float>(c.x), 2.0f * perFrame);
        EXPECT_NEAR(man_->GetPositionValue().y, static_cast<float>(c.y), 10.0f);

        bool respawnEnded = false;
        for (int frame = 0; frame < 240; ++frame) {
            runner_.RunFrame();
            const Math::Vector2D at = man_->GetPositionValue();
            ASSERT_GT(Feet(), c.floor - kSlack) << "frame " << frame;
            const bool overShelf = at.x + kManHalfWidth > kShelfLeft && at.x - kManHalfWidth < kShelfRight;
            const bool acrossShelf = Feet() < kShelfTop && Feet() + kManHeight > kShelfUnderside;
            ASSERT_FALSE(overShelf && acrossShelf) << "frame " << frame << ": in the guard's shelf at " << at.x;
            respawnEnded = respawnEnded || !man_->respawning;
        }
        EXPECT_TRUE(respawnEnded);
        EXPECT_NEAR(Feet(), c.floor, kStanding);
        EXPECT_NEAR(man_->GetPositionValue().x, static_cast<float>(c.x), 150.0f);
    }
}

}  // namespace
}  // namespace Quorrin

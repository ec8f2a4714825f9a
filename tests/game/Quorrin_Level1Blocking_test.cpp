// The first level played headless with its real collision and physics: the man walking into the
// shelf's wall and into the boulder on the shelf. Both hold him only where the side he walks with
// faces them; a sprite box wound the other way lets him through (a contact with the wall's foot
// only, or with the boulder's top edge, pointing up). Nothing holds a body up beside a wall: the
// boulder pushed into the first pit with the man after it, and the man who walked into the spike
// pit's wall, fall once nothing bears them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "game/Quorrin_Bootstrap.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Scripting.h"
#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Level.h"

namespace Quorrin {
namespace {

constexpr std::uint32_t kLevel1 = 3;
constexpr float kManHalfWidth = 20.0f;
constexpr float kBoulderHalfWidth = 42.0f;
constexpr float kManCentreAboveFeet = 61.0f;
// How far a contact may let one side into the other before the physics pushes it back.
constexpr float kSlack = 4.0f;
constexpr int kWalkFrames = 90;
// The spike pit: the ledge with the second lantern (2605) ends at 2640, the floor beyond begins at
// 2864, both at -303; the spikes lie on the pit's floor at -400.
constexpr float kSpikePitLeft = 2640.0f;
constexpr float kSpikePitRight = 2864.0f;
constexpr float kSecondLanternX = 2605.0f;

class Level1Blocking : public testing::ShippedLevelTest {
protected:
    Level1Blocking() : ShippedLevelTest(kLevel1) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ShippedLevelTest::SetUp());
        player_ = Tavrin::FindObject<Tavrin::GameObject>("player");
        ASSERT_NE(player_, nullptr);
    }
    // Puts the man at `x` with his feet on `floorY`, at rest, without a sweep from where he was.
    void PlaceMan(float x, float floorY) {
        const Math::Vector2D at(x, floorY + kManCentreAboveFeet);
        player_->SetPositionValue(at);
        player_->SetVelocityValue(Math::Vector2D(0, 0));
        Collision2D::CollisionEngine* collision = runner_.GetGame().GetCollisionEngineValue();
        ASSERT_NE(collision, nullptr);
        collision->SetObjectPosition(player_->GetCollisionIdValue(), at);
        Collision2D::DynamicObject* dynamic = collision->GetDynamicObjectById(player_->GetCollisionIdValue());
        ASSERT_NE(dynamic, nullptr);
        dynamic->ClearMotion();
        runner_.RunFrames(20);
    }

    // The horizontal contacts of this frame that hold the man back from the right: a normal
    // pointing left, from a sprite or from the static collision.
    int ContactsHoldingBack() const {
        const Tavrin::CollisionInfo info = player_->GetCollisionInfo();
        int count = 0;
        const auto holds = [](const Collision2D::LNS_C& entry) {
            for (std::int32_t k = 0; k < entry.numberOfIntersectedPoints; ++k)
                if (entry.normal[k].x < -0.99f) return true;
            return false;
        };
        for (std::int32_t i = 0; i < info.GetSpriteContactCount(true); ++i) {
            const Collision2D::DGEO_C* sprite = info.GetGeometryContact(i);
            for (std::int32_t s = 0; s < sprite->currentLineSegmentsNumber; ++s) count += holds(sprite->lineSegments[s]);
        }
        for (std::int32_t i = 0; i < info.GetLineSegmentContactCount(); ++i) count += holds(*info.GetLineSegmentContact(i));
        return count;
    }

    // Takes away what else kills near the spike pit: the shooter and its arrows, the falling
    // hazards and stalactites and those already falling.
    void ClearTheWayOverTheSpikes() {
        for (const char* shooter : {"shooter", "hazards", "stalactites"})
            if (Tavrin::GameObject* object = Tavrin::FindObject<Tavrin::GameObject>(shooter)) object->DestroyObject();
        for (const char* shot : {"arrow", "hazard", "stalactite"}) {
            std::vector<Tavrin::GameObject*> flying;
            runner_.GetGame().GetCurrentLevelValue()->GetObjectsByNameValue(Core::String(shot), flying);
            for (Tavrin::GameObject* object : flying) object->DestroyObject();
        }
    }

    Tavrin::GameObject* player_ = nullptr;
};

// The shelf's wall at 1300 rises 97 above the floor at -400; walking into it stops him there for
// good, with a contact facing him. The floor's end at the wall's foot is met by his side as he
// walks into the wall, with his step into it as its depth, and a floor's record holds one depth
// for all its points: the floor lifts him by up to a frame's walk, 125 / 60 = 2.08 units, from
// which he falls back once that end at his side no longer counts as ground.
TEST_F(Level1Blocking, TheShelfWallStopsTheManWalkingIntoIt) {
    constexpr float kFramesWalk = 125.0f / 60.0f;
    constexpr float kWallX = 1300.0f;
    PlaceMan(1240.0f, -400.0f);
    keys_.SetEngineKeyDown(kKeyRight, true);
    int holding = 0;
    for (int frame = 0; frame < kWalkFrames; ++frame) {
        runner_.RunFrame();
        holding += ContactsHoldingBack();
        ASSERT_LE(player_->GetPositionValue().x + kManHalfWidth, kWallX + kSlack) << "frame " << frame;
    }
    EXPECT_GT(holding, 0);
    EXPECT_NEAR(player_->GetPositionValue().x + kManHalfWidth, kWallX, kSlack);
    EXPECT_NEAR(player_->GetPositionValue().y - kManCentreAboveFeet, -400.0f, kFramesWalk);
}

// The first man walking into the boulder on the shelf stays on its left and pushes it right; the
// boulder's side (its segment 3) is what he touches.
TEST_F(Level1Blocking, TheManPushesTheShelfBoulderAndDoesNotPassThroughIt) {
    Tavrin::GameObject* boulder = Tavrin::FindObject<Tavrin::GameObject>("boulder");
    ASSERT_NE(boulder, nullptr);
    const float boulderStart = boulder->GetPositionValue().x;
    PlaceMan(boulderStart - kBoulderHalfWidth - kManHalfWidth - 60.0f, -303.0f);
    keys_.SetEngineKeyDown(kKeyRight, true);
    int holding = 0;
    bool sideTouched = false;
    for (int frame = 0; frame < kWalkFrames; ++frame) {
        runner_.RunFrame();
        holding += ContactsHoldingBack();
        sideTouched = sideTouched || boulder->GetCollisionInfo().IsMyLineSegmentCollided(3);
        ASSERT_LE(player_->GetPositionValue().x + kManHalfWidth,
                  boulder->GetPositionValue().x - kBoulderHalfWidth + kSlack)
            << "frame " << frame;
    }
    EXPECT_GT(holding, 0);
    EXPECT_TRUE(sideTouched);
    EXPECT_GT(boulder->GetPositionValue().x, boulderStart + 40.0f);
    // Still on the shelf, both of them.
    EXPECT_NEAR(player_->GetPositionValue().y - kManCentreAboveFeet, -303.0f, 2.0f);
    EXPECT_NEAR(boulder->GetPositionValue().y, -261.0f, 2.0f);
}

// From the start the man walks into the low block at 150 (40 high) and keeps pressing into it,
// then lets go: he stands on the floor at -400, at its height, and a jump over the block lands him
// on a floor again (the block's top at -360, or the floor beyond it), not in the ground.
TEST_F(Level1Blocking, TheManWhoWalkedIntoTheLowBlockStandsOnTheFloorWhenHeLetsGo) {
    constexpr float kBlockX = 150.0f;
    constexpr float kFloorY = -400.0f;
    constexpr float kBlockTopY = -360.0f;
    const auto feet = [&] { return player_->GetPositionValue().y - kManCentreAboveFeet; };
    keys_.SetEngineKeyDown(kKeyRight, true);
    for (int frame = 0; frame < 220; ++frame) {
        runner_.RunFrame();
        ASSERT_LE(player_->GetPositionValue().x + kManHalfWidth, kBlockX + kSlack) << "frame " << frame;
        ASSERT_GT(feet(), kFloorY - kSlack) << "frame " << frame;
    }
    EXPECT_NEAR(player_->GetPositionValue().x + kManHalfWidth, kBlockX, kSlack);
    keys_.SetEngineKeyDown(kKeyRight, false);
    for (int frame = 0; frame < 60; ++frame) {
        runner_.RunFrame();
        ASSERT_GT(feet(), kFloorY - kSlack) << "frame " << frame;
    }
    EXPECT_NEAR(feet(), kFloorY, 0.1f);

    keys_.SetEngineKeyDown(kKeyRight, true);
    keys_.SetEngineKeyDown(kKeySpace, true);
    runner_.RunFrames(3);
    keys_.SetEngineKeyDown(kKeySpace, false);
    runner_.RunFrames(20);
    keys_.SetEngineKeyDown(kKeyRight, false);
    runner_.RunFrames(60);
    EXPECT_GT(player_->GetPositionValue().x - kManHalfWidth, kBlockX - kSlack);
    const float standing = feet();
    EXPECT_TRUE(std::fabs(standing - kBlockTopY) < 0.5f || std::fabs(standing - kFloorY) < 0.5f) << standing;
}

// The boulder pushed off the shelf into the first pit, with the man walking after it into the pit,
// lands on the pit's floor (on the plate "switch1") within a second of leaving the edge: the man
// touching its side as they fall stops its push, not its fall. (It hung beside him over the
// ladder and sank by one frame's gravity a frame, several seconds.)
TEST_F(Level1Blocking, TheBoulderPushedIntoThePitLandsWithinASecondWithTheManAfterIt) {
    constexpr float kShelfY = -261.0f;                             // the boulder's centre on the shelf
    constexpr float kPitFloorY = -520.0f + kBoulderHalfWidth;      // on the pit's floor: -478
    constexpr int kFollow = 40;                                    // frames he walks on after it
    // From the shelf to the pit's floor is 217 units; under the boulder's gravity of 100 x the
    // world scale 15 = 1500 units/s^2 that takes sqrt(2 x 217 / 1500) = 0.54 s, about 32 frames.
    constexpr int kWithin = 60;
    Tavrin::GameObject* boulder = Tavrin::FindObject<Tavrin::GameObject>("boulder");
    ASSERT_NE(boulder, nullptr);
    Put(boulder, 2253.0f, kShelfY);
    PlaceMan(2253.0f - kBoulderHalfWidth - kManHalfWidth - 1.0f, -303.0f);
    keys_.SetEngineKeyDown(kKeyRight, true);
    int frame = 0, left = -1, landed = -1, following = kFollow;
    for (; frame < 600 && landed < 0; ++frame) {
        runner_.RunFrame();
        const float y = boulder->GetPositionValue().y;
        if (left < 0 && y < kShelfY - 1.0f) left = frame;
        if (left >= 0 && following > 0 && --following == 0) keys_.SetEngineKeyDown(kKeyRight, false);
        if (y <= kPitFloorY + 0.5f) landed = frame;
    }
    ASSERT_GE(left, 0) << "the boulder never left the shelf";
    ASSERT_GE(landed, 0) << "the boulder never reached the pit's floor; it is at " << boulder->GetPositionValue().y;
    EXPECT_LE(landed - left, kWithin);
    EXPECT_GT(boulder->GetPositionValue().x - kBoulderHalfWidth, 2300.0f);   // in the pit
}

// The first man walks off the ledge over the spike pit and into its right wall, whose top is the
// end of the floor beyond; he lets go there and falls. (That floor's end against his side counted
// as ground: he stood in the air against the wall, on the ground's weak pull.)
TEST_F(Level1Blocking, TheManWhoWalkedIntoTheSpikePitsWallFallsWhenHeLetsGo) {
    constexpr float kWallX = kSpikePitRight;
    constexpr int kFalling = 8;
    // Falling from rest under the man's weight of 100 x the world scale 15 = 1500 units/s^2 for 8
    // frames, velocity first: 1500 x (1/60)^2 x (1 + 2 + ... + 8) = 1500 / 3600 x 36 = 15 units.
    // He falls faster: he was already falling when he met the wall.
    constexpr float kFromRest = 15.0f;
    ClearTheWayOverTheSpikes();
    // Over the pit, 70 short of its far wall, at the floor's height: he stands a moment yet on the
    // ground's weak pull, then falls, and walks into the wall on his way down.
    Put(player_, kWallX - kManHalfWidth - 70.0f, -303.0f + kManCentreAboveFeet);
    runner_.RunFrames(10);
    keys_.SetEngineKeyDown(kKeyRight, true);
    for (int frame = 0; frame < kWalkFrames && player_->GetPositionValue().x + kManHalfWidth < kWallX - 0.1f; ++frame)
        runner_.RunFrame();
    ASSERT_NEAR(player_->GetPositionValue().x + kManHalfWidth, kWallX, 0.1f);
    const float atTheWall = player_->GetPositionValue().y;
    // The floor's end (2780, -303) is against his side, out of reach of his feet (his collision
    // thickness of 8 would put him back on a floor that far above them).
    ASSERT_LT(atTheWall - kManCentreAboveFeet, -303.0f - 8.0f);
    ASSERT_GT(atTheWall - kManCentreAboveFeet + 110.0f, -303.0f);
    keys_.SetEngineKeyDown(kKeyRight, false);
    runner_.RunFrames(kFalling);
    EXPECT_GT(atTheWall - player_->GetPositionValue().y, kFromRest);
}

// From the second lantern the man walks right over the spike pit. The first man is held by the
// ground's 0.2 s after his heels leave the edge (12 frames at 7.2 units a frame: 86 units, his
// heels at 2726, his toes at 2766) and then falls: 8 units (his thickness) take him 5 frames more,
// his toes at 2802, short of the far side at 2864; a jump as his ground gives way meets the ceiling
// at -175 over the pit. He dies on the spikes and comes back at the lantern. The second man walks
// over on the hidden bridge, only he colliding with it.
struct SpikePitCase {
    const char* what;
    bool swap;         // C pressed first: the second man
    float jumpAtX;     // Space pressed once his centre passes this, or 0
    bool dies;
};

void PrintTo(const SpikePitCase& c, std::ostream* os) { *os << c.what; }

class Level1SpikePit : public Level1Blocking, public ::testing::WithParamInterface<SpikePitCase> {};

TEST_P(Level1SpikePit, OnlyTheSecondManCrossesOnTheBridge) {
    const SpikePitCase& c = GetParam();
    constexpr float kFloorY = -303.0f;
    // 640 units at a walk, past the far side; or, come down against the pit's far wall with Right
    // held, the time its friction (0.5, as every contact's) takes to let him slide down at about
    // 12 units a second onto the spikes: from his jump, 60 units in 5 s.
    constexpr int kFrames = 420;
    auto* man = dynamic_cast<PlayerClass*>(player_);
    ASSERT_NE(man, nullptr);
    ClearTheWayOverTheSpikes();
    Put(player_, kSecondLanternX, kFloorY + kManCentreAboveFeet);
    runner_.RunFrames(30);
    if (c.swap) {
        keys_.SetEngineKeyDown(kKeyC, true);
        runner_.RunFrames(2);
        keys_.SetEngineKeyDown(kKeyC, false);
        runner_.RunFrames(10);
    }
    ASSERT_EQ(man->firstActive, !c.swap);
    keys_.SetEngineKeyDown(kKeyRight, true);
    bool died = false;
    bool jumped = false;
    float furthestToes = 0.0f;
    float highestFeet = kFloorY;
    for (int frame = 0; frame < kFrames && !died; ++frame) {
        const bool jumpNow = c.jumpAtX != 0.0f && !jumped && player_->GetPositionValue().x >= c.jumpAtX;
        keys_.SetEngineKeyDown(kKeySpace, jumpNow);
        jumped = jumped || jumpNow;
        runner_.RunFrame();
        died = man->respawning;
        if (died) break;
        furthestToes = std::max(furthestToes, player_->GetPositionValue().x + kManHalfWidth);
        highestFeet = std::max(highestFeet, player_->GetPositionValue().y - kManCentreAboveFeet);
        if (!c.dies) {
            ASSERT_NEAR(player_->GetPositionValue().y - kManCentreAboveFeet, kFloorY, 0.5f) << "frame " << frame;
        }
    }
    keys_.SetEngineKeyDown(kKeySpace, false);
    if (c.jumpAtX != 0.0f) {
        EXPECT_GT(highestFeet, kFloorY + 10.0f) << "he never jumped";
    }
    EXPECT_EQ(died, c.dies);
    if (c.dies) {
        EXPECT_LE(furthestToes, kSpikePitRight + kSlack);
        EXPECT_NEAR(player_->GetPositionValue().x, kSecondLanternX, 10.0f);  // back at the lantern
    } else {
        EXPECT_GT(player_->GetPositionValue().x - kManHalfWidth, kSpikePitRight);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Level1Blocking, Level1SpikePit,
    ::testing::Values(SpikePitCase{"TheFirstManWalkingOnDiesOnTheSpikes", false, 0.0f, true},
                      // His heels past 2720: clear of where the ceiling ended before the pit was
                      // widened, over the pit, his ground still holding.
                      SpikePitCase{"TheFirstManJumpingAsHisGroundGivesWayDiesOnTheSpikes", false,
                                   kSpikePitLeft + 100.0f, true},
                      SpikePitCase{"TheSecondManCrossesOnTheBridge", true, 0.0f, false}),
    [](const ::testing::TestParamInfo<SpikePitCase>& info) { return std::string(info.param.what); });

// Corners and flush faces: the man let fall from just above a corner, with his side flush with
// the face below it or a little over it, stands where something is under him. A side that only
// touches a corner holds nothing: flush, he falls past it to the floor; one unit over, he stands on
// the top. Pushing into a face with his feet a little below its top, he steps onto it (his
// collision thickness). The boulder's square shape is what its picture shows, so its corner bears
// him where its top is under his feet and nowhere beside it.
struct CornerCase {
    const char* what;
    float x;             // the man's centre
    float feet;          // where his feet start, at rest
    int key;             // held for `keyFrames`, or 0
    int keyFrames;
    float boulderX = 0;  // "boulder" moved here (its centre) when not 0
    float boulderY = 0;
    float endFeet = 0;   // where his feet end
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.what; }

class Level1Corners : public Level1Blocking, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(Level1Corners, TheManStandsOnlyWhereSomethingIsUnderHisFeet) {
    const CornerCase& c = GetParam();
    if (c.boulderX != 0.0f) {
        Tavrin::GameObject* boulder = Tavrin::FindObject<Tavrin::GameObject>("boulder");
        ASSERT_NE(boulder, nullptr);
        Put(boulder, c.boulderX, c.boulderY);
        runner_.RunFrames(30);
    }
    Put(player_, c.x, c.feet + kManCentreAboveFeet);
    if (c.key != 0) keys_.SetEngineKeyDown(c.key, true);
    runner_.RunFrames(c.keyFrames);
    if (c.key != 0) keys_.SetEngineKeyDown(c.key, false);
    runner_.RunFrames(120);
    EXPECT_NEAR(player_->GetPositionValue().y - kManCentreAboveFeet, c.endFeet, 0.5f)
        << "at x " << player_->GetPositionValue().x;
}

// The low block at the start: its left face at 150, its right face at 400, its top at -360, the
// floor on both sides at -400. The boulder on the shelf (floor -303): 84 wide, its top 84 up. In
// the first pit (floor -520) the plate "switch1" lies from 2352 to 2408, 12 high.
INSTANTIATE_TEST_SUITE_P(
    Level1Blocking, Level1Corners,
    ::testing::Values(
        CornerCase{"FlushLeftOfTheLowBlockFallsToTheFloor", 150.0f - kManHalfWidth, -330.0f, 0, 0, 0, 0, -400.0f},
        CornerCase{"OneUnitOverItsLeftCornerStandsOnItsTop", 151.0f - kManHalfWidth, -330.0f, 0, 0, 0, 0, -360.0f},
        CornerCase{"FlushRightOfTheLowBlockFallsToTheFloor", 400.0f + kManHalfWidth, -330.0f, 0, 0, 0, 0, -400.0f},
        // (The right face runs up to the top's end: within his thickness of 8 of it, that face
        // would push his foot out over the edge.)
        CornerCase{"TenUnitsOverItsRightCornerStandsOnItsTop", 390.0f + kManHalfWidth, -330.0f, 0, 0, 0, 0, -360.0f},
        // Right held for a third of a second: onto the block, not yet off its far side.
        CornerCase{"PushingIntoItsFaceJustBelowTheTopStepsOntoIt", 150.0f - kManHalfWidth, -364.0f, kKeyRight, 20, 0,
                   0, -360.0f},
        // The boulder at 1847 on the shelf: its left face at 1805, its top at -219.
        CornerCase{"FlushLeftOfTheBoulderFallsToTheShelf", 1805.0f - kManHalfWidth, -190.0f, 0, 0, 1847.0f, -261.0f,
                   -303.0f},
        CornerCase{"SixUnitsOverTheBouldersCornerStandsOnItsTop", 1811.0f - kManHalfWidth, -190.0f, 0, 0, 1847.0f,
                   -261.0f, -219.0f},
        // The boulder pushed into the pit lies on its floor at 2408; the man over its left corner.
        CornerCase{"OverTheCornerOfTheBoulderInThePitStandsOnItsTop", 2351.8f, -406.0f, 0, 0, 2408.0f, -478.0f,
                   -436.0f},
        CornerCase{"FlushLeftOfThePlateInThePitFallsToThePitsFloor", 2352.0f - kManHalfWidth, -480.0f, 0, 0, 0, 0,
                   -520.0f}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace Quorrin


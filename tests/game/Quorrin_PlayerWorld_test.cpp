// The objects around the player in a headless level: the camera's follow and respawn pan, the
// HUD marker, spikes, hit zones, checkpoints, ladders, the vine and the ropes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_Cameras.h"
#include "game/Quorrin_CharacterMarker.h"
#include "game/Quorrin_Checkpoint.h"
#include "game/Quorrin_HitZone.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_LevelProps.h"

namespace Quorrin::testing {
namespace {

// An object without a collision object counts as unable to collide, so a false result means either
// that or that the group is turned off.
bool CanCollide(const Tavrin::GameObject& object, std::uint8_t group) {
    const Collision2D::DynamicObject* collision = object.GetCollisionObjectValue();
    return collision && collision->CanCollideWith(group) != 0;
}

// A player without a body (it stays where the test puts it) and what the test adds around it.
class World : public ::testing::Test {
protected:
    // The player goes in before anything a test adds. Several expectations below read an object
    // that has already reacted to the player within the same step.
    void SetUp() override { player = level.Add("player", TAV_NEW PlayerClass(), 100.0f, 0.0f); }

    QuorrinLevel level;
    PlayerClass* player = nullptr;
};

// One row of the pan test. The length of cameraAfter also sets how many updates run, so a row must
// list the camera's x for each update up to and including the one that ends the pan.
struct PanCase {
    const char* what;
    float playerX;
    float cameraX;
    std::vector<float> cameraAfter;   // the camera's x after each update; the pan ends in the last
};

// The first row moves from 40 by 15 per update: 55, 70, 85, 100, and respawning clears with the
// fourth. The clamped rows end in one update: 10 - 15 = -5 becomes 0, and 4640 + 15 = 4655 becomes
// 4650.
TEST(Camera, TheRespawnPanMovesFifteenPerUpdateAndEndsAtOrPastThePlayer) {
    const std::vector<PanCase> cases = {
        {"reaches the player exactly", 100.0f, 40.0f, {55.0f, 70.0f, 85.0f, 100.0f}},
        {"from the right", 100.0f, 160.0f, {145.0f, 130.0f, 115.0f, 100.0f}},
        {"passes the player and steps back", 110.0f, 100.0f, {100.0f}},
        {"within one unit", 100.5f, 100.0f, {100.0f}},
        {"already at the player's x", 300.0f, 300.0f, {300.0f}},
        {"clamped at the left end", -300.0f, 10.0f, {0.0f}},
        {"clamped at the right end", 5000.0f, 4640.0f, {4650.0f}},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh level per row, so no position or respawning flag carries over from the row
        // before.
        QuorrinLevel level;
        auto* player = level.Add("player", TAV_NEW PlayerClass(), c.playerX, 0.0f);
        auto* camera = level.AddNamed<FollowCamera>("CameraClass", "camera", c.cameraX, 0.0f, false);
        // A failed assert returns from the whole test, so the remaining rows do not run either;
        // without it the null pointer would be used below.
        ASSERT_NE(camera, nullptr);
        level.Step();
        // The step above is an ordinary update that may move either object, so both x values are
        // put back before the pan starts.
        player->SetPositionXValue(c.playerX);
        camera->SetPositionXValue(c.cameraX);
        player->respawning = true;
        for (std::size_t update = 0; update < c.cameraAfter.size(); ++update) {
            level.Step();
            EXPECT_EQ(camera->GetPositionValue().x, c.cameraAfter[update]) << "update " << update + 1;
            // With four expected positions the flag must still be set after updates 1 to 3 and be
            // clear after update 4, so a pan that ends early fails as well as one that ends late.
            EXPECT_EQ(player->respawning, update + 1 < c.cameraAfter.size()) << "update " << update + 1;
        }
    }
}

TEST_F(World, AStandingPlayerDrawsTheCameraToWithinFive) {
    auto* camera = level.AddNamed<FollowCamera>("CameraClass", "camera", 0.0f, 0.0f, false);
    ASSERT_NE(camera, nullptr);
    level.Step();
    player->SetPositionXValue(1000.0f);
    camera->SetPositionXValue(1012.0f);
    std::vector<float> after;
    for (int i = 0; i < 3; ++i) {
        level.Step();
        after.push_back(camera->GetPositionValue().x);
    }
    // The camera closes in by 5 per update, 1012 to 1007 to 1002, and then rests because the
    // remaining distance of 2 is within 5.
    EXPECT_EQ(after, (std::vector<float>{1007.0f, 1002.0f, 1002.0f}));
    // A climbing player keeps it where it is.
    auto* ladder = level.Add("ladder", TAV_NEW LadderClass(), 1068.0f, 0.0f);
    level.Touch(*player).tileMaps = {{ladder, {2}}};
    // Press runs the update itself, so the results can be read straight after it; Hold needs a
    // Step of its own.
    level.Press({kKeyUp});
    ASSERT_TRUE(player->onLadder);
    EXPECT_EQ(camera->GetPositionValue().x, 1002.0f);
    // The ladder's x of 1068 plus 32. The player is now 98 away from the camera, far beyond the 5
    // that would draw it along if it were standing.
    ASSERT_EQ(player->GetPositionValue().x, 1100.0f);
    level.Step();
    EXPECT_EQ(camera->GetPositionValue().x, 1002.0f);
}

TEST(Camera, TheFallCameraRisesThenHoldsXAt500UntilTheLanding) {
    QuorrinLevel level;
    auto* player = level.Add("player", TAV_NEW Player4Class(), 266.0f, 6259.0f);
    auto* camera = level.Add("camera0", TAV_NEW Camera4Class(), 900.0f, 5500.0f, false);
    level.Step();
    // This has to be set before the rise ends below, because the camera then goes straight to its
    // place for a falling player.
    player->fallActive = true;
    // The rise adds 30 per update: 5500 to 5530 here, and 5590 after the next two.
    EXPECT_EQ(camera->GetPositionValue().y, 5530.0f);
    EXPECT_EQ(camera->GetPositionValue().x, 500.0f);
    EXPECT_TRUE(camera->introRise);
    level.Step(2);
    EXPECT_EQ(camera->GetPositionValue().y, 5590.0f);
    // Above 5600 the rise ends and, in the same update, the camera goes under the falling player.
    level.Step();
    EXPECT_FALSE(camera->introRise);
    // The next 30 would give 5620, past 5600, so the rise is over. The falling place is 6259 - 205
    // = 6054, which the upper limit cuts to 6000.
    EXPECT_EQ(camera->GetPositionValue().y, 6000.0f);
    // Falling: below the player by 205, x held at 500, y kept within 380 .. 6000.
    const float fall[][2] = {{3000.0f, 4000.0f}, {3000.0f, 400.0f}, {3000.0f, 7000.0f}};
    // 4000 - 205 = 3795 lies within the range; 400 - 205 = 195 is raised to 380; 7000 - 205 = 6795
    // is lowered to 6000. The player's x of 3000 plays no part.
    const float expectedY[] = {3795.0f, 380.0f, 6000.0f};
    for (int i = 0; i < 3; ++i) {
        player->SetPositionXYValue(fall[i][0], fall[i][1]);
        level.Step();
        EXPECT_EQ(camera->GetPositionValue().x, 500.0f);
        EXPECT_EQ(camera->GetPositionValue().y, expectedY[i]);
    }
    // Landed: the follow step with the range 500 .. 5620 and, beyond x 1200, the shake.
    player->fallActive = false;
    // An x of 3000 is beyond 1200, so the shake is on, and far from both ends of the follow range,
    // so the limits do not affect the readings.
    player->SetPositionXYValue(3000.0f, 259.0f);
    camera->SetPositionXYValue(3000.0f, 380.0f);
    // The extremes start at the camera's own starting place, so lowX and highX can only widen from
    // 3000, and lowY and highY from 380.
    float lowX = 3000.0f, highX = 3000.0f, lowY = 380.0f, highY = 380.0f;
    for (int i = 0; i < 40; ++i) {
        level.Step();
        lowX = std::min(lowX, camera->GetPositionValue().x);
        highX = std::max(highX, camera->GetPositionValue().x);
        lowY = std::min(lowY, camera->GetPositionValue().y);
        highY = std::max(highY, camera->GetPositionValue().y);
    }
    // The follow keeps x within 5 of the standing player; y swings around where it was.
    EXPECT_GE(lowX, 2995.0f);
    EXPECT_GT(highX, 3000.0f);
    EXPECT_LE(highX, 3005.0f);
    // A y under 380 also shows that the lower limit used during the fall does not hold once the
    // player has landed.
    EXPECT_LT(lowY, 380.0f);
    EXPECT_GT(highY, 380.0f);
    EXPECT_LE(highY - lowY, 30.0f) << "the shake stays bounded";
}

// The player stands at x 100 throughout, yet a camera at 1234 stays there: this camera does not
// follow. It is only pulled back into 0 .. 4400.
TEST_F(World, TheLastCameraOnlyKeepsToItsRange) {
    auto* camera = level.Add("camera", TAV_NEW Camera5Class(), -20.0f, 0.0f, false);
    level.Step();
    EXPECT_EQ(camera->GetPositionValue().x, 0.0f);
    camera->SetPositionXValue(4500.0f);
    level.Step();
    EXPECT_EQ(camera->GetPositionValue().x, 4400.0f);
    camera->SetPositionXValue(1234.0f);
    level.Step();
    EXPECT_EQ(camera->GetPositionValue().x, 1234.0f);
}

TEST_F(World, TheMarkerAndTheSpikesFollowTheActiveCharacter) {
    level.Add("timer", TAV_NEW timerClass(), 0.0f, 0.0f, false);
    // Plain sprites are enough here: the marker takes its x from the one that belongs to the
    // active character, -40 for "first" and 40 for "second".
    level.Add("first", TAV_NEW Tavrin::Sprite(), -40.0f, 300.0f, false);
    level.Add("second", TAV_NEW Tavrin::Sprite(), 40.0f, 300.0f, false);
    auto* marker = level.AddNamed<CharacterMarker>("HUDclass", "marker", 0.0f, 320.0f, false);
    ASSERT_NE(marker, nullptr);
    auto* spike = level.Add("spike", TAV_NEW SpikeClass(), 0.0f, -20.0f);
    level.Step();
    EXPECT_EQ(marker->GetPositionValue().x, -40.0f);
    EXPECT_EQ(marker->GetPositionValue().y, 320.0f);
    EXPECT_FALSE(spike->GetVisibleValue());
    // The hidden spike keeps full opacity, so the visible flag is what hides it; 0.4 comes with
    // the switch to the second character.
    EXPECT_EQ(spike->GetOpacityValue(), 1.0f);
    level.Press({kKeyC});   // the marker and the spike update after the player: the same frame
    EXPECT_EQ(marker->GetPositionValue().x, 40.0f);
    EXPECT_TRUE(spike->GetVisibleValue());
    EXPECT_EQ(spike->GetOpacityValue(), 0.4f);
}

TEST_F(World, AHitZoneShadowsThePlayerAndIgnoresGroupsOneAndThree) {
    auto* zone = level.AddNamed<HitZone>("hitClass", "hitbox", 0.0f, 0.0f);
    ASSERT_NE(zone, nullptr);
    level.Step();
    EXPECT_FALSE(CanCollide(*zone, 1));
    EXPECT_FALSE(CanCollide(*zone, 3));
    player->SetPositionXYValue(-581.0f, -332.0f);
    level.Step();
    EXPECT_EQ(zone->GetPositionValue().x, -581.0f);
    EXPECT_EQ(zone->GetPositionValue().y, -332.0f);
}

// The fractions tell truncation from other conversions: -12.7 gives -12 where rounding down would
// give -13, and 40.9 gives 40 where rounding to nearest would give 41.
TEST_F(World, ACheckpointStoresItsOwnPlaceTruncatedTowardZero) {
    auto* first = level.AddNamed<Checkpoint>("CheckClass", "checkpoint", -12.7f, 40.9f);
    auto* second = level.AddNamed<Checkpoint>("CheckClass", "checkpoint2", 300.5f, -7.5f);
    ASSERT_TRUE(first && second);
    // The sound shares its name with the second checkpoint, but it is the touch of the first that
    // is expected to start it.
    auto* sound = level.AddSound("checkpoint2", "level_bgm.ogg");
    for (Checkpoint* check : {first, second}) check->SetAnimations(QuorrinLevel::Animations(2));
    level.Step();
    // The value the player holds before any checkpoint is taken.
    EXPECT_EQ(player->checkpointX, -581);
    EXPECT_EQ(first->GetCurrentAnimationIndexValue(), 0);
    // The touch is the checkpoint's own contact with the sprite named "player".
    level.Touch(*first).sprites = {{player, {}}};
    level.Step();
    EXPECT_EQ(player->checkpointX, -12);
    EXPECT_EQ(player->checkpointY, 40);
    EXPECT_EQ(first->GetCurrentAnimationIndexValue(), 1);
    EXPECT_TRUE(sound->IsPlayingValue());
    // The first contact is removed so that the second checkpoint is the only one that can store a
    // place in the next step.
    level.Touch(*first).Clear();
    level.Touch(*second).sprites = {{player, {}}};
    level.Step();
    EXPECT_EQ(player->checkpointX, 300);
    EXPECT_EQ(player->checkpointY, -7);
    EXPECT_EQ(first->GetCurrentAnimationIndexValue(), 1) << "taken stays taken";
    // Touching something else stores nothing.
    level.Touch(*second).sprites = {{first, {}}};
    // A value that neither checkpoint would store (-12 or 300), so any write shows up.
    player->checkpointX = 5;
    level.Step();
    EXPECT_EQ(player->checkpointX, 5);
}

// Shared by the ladder and the vine test. A row can move the player and still not hold on, which
// is why grabs and x are checked separately.
struct GrabCase {
    const char* what;
    // The ladder test picks the tile map by this name; the vine test has one map and does not read
    // it.
    const char* map;
    std::vector<int> keys;
    std::vector<std::uint8_t> tiles;   // under hot spot 0
    bool firstActive;
    bool grabs;
    float x;               // the player's x after the update
    // Group 10 in the ladder test and group 15 in the vine test. Grabbing with Down turns it off,
    // while grabbing with Up leaves it on.
    bool group10Or15;      // the flag for the platform group after the update
};

// The snap puts the player at the ladder's x plus 32: 300 gives 332 and 600 gives 632. Left held
// together with Up prevents both the snap and the grab.
TEST_F(World, UpOrDownOnALadderSnapsTheClimberToIt) {
    auto* ladder = level.Add("ladder", TAV_NEW LadderClass(), 300.0f, 0.0f);
    auto* ladder1 = level.Add("ladder1", TAV_NEW LadderClass(), 600.0f, 0.0f);
    const std::vector<GrabCase> cases = {
        {"Up on ladder", "ladder", {kKeyUp}, {2}, true, true, 332.0f, true},
        {"Up on ladder1", "ladder1", {kKeyUp}, {2}, true, true, 632.0f, true},
        {"Down on ladder", "ladder", {kKeyDown}, {2}, true, true, 332.0f, false},
        {"Down on ladder1, second character", "ladder1", {kKeyDown}, {2}, false, true, 632.0f, false},
        {"Up with Left held", "ladder", {kKeyUp, kKeyLeft}, {2}, true, false, 100.0f, true},
        {"no key", "ladder", {}, {2}, true, false, 100.0f, true},
        {"Up without a ladder tile under the feet", "ladder", {kKeyUp}, {3}, true, false, 332.0f, true},
        {"Up on another tile map", "vine", {kKeyUp}, {2}, true, false, 100.0f, true},
    };
    // Of the same class as the two ladders but under another name: Up on it neither grabs nor
    // moves the player, so the class alone does not make a ladder.
    auto* other = level.Add("vine", TAV_NEW LadderClass(), 900.0f, 0.0f);
    level.Step();
    for (const GrabCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one level, so the climb, the active character, the platform group and x
        // are all reset; a Down row would otherwise leave group 10 off for the next.
        player->onLadder = false;
        player->firstActive = c.firstActive;
        SetCanCollide(player, 10, true);
        player->SetPositionXValue(100.0f);
        const Tavrin::GameObject* map = std::string(c.map) == "ladder" ? ladder : std::string(c.map) == "ladder1" ? ladder1 : other;
        level.Touch(*player).tileMaps = {{map, c.tiles}};
        level.Hold(c.keys);
        level.Step();
        // A grab without a ladder tile under hot spot 0 is let go in the same update.
        EXPECT_EQ(player->onLadder, c.grabs);
        EXPECT_EQ(player->GetPositionValue().x, c.x);
        EXPECT_EQ(CanCollide(*player, 10), c.group10Or15);
        level.Release();
    }
}

TEST_F(World, LeavingTheLadderTilesOrWalkingOffEndsTheClimb) {
    auto* ladder = level.Add("ladder", TAV_NEW LadderClass(), 300.0f, 0.0f);
    level.Step();
    level.Touch(*player).tileMaps = {{ladder, {2}}};
    // Down is used for the grab because it turns group 10 off, which lets the checks further on
    // show that the end of the climb turns it back on.
    level.Press({kKeyDown});
    ASSERT_TRUE(player->onLadder);
    ASSERT_FALSE(CanCollide(*player, 10));
    level.Hold({kKeyUp});
    level.Step();
    EXPECT_TRUE(player->onLadder);
    EXPECT_EQ(player->moveY, 700);
    EXPECT_EQ(StateName(*player->animationSM), "S5");
    // Off the tiles of value 2 at the top with Up held: held there, climbing no further; let go
    // once Up is.
    level.Touch(*player).tileMaps = {{ladder, {7}}};
    level.Step();
    EXPECT_TRUE(player->onLadder);
    // A second step with Up still held shows that the player does not drop off one update later.
    level.Step();
    EXPECT_TRUE(player->onLadder);
    EXPECT_EQ(player->moveY, 0);
    level.Release();
    level.Step();
    EXPECT_FALSE(player->onLadder);
    // Ending the climb has to restore the group; otherwise the player would go on passing through
    // the platforms.
    EXPECT_TRUE(CanCollide(*player, 10));
    // Off the tiles climbing down: let go at once.
    level.Touch(*player).tileMaps = {{ladder, {2}}};
    level.Press({kKeyDown});
    ASSERT_TRUE(player->onLadder);
    level.Touch(*player).tileMaps = {{ladder, {7}}};
    level.Hold({kKeyDown});
    level.Step();
    EXPECT_FALSE(player->onLadder);
    EXPECT_TRUE(CanCollide(*player, 10));
    level.Release();
    // Left lets go too.
    level.Touch(*player).tileMaps = {{ladder, {2}}};
    level.Release();
    level.Press({kKeyUp});
    ASSERT_TRUE(player->onLadder);
    level.Press({kKeyLeft});
    EXPECT_FALSE(player->onLadder);
    EXPECT_TRUE(CanCollide(*player, 10));
}

// The vine has its own numbers: tile value 3 instead of 2, an offset of 8 (500 gives 508) and
// group 15. On a tile of value 2 the player is still moved to 508 but does not keep hold.
TEST_F(World, OnlyTheSecondCharacterGrabsTheVine) {
    auto* vine = level.Add("vine", TAV_NEW SecondCharacterRope(rows::kRope1Class), 500.0f, 0.0f);
    const std::vector<GrabCase> cases = {
        {"first character, Up", "vine", {kKeyUp}, {3}, true, false, 100.0f, true},
        {"second character, Up", "vine", {kKeyUp}, {3}, false, true, 508.0f, true},
        {"second character, Down", "vine", {kKeyDown}, {3}, false, true, 508.0f, false},
        {"second character, Up and Right", "vine", {kKeyUp, kKeyRight}, {3}, false, false, 100.0f, true},
        {"second character, a ladder tile", "vine", {kKeyUp}, {2}, false, false, 508.0f, true},
    };
    level.Step();
    EXPECT_FALSE(vine->GetVisibleValue());
    for (const GrabCase& c : cases) {
        SCOPED_TRACE(c.what);
        player->onVine = false;
        player->firstActive = c.firstActive;
        SetCanCollide(player, 15, true);
        player->SetPositionXValue(100.0f);
        level.Touch(*player).tileMaps = {{vine, c.tiles}};
        level.Hold(c.keys);
        level.Step();
        EXPECT_EQ(player->onVine, c.grabs);
        EXPECT_EQ(player->GetPositionValue().x, c.x);
        EXPECT_EQ(CanCollide(*player, 15), c.group10Or15);
        // The vine is shown exactly while the second character is active, whether or not the
        // player grabs it.
        EXPECT_EQ(vine->GetVisibleValue(), !c.firstActive);
        level.Release();
    }
}

TEST_F(World, ARopeDrivesTheClimbOfAPlayerHoldingIt) {
    auto* vine = level.Add("vine", TAV_NEW SecondCharacterRope(rows::kRope1Class), 500.0f, 0.0f);
    auto* rope = level.Add("rope", TAV_NEW RopeClass(), 520.0f, 0.0f, false);
    level.Step();
    EXPECT_FALSE(rope->GetVisibleValue());
    player->firstActive = false;
    level.Touch(*player).tileMaps = {{vine, {3}}};
    level.Press({kKeyUp});
    // The grab comes from the vine; the rope acts on a player who already holds on.
    ASSERT_TRUE(player->onVine);
    // The rope updates after the player: its own place + 16, and 600 on top of the player's 700.
    EXPECT_EQ(player->GetPositionValue().x, 536.0f);
    // 700 from the player's climb plus 600 from the rope. The x of 536 is likewise the rope's 520
    // + 16, replacing the 508 that the vine's snap gives.
    EXPECT_EQ(player->moveY, 1300);
    EXPECT_TRUE(rope->GetVisibleValue());
    // Up and Down: the net force is the player's own.
    level.Press({kKeyUp, kKeyDown});
    EXPECT_EQ(player->moveY, 0);
    // Without a vine tile under hot spot 0 the player lets go.
    level.Touch(*player).tileMaps = {{vine, {}}};
    // The contact with the vine remains but its tile list is empty, which counts the same as
    // having the wrong tile.
    level.Step();
    EXPECT_FALSE(player->onVine);
    // The first character never holds on.
    player->onVine = true;
    // The hold is forced by hand above, since the first character cannot get it by pressing a key;
    // one update has to clear it and hide the rope again.
    player->firstActive = true;
    level.Step();
    EXPECT_FALSE(player->onVine);
    EXPECT_FALSE(rope->GetVisibleValue());
}

}  // namespace
}  // namespace Quorrin::testing

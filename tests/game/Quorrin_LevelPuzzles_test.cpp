// Scripted plays of the shipped levels at 60, 30 and 20 frames a second, where a puzzle or the
// level's bounds kept a player to his way only by luck: the third level's closed gates with the
// shelf boulders' heap beside them, its vine's top jumped off towards the rock under the high
// ledge, the first level's plate's bare end, the running jump under its spike pit's ceiling end,
// the second level's girl at its first boulder, and the ladder and vine tops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "Tavrin_LevelTestSupport.h"
#include "game/Quorrin_Keys.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Quorrin {
namespace {

constexpr float kManHalfWidth = 20.0f;
constexpr float kFeetBelowCentre = 61.0f;
constexpr float kBoulderHalf = 42.0f;

std::string RateName(const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "fps"; }

// A shipped level at the rate of the test's parameter, with a few helpers of play.
template <std::uint32_t Index>
class AtRate : public testing::ShippedLevelTest, public ::testing::WithParamInterface<int> {
protected:
    AtRate() : ShippedLevelTest(Index, 1000.0 / GetParam()) {}

    int Fps() const { return GetParam(); }
    // Frames for `seconds` at the test's rate.
    int Frames(float seconds) const { return std::max(1, static_cast<int>(std::lround(seconds * static_cast<float>(Fps())))); }
    // How far a frame may carry a walking or falling man into a face before it holds him.
    float Step() const { return 240.0f / static_cast<float>(Fps()) + 0.5f; }

    void Down(int key, bool down) { keys_.SetEngineKeyDown(key, down); }
    // Runs `seconds` of frames, `each` after every frame.
    template <class F>
    void Run(float seconds, F&& each) {
        for (int i = Frames(seconds); i > 0; --i) {
            runner_.RunFrame();
            each();
        }
    }
    void Wait(float seconds) {
        Run(seconds, [] {});
    }
    // Holds `key` for one frame and lets the level settle (R: back to the last lantern).
    void Hold(int key) {
        Tap(key);
        Wait(0.5f);
    }
    void Tap(int key) {
        Down(key, true);
        runner_.RunFrame();
        Down(key, false);
    }
    template <class P>
    void SwapToSecond(P* player) {
        Tap(kKeyC);
        Wait(0.2f);
        ASSERT_FALSE(player->firstActive);
    }
    static Tavrin::GameObject* Object(const char* name) { return Tavrin::FindObject<Tavrin::GameObject>(name); }
    static float X(const Tavrin::GameObject* o) { return o->GetPositionValue().x; }
    static float Y(const Tavrin::GameObject* o) { return o->GetPositionValue().y; }

    // Up held from the floor at `floor` (x `x`) for `climb` seconds takes the man to the top of a
    // ladder or vine, his feet above `top`, where he is held still, no bob; Down, pressed after
    // any number of frames there (0-5), takes his feet below `down` within a second.
    void ClimbToTheTopAndDown(Tavrin::GameObject* player, float x, float floor, float climb, float top, float down) {
        for (int wait = 0; wait < 6; ++wait) {
            SCOPED_TRACE(wait);
            Put(player, x, floor + kFeetBelowCentre + 2.0f);
            Wait(0.4f);
            Down(kKeyUp, true);
            Wait(climb);
            float low = 1e6f, high = -1e6f;
            Run(1.0f, [&] {
                low = std::min(low, Y(player));
                high = std::max(high, Y(player));
            });
            EXPECT_LT(high - low, 0.5f) << "bobs between " << low << " and " << high;
            EXPECT_GT(low - kFeetBelowCentre, top) << "not up at the top";
            for (int frame = 0; frame < wait; ++frame) runner_.RunFrame();
            Down(kKeyUp, false);
            Down(kKeyDown, true);
            Wait(1.0f);
            Down(kKeyDown, false);
            EXPECT_LT(Y(player) - kFeetBelowCentre, down) << "Down did not climb down: feet at " << Y(player) - kFeetBelowCentre;
        }
    }
};

// --- the first level ---

constexpr std::uint32_t kLevel1 = 3;

class Level1Plate : public AtRate<kLevel1> {};

// The boulder at rest on the plate "switch1" at its usual place leaves 15 of the plate's left end
// bare; a man who follows it into the pit lands on that strip. What he stands on is ground: Space
// jumps from there.
TEST_P(Level1Plate, SpaceJumpsFromThePlatesBareEnd) {
    Tavrin::GameObject* player = Object("player");
    Tavrin::GameObject* boulder = Object("boulder");
    ASSERT_TRUE(player && boulder);
    Put(boulder, 2409.0f, -508.0f + kBoulderHalf);
    Wait(1.0f);
    ASSERT_NEAR(X(boulder), 2409.0f, 2.0f);
    Put(player, 2342.6f, -508.0f + kFeetBelowCentre + 2.0f);
    Wait(0.5f);
    ASSERT_NEAR(Y(player) - kFeetBelowCentre, -508.0f, 1.0f) << "not on the plate";
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        const float standing = Y(player);
        float highest = standing;
        Down(kKeySpace, true);
        Run(0.1f, [&] { highest = std::max(highest, Y(player)); });
        Down(kKeySpace, false);
        Run(1.5f, [&] { highest = std::max(highest, Y(player)); });
        EXPECT_GT(highest, standing + 60.0f) << "no jump from (" << X(player) << ", " << standing << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Level1Plate, ::testing::Values(60, 30, 20), RateName);

class Level1SpikeCeiling : public AtRate<kLevel1> {};

// A running jump from the shelf over the plate pit towards the closed gate: the spike pit's ceiling
// (2470-2864, underside -175) is a slab whose left end stops his head as its underside does. His
// box never lies across the slab: his head stays under it, or his feet over it.
TEST_P(Level1SpikeCeiling, ARunningJumpUnderItsEndNeverTakesTheHeadInside) {
    Tavrin::GameObject* player = Object("player");
    ASSERT_NE(player, nullptr);
    for (const float jumpAt : {2220.0f, 2235.0f, 2245.9f, 2255.0f, 2265.0f}) {
        SCOPED_TRACE(jumpAt);
        Put(player, 2100.0f, -303.0f + kFeetBelowCentre + 2.0f);
        Wait(0.4f);
        Down(kKeyRight, true);
        for (int frame = 0; frame < Frames(3.0f) && X(player) < jumpAt; ++frame) runner_.RunFrame();
        float deepest = -1e6f, atX = 0.0f;
        const auto watch = [&] {
            const float x = X(player), feet = Y(player) - kFeetBelowCentre, head = feet + 110.0f;
            if (x + kManHalfWidth > 2470.0f && x - kManHalfWidth < 2864.0f) {
                const float inside = std::min(head - -175.0f, -143.0f - feet);
                if (inside > deepest) deepest = inside, atX = x;
            }
        };
        Down(kKeySpace, true);
        Run(0.1f, watch);
        Down(kKeySpace, false);
        Run(1.5f, watch);
        Down(kKeyRight, false);
        EXPECT_LT(deepest, Step()) << "the head " << deepest << " inside the ceiling at x " << atX;
        Hold(kKeyR);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Level1SpikeCeiling, ::testing::Values(60, 30, 20), RateName);

class Level1Ladder : public AtRate<kLevel1> {};

// Up held at the top of "ladder" (the floor at -400 up to the shelf at -303, its tiles up to -272):
// the man is held there, still, no bob; Down, pressed after any number of frames there, climbs
// down through the floor over its top.
TEST_P(Level1Ladder, AtTheTopUpStandsStillAndDownClimbsDown) {
    Tavrin::GameObject* player = Object("player");
    ASSERT_NE(player, nullptr);
    ClimbToTheTopAndDown(player, 1268.0f, -400.0f, 2.0f, -303.0f, -303.0f - 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, Level1Ladder, ::testing::Values(60, 30, 20), RateName);

// --- the second level ---

constexpr std::uint32_t kLevel2 = 5;
constexpr float kGirlHalfWidth = 18.0f;

class Level2Girl : public AtRate<kLevel2> {};

// The first boulder on the floor before its pit (a boulder left on a sliver of the far floor's edge
// slides into the pit), and the girl following the man towards it: she stops at its left face,
// never more than one of her steps (5) inside it, and ends flush with it.
TEST_P(Level2Girl, SheStopsAtTheFirstBoulder) {
    Tavrin::GameObject* player = Object("player");
    Tavrin::GameObject* girl = Object("lover");
    Tavrin::GameObject* boulder = Object("boulder");
    ASSERT_TRUE(player && girl && boulder);
    // The second man, who pushes no boulder, leads her there.
    ASSERT_NO_FATAL_FAILURE(SwapToSecond(Tavrin::FindObject<Player2Class>("player")));
    Put(boulder, 850.0f, -490.0f + kBoulderHalf);
    Wait(0.5f);
    Put(girl, 730.0f, -490.0f + kFeetBelowCentre + 1.0f);
    Put(player, 670.0f, -490.0f + kFeetBelowCentre + 1.0f);
    Wait(0.5f);
    float deepest = -1e6f;
    int framesInside = 0;
    const auto inside = [&] {
        const bool beside = Y(girl) - kFeetBelowCentre < Y(boulder) + kBoulderHalf - 2.0f;
        return beside ? X(girl) + kGirlHalfWidth - (X(boulder) - kBoulderHalf) : -1e6f;
    };
    const auto watch = [&] {
        deepest = std::max(deepest, inside());
        if (inside() > 0.5f) ++framesInside;
    };
    Down(kKeyRight, true);
    Run(4.0f, watch);
    Down(kKeyRight, false);
    Run(1.0f, watch);
    const std::string where = "girl (" + std::to_string(X(girl)) + ", " + std::to_string(Y(girl)) + "), boulder (" +
                              std::to_string(X(boulder)) + ", " + std::to_string(Y(boulder)) + ")";
    EXPECT_GT(deepest, -1.0f) << "she never reached the boulder: " << where;
    EXPECT_LE(deepest, 5.5f) << where;
    // Met, she stands flush with it: a frame that ends with her inside it is one too many.
    EXPECT_EQ(framesInside, 0) << "frames ending with her more than 0.5 inside it; " << where;
}

INSTANTIATE_TEST_SUITE_P(Rates, Level2Girl, ::testing::Values(60, 30, 20), RateName);

// --- the third level ---

constexpr std::uint32_t kLevel3 = 7;

class Level3Gates : public AtRate<kLevel3> {};

// The shelf's two boulders pushed off make a heap in the dip beside the plate pit. From the heap's
// top, jumping towards the closed gates again and again, the man never gets past the first gate's
// face: the rock over the gates hangs down to their tops. The plate stays up.
TEST_P(Level3Gates, FromTheHeapTheManCannotPassTheClosedGates) {
    auto* player = Tavrin::FindObject<Player3Class>("player");
    Tavrin::GameObject* lower = Object("boulder1");
    Tavrin::GameObject* upper = Object("boulder3");
    ASSERT_TRUE(player && lower && upper);
    for (const float heapX : {780.0f, 850.0f}) {
        SCOPED_TRACE(heapX);
        Put(lower, heapX, -442.0f + kBoulderHalf);
        Put(upper, heapX, -442.0f + 3.0f * kBoulderHalf + 2.0f);
        Wait(1.0f);
        Put(player, heapX, Y(upper) + kBoulderHalf + kFeetBelowCentre + 4.0f);
        Wait(0.5f);
        ASSERT_GT(Y(player), -442.0f + 2.0f * kBoulderHalf + kFeetBelowCentre - 4.0f) << "not on the heap";
        float furthest = -1e6f;
        Down(kKeyRight, true);
        for (int jump = 0; jump < 6; ++jump) {
            Down(kKeySpace, true);
            Run(0.1f, [&] { furthest = std::max(furthest, X(player)); });
            Down(kKeySpace, false);
            Run(1.0f, [&] { furthest = std::max(furthest, X(player)); });
        }
        Down(kKeyRight, false);
        // The first gate's face at 1084; the rock's at 1060 above it.
        EXPECT_LT(furthest + kManHalfWidth, 1084.0f + Step()) << "the man got to x " << furthest;
        EXPECT_LT(X(player), 1084.0f) << "ends at (" << X(player) << ", " << Y(player) << ")";
        EXPECT_EQ(runner_.GetGame().GetCurrentLevelIndexValue(), kLevel3);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Level3Gates, ::testing::Values(60, 30, 20), RateName);

class Level3Vine : public AtRate<kLevel3> {};

// The second man climbs the vine for a while and jumps off it to the right, the key held on. The
// rock right of x 4800 stands from the floor at -300 up to the high ledge at 60: he ends on that
// floor left of it or on the ledge, never inside the rock, and leaves the level only down the shaft
// beyond the ledge.
TEST_P(Level3Vine, JumpingOffTheVineToTheRightKeepsToTheLevel) {
    auto* player = Tavrin::FindObject<Player3Class>("player");
    ASSERT_NE(player, nullptr);
    ASSERT_NO_FATAL_FAILURE(SwapToSecond(player));
    for (const float climb : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f}) {
        SCOPED_TRACE(climb);
        Put(player, 4776.0f, -300.0f + kFeetBelowCentre + 2.0f);
        Wait(0.3f);
        Down(kKeyUp, true);
        Wait(climb);
        Down(kKeyRight, true);
        Down(kKeySpace, true);
        Wait(0.1f);
        Down(kKeySpace, false);
        Down(kKeyUp, false);
        float deepest = -1e6f;
        const auto watch = [&] {
            const float feet = Y(player) - kFeetBelowCentre;
            // Inside the rock: under the ledge's top, between the floor's end and the shaft.
            if (feet < 60.0f - 1.0f && X(player) - kManHalfWidth < 5260.0f)
                deepest = std::max(deepest, X(player) + kManHalfWidth - 4800.0f);
            // On the ledge he stops there (walking on, the shaft is the level's way out).
            if (std::fabs(feet - 60.0f) < 1.0f) Down(kKeyRight, false);
        };
        Run(1.2f, watch);
        Down(kKeyRight, false);
        Run(1.5f, watch);
        ASSERT_EQ(runner_.GetGame().GetCurrentLevelIndexValue(), kLevel3) << "left the level";
        EXPECT_LT(deepest, Step()) << "went " << deepest << " into the rock right of 4800";
        const float feet = Y(player) - kFeetBelowCentre;
        const bool onFloor = std::fabs(feet + 300.0f) < 1.0f && X(player) < 4800.0f;
        const bool onLedge = std::fabs(feet - 60.0f) < 1.0f && X(player) > 4800.0f;
        EXPECT_TRUE(onFloor || onLedge) << "ends at (" << X(player) << ", " << Y(player) << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Level3Vine, ::testing::Values(60, 30, 20), RateName);

class Level3VineTop : public AtRate<kLevel3> {};

// Up held at the top of the vine (from the floor at -300 up past the high ledge at 60): the second
// man is held there, still, no bob; Down, pressed after any number of frames there, climbs down.
TEST_P(Level3VineTop, AtTheTopUpStandsStillAndDownClimbsDown) {
    auto* player = Tavrin::FindObject<Player3Class>("player");
    ASSERT_NE(player, nullptr);
    ASSERT_NO_FATAL_FAILURE(SwapToSecond(player));
    ClimbToTheTopAndDown(player, 4776.0f, -300.0f, 4.0f, 60.0f, 60.0f - 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, Level3VineTop, ::testing::Values(60, 30, 20), RateName);

}  // namespace
}  // namespace Quorrin

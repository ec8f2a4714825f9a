// Every boulder of the first three levels and the fourth level's rock, played headless with the
// real collision and physics at 60, 30 and 20 frames a second: pushed at a walk, pushed into its
// pit (or off its ledge) with the man walking on after it, stood on and walked off both ways, and
// let fall onto the man. In every frame no body may be inside another, or inside a floor or wall
// of the level, by more than one frame's walk; the man dies nowhere in these rows (no rule lets a
// boulder kill him) and the rows' own ends hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticShapes.h"
#include "game/Quorrin_Cameras.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "input/Internal_Keyboard.h"
#include "math/Math_LineSegment2D.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Level.h"

namespace Quorrin {
namespace {

constexpr std::uint32_t kLevel1 = 3;
constexpr std::uint32_t kLevel2 = 5;
constexpr std::uint32_t kLevel3 = 7;
constexpr std::uint32_t kLevel4 = 9;
constexpr float kManCentreAboveFeet = 61.0f;
constexpr float kBoulderHalf = 42.0f;
constexpr float kManHalfWidth = 20.0f;
// A man's walk: 125 units a second.
constexpr float kWalkPerSixtieth = 125.0f / 60.0f;

struct Box {
    float x0, y0, x1, y1;
};

// The men's box is 40 x 110 with the feet 61 below the centre, the girl's 36 x 104, a boulder's
// (and the rock's) 84 square about its centre.
Box ManBox(const Math::Vector2D& at) {
    return {at.x - kManHalfWidth, at.y - 61.0f, at.x + kManHalfWidth, at.y + 49.0f};
}
Box GirlBox(const Math::Vector2D& at) { return {at.x - 18.0f, at.y - 61.0f, at.x + 18.0f, at.y + 43.0f}; }
Box BoulderBox(const Math::Vector2D& at) {
    return {at.x - kBoulderHalf, at.y - kBoulderHalf, at.x + kBoulderHalf, at.y + kBoulderHalf};
}

// How far two boxes must move apart to stop overlapping (0 when they do not).
float Overlap(const Box& a, const Box& b) {
    const float x = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float y = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return x > 0.0f && y > 0.0f ? std::min(x, y) : 0.0f;
}

// How far a box must move to clear a segment: along each of the two axes and the segment's
// normal, the shorter way off the segment's shadow (the box's far side past the shadow's near end,
// or its near side past the far end); the least of the three, 0 when one of them is apart. The
// shadow of a segment on its own normal is a point, so a box across a floor measures how far it
// sank below it (or rose above it, the shorter).
float Overlap(const Box& box, const Math::LineSegment2D& segment) {
    const Math::Vector2D d(segment.pointB.x - segment.pointA.x, segment.pointB.y - segment.pointA.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0.0f) return 0.0f;
    const Math::Vector2D axes[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-d.y / length, d.x / length}};
    float least = 1e9f;
    for (const Math::Vector2D& axis : axes) {
        float boxMin = 1e9f, boxMax = -1e9f;
        for (const float x : {box.x0, box.x1})
            for (const float y : {box.y0, box.y1}) {
                const float p = x * axis.x + y * axis.y;
                boxMin = std::min(boxMin, p);
                boxMax = std::max(boxMax, p);
            }
        const float a = segment.pointA.x * axis.x + segment.pointA.y * axis.y;
        const float b = segment.pointB.x * axis.x + segment.pointB.y * axis.y;
        const float depth = std::min(boxMax - std::min(a, b), std::max(a, b) - boxMin);
        if (depth <= 0.0f) return 0.0f;
        least = std::min(least, depth);
    }
    return least;
}

// The measure itself, on a floor from (-100, 0) to (100, 0) and a wall from (50, -100) to (50, 100).
TEST(BoulderTableMeasure, ABoxAcrossASegmentMeasuresTheShorterWayOff) {
    const Math::LineSegment2D floor(Math::Vector2D(-100.0f, 0.0f), Math::Vector2D(100.0f, 0.0f));
    const Math::LineSegment2D wall(Math::Vector2D(50.0f, -100.0f), Math::Vector2D(50.0f, 100.0f));
    const Math::LineSegment2D slope(Math::Vector2D(-100.0f, -100.0f), Math::Vector2D(100.0f, 100.0f));
    struct Case {
        const char* what;
        Box box;
        const Math::LineSegment2D& segment;
        float depth;
    };
    const Case cases[] = {
        // A boulder's box, 84 square, its bottom 30 below the floor: 30 up (54 down).
        {"sunk 30 into the floor", {-42.0f, -30.0f, 42.0f, 54.0f}, floor, 30.0f},
        {"resting on the floor", {-42.0f, 0.0f, 42.0f, 84.0f}, floor, 0.0f},
        {"a hair above the floor", {-42.0f, 0.5f, 42.0f, 84.5f}, floor, 0.0f},
        {"hanging 10 below the floor", {-42.0f, -74.0f, 42.0f, 10.0f}, floor, 10.0f},
        // Over the floor's end by 12: 12 to the right clears it, whatever the height.
        {"over the floor's end", {88.0f, -40.0f, 172.0f, 44.0f}, floor, 12.0f},
        {"beside the floor's end", {101.0f, -40.0f, 185.0f, 44.0f}, floor, 0.0f},
        {"20 into the wall from the left", {-14.0f, -42.0f, 70.0f, 42.0f}, wall, 20.0f},
        // Across the diagonal through the origin: its corner (0, 10) lies 10 / sqrt 2 above it,
        // its corner (20, -10) 30 / sqrt 2 below.
        {"across a slope", {0.0f, -10.0f, 20.0f, 10.0f}, slope, 7.0710678f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Overlap(c.box, c.segment), c.depth, 1e-4f) << c.what;
}

// What a row does, in sixtieths of a second whatever the frame rate.
struct Step {
    std::vector<int> keys;
    int sixtieths = 0;        // how long they are held; with `untilX`, at most this long
    float untilX = 0.0f;      // held until the man's centre has passed this x (0: for the time)
    float untilBoulderX = 0.0f;   // held until the row's boulder's centre is right of this x
};

Step Hold(std::vector<int> keys, int sixtieths) { return Step{std::move(keys), sixtieths, 0.0f}; }
Step Wait(int sixtieths) { return Step{{}, sixtieths, 0.0f}; }
Step RightTo(float x) { return Step{{kKeyRight}, 1200, x}; }
Step LeftTo(float x) { return Step{{kKeyLeft}, 1200, x}; }
Step PushTo(float x) { return Step{{kKeyRight}, 1200, 0.0f, x}; }

struct Place {
    const char* name;   // a boulder, or "player"
    float x, y;         // the boulder's centre, or the man's feet
};

struct BoulderCase {
    const char* what;
    std::uint32_t level;
    const char* boulder;               // the row's boulder
    std::vector<Place> places;         // put there, at rest, before the steps (in this order)
    std::vector<Step> steps;
    // Where things must end (NaN: not checked).
    float boulderEndsRightOf = NAN;    // its centre
    float boulderEndsBelow = NAN;      // its centre
    float manEndsRightOf = NAN;        // his centre
    float manEndsLeftOf = NAN;
    float manFeetEndAbove = NAN;       // his feet
};

struct TableCase {
    BoulderCase row;
    int stepsPerFrame;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.row.what << " at " << 60 / c.stepsPerFrame << " fps"; }

// The worst overlap seen, where and when.
struct Worst {
    float depth = 0.0f;
    int frame = -1;
    std::string what;
    void See(float d, int f, const std::string& w) {
        if (d <= depth) return;
        depth = d;
        frame = f;
        what = w;
    }
};

class BoulderTable : public testing::ShippedLevelTest, public ::testing::WithParamInterface<TableCase> {
protected:
    BoulderTable()
        : ShippedLevelTest(GetParam().row.level, GetParam().stepsPerFrame * 1000.0 / 60.0),
          stepsPerFrame_(GetParam().stepsPerFrame) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ShippedLevelTest::SetUp());
        // Two seconds more, whatever the rate: the level's start has put its objects in their
        // places (at 20 frames a second it does so after the start's 40 frames).
        runner_.RunFrames(120 / stepsPerFrame_);
        // What shoots or drops things, and what it has shot: the rows are about the boulders.
        for (const char* name : {"shooter", "shooterL", "shooterR", "hazards", "stalactites", "gun", "geyser", "arrow",
                                 "hazard", "stalactite", "bullet"}) {
            std::vector<Tavrin::GameObject*> objects;
            runner_.GetGame().GetCurrentLevelValue()->GetObjectsByNameValue(Core::String(name), objects);
            for (Tavrin::GameObject* object : objects) object->DestroyObject();
        }
        runner_.RunFrame();
        player_ = Tavrin::FindObject<Tavrin::GameObject>("player");
        ASSERT_NE(player_, nullptr);
        if (index_ == kLevel4) {
            ASSERT_NE(dynamic_cast<Player4Class*>(player_), nullptr);
            ASSERT_NO_FATAL_FAILURE(testing::LandTheOpeningFall(runner_));
        }
        lover_ = Tavrin::FindObject<Tavrin::GameObject>("lover");
        // (The third level's "rock"s are pictures of its spiked rocks.)
        for (const char* name : {"boulder", "boulder1", "boulder2", "boulder3", "sboulder", index_ == kLevel4 ? "rock" : ""})
            if (Tavrin::GameObject* boulder = Tavrin::FindObject<Tavrin::GameObject>(name)) boulders_.push_back(boulder);
        Collision2D::CollisionEngine* collision = runner_.GetGame().GetCollisionEngineValue();
        ASSERT_NE(collision, nullptr);
        // The level's floors and walls that every body meets (group 0): the others are passed
        // by some of them (the floors over ladders' tops, the second man's bridge, lids).
        for (std::int32_t l = 0; l < collision->GetLayerCount(); ++l) {
            const Collision2D::CollisionLayer* layer = collision->GetLayer(l);
            for (std::int32_t s = 1; layer && s < layer->GetLineSegmentsCount(); ++s) {
                const Collision2D::StaticCollisionLineSegment* segment = layer->GetStaticLineSegment(s);
                if (segment && segment->GetZCollisionValue() == 0) statics_.push_back(*segment->GetLineSegmentValue());
            }
        }
        ASSERT_FALSE(statics_.empty());
    }

    bool Respawning() const {
        if (const auto* p = dynamic_cast<const PlayerClass*>(player_)) return p->respawning;
        if (const auto* p = dynamic_cast<const Player2Class*>(player_)) return p->respawning;
        if (const auto* p = dynamic_cast<const Player3Class*>(player_)) return p->respawning;
        if (const auto* p = dynamic_cast<const Player4Class*>(player_)) return p->respawning;
        return false;
    }

    // The deepest overlap of this frame's bodies with one another and with the level.
    void Look(int frame) {
        struct Body {
            std::string name;
            Box box;
        };
        std::vector<Body> bodies{{"player", ManBox(player_->GetPositionValue())}};
        if (lover_) bodies.push_back({"lover", GirlBox(lover_->GetPositionValue())});
        const std::size_t people = bodies.size();
        for (const Tavrin::GameObject* boulder : boulders_)
            bodies.push_back({boulder->GetNameValue().ToStd(), BoulderBox(boulder->GetPositionValue())});
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            for (std::size_t j = std::max(i + 1, people); j < bodies.size(); ++j)
                worstBodies_.See(Overlap(bodies[i].box, bodies[j].box), frame, bodies[i].name + " in " + bodies[j].name);
            for (const Math::LineSegment2D& s : statics_) {
                char where[96];
                std::snprintf(where, sizeof where, " in (%g,%g)-(%g,%g)", s.pointA.x, s.pointA.y, s.pointB.x, s.pointB.y);
                worstStatics_.See(Overlap(bodies[i].box, s), frame, bodies[i].name + where);
            }
        }
        // A death puts him back at a lantern: a jump no walk or fall makes in a frame, nor the push
        // out from under a boulder that comes down on him (at most half of each across, and a walk).
        const Math::Vector2D man = player_->GetPositionValue();
        const float most = kBoulderHalf + kManHalfWidth + kWalkPerSixtieth * static_cast<float>(stepsPerFrame_) + 1.0f;
        if (frame > 0 && std::hypot(man.x - lastMan_.x, man.y - lastMan_.y) > most) died_ = true;
        lastMan_ = man;
        died_ = died_ || Respawning();
    }

    void RunSteps(const std::vector<Step>& steps, const Tavrin::GameObject& boulder) {
        for (const Step& step : steps) {
            for (const int key : step.keys) keys_.SetEngineKeyDown(key, true);
            const bool right = std::find(step.keys.begin(), step.keys.end(), kKeyRight) != step.keys.end();
            for (int done = 0; done < step.sixtieths; done += stepsPerFrame_) {
                if (step.untilX != 0.0f && (right ? player_->GetPositionValue().x >= step.untilX
                                                  : player_->GetPositionValue().x <= step.untilX))
                    break;
                if (step.untilBoulderX != 0.0f && boulder.GetPositionValue().x >= step.untilBoulderX) break;
                runner_.RunFrame();
                Look(frame_++);
            }
            for (const int key : step.keys) keys_.SetEngineKeyDown(key, false);
        }
    }

    Tavrin::GameObject* Named(const char* name) const { return Tavrin::FindObject<Tavrin::GameObject>(name); }

    const int stepsPerFrame_;
    Tavrin::GameObject* player_ = nullptr;
    Tavrin::GameObject* lover_ = nullptr;
    std::vector<Tavrin::GameObject*> boulders_;
    std::vector<Math::LineSegment2D> statics_;
    Worst worstBodies_, worstStatics_;
    bool died_ = false;
    Math::Vector2D lastMan_;
    int frame_ = 0;
};

TEST_P(BoulderTable, NoBodyEndsInsideAnotherOrTheLevel) {
    const BoulderCase& c = GetParam().row;
    Tavrin::GameObject* boulder = Named(c.boulder);
    ASSERT_NE(boulder, nullptr) << c.boulder;
    for (const Place& place : c.places) {
        if (std::string(place.name) == "player") {
            Put(player_, place.x, place.y + kManCentreAboveFeet);
        } else {
            Tavrin::GameObject* other = Named(place.name);
            ASSERT_NE(other, nullptr) << place.name;
            Put(other, place.x, place.y);
        }
    }
    RunSteps(c.steps, *boulder);
    // A frame's walk at this rate, and the half unit the contacts leave.
    const float step = kWalkPerSixtieth * static_cast<float>(stepsPerFrame_) + 0.5f;
    EXPECT_LE(worstBodies_.depth, step) << worstBodies_.what << ", frame " << worstBodies_.frame;
    EXPECT_LE(worstStatics_.depth, step) << worstStatics_.what << ", frame " << worstStatics_.frame;
    EXPECT_FALSE(died_);
    const Math::Vector2D man = player_->GetPositionValue();
    const Math::Vector2D at = boulder->GetPositionValue();
    if (!std::isnan(c.boulderEndsRightOf)) {
        EXPECT_GT(at.x, c.boulderEndsRightOf) << "the boulder at " << at.y;
    }
    if (!std::isnan(c.boulderEndsBelow)) {
        EXPECT_LT(at.y, c.boulderEndsBelow) << "the boulder at " << at.x;
    }
    if (!std::isnan(c.manEndsRightOf)) {
        EXPECT_GT(man.x, c.manEndsRightOf) << "the man at " << man.y;
    }
    if (!std::isnan(c.manEndsLeftOf)) {
        EXPECT_LT(man.x, c.manEndsLeftOf) << "the man at " << man.y;
    }
    if (!std::isnan(c.manFeetEndAbove)) {
        EXPECT_GT(man.y - kManCentreAboveFeet, c.manFeetEndAbove - step) << "the man at " << man.x;
    }
}

// A boulder lying on `floor` at `x`, the man on its top.
std::vector<Place> OnTop(const char* boulder, float x, float floor) {
    return {{boulder, x, floor + kBoulderHalf}, {"player", x, floor + 2.0f * kBoulderHalf + 2.0f}};
}
// The man standing on `floor` at `x`, the boulder dropped onto him from 60 above his head.
std::vector<Place> Above(const char* boulder, float x, float floor) {
    return {{"player", x, floor}, {boulder, x, floor + 110.0f + 60.0f + kBoulderHalf}};
}

const BoulderCase kRows[] = {
    // --- the first level (PlayerClass; the man is stopped by a boulder without moving it) ---
    // "boulder" on the shelf (-303), pushed along it; then into the first pit (2300-2460, bottom
    // -520), the man after it; stood on and walked off; dropped on him.
    {"Level1BoulderPushedAtAWalk", kLevel1, "boulder", {{"player", 1740.0f, -303.0f}}, {Hold({kKeyRight}, 120)},
     1870.0f, NAN, NAN, NAN, -303.0f},
    {"Level1BoulderPushedIntoThePitWithTheManAfterIt", kLevel1, "boulder",
     {{"boulder", 2200.0f, -261.0f}, {"player", 2130.0f, -303.0f}}, {RightTo(2420.0f), Wait(60)},
     2300.0f, -440.0f},
    {"Level1BoulderWalkedOffToTheRight", kLevel1, "boulder", OnTop("boulder", 1847.0f, -303.0f),
     {Wait(20), Hold({kKeyRight}, 90), Wait(30)}, NAN, NAN, 1900.0f, NAN, -303.0f},
    {"Level1BoulderWalkedOffToTheLeft", kLevel1, "boulder", OnTop("boulder", 1847.0f, -303.0f),
     {Wait(20), Hold({kKeyLeft}, 90), Wait(30)}, NAN, NAN, NAN, 1800.0f, -303.0f},
    {"Level1BoulderFallsOntoTheMan", kLevel1, "boulder", Above("boulder", 1847.0f, -303.0f), {Wait(120)},
     NAN, NAN, NAN, NAN, -303.0f},
    // "boulder1" on the high ledge (1512-1760, -39), pushed off its end: it lands on "boulder",
    // lying on the shelf below the ledge's end (its top at -219), and stays on it.
    {"Level1Boulder1PushedAtAWalk", kLevel1, "boulder1", {{"player", 1580.0f, -39.0f}}, {Hold({kKeyRight}, 60)},
     1660.0f, NAN, NAN, NAN, -39.0f},
    {"Level1Boulder1PushedOffTheLedgeWithTheManAfterIt", kLevel1, "boulder1", {{"player", 1580.0f, -39.0f}},
     {Hold({kKeyRight}, 240), Wait(60)}, 1760.0f, -219.0f + kBoulderHalf + 1.0f},
    {"Level1Boulder1FallsOntoTheMan", kLevel1, "boulder1", Above("boulder1", 1650.0f, -39.0f), {Wait(120)},
     NAN, NAN, NAN, NAN, -39.0f},
    // "boulder2", dropped through the lid by the plate onto the floor at -303 under the guard's
    // bridge (-175, too low for a man on a boulder): pushed there, the rest on the open shelf.
    {"Level1Boulder2PushedAtAWalk", kLevel1, "boulder2", {{"boulder2", 3609.0f, -261.0f}, {"player", 3500.0f, -303.0f}},
     {Hold({kKeyRight}, 120)}, 3630.0f, NAN, NAN, NAN, -303.0f},
    // Off each side with a short walk: the first pit begins 250 beyond its right side.
    {"Level1Boulder2WalkedOffToTheRight", kLevel1, "boulder2", OnTop("boulder2", 2050.0f, -303.0f),
     {Wait(20), Hold({kKeyRight}, 40), Wait(30)}, NAN, NAN, 2112.0f, NAN, -303.0f},
    {"Level1Boulder2WalkedOffToTheLeft", kLevel1, "boulder2", OnTop("boulder2", 2050.0f, -303.0f),
     {Wait(20), Hold({kKeyLeft}, 40), Wait(30)}, NAN, NAN, NAN, 1988.0f, -303.0f},
    {"Level1Boulder2FallsOntoTheMan", kLevel1, "boulder2", Above("boulder2", 2050.0f, -303.0f), {Wait(120)},
     NAN, NAN, NAN, NAN, -303.0f},
    // "sboulder" falls in at (4358, 6) and is pushed against the step at 4700 (133 high).
    {"Level1SBoulderFallsInOntoTheMan", kLevel1, "sboulder", {{"sboulder", 4358.0f, 6.0f}, {"player", 4358.0f, -303.0f}},
     {Wait(120)}, NAN, NAN, NAN, NAN, -303.0f},
    {"Level1SBoulderPushedAgainstTheStep", kLevel1, "sboulder",
     {{"sboulder", 4500.0f, -261.0f}, {"player", 4430.0f, -303.0f}}, {Hold({kKeyRight}, 360)}, 4600.0f, NAN, NAN,
     NAN, -303.0f},

    // --- the second level (Player2Class; the man pushes the boulder by the contact too) ---
    // The first pit (900-1000, bottom -575, the floor after it at -500): the boulder held Right
    // into at a walk reaches the pit's far edge (987, -458, its bottom level with the floor
    // there); he steps back onto the floor, jumps onto it and walks on to the right.
    {"Level2FirstPitHeldRightThenJumpOnAndWalkRight", kLevel2, "boulder", {{"player", 740.0f, -490.0f}},
     {PushTo(985.0f), Hold({kKeyLeft}, 20), Hold({kKeyRight, kKeySpace}, 10), Hold({kKeyRight}, 120), Wait(30)},
     900.0f, NAN, 1040.0f, NAN, -500.0f},
    // The first pit again, nudged over the edge as the recorded route does (two short presses) and
    // by single taps: it goes on into the pit (its bottom on the pit's floor at -575), not bridging
    // it from a sliver of the far floor's end.
    {"Level2FirstPitTheRoutesNudges", kLevel2, "boulder", {{"player", 740.0f, -490.0f}},
     {RightTo(876.0f), Wait(10), Hold({kKeyRight}, 3), Wait(10), Hold({kKeyRight}, 3), Wait(120)}, 900.0f,
     -575.0f + kBoulderHalf + 1.0f},
    {"Level2FirstPitShortTaps", kLevel2, "boulder", {{"player", 740.0f, -490.0f}},
     {RightTo(876.0f), Wait(10), Hold({kKeyRight}, 2), Wait(10), Hold({kKeyRight}, 2), Wait(10),
      Hold({kKeyRight}, 2), Wait(10), Hold({kKeyRight}, 2), Wait(120)},
     900.0f, -575.0f + kBoulderHalf + 1.0f},
    // Held Right until it tips over the near edge (its centre 56 over it, where it has begun to
    // drop), then let go: it comes down on a sliver of the far floor's end (its right side about 7
    // over it at 60 and 30 frames a second, 3 at 20) with its centre over the pit, nobody pushing
    // it on to that floor. It goes on into the pit, its bottom on the pit's floor at -575.
    {"Level2FirstPitHeldUntilItTipsThenLetGo", kLevel2, "boulder", {{"player", 740.0f, -490.0f}},
     {PushTo(956.0f), Wait(120)}, 900.0f, -575.0f + kBoulderHalf + 1.0f},
    {"Level2BoulderPushedAtAWalk", kLevel2, "boulder", {{"player", 740.0f, -490.0f}}, {Hold({kKeyRight}, 60)},
     830.0f, NAN, NAN, NAN, -490.0f},
    // Off to the right onto the floor after the pit (-500), then left again: the boulder's top
    // stands 9 above that floor, and a walk does not climb it, so he is held at its side. He ends
    // there, on that floor, and the boulder where it lay, in the pit.
    {"Level2BoulderWalkedOffBothWays", kLevel2, "boulder", OnTop("boulder", 950.0f, -575.0f),
     {Wait(20), Hold({kKeyRight}, 60), Wait(20), LeftTo(900.0f), Hold({kKeyLeft}, 60), Wait(30)}, 900.0f,
     -575.0f + kBoulderHalf + 1.0f, 1000.0f, 1000.0f + kManHalfWidth + 1.0f, -500.0f},
    {"Level2BoulderFallsOntoTheMan", kLevel2, "boulder", Above("boulder", 700.0f, -490.0f), {Wait(120)},
     NAN, NAN, NAN, NAN, -490.0f},
    // The second pit (2370-2490, bottom -585, the floor after it at -510), walking straight on
    // from the checkpoint: boulder1 goes in, he follows and walks on.
    {"Level2SecondPitWalkingStraightOn", kLevel2, "boulder1", {{"player", 2250.0f, -500.0f}},
     {Hold({kKeyRight}, 480), Wait(30)}, 2370.0f, -520.0f, NAN, NAN, -585.0f},
    // The same over the second pit: its boulder's top stands 9 above the floor after it (-510).
    {"Level2Boulder1WalkedOffBothWays", kLevel2, "boulder1", OnTop("boulder1", 2430.0f, -585.0f),
     {Wait(20), Hold({kKeyRight}, 60), Wait(20), LeftTo(2380.0f), Hold({kKeyLeft}, 60), Wait(30)}, 2370.0f,
     -585.0f + kBoulderHalf + 1.0f, 2490.0f, 2490.0f + kManHalfWidth + 1.0f, -510.0f},
    {"Level2Boulder1FallsOntoTheMan", kLevel2, "boulder1", Above("boulder1", 2200.0f, -500.0f), {Wait(120)},
     NAN, NAN, NAN, NAN, -500.0f},

    // --- the third level (Player3Class) ---
    // From the start as the playthrough goes: right to -420, over the trench, right to 200 by the
    // dip, then Right held into the two boulders in the dip.
    {"Level3TheRouteIntoTheTwoBoulders", kLevel3, "boulder", {},
     {RightTo(-420.0f), Hold({kKeyRight, kKeySpace}, 3), RightTo(200.0f), Hold({kKeyRight}, 360)}, NAN, NAN, NAN,
     NAN, -442.0f},
    {"Level3BoulderPushedIntoThePitWithTheManAfterIt", kLevel3, "boulder",
     {{"boulder", 800.0f, -400.0f}, {"player", 730.0f, -442.0f}, {"boulder2", 500.0f, -400.0f}},
     {RightTo(1000.0f), Wait(60)}, 900.0f, -460.0f},
    {"Level3Boulder2PushedAtAWalk", kLevel3, "boulder2", {{"player", 700.0f, -442.0f}}, {Hold({kKeyRight}, 60)},
     780.0f, NAN, NAN, NAN, -442.0f},
    {"Level3BoulderWalkedOffBothWays", kLevel3, "boulder", OnTop("boulder", 420.0f, -442.0f),
     {Wait(20), Hold({kKeyRight}, 60), Wait(20), LeftTo(370.0f), Hold({kKeyLeft}, 60), Wait(30)}, NAN, NAN, NAN, NAN,
     -442.0f},
    {"Level3BoulderFallsOntoTheMan", kLevel3, "boulder", Above("boulder", 500.0f, -442.0f), {Wait(120)},
     NAN, NAN, NAN, NAN, -442.0f},
    // The shelf (250-650, -121): "boulder1" pushed into "boulder3" and both off its end, the man
    // after them onto the floor below, short of the hazards further on.
    {"Level3ShelfBouldersPushedOffTheShelf", kLevel3, "boulder3", {{"player", 240.0f, -121.0f}},
     {RightTo(780.0f), Wait(60)}, 650.0f, -300.0f},
    {"Level3Boulder3FallsOntoTheMan", kLevel3, "boulder3", Above("boulder3", 450.0f, -121.0f), {Wait(120)},
     NAN, NAN, NAN, NAN, -121.0f},

    // --- the fourth level's rock (Player4Class), over the gap 1500-1600 (floor 114) ---
    // Walking on towards the gap from past the line that starts the rock's pull, so that he
    // reaches the gap before the rock has settled in it.
    {"Level4WalkingIntoTheGapBeforeTheRockSettles", kLevel4, "rock", {{"player", 1420.0f, 198.0f}},
     {Hold({kKeyRight}, 240), Wait(60)}, NAN, NAN, NAN, NAN, 114.0f},
    // The rock settled in the gap, level with the floor: walked over both ways (short of the
    // shaft's wall at 1100, a wall of the level's own table).
    {"Level4WalkingRightAndLeftOverTheSettledRock", kLevel4, "rock",
     {{"rock", 1550.0f, 114.0f + kBoulderHalf}, {"player", 1400.0f, 198.0f}},
     {Wait(30), RightTo(1560.0f), Wait(20), LeftTo(1450.0f), Wait(30), RightTo(1700.0f), Wait(30)}, NAN, NAN, NAN,
     NAN, 198.0f},
    {"Level4StandingOnTheSettledRockWalkingLeft", kLevel4, "rock",
     {{"rock", 1550.0f, 114.0f + kBoulderHalf}, {"player", 1550.0f, 200.0f}}, {Wait(20), LeftTo(1420.0f), Wait(30)},
     NAN, NAN, NAN, 1500.0f, 198.0f},
    {"Level4RockFallsOntoTheManInTheGap", kLevel4, "rock", {{"player", 1550.0f, 114.0f}}, {Wait(180)}, NAN, NAN,
     NAN, NAN, 114.0f},
};

// The rock settled in its gap with the man near enough to start its pull, which grows by 2 every
// update, left for ten minutes: it stays where it lies, bobbing by no more than half a unit, and
// the man stepping onto it afterwards is not thrown.
class RockLeftInItsGap : public BoulderTable {};

TEST_P(RockLeftInItsGap, StaysStillUnderItsGrowingPull) {
    Tavrin::GameObject* rock = Named("rock");
    ASSERT_NE(rock, nullptr);
    Put(rock, 1550.0f, 114.0f + kBoulderHalf);
    Put(player_, 1400.0f, 198.0f + kManCentreAboveFeet);
    RunSteps({Wait(60)}, *rock);
    float low = rock->GetPositionValue().y, high = low;
    for (int frame = 0; frame < 10 * 60 * 60 / stepsPerFrame_; ++frame) {
        runner_.RunFrame();
        low = std::min(low, rock->GetPositionValue().y);
        high = std::max(high, rock->GetPositionValue().y);
    }
    EXPECT_LE(high - low, 0.5f) << "between " << low << " and " << high;
    EXPECT_NEAR(rock->GetPositionValue().y, 114.0f + kBoulderHalf, 0.5f);
    RunSteps({RightTo(1560.0f), Wait(30)}, *rock);
    EXPECT_FALSE(died_);
    EXPECT_LE(worstStatics_.depth, kWalkPerSixtieth * static_cast<float>(stepsPerFrame_) + 0.5f) << worstStatics_.what;
    EXPECT_NEAR(player_->GetPositionValue().y - kManCentreAboveFeet, 198.0f, 1.0f);
}

// One row at 60, 30 and 20 frames a second, each named by its rate alone.
std::vector<TableCase> AtEachRate(const BoulderCase& row) { return {{row, 1}, {row, 2}, {row, 3}}; }

std::string RateName(const ::testing::TestParamInfo<TableCase>& info) {
    return "At" + std::to_string(60 / info.param.stepsPerFrame) + "Fps";
}

INSTANTIATE_TEST_SUITE_P(Rock, RockLeftInItsGap, ::testing::ValuesIn(AtEachRate({"Rock", kLevel4, "rock", {}, {}})),
                         RateName);

// Boulders put at rest on one another in the third level's dip, where its route heaps the shelf
// boulders (boulder2 at the bottom, 770, -400), nobody near: none of them moves, and none sinks
// into the one below. (Each one's contact with the one below it is kept at every step as a floor's
// is: without it one boulder on another fell a whole frame's step into it every other frame or so
// and rebounded, three high the top one bobbed by 0.51 and threw a man standing on it up to 1.4.)
class BoulderHeap : public BoulderTable {};

TEST_P(BoulderHeap, BouldersPutOnOneAnotherStayStill) {
    Tavrin::GameObject* bottom = Named("boulder2");
    Tavrin::GameObject* middle = Named("boulder3");
    Tavrin::GameObject* top = Named("boulder1");
    ASSERT_TRUE(bottom && middle && top);
    for (const bool three : {false, true}) {
        Put(player_, 240.0f, -121.0f + kManCentreAboveFeet);
        Put(bottom, 770.0f, -400.0f);
        Put(middle, 770.0f, -400.0f + 2.0f * kBoulderHalf);
        // Two high, the third lies on the shelf, out of the way.
        if (three) {
            Put(top, 770.0f, -400.0f + 4.0f * kBoulderHalf);
        } else {
            Put(top, 400.0f, -121.0f + kBoulderHalf);
        }
        RunSteps({Wait(120)}, *top);
        const Tavrin::GameObject* heap[] = {bottom, middle, top};
        float low[3], high[3];
        for (int i = 0; i < 3; ++i) low[i] = high[i] = heap[i]->GetPositionValue().y;
        float deepest = 0.0f;
        for (int frame = 0; frame < 600 / stepsPerFrame_; ++frame) {
            runner_.RunFrame();
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], heap[i]->GetPositionValue().y);
                high[i] = std::max(high[i], heap[i]->GetPositionValue().y);
            }
            const float apart = middle->GetPositionValue().y - bottom->GetPositionValue().y;
            deepest = std::max(deepest, 2.0f * kBoulderHalf - apart);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(high[i] - low[i], 0.01f)
                << heap[i]->GetNameValue().ToStd() << (three ? " three high" : " two high") << ": between " << low[i]
                << " and " << high[i];
        }
        EXPECT_LE(deepest, 0.01f) << (three ? "three high" : "two high");
    }
}

INSTANTIATE_TEST_SUITE_P(Heap, BoulderHeap, ::testing::ValuesIn(AtEachRate({"Heap", kLevel3, "boulder1", {}, {}})),
                         RateName);

// The man standing still across the seam between the settled rock (1508-1592, its top level with
// the floor, 198) and the floor on either side of its gap: he stays where he stands, with 3, 6, 10
// or 18 of his 40 on that floor, at 60, 30 and 20 frames a second. His feet lie 0.003 below the
// floor (the ground's weak pull), so the top of the gap's wall under the floor's end (x 1600 or
// 1500, from 114 up to 198) lies inside his box, far less than his thickness above his lowest
// point: the face of a step he stands on, which the floor's record lifts him over, not a wall that
// pushes him off the floor on to the rock.
class RockSeam : public BoulderTable {};

TEST_P(RockSeam, AManStandingAcrossTheSeamStaysWhereHeStands) {
    Tavrin::GameObject* rock = Named("rock");
    ASSERT_NE(rock, nullptr);
    Put(rock, 1550.0f, 114.0f + kBoulderHalf);
    // Centres with 3, 6, 10 and 18 of his 40 on the floor beyond the gap's right end, and the same
    // beyond its left end; each time from standing on the floor away from the gap.
    for (const float x : {1583.0f, 1586.0f, 1590.0f, 1598.0f, 1517.0f, 1514.0f, 1510.0f, 1502.0f}) {
        Put(player_, 1300.0f, 198.0f + kManCentreAboveFeet);
        RunSteps({Wait(60)}, *rock);
        Put(player_, x, 198.0f + kManCentreAboveFeet);
        float low = x, high = x;
        for (int frame = 0; frame < 60 / stepsPerFrame_; ++frame) {
            runner_.RunFrame();
            low = std::min(low, player_->GetPositionValue().x);
            high = std::max(high, player_->GetPositionValue().x);
        }
        EXPECT_LE(high - low, 0.5f) << "put at " << x << ", moved between " << low << " and " << high;
        EXPECT_NEAR(player_->GetPositionValue().y - kManCentreAboveFeet, 198.0f, 0.5f) << "put at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Rock, RockSeam, ::testing::ValuesIn(AtEachRate({"Seam", kLevel4, "rock", {}, {}})),
                         RateName);

template <std::size_t N>
std::vector<TableCase> AtAllRates(const BoulderCase (&rows)[N]) {
    std::vector<TableCase> cases;
    for (const BoulderCase& row : rows)
        for (const int stepsPerFrame : {1, 2, 3}) cases.push_back({row, stepsPerFrame});
    return cases;
}

std::string RowName(const ::testing::TestParamInfo<TableCase>& info) {
    return std::string(info.param.row.what) + "At" + std::to_string(60 / info.param.stepsPerFrame) + "Fps";
}

INSTANTIATE_TEST_SUITE_P(Boulders, BoulderTable, ::testing::ValuesIn(AtAllRates(kRows)), RowName);

}  // namespace
}  // namespace Quorrin

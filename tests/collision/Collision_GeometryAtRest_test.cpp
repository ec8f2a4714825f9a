// The geometry pair tests against a partner at rest: only the tester moved.
#include <gtest/gtest.h>

#include <cctype>

#include "collision/CollisionGeometryExpect.h"
#include "collision/CollisionGeometryScenes.h"

namespace {

using namespace Collision2D;
using namespace GeometryScenes;
using GeometryExpect::DispatchCase;
using GeometryExpect::ExpectRecord;
using GeometryExpect::InProgress;
using GeometryExpect::One;
using GeometryExpect::Own;
using GeometryExpect::Two;

const SegmentSetup kFloor{{-4, 0}, {4, 0}};

class RestingDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(RestingDispatch, RecordsTheFirstContactInBothObjects) { GeometryExpect::ExpectDispatch(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    WorkedCases, RestingDispatch,
    testing::Values(
        // Both bar ends reach the floor at fraction 0.5 of sub-step 3 of 4: t = 0.625.
        DispatchCase{"rest-bar-falls-on-floor", {0, 0}, 0, {0, 0}, 0,
                     {{Two({1, 0}, {-1, 0}, {0, 1}, 1.5f, 300, Own::Segment, 100)}, {}},
                     {{Two({1, 0}, {-1, 0}, {0, -1}, 1.5f, 100, Own::Segment, 300)}, {}}},
        // 0.0004 apart: together, at the fraction of the first end point.
        DispatchCase{"rest-bar-ends-0.0004-apart", {0, 0}, 0, {0, 0}, 0,
                     {{Two({1, 0}, {-1, 0}, {0, 1}, 1.5f, 300, Own::Segment, 100)}, {}},
                     {{Two({1, 0}, {-1, 0}, {0, -1}, 1.5f, 100, Own::Segment, 300)}, {}}},
        // 0.0006 apart: only the nearer second end point, earlier by its distance.
        DispatchCase{"rest-bar-ends-0.0006-apart", {0, 0.0006f}, 0, {0, 0}, 0,
                     {{One({-1, 0}, {0, 1}, 1.5006f, 300, Own::Segment, 100)}, {}},
                     {{One({-1, 0}, {0, -1}, 1.5006f, 100, Own::Segment, 300)}, {}}},
        // The post's two ends reach the wall together at 0.5 of sub-step 1; its foot then slides
        // along the floor at fraction 1, added after the wall entry. Only the last is mirrored.
        DispatchCase{"rest-post-hits-wall-then-slides", {0.5f, 0}, 0, {0, 0}, 0,
                     {{Two({0.5f, 0}, {0.5f, -2}, {-1, 0}, 1.5f, 300, Own::Segment, 100),
                       One({1, 0}, {0, 1}, 0, 301, Own::Segment, 100)},
                      {}},
                     {{One({1, 0}, {0, -1}, 0, 100, Own::Segment, 301)}, {}}},
        // Straight down onto a short floor: each floor end meets the bar exactly along the
        // floor's normal, at fraction 1 at once, recorded where the bar's point is at the end of
        // the sub-step, with the depth measured against the bar's front (none).
        DispatchCase{"rest-wide-bar-on-short-floor", {0, -0.5f}, 0, {0, 0}, 0,
                     {{One({1, -0.5f}, {0, 1}, 0, 300, Own::Segment, 100),
                       One({-1, -0.5f}, {0, 1}, 0, 300, Own::Segment, 100)},
                      {}},
                     {{One({-1, -0.5f}, {0, -1}, 0, 100, Own::Segment, 300)}, {}}},
        DispatchCase{"rest-circle-falls-on-floor", {0, 1}, 0, {0, 0}, 0,
                     {{One({0, 0}, {0, 1}, 1.5f, 300, Own::Circle, 200)}, {}},
                     {{}, {One({0, 0}, {0, -1}, 1.5f, 200, Own::Segment, 300)}}},
        // The floor's end point sweeps into the circle at 0.25 of sub-step 4: t = 0.8125.
        DispatchCase{"rest-circle-falls-on-floor-end", {0.75f, 1}, 0, {0, 0}, 0,
                     {{One({0, 0}, {0.6f, 0.8f}, 0.6f, 300, Own::Circle, 200)}, {}},
                     {{}, {One({0, 0}, {-0.6f, -0.8f}, 0.6f, 200, Own::Segment, 300)}}},
        // Along the floor's line: touches the floor's near end at 0.5 of sub-step 2, without depth,
        // at the circle's leading point.
        DispatchCase{"rest-circle-rolls-along-floor-line", {1.5f, 1}, 0, {0, 0}, 0,
                     {{One({1, 0}, {0, 1}, 0, 300, Own::Circle, 200)}, {}},
                     {{}, {One({1, 0}, {0, -1}, 0, 200, Own::Segment, 300)}}},
        // The segment test keeps a contact at 0.5 and mirrors it; the circle test then finds one at
        // 0.25, which empties the tester's record but not the mirror already in the other's.
        DispatchCase{"rest-earlier-circle-empties-record", {0.25f, 0}, 0, {0, 0}, 0,
                     {{}, {One({1.25f, 0}, {-1, 0}, 1.75f, 400, Own::Circle, 200)}},
                     {{One({0, 6}, {1, 0}, 1.5f, 100, Own::Circle, 401)},
                      {One({1.25f, 0}, {1, 0}, 1.75f, 200, Own::Circle, 400)}}},
        // Two pairs at the same fraction: both stay in the tester's record, only the later one is
        // mirrored.
        DispatchCase{"rest-two-circles-same-fraction", {0.5f, 0}, 0, {0, 0}, 0,
                     {{},
                      {One({1.5f, 0}, {-1, 0}, 1.5f, 400, Own::Circle, 200),
                       One({1.5f, 4}, {-1, 0}, 1.5f, 401, Own::Circle, 201)}},
                     {{}, {One({1.5f, 4}, {1, 0}, 1.5f, 201, Own::Circle, 401)}}}),
    [](const testing::TestParamInfo<DispatchCase>& info) {
        std::string name = info.param.scene;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A scene that is not among the worked drawings, set up for a direct call of one test.
struct Direct {
    Direct(BodySetup tester, BodySetup other) : scene(SceneSetup{"direct", "", std::move(tester), std::move(other)}) {}
    DynamicObject& Tester() { return scene.tester.object; }
    DynamicObject& Other() { return scene.other.object; }
    Scene scene;
};

TEST(RestingSegments, AnEndPointOnTheOtherSegmentsEndDoesNotSlide) {
    // The post's side faces right; it reaches half a unit above the floor and moves along it, from
    // over the floor's left end. The floor's end lies on the post at the start (distance 0): that
    // is what is recorded, not a slide at fraction 1.
    Direct d(Moving(Segments({{{0, 0.5f}, {0, -2}}}), {-4, 0}, {-2, 0}), AtRest(Segments({kFloor}), {0, 0}));
    float fraction = 2.0f;
    EXPECT_TRUE(d.Tester().TestSegmentsSegmentsSwept(d.Other(), 0, 0.5f, 1.0f, fraction));
    EXPECT_EQ(fraction, 0.0f);
    ExpectRecord(InProgress(d.Tester()), {{One({-4, 0}, {-1, 0}, 2, 300, Own::Segment, 100)}, {}}, "tester");
}

// Corners between two objects. A segment whose end meets an end of the other's, touching only
// there, parts from it as it goes on: a body flush beside a boulder slides past its corner, and
// one whose top is level with a floor slides along under its end. Across, or already over the
// other, it meets it.
TEST(RestingSegments, ACornerOnlyTouchingACornerIsNoContactUnlessTheSegmentsComeToOverlap) {
    struct Case {
        const char* what;
        SegmentSetup own;
        Vector2D from, to;
        float thickness;
        SegmentSetup other;
        bool found;
    };
    const SegmentSetup bottom{{0, 0}, {-4, 0}};     // facing down, its right end at the reference point
    const SegmentSetup topRight{{0, 0}, {4, 0}};    // a top facing up, its left end at (0, 0) at rest
    const SegmentSetup leftSide{{0, 0}, {0, 4}};    // facing left, its foot at (0, 0) at rest
    const Case cases[] = {
        {"flush beside a top, falling past its end", bottom, {0, 2}, {0, -2}, 0.0f, topRight, false},
        {"a unit over that top", bottom, {1, 2}, {1, -2}, 0.0f, topRight, true},
        // A boulder's left side, its foot at the bottom of the boulder: the box's bottom corner
        // comes down past that foot.
        {"flush beside a side, falling past its foot", bottom, {0, 6}, {0, -2}, 0.0f, leftSide, false},
        {"flush below a top, sliding along under its end", {{0, 0}, {0, -2}}, {-4, 0}, {-2, 0}, 0.0f, {{-4, 0}, {4, 0}},
         false},
        {"flush, half a unit below that top, falling", bottom, {0, -0.5f}, {0, -1}, 1.0f, topRight, false},
        {"half a unit below that top, pushing onto it", bottom, {0, -0.5f}, {0.5f, -0.5f}, 1.0f, topRight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodySetup tester = Moving(Segments({c.own}), c.from, c.to);
        tester.thickness = c.thickness;
        Direct d(tester, AtRest(Segments({c.other}), {0, 0}));
        float fraction = 2.0f;
        EXPECT_EQ(d.Tester().TestSegmentsSegmentsSwept(d.Other(), 0, 1.0f, 1.0f, fraction), c.found);
        EXPECT_EQ(InProgress(d.Tester()).currentLineSegmentsNumber, c.found ? 1 : 0);
    }
}

TEST(RestingSegments, AnEndPointThatHitsKeepsTheOtherEndPointFromBeingProbed) {
    // The bar's first end lands exactly on the floor's second end point; probed, that end point
    // would add a second entry at the same fraction.
    Direct d(Moving(Segments({{{1, 0}, {-0.5f, 0}}}), {0, 1}, {0, 0}), AtRest(Segments({{{-1, 0}, {1, 0}}}), {0, 0}));
    float fraction = 2.0f;
    EXPECT_TRUE(d.Tester().TestSegmentsSegmentsSwept(d.Other(), 0, 1.0f, 1.0f, fraction));
    EXPECT_EQ(fraction, 1.0f);
    ExpectRecord(InProgress(d.Tester()), {{Two({1, 0}, {-0.5f, 0}, {0, 1}, 0, 300, Own::Segment, 100)}, {}},
                 "tester");
}

TEST(RestingSegments, APerpendicularContactDoesNotStopTheOverlapProbe) {
    // In sub-step 3 the wide bar lies exactly on the short floor's end points at the start.
    Direct d(Moving(Segments({{{3, 0}, {-3, 0}}}), {0, 2}, {0, -2}), AtRest(Segments({{{-1, 0}, {1, 0}}}), {0, 0}));
    float fraction = 2.0f;
    EXPECT_TRUE(d.Tester().TestSegmentsSegmentsSwept(d.Other(), 0, 0.25f, 3.0f, fraction));
    // Each end point: a contact at fraction 1 at once, then the overlap probe of the same point
    // finds a depth of 0 (no deeper than the bound 0), which is earlier.
    EXPECT_EQ(fraction, 0.0f);
    ExpectRecord(InProgress(d.Tester()),
                 {{One({1, 0}, {0, 1}, 2, 300, Own::Segment, 100), One({-1, -1}, {0, 1}, 0, 300, Own::Segment, 100),
                   One({-1, 0}, {0, 1}, 2, 300, Own::Segment, 100)},
                  {}},
                 "tester");
}

TEST(RestingSegments, AnOverlapAsDeepAsTheBoundCountsAndLowersIt) {
    struct Case {
        float thickness;
        float secondEndY;   // the bar's second end, below its first (at -0.25)
        int entries;
    };
    for (const Case& c : {Case{0.25f, 0, 2}, Case{0.2f, 0, 0}, Case{0.3f, -0.05f, 1}}) {
        Direct d(WithThickness(Moving(Segments({{{1, 0}, {-1, c.secondEndY}}}), {0, -0.25f}, {0, -1.25f}), c.thickness),
                 AtRest(Segments({kFloor}), {0, 0}));
        float fraction = 2.0f;
        const bool found = d.Tester().TestSegmentsSegmentsSwept(d.Other(), 0, 1.0f, 1.0f, fraction);
        EXPECT_EQ(found, c.entries > 0) << c.thickness;
        const DGEO_C& record = InProgress(d.Tester());
        EXPECT_EQ(record.currentLineSegmentsNumber, c.entries) << c.thickness;
        if (c.entries > 0) {
            EXPECT_EQ(fraction, 0.0f);
            GeometryExpect::ExpectEntry(record.lineSegments[0], One({1, 0}, {0, 1}, 1.25f, 300, Own::Segment, 100),
                                        "first overlap");
        }
    }
}

TEST(RestingSegments, ProbesThatReachTooFarFindNothing) {
    // Sub-step 2 of the falling bar: every ray meets the floor beyond its motion.
    const std::vector<SceneSetup> scenes = WorkedScenes();
    Scene scene(*FindScene(scenes, "rest-bar-falls-on-floor"));
    float fraction = 2.0f;
    EXPECT_FALSE(scene.tester.object.TestSegmentsSegmentsSwept(scene.other.object, 0, 0.25f, 2.0f, fraction));
    EXPECT_EQ(fraction, 2.0f);
    EXPECT_EQ(InProgress(scene.tester.object).currentLineSegmentsNumber, 0);
    EXPECT_EQ(InProgress(scene.other.object).currentLineSegmentsNumber, 0);
}

TEST(RestingCircles, AnOverlapMustBeShallowerThanTheBound) {
    for (float thickness : {0.25f, 0.3f}) {
        Direct d(WithThickness(Moving(Circles({{{0, 0}, 1}}), {0, 0}, {1, 0}), thickness),
                 AtRest(Circles({{{1.75f, 0}, 1}}), {0, 0}));
        float fraction = 2.0f;
        const bool found = d.Tester().TestCirclesCirclesSwept(d.Other(), 0, 1.0f, 1.0f, fraction);
        if (thickness == 0.25f) {
            EXPECT_FALSE(found);
            EXPECT_EQ(InProgress(d.Tester()).currentCirclesNumber, 0);
        } else {
            EXPECT_TRUE(found);
            EXPECT_EQ(fraction, 0.0f);
            ExpectRecord(InProgress(d.Tester()), {{}, {One({0.75f, 0}, {-1, 0}, 0.25f, 400, Own::Circle, 200)}},
                         "tester");
            ExpectRecord(InProgress(d.Other()), {{}, {One({0.75f, 0}, {1, 0}, 0.25f, 200, Own::Circle, 400)}},
                         "other");
        }
    }
}

TEST(RestingCircles, ALaterContactWritesNothingButIsFound) {
    const std::vector<SceneSetup> scenes = WorkedScenes();
    Scene scene(*FindScene(scenes, "rest-two-circles-same-fraction"));
    float fraction = 0.25f;   // an earlier test of the sub-step kept a contact at 0.25
    EXPECT_TRUE(scene.tester.object.TestCirclesCirclesSwept(scene.other.object, 0, 0.5f, 1.0f, fraction));
    EXPECT_EQ(fraction, 0.25f);
    EXPECT_EQ(InProgress(scene.tester.object).currentCirclesNumber, 0);
    EXPECT_EQ(InProgress(scene.other.object).currentCirclesNumber, 0);
}

TEST(RestingSegmentCircle, ACircleAtExactlyTheRadiusTouchesAtFractionOne) {
    for (float kept : {2.0f, 0.5f}) {
        Direct d(Moving(Segments({{{0, 8}, {0, -8}}}), {0, 0}, {2, 0}), AtRest(Circles({{{2, 6}, 1}}), {0, 0}));
        float fraction = kept;
        EXPECT_TRUE(d.Tester().TestSegmentsCirclesSwept(d.Other(), 0, 0.5f, 1.0f, fraction));
        if (kept == 2.0f) {
            EXPECT_EQ(fraction, 1.0f);
            ExpectRecord(InProgress(d.Tester()), {{}, {One({1, 6}, {-1, 0}, 1, 400, Own::Segment, 100)}}, "tester");
        } else {
            // An earlier contact of the sub-step drops the tangent one.
            EXPECT_EQ(fraction, 0.5f);
            EXPECT_EQ(InProgress(d.Tester()).currentCirclesNumber, 0);
        }
    }
}

TEST(RestingSegmentCircle, AnEndPointInsideTheCircleMovingBackwardsFindsNothing) {
    // The segment's first end lies in the circle, but the segment moves toward its back.
    Direct d(Moving(Segments({{{0, 0}, {2, 0}}}), {0, 1}, {0, 0}), AtRest(Circles({{{-0.5f, 0.5f}, 1}}), {0, 0}));
    float fraction = 2.0f;
    EXPECT_FALSE(d.Tester().TestSegmentsCirclesSwept(d.Other(), 0, 1.0f, 1.0f, fraction));
    EXPECT_EQ(InProgress(d.Tester()).currentCirclesNumber, 0);
}

TEST(RestingCircleSegment, ACircleAlreadyBehindTheFrontOverlapsWhenShallowEnough) {
    for (float thickness : {0.5f, 0.75f}) {
        Direct d(WithThickness(Moving(Circles({{{0, 0}, 1}}), {0, 0.5f}, {0, -0.5f}), thickness),
                 AtRest(Segments({kFloor}), {0, 0}));
        float fraction = 2.0f;
        d.Tester().SetStepPosition(Math::Vector2D(99, 99));   // whatever the segment tests left
        const bool found = d.Tester().TestCirclesSegmentsSwept(d.Other(), 0, 1.0f, 1.0f, fraction);
        EXPECT_EQ(found, thickness == 0.75f);
        if (found)
            ExpectRecord(InProgress(d.Tester()), {{One({0, -0.5f}, {0, 1}, 1.5f, 300, Own::Circle, 200)}, {}},
                         "tester");
    }
}

TEST(RestingPair, ATesterWithoutSegmentsOrCirclesFindsNothingInTheirTests) {
    const std::vector<SceneSetup> scenes = WorkedScenes();
    Scene circle(*FindScene(scenes, "rest-circle-falls-on-floor"));
    for (float k : {1.0f, 2.0f, 3.0f, 4.0f}) {
        float fraction = 2.0f;
        EXPECT_FALSE(circle.tester.object.TestSegmentsSegmentsSwept(circle.other.object, 0, 0.25f, k, fraction));
        EXPECT_FALSE(circle.tester.object.TestSegmentsCirclesSwept(circle.other.object, 0, 0.25f, k, fraction));
    }
    Scene bar(*FindScene(scenes, "rest-bar-falls-on-floor"));
    float fraction = 2.0f;
    EXPECT_FALSE(bar.tester.object.TestCirclesSegmentsSwept(bar.other.object, 0, 0.25f, 3.0f, fraction));
    EXPECT_FALSE(bar.tester.object.TestCirclesCirclesSwept(bar.other.object, 0, 0.25f, 3.0f, fraction));
}

}  // namespace

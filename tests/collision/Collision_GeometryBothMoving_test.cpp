// The moving-pair tests: both objects moved.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "collision/CollisionGeometryExpect.h"
#include "collision/CollisionGeometryScenes.h"
#include "collision/CollisionTestSupport.h"

namespace {

using namespace Collision2D;
using namespace GeometryScenes;
using GeometryExpect::DispatchCase;
using GeometryExpect::ExpectRecord;
using GeometryExpect::InProgress;
using GeometryExpect::One;
using GeometryExpect::Own;
using GeometryExpect::Two;
using Math::Vector2D;

const SegmentSetup kFloor{{-4, 0}, {4, 0}};

class MovingDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(MovingDispatch, RecordsTheFirstContactInBothObjects) { GeometryExpect::ExpectDispatch(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    WorkedCases, MovingDispatch,
    testing::Values(
        // Both bar ends reach the sliding floor at 0.5 of sub-step 3 of 4 (t = 0.625); the floor,
        // which never moved toward the bar, takes the mirror at the end of that sub-step (0.75).
        DispatchCase{"moving-bar-falls-on-moving-floor", {0, 0}, 0, {0.375f, 0}, 0,
                     {{Two({1, 0}, {-1, 0}, {0, 1}, 1.5f, 300, Own::Segment, 100)}, {}},
                     {{Two({1, 0}, {-1, 0}, {0, -1}, 1.5f, 100, Own::Segment, 300)}, {}}},
        // The segment's point over the circle's centre, on its way back, leaves the circle 0.25
        // behind it: fraction 0.75 of the one sub-step of 0.5.
        DispatchCase{"moving-segment-into-circle", {0.75f, 0}, 0, {1.75f, 0.5f}, 0,
                     {{}, {One({0.75f, 0}, {-1, 0}, 1.25f, 400, Own::Segment, 100)}},
                     {{One({0.75f, 0}, {1, 0}, 1.25f, 100, Own::Circle, 400)}, {}}},
        // The segment moves away from the circle; the circle's side finds the contact (0.5 of
        // sub-step 2) with the segment's front normal, mirrored into the segment's owner.
        DispatchCase{"moving-circle-into-retreating-segment", {-0.5f, 0}, 0, {0.5f, 0}, 0,
                     {{}, {One({-0.5f, 0}, {-1, 0}, 2.5f, 400, Own::Segment, 100)}},
                     {{One({-0.5f, 0}, {1, 0}, 2.5f, 100, Own::Circle, 400)}, {}}},
        // Along the segment's line into its end: 0.75 of sub-step 4, without depth.
        DispatchCase{"moving-circle-along-segment-line", {0.5f, 0}, 0, {-0.5f, 1}, 0,
                     {{}, {One({-1.25f, 0}, {0, -1}, 0, 400, Own::Segment, 100)}},
                     {{One({-1.25f, 0}, {0, 1}, 0, 100, Own::Circle, 400)}, {}}},
        // N = max(4, 7) = 7: the tester's circle touches at 0.125 of sub-step 7 (t = 0.875).
        DispatchCase{"moving-circles-head-on", {3.5f, 0}, 0, {4.5f, 0}, 0,
                     {{}, {One({4.5f, 0}, {-1, 0}, 0.5f, 400, Own::Circle, 200)}},
                     {{}, {One({4.5f, 0}, {1, 0}, 0.5f, 200, Own::Circle, 400)}}},
        // The bar's first end and the floor's first end point reach each other together.
        DispatchCase{"moving-bar-on-floor-corner", {0.375f, 0}, 0, {0.375f, 0}, 0,
                     {{Two({0.375f, 0}, {-0.75f, 0}, {0, 1}, 1.5f, 300, Own::Segment, 100)}, {}},
                     {{Two({0.375f, 0}, {-0.75f, 0}, {0, -1}, 1.5f, 100, Own::Segment, 300)}, {}}},
        // Each floor end meets the bar exactly along the floor's normal: at fraction 1 at once.
        DispatchCase{"moving-wide-bar-on-short-floor", {0, -0.5f}, 0, {0.375f, 0}, 0,
                     {{One({1.25f, -0.5f}, {0, 1}, 0, 300, Own::Segment, 100),
                       One({-0.75f, -0.5f}, {0, 1}, 0, 300, Own::Segment, 100)},
                      {}},
                     {{One({-0.75f, -0.5f}, {0, -1}, 0, 100, Own::Segment, 300)}, {}}},
        // The wall first (0.5 of sub-step 1), then the foot sliding along the floor at fraction 1,
        // appended.
        DispatchCase{"moving-post-hits-wall-then-slides", {0.5f, 0}, 0, {0.25f, 0}, 0,
                     {{Two({0.5f, 0}, {0.5f, -2}, {-1, 0}, 1.5f, 300, Own::Segment, 100),
                       One({1, 0}, {0, 1}, 0, 301, Own::Segment, 100)},
                      {}},
                     {{One({1, 0}, {0, -1}, 0, 100, Own::Segment, 301)}, {}}},
        // Each record takes its owner's pose at its own side's moment: 0.75 and 0.5.
        DispatchCase{"moving-each-record-its-own-moment", {0.75f, 0}, 0, {2.5f, 0}, 0,
                     {{One({2, 10}, {-1, 0}, 0.5f, 300, Own::Circle, 200)},
                      {One({0.75f, 0}, {-1, 0}, 0.25f, 400, Own::Segment, 100)}},
                     {{}, {One({2, 10}, {1, 0}, 0.5f, 200, Own::Segment, 300)}}}),
    [](const testing::TestParamInfo<DispatchCase>& info) {
        std::string name = info.param.scene;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

struct Direct {
    Direct(BodySetup tester, BodySetup other) : scene(SceneSetup{"direct", "", std::move(tester), std::move(other)}) {}
    DynamicObject& Tester() { return scene.tester.object; }
    DynamicObject& Other() { return scene.other.object; }
    Scene scene;
};

TEST(MovingPair, TheDispatchLooksNoFurtherThanTheSubStepWithAContact) {
    const std::vector<SceneSetup> scenes = WorkedScenes();
    Scene scene(*FindScene(scenes, "moving-bar-falls-on-moving-floor"));
    scene.tester.object.TestGeometry(scene.other.object, 3);
    // The step shapes hold the end of sub-step 3 (t = 0.75), not of sub-step 4.
    EXPECT_EQ(scene.tester.object.GetStepLineSegments()[0].pointA, Vector2D(1, -0.5f));
    EXPECT_EQ(scene.other.object.GetStepLineSegments()[0].pointA, Vector2D(-3.625f, 0));
}

TEST(MovingPair, TheContactTimeIsTakenInTheSubStepOfTheLargerCount) {
    const std::vector<SceneSetup> scenes = WorkedScenes();
    Scene scene(*FindScene(scenes, "moving-circles-head-on"));
    ASSERT_EQ(scene.tester.object.GetSubStepCount(), 4);
    ASSERT_EQ(scene.other.object.GetSubStepCount(), 7);
    scene.tester.object.TestGeometry(scene.other.object, 3);
    ASSERT_EQ(scene.tester.object.GetResults().currentDGEONumber, 1);
    // (7 - 1) / 7 + 0.125 / 7 = 0.875; in quarters the other's side would touch first, at t = 0.786.
    EXPECT_NEAR(scene.tester.object.GetResults().dgeoResults[0].contactPosition.x, 3.5f, 1e-5f);
}

TEST(MovingPair, AContactAtHalfOfSubStepThreeOfFourIsAtTimeFiveEighths) {
    // A turning circle meets a circle that moves away: 0.5 of sub-step 3.
    BodySetup turning = Moving(Circles({{{0, 0}, 1}}), {0, 0}, {4, 0});
    turning.toAngle = 3;
    Direct d(turning, Moving(Circles({{{0, 0}, 1}}), {4, 0}, {5, 0}));
    ASSERT_EQ(d.Tester().GetSubStepCount(), 4);
    d.Tester().TestGeometry(d.Other(), 2);
    ASSERT_EQ(d.Tester().GetResults().currentDGEONumber, 1);
    const DGEO_C& mine = d.Tester().GetResults().dgeoResults[0];
    EXPECT_EQ(mine.contactPosition, Vector2D(2.5f, 0));
    EXPECT_EQ(mine.contactOrientation, 1.875f);
    const DGEO_C& theirs = d.Other().GetResults().dgeoResults[0];
    EXPECT_EQ(theirs.contactPosition, Vector2D(4.75f, 0));
}

TEST(MovingPair, TheOtherSideIsNotLookedAtOnceTheTesterSideHit) {
    // The tester's bar falls onto the rising floor; a second tester bar high above is what the
    // floor rises toward. Looked at, that pair would mark the floor as approaching.
    for (bool barFirst : {true, false}) {
        std::vector<SegmentSetup> bars{{{1, 0}, {-1, 0}}, {{1, 10}, {-1, 10}}};
        if (!barFirst) std::swap(bars[0], bars[1]);
        Direct d(Moving(Segments(bars), {0, 1}, {0, 0}), Moving(Segments({kFloor}), {0, 0}, {0, 0.5f}));
        GeometrySubStep state;
        d.Tester().TestSegmentsSegmentsBothMoving(d.Other(), 0, 1.0f, 1.0f, state.testerFraction, state.otherFraction,
                                                  1, state.testerHit, state.otherHit);
        EXPECT_TRUE(state.testerHit);
        EXPECT_EQ(d.Other().GetResults().dgeoResults[0].currentLineSegmentsNumber, 1) << barFirst;
        if (barFirst) {
            // The floor never got to move toward anything: the mirror comes with a hit at 1.
            EXPECT_TRUE(state.otherHit);
            EXPECT_EQ(state.otherFraction, 1.0f);
        } else {
            EXPECT_FALSE(state.otherHit);
            EXPECT_EQ(state.otherFraction, 2.0f);
        }
    }
}

TEST(MovingPair, TheHeldCircleHasTheShownFramesRadius) {
    // The tester's actor: frame 0 with two small circles (the step circles are made from it),
    // frame 1 with one circle of radius 3, which the tester shows.
    CollisionTest::ActorPtr actor = CollisionTest::BuildActor({2}, [](int, int f, CollisionFrame& frame) {
        frame.SetBoundingRectangleValue(TavRect(50, -50, 50, -50), false);
        if (f == 0) {
            frame.AddCircle(Vector2D(0, 0), 1, 200, false);
            frame.AddCircle(Vector2D(0, 5), 1, 201, false);
        } else {
            frame.AddCircle(Vector2D(0, 0), 3, 202, false);
        }
    });
    DynamicObject tester;
    tester.InitCollisionActor(actor.get(), 0, 0);
    tester.SetCurrentCollisionFrameValue(0, 1, false, false);
    CollisionTest::Move(tester, Vector2D(0, 0), 0, Vector2D(-1, 0), 0);
    ASSERT_EQ(tester.GetStepCircles()[0].radius, 1.0f);
    Direct d(Circles({}), Moving(Circles({{{0, 0}, 1}}), {3.5f, 0}, {2.5f, 0}));
    GeometrySubStep state;
    tester.TestCirclesCirclesBothMoving(d.Other(), 0, 1.0f, 1.0f, state.testerFraction, state.otherFraction,
                                        state.testerHit, state.otherHit);
    // The other circle reaches radius 3 + 1 from the held centre (-1, 0) half way.
    EXPECT_EQ(tester.GetStepCircles()[0].radius, 3.0f);
    EXPECT_EQ(state.otherFraction, 0.5f);
    ExpectRecord(d.Other().GetResults().dgeoResults[0], {{}, {One({2, 0}, {1, 0}, 0.5f, 202, Own::Circle, 400)}},
                 "other");
    ExpectRecord(tester.GetResults().dgeoResults[0], {{}, {One({2, 0}, {-1, 0}, 0.5f, 400, Own::Circle, 202)}},
                 "tester");
    // The tester moved away: it never approached, so the mirror is its hit at fraction 1.
    EXPECT_TRUE(state.testerHit);
    EXPECT_EQ(state.testerFraction, 1.0f);
}

TEST(MovingPair, OverlappingCirclesCountOnlyWhenShallowerThanTheBound) {
    // Overlaps of 0.25, 0.5 and 0.125 with the tester's circle, in that order; the other circles
    // move away from it.
    const float h = std::sqrt(4.0f - 1.875f * 1.875f);
    const Vector2D n3(-h / 2, 1.875f / 2);   // from the third circle's centre toward the touch
    const Vector2D p3 = Vector2D(0, -1.875f) + n3;
    const float penetration3 = h * h / 2;   // from the old centre's deepest point
    struct Case {
        float thickness;
        std::vector<GeometryExpect::Entry> entries;
    };
    const std::vector<Case> cases{
        {0.1f, {}},
        {0.25f, {One(p3, n3, penetration3, 402, Own::Circle, 200)}},
        {0.3f, {One({0.75f, 0}, {-1, 0}, 0.25f, 400, Own::Circle, 200), One(p3, n3, penetration3, 402, Own::Circle, 200)}}};
    for (const Case& c : cases) {
        Direct d(WithThickness(Moving(Circles({{{0, 0}, 1}}), {0, 0}, {1, 0}), c.thickness),
                 Moving(Circles({{{1.75f, 0}, 1}, {{0, 1.5f}, 1}, {{0, -1.875f}, 1}}), {0, 0}, {-0.5f, 0}));
        GeometrySubStep state;
        d.Tester().TestCirclesCirclesBothMoving(d.Other(), 0, 1.0f, 1.0f, state.testerFraction, state.otherFraction,
                                                state.testerHit, state.otherHit);
        ExpectRecord(d.Tester().GetResults().dgeoResults[0], {{}, c.entries}, "tester");
        if (c.entries.empty()) {
            EXPECT_EQ(d.Other().GetResults().dgeoResults[0].currentCirclesNumber, 0);
            continue;
        }
        EXPECT_EQ(state.testerFraction, 0.0f);
        // Only the last accepted overlap is mirrored.
        ExpectRecord(d.Other().GetResults().dgeoResults[0], {{}, {One(p3, -n3, penetration3, 200, Own::Circle, 402)}},
                     "other");
    }
}

TEST(MovingSegmentCircle, OfTwoEndPointsInTheCircleTheOneThatEnteredFirstCounts) {
    // Both end points lie in the circle at the end of the sub-step; the first entered it 0.5
    // after the start of its unit motion, the second 0.75.
    Direct d(Moving(Segments({{{3, -3.5f}, {4, -2.75f}}}), {0, -1}, {0, 0}),
             Moving(Circles({{{0, 0}, 5}}), {0, 0}, {0.5f, 0}));
    GeometrySubStep state;
    d.Tester().TestSegmentsCirclesBothMoving(d.Other(), 0, 1.0f, 1.0f, state.testerFraction, state.otherFraction, 1,
                                             state.testerHit, state.otherHit);
    EXPECT_NEAR(state.testerFraction, 0.5f, 1e-5f);
    ExpectRecord(d.Tester().GetResults().dgeoResults[0], {{}, {One({3, -4}, {0.6f, -0.8f}, 0.4f, 400, Own::Segment, 100)}},
                 "tester");
}

TEST(MovingSegmentCircle, AnEndPointExactlyOnTheCircleTouchesAtFractionOne) {
    Direct d(Moving(Segments({{{3, -4}, {6, -4}}}), {0, -1}, {0, 0}), Moving(Circles({{{0, 0}, 5}}), {0, 0}, {0.5f, 0}));
    GeometrySubStep state;
    d.Tester().TestSegmentsCirclesBothMoving(d.Other(), 0, 1.0f, 1.0f, state.testerFraction, state.otherFraction, 1,
                                             state.testerHit, state.otherHit);
    EXPECT_EQ(state.testerFraction, 1.0f);
    ExpectRecord(d.Tester().GetResults().dgeoResults[0], {{}, {One({3, -4}, {0.6f, -0.8f}, 0, 400, Own::Segment, 100)}},
                 "tester");
}

TEST(MovingSegmentCircle, ASegmentMovingTowardItsBackLeavesTheCircleToTheOtherSide) {
    // The circle overlaps the segment, which moves toward its back, and moves away itself.
    Direct d(Moving(Segments({{{0, 3}, {0, -3}}}), {0, 0}, {-0.5f, 0}), Moving(Circles({{{0, 0}, 1}}), {0.25f, 0}, {0.75f, 0}));
    GeometrySubStep state;
    d.Tester().TestSegmentsCirclesBothMoving(d.Other(), 0, 1.0f, 1.0f, state.testerFraction, state.otherFraction, 1,
                                             state.testerHit, state.otherHit);
    EXPECT_FALSE(state.testerHit);
    EXPECT_FALSE(state.otherHit);
    EXPECT_EQ(d.Tester().GetResults().dgeoResults[0].currentCirclesNumber, 0);
    EXPECT_EQ(d.Other().GetResults().dgeoResults[0].currentLineSegmentsNumber, 0);
}

TEST(MovingSegmentCircle, CirclesBehindTheFrontOverlapWhileEachIsShallowerThanTheLast) {
    // The segment retreats downward; three circles sink into it by 0.25, 0.3 and 0.2.
    Direct d(Moving(Segments({kFloor}), {0, 0}, {0, -0.5f}),
             WithThickness(Moving(Circles({{{-2, 0.25f}, 1}, {{2, 0.2f}, 1}, {{0.5f, 0.3f}, 1}}), {0, 0}, {0, -0.25f}),
                           0.5f));
    GeometrySubStep state;
    d.Tester().TestSegmentsCirclesBothMoving(d.Other(), 0, 1.0f, 1.0f, state.testerFraction, state.otherFraction, 1,
                                             state.testerHit, state.otherHit);
    EXPECT_EQ(state.otherFraction, 0.0f);
    ExpectRecord(d.Other().GetResults().dgeoResults[0],
                 {{One({-2, -0.75f}, {0, 1}, 0.5f, 100, Own::Circle, 400),
                   One({0.5f, -0.7f}, {0, 1}, 0.45f, 100, Own::Circle, 402)},
                  {}},
                 "other");
    // The segment never moved toward a circle: the mirror of the last is its hit at fraction 1.
    EXPECT_TRUE(state.testerHit);
    EXPECT_EQ(state.testerFraction, 1.0f);
    ExpectRecord(d.Tester().GetResults().dgeoResults[0], {{}, {One({0.5f, -0.7f}, {0, -1}, 0.45f, 402, Own::Segment, 100)}},
                 "tester");
}

TEST(MovingSegments, AHeldEndPointMovingAlongTheNormalStillGetsItsOverlapProbe) {
    // In sub-step 3 the wide bar lies exactly on the short floor's end points at the start.
    // The floor moves too, along its own line, and is at its old place in the middle of the pass.
    Direct d(Moving(Segments({{{3, 0}, {-3, 0}}}), {0, 2}, {0, -2}),
             Moving(Segments({{{-1, 0}, {1, 0}}}), {-0.25f, 0}, {0.25f, 0}));
    GeometrySubStep state;
    d.Tester().TestSegmentsSegmentsBothMoving(d.Other(), 0, 0.25f, 3.0f, state.testerFraction, state.otherFraction, 4,
                                              state.testerHit, state.otherHit);
    // Each floor end: a contact at fraction 1 at once, then its overlap probe at depth 0.
    EXPECT_EQ(state.testerFraction, 0.0f);
    ExpectRecord(d.Tester().GetResults().dgeoResults[0],
                 {{One({1, 0}, {0, 1}, 2, 300, Own::Segment, 100), One({-1, -1}, {0, 1}, 0, 300, Own::Segment, 100),
                   One({-1, 0}, {0, 1}, 2, 300, Own::Segment, 100)},
                  {}},
                 "tester");
}

TEST(MovingSegments, EndPointsBehindTheFrontOverlapWhenNoDeeperThanTheBound) {
    for (float thickness : {0.2f, 0.25f}) {
        Direct d(WithThickness(Moving(Segments({{{1, 0}, {-1, 0}}}), {0, -0.25f}, {0, -1.25f}), thickness),
                 Moving(Segments({kFloor}), {0, 0}, {0.5f, 0}));
        GeometrySubStep state;
        d.Tester().TestSegmentsSegmentsBothMoving(d.Other(), 0, 1.0f, 1.0f, state.testerFraction,
                                                  state.otherFraction, 1, state.testerHit, state.otherHit);
        const DGEO_C& record = d.Tester().GetResults().dgeoResults[0];
        EXPECT_EQ(record.currentLineSegmentsNumber, thickness == 0.25f ? 2 : 0);
        if (thickness == 0.25f) {
            EXPECT_EQ(state.testerFraction, 0.0f);
            GeometryExpect::ExpectEntry(record.lineSegments[0], One({1, 0}, {0, 1}, 1.25f, 300, Own::Segment, 100),
                                        "first");
        }
    }
}

TEST(MovingSegments, EndPointsMovingAlongTheirBackOrAwayFromTheFrontFindNothing) {
    // A bar facing up falls onto the floor (its back leads); a bar facing down rises from it.
    for (const BodySetup& bar : {Moving(Segments({{{-1, 0}, {1, 0}}}), {0, 1}, {0, -1}),
                                Moving(Segments({{{1, 0}, {-1, 0}}}), {0, 0.5f}, {0, 2.5f})}) {
        Direct d(bar, Moving(Segments({kFloor}), {0, 0}, {0.5f, 0}));
        GeometrySubStep state;
        d.Tester().TestSegmentsSegmentsBothMoving(d.Other(), 0, 0.5f, 1.0f, state.testerFraction,
                                                  state.otherFraction, 2, state.testerHit, state.otherHit);
        EXPECT_FALSE(state.testerHit);
        EXPECT_EQ(d.Tester().GetResults().dgeoResults[0].currentLineSegmentsNumber, 0);
    }
}

TEST(GeometryPair, ShapesThatDoNotMoveInASubStepGiveNoNumbersOutOfNothing) {
    // Objects that only turn about the centres of their circles and about one end of their
    // segments: those points do not move in any sub-step.
    BodySetup spinner = WithThickness(Shapes({{{0, 0}, {3, 0}}}, {{{0, 0}, 1}}), 1.0f);
    spinner.toAngle = 10;
    BodySetup turning = WithThickness(Shapes({{{0.5f, -2}, {0.5f, 2}}}, {{{0, 0}, 1}}), 1.0f);
    turning.from = turning.to = Vector2D(1.5f, 0);
    turning.toAngle = 5;
    BodySetup resting = turning;
    resting.toAngle = 0;
    for (const BodySetup& other : {turning, resting}) {
        Direct d(spinner, other);
        d.Tester().TestGeometry(d.Other(), 0);
        EXPECT_TRUE(GeometryExpect::AllFinite(d.Tester()));
        EXPECT_TRUE(GeometryExpect::AllFinite(d.Other()));
        // The two circles overlap by 0.5 without moving: that overlap is still found.
        EXPECT_EQ(d.Tester().GetResults().currentDGEONumber, 1);
    }
}

}  // namespace

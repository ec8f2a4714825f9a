// A dynamic object against static circles and segments: the idle intersections, the swept
// sub-step search with its accept rule, the deep-contact limit and the segment probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CollisionGeometryScenes.h"
#include "collision/Collision_StaticShapes.h"
#include "core/Core_File.h"

namespace {

using namespace GeometryScenes;
using Collision2D::LNS_C;
using Collision2D::CIR_C;
using Collision2D::StaticCollisionCircle;
using Collision2D::StaticCollisionLineSegment;

constexpr std::uint8_t kLayer = 7;
constexpr float kNear = 1e-3f;

int staticOwner = 0;

StaticCollisionLineSegment MakeSegment(const Vector2D& a, const Vector2D& b) {
    StaticCollisionLineSegment segment;
    segment.SetLineSegmentValue(Math::LineSegment2D(a, b));
    segment.SetUserIdValue(77);
    segment.SetZCollisionValue(5);
    segment.SetOwner(&staticOwner);
    return segment;
}

StaticCollisionCircle MakeCircle(const Vector2D& centre, float radius) {
    StaticCollisionCircle circle;
    circle.SetCircleValue(Math::Circle2D(centre, radius));
    circle.SetUserIdValue(88);
    circle.SetZCollisionValue(6);
    circle.SetOwner(&staticOwner);
    return circle;
}

BodySetup Idle(BodySetup body, const Vector2D& at) {
    body = AtRest(body, at);
    body.updateOnIdle = true;
    return body;
}

void ExpectNear(const Vector2D& actual, const Vector2D& expected, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

const LNS_C& OnlySegmentRecord(Body& body) {
    EXPECT_EQ(body.object.GetResults().currentLNSNumber, 1);
    return body.object.GetResults().lnsResults[0];
}
const CIR_C& OnlyCircleRecord(Body& body) {
    EXPECT_EQ(body.object.GetResults().currentCIRNumber, 1);
    return body.object.GetResults().cirResults[0];
}

TEST(StaticIdle, SegmentRestingOnStaticSegmentRecordsBothEndsOfTheOverlap) {
    Body body(Idle(Segments({{{-2, 0}, {2, 0}}}), {3, 0}), 100, 200, nullptr);
    const StaticCollisionLineSegment floor = MakeSegment({0, 0}, {10, 0});
    body.object.TestStaticLineSegment(floor, kLayer);
    const LNS_C& record = OnlySegmentRecord(body);
    ASSERT_EQ(record.numberOfIntersectedPoints, 2);
    const float xs[2] = {record.contactPoint[0].x, record.contactPoint[1].x};
    EXPECT_FLOAT_EQ(std::min(xs[0], xs[1]), 1.0f);
    EXPECT_FLOAT_EQ(std::max(xs[0], xs[1]), 5.0f);
    for (int i = 0; i < 2; ++i) {
        ExpectNear(record.normal[i], {0, 1});
        EXPECT_EQ(record.myLineSegmentUserId[i], 100);
    }
    EXPECT_EQ(record.penetrationDistance, 0.0f);
    ExpectNear(record.contactPosition, {3, 0});
    EXPECT_EQ(record.id, Collision2D::PackCollisionId(Collision2D::kStaticLineSegmentBase +
                                                          static_cast<std::int32_t>(floor.GetSerialId()),
                                                      kLayer, 5));
    EXPECT_EQ(record.userId, 77u);
    EXPECT_EQ(record.owner, &staticOwner);
}

// A saved game may carry any serial id: the id's value is the sum's low bits, never an overflow.
TEST(StaticIdle, ALoadedSerialIdAtTheTopOfItsRangeStillNamesTheShape) {
    for (const std::uint32_t serialId : {0x7FFFFFFFu, 0x7FFFFFFFu - 3535u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(serialId);
        Core::MemoryFile written;
        MakeSegment({0, 0}, {10, 0}).Save(written);
        std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetSize());
        for (int i = 0; i < 4; ++i) bytes[24 + i] = std::uint8_t(serialId >> (8 * i));   // after kind, segment, counter
        Core::MemoryFile file(bytes.data(), bytes.size());
        StaticCollisionLineSegment floor;
        ASSERT_TRUE(floor.Load(file));
        ASSERT_EQ(floor.GetSerialId(), serialId);
        Body body(Idle(Segments({{{-2, 0}, {2, 0}}}), {3, 0}), 100, 200, nullptr);
        body.object.TestStaticLineSegment(floor, kLayer);
        std::uint16_t value = 0;
        std::uint8_t layer = 0, z = 0;
        Collision2D::UnpackCollisionId(OnlySegmentRecord(body).id, value, layer, z);
        EXPECT_EQ(value, static_cast<std::uint16_t>(serialId + 3535u));
    }
    StaticCollisionLineSegment::ResetSerialCounter();
}

TEST(StaticIdle, CircleCrossingSegmentGetsTwoPointsAndCircleInsideStaticCircleNone) {
    Body crossing(Idle(Circles({{{0, 0}, 1.0f}}), {0, 0.5f}), 100, 200, nullptr);
    crossing.object.TestStaticLineSegment(MakeSegment({-5, 0}, {5, 0}), kLayer);
    const LNS_C& record = OnlySegmentRecord(crossing);
    EXPECT_EQ(record.numberOfIntersectedPoints, 2);
    EXPECT_EQ(record.myCircleUserId[0], 200);
    EXPECT_EQ(record.myCircleUserId[1], 200);

    Body inside(Idle(Circles({{{0, 0}, 1.0f}}), {0, 0}), 100, 200, nullptr);
    inside.object.TestStaticCircle(MakeCircle({0, 0}, 5.0f), kLayer);
    EXPECT_EQ(inside.object.GetResults().currentCIRNumber, 0);
}

TEST(StaticIdle, ThreeDoubleIntersectionsKeepFourPointsWithTheLastPairLast) {
    Body body(Idle(Circles({{{-4, 0}, 1.0f}, {{0, 0}, 1.0f}, {{4, 0}, 1.0f}}), {0, 0}), 100, 200, nullptr);
    body.object.TestStaticLineSegment(MakeSegment({-10, 0}, {10, 0}), kLayer);
    const LNS_C& record = OnlySegmentRecord(body);
    EXPECT_EQ(record.numberOfIntersectedPoints, 4);
    EXPECT_EQ(record.myCircleUserId[2], 202);
    EXPECT_EQ(record.myCircleUserId[3], 202);
    EXPECT_NEAR(std::fabs(record.contactPoint[2].x - 4.0f), 1.0f, kNear);
    EXPECT_NEAR(std::fabs(record.contactPoint[3].x - 4.0f), 1.0f, kNear);
}

TEST(StaticIdle, SegmentAcrossStaticCircleUsesTheSegmentsRightNormal) {
    Body body(Idle(Segments({{{-5, 0}, {5, 0}}}), {0, 0}), 100, 200, nullptr);
    const StaticCollisionCircle round = MakeCircle({0, 0}, 2.0f);
    body.object.TestStaticCircle(round, kLayer);
    const CIR_C& record = OnlyCircleRecord(body);
    EXPECT_EQ(record.numberOfIntersectedPoints, 2);
    ExpectNear(record.normal[0], {0, -1});
    EXPECT_EQ(record.id, Collision2D::PackCollisionId(
                             Collision2D::kStaticCircleBase + static_cast<std::int32_t>(round.GetSerialId()), kLayer, 6));
}

TEST(StaticSwept, CircleFallingOntoSegmentFaceMeetsItAtItsLeadingPoint) {
    Body body(Moving(Circles({{{0, 0}, 1.0f}}), {0, 10}, {0, -2}), 100, 200, nullptr);
    body.object.TestStaticLineSegmentSwept(MakeSegment({-5, 0}, {5, 0}), kLayer);
    const LNS_C& record = OnlySegmentRecord(body);
    ASSERT_EQ(record.numberOfIntersectedPoints, 1);
    ExpectNear(record.contactPoint[0], {0, 0});
    ExpectNear(record.normal[0], {0, 1});
    ExpectNear(record.contactPosition, {0, 1});   // the centre one radius above the face
    EXPECT_NEAR(record.penetrationDistance, 3.0f, kNear);
    EXPECT_EQ(record.myCircleUserId[0], 200);
}

TEST(StaticSwept, ContactTimeIsMeasuredWithinTheSubStepThatFoundIt) {
    Body body(Moving(Circles({{{0, 0}, 1.0f}}), {0, 10}, {0, -2}), 100, 200, nullptr);
    body.object.SetOldOrientationValue(0.0f);
    body.object.SetOrientationValue(40.0f);
    body.object.UpdateShapes();
    body.object.TestStaticLineSegmentSwept(MakeSegment({-5, 0}, {5, 0}), kLayer);
    const LNS_C& record = OnlySegmentRecord(body);
    // The circle sits on the centre of the turn, so the turn does not move it: contact at 3/4.
    ExpectNear(record.contactPosition, {0, 1});
    EXPECT_NEAR(record.contactOrientation, 30.0f, 0.01f);
}

TEST(StaticSwept, SegmentEndsLevelWithinToleranceRecordTwoPointsOtherwiseTheNearer) {
    struct Case {
        Vector2D a, b;
        int points;
    };
    for (const Case& c : {Case{{1, 0}, {-1, 0}, 2}, Case{{1, 0.5f}, {-1, 0}, 1}}) {
        SCOPED_TRACE(c.points);
        Body body(Moving(Segments({{c.a, c.b}}), {0, 4}, {0, -4}), 100, 200, nullptr);
        body.object.TestStaticLineSegmentSwept(MakeSegment({-5, 0}, {5, 0}), kLayer);
        const LNS_C& record = OnlySegmentRecord(body);
        ASSERT_EQ(record.numberOfIntersectedPoints, c.points);
        for (int i = 0; i < c.points; ++i) {
            ExpectNear(record.normal[i], {0, 1});
            EXPECT_EQ(record.myLineSegmentUserId[i], 100);
            EXPECT_NEAR(record.contactPoint[i].y, 0.0f, kNear);
        }
        if (c.points == 1) {
            EXPECT_NEAR(record.contactPoint[0].x, -1.0f, kNear);
        }
        EXPECT_GE(record.penetrationDistance, 0.0f);
    }
}

TEST(StaticSwept, SegmentFacingAwayFromItsMotionPassesThroughStaticCircle) {
    struct Case {
        Vector2D a, b;
        int records;
    };
    for (const Case& c : {Case{{-1, 0}, {1, 0}, 0}, Case{{1, 0}, {-1, 0}, 1}}) {
        SCOPED_TRACE(c.records);
        Body body(Moving(Segments({{c.a, c.b}}), {0, 0}, {0, -3}), 100, 200, nullptr);
        body.object.TestStaticCircleSwept(MakeCircle({0, -3}, 1.0f), kLayer);
        ASSERT_EQ(body.object.GetResults().currentCIRNumber, c.records);
        if (c.records == 0) continue;
        const CIR_C& record = body.object.GetResults().cirResults[0];
        ExpectNear(record.contactPoint[0], {0, -2});
        ExpectNear(record.normal[0], {0, 1});
        EXPECT_EQ(record.myLineSegmentUserId[0], 100);
    }
}

TEST(StaticSwept, DeepStartIsIgnoredBeyondTheThicknessAndTakenWithin) {
    for (float thickness : {0.1f, 1.0f}) {
        SCOPED_TRACE(thickness);
        BodySetup setup = Moving(Circles({{{0, 0}, 1.0f}}), {0, 0.5f}, {0, -0.5f});
        setup.thickness = thickness;
        Body body(setup, 100, 200, nullptr);
        body.object.TestStaticLineSegmentSwept(MakeSegment({-5, 0}, {5, 0}), kLayer);
        if (thickness < 0.5f) {
            EXPECT_EQ(body.object.GetResults().currentLNSNumber, 0);
            continue;
        }
        const LNS_C& record = OnlySegmentRecord(body);
        ExpectNear(record.contactPoint[0], {0, -0.5f});
        ExpectNear(record.normal[0], {0, 1});
        ExpectNear(record.contactPosition, {0, 0.5f});   // deep contacts are at the sub-step's start
        EXPECT_GE(record.penetrationDistance, 0.0f);
    }
}

TEST(StaticSwept, EachAcceptedDeepContactLowersTheLimitForTheRestOfTheCall) {
    struct Case {
        float firstDepth, secondDepth;
        int points;
    };
    // Deeper first: both are taken (the second is shallower). Shallower first: the second is refused.
    for (const Case& c : {Case{0.5f, 0.3f, 2}, Case{0.3f, 0.5f, 1}}) {
        SCOPED_TRACE(c.points);
        BodySetup setup = Moving(Circles({{{-3, 1 - c.firstDepth}, 1.0f}, {{3, 1 - c.secondDepth}, 1.0f}}), {0, 0}, {0, -1});
        setup.thickness = 1.0f;
        Body body(setup, 100, 200, nullptr);
        body.object.TestStaticLineSegmentSwept(MakeSegment({-50, 0}, {50, 0}), kLayer);
        const LNS_C& record = OnlySegmentRecord(body);
        EXPECT_EQ(record.numberOfIntersectedPoints, c.points);
        EXPECT_EQ(record.myCircleUserId[0], 200);
    }
}

TEST(StaticSwept, StaticEndEnteringObjectFaceIsTheContactWithTheReversedObjectNormal) {
    Body body(Moving(Segments({{{5, 0}, {-5, 0}}}), {0, 4}, {0, -4}), 100, 200, nullptr);
    body.object.TestStaticLineSegmentSwept(MakeSegment({-1, -10}, {0, -1}), kLayer);
    const LNS_C& record = OnlySegmentRecord(body);
    ASSERT_EQ(record.numberOfIntersectedPoints, 1);
    ExpectNear(record.contactPoint[0], {0, -1});
    ExpectNear(record.normal[0], {0, 1});
    ExpectNear(record.contactPosition, {0, -1}, 0.01f);
}

// Corners. A box's bottom (its front facing down) comes down past the end of a floor or of a wall
// whose top is level with that floor, with its side flush with the end: the two segments touch
// where an end of each meets, and as the box goes on they part. That touch bears nothing up (a
// wall may still meet the box's end sliding along its face); a box over the end by a unit, or going
// across it, or pushing onto it from just below its top within its thickness, is borne up as before.
TEST(StaticSwept, ACornerOnlyTouchingACornerBearsNothingUnlessTheSegmentsComeToOverlap) {
    struct Case {
        const char* what;
        SegmentSetup own;        // in the box's frame
        Vector2D from, to;
        float thickness;
        Vector2D staticA, staticB;
        bool bears;              // a recorded point pushes the box up
    };
    const SegmentSetup bottom{{0, 0}, {-4, 0}};   // its right end at the box's reference point
    const SegmentSetup rightSide{{0, 4}, {0, 0}};
    const Vector2D floorA{0, 0}, floorB{10, 0};   // a floor on the right of x = 0, facing up
    const Vector2D wallA{0, -10}, wallB{0, 0};    // a wall below x = 0 facing left, its top at y = 0
    const Case cases[] = {
        {"flush, past the floor's end", bottom, {0, 2}, {0, -2}, 0.0f, floorA, floorB, false},
        {"a unit over the floor's end", bottom, {1, 2}, {1, -2}, 0.0f, floorA, floorB, true},
        {"flush, past the wall's top", bottom, {0, 2}, {0, -2}, 0.0f, wallA, wallB, false},
        // The wall's top enters the bottom's face: the reversed bottom normal.
        {"a unit over the wall's top", bottom, {1, 2}, {1, -2}, 0.0f, wallA, wallB, true},
        // Down and to the right, the side's foot runs across the floor from its end.
        {"going across the floor's end", rightSide, {-1, 1}, {1, -1}, 0.0f, floorA, floorB, true},
        {"flush, half a unit below the floor, falling", bottom, {0, -0.5f}, {0, -1}, 1.0f, floorA, floorB, false},
        // 0.5 below the floor's face and within the thickness of 1: lifted onto it.
        {"half a unit below the floor, pushing onto it", bottom, {0, -0.5f}, {0.5f, -0.5f}, 1.0f, floorA, floorB,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodySetup setup = Moving(Segments({c.own}), c.from, c.to);
        setup.thickness = c.thickness;
        Body body(setup, 100, 200, nullptr);
        body.object.TestStaticLineSegmentSwept(MakeSegment(c.staticA, c.staticB), kLayer);
        bool bears = false;
        const auto& results = body.object.GetResults();
        for (std::int32_t r = 0; r < results.currentLNSNumber; ++r) {
            const LNS_C& record = results.lnsResults[static_cast<std::size_t>(r)];
            for (int i = 0; i < record.numberOfIntersectedPoints; ++i) {
                bears = bears || record.normal[i].y > 0.0f;
                if (record.normal[i].y > 0.0f) ExpectNear(record.normal[i], {0, 1});
            }
        }
        EXPECT_EQ(bears, c.bears);
    }
}

TEST(StaticSwept, CircleRunningIntoStaticCircleTouchesOnTheLineOfCentres) {
    Body body(Moving(Circles({{{0, 0}, 1.0f}}), {-10, 0}, {0, 0}), 100, 200, nullptr);
    body.object.TestStaticCircleSwept(MakeCircle({0, 0}, 2.0f), kLayer);
    const CIR_C& record = OnlyCircleRecord(body);
    ExpectNear(record.contactPoint[0], {-2, 0});
    ExpectNear(record.normal[0], {-1, 0});
    ExpectNear(record.contactPosition, {-3, 0});
    EXPECT_NEAR(record.penetrationDistance, 3.0f, kNear);   // rim at the end, (-1, 0), is 3 inside
    EXPECT_EQ(record.userId, 88u);
}

TEST(StaticSwept, ObjectWithoutShapesOrMovingAwayRecordsNothing) {
    Body away(Moving(Circles({{{0, 0}, 1.0f}}), {-3, 0}, {-10, 0}), 100, 200, nullptr);
    away.object.TestStaticCircleSwept(MakeCircle({0, 0}, 2.0f), kLayer);
    EXPECT_EQ(away.object.GetResults().currentCIRNumber, 0);
    Body empty(Moving(BodySetup{}, {0, 10}, {0, -10}), 100, 200, nullptr);
    empty.object.TestStaticLineSegmentSwept(MakeSegment({-5, 0}, {5, 0}), kLayer);
    EXPECT_EQ(empty.object.GetResults().currentLNSNumber, 0);
}

// A 20 x 20 box whose flat underside ends a pass below a floor, by less than its reach: its
// thickness, or how far its last step carried it behind the floor. The floor meets the underside
// at both of its corners, whichever of the box's segments meets each corner and whichever way
// the rounding of its turned outline tips it by a hair; met at one corner, the push out of the
// floor would turn the box. The box's step carries it in during the pass, or the last step
// carried it there and it stays or goes on down; the scene is turned a quarter and a half.
TEST(StaticSwept, AFlatUndersideBelowAFloorIsMetAtBothItsCorners) {
    constexpr float kHalf = 10.0f;
    const BodySetup box = Segments({{{kHalf, -kHalf}, {-kHalf, -kHalf}},
                                    {{-kHalf, -kHalf}, {-kHalf, kHalf}},
                                    {{-kHalf, kHalf}, {kHalf, kHalf}},
                                    {{kHalf, kHalf}, {kHalf, -kHalf}}});
    enum How { kSweptIn, kCarriedThereAtRest, kCarriedThereGoingOn };
    struct Case {
        float thickness, depth;
    };
    const Case cases[] = {{0.0f, 0.1f}, {0.0f, 1.4f}, {0.0f, 3.0f}, {1.0f, 1.4f}, {8.0f, 1.4f}, {8.0f, 7.99f}};
    for (int quarter = 0; quarter < 3; ++quarter) {
        const auto turned = [quarter](Vector2D v) {
            for (int q = 0; q < quarter; ++q) v = Vector2D(-v.y, v.x);
            return v;
        };
        for (const Case& c : cases) {
            for (const float tilt : {0.0f, 4.0e-5f, -4.0e-5f, 2.0e-4f}) {
                for (const How how : {kSweptIn, kCarriedThereAtRest, kCarriedThereGoingOn}) {
                    SCOPED_TRACE(testing::Message() << "turned " << quarter << " quarters, thickness " << c.thickness
                                                    << ", " << c.depth << " below, tilt " << tilt << ", case " << how);
                    BodySetup setup = WithThickness(box, c.thickness);
                    setup.fromAngle = 90.0f * static_cast<float>(quarter) + tilt;
                    setup.toAngle = setup.fromAngle;
                    setup.from = turned(Vector2D(0, kHalf + (how == kSweptIn ? 0.5f : 1.5f)));
                    setup.to = turned(Vector2D(0, kHalf - c.depth));
                    Body body(setup, 100, 200, nullptr);
                    const float goesOn = how == kCarriedThereGoingOn ? 0.5f : 0.0f;
                    if (how != kSweptIn) {
                        body.object.CommitPosition();
                        body.object.SetPositionValue(turned(Vector2D(0, kHalf - c.depth - goesOn)));
                        body.object.UpdateShapes();
                    }
                    body.object.TestStaticLineSegmentSwept(MakeSegment(turned({-300, 0}), turned({300, 0})), kLayer);
                    const LNS_C& record = OnlySegmentRecord(body);
                    bool left = false, right = false;
                    for (int i = 0; i < record.numberOfIntersectedPoints; ++i) {
                        ExpectNear(record.normal[i], turned({0, 1}));
                        const float along = Math::Dot(record.contactPoint[i], turned({1, 0}));
                        left = left || std::fabs(along + kHalf) < kNear;
                        right = right || std::fabs(along - kHalf) < kNear;
                    }
                    EXPECT_TRUE(left && right);
                    EXPECT_NEAR(record.penetrationDistance, c.depth + goesOn, kNear);
                }
            }
        }
    }
}

}  // namespace

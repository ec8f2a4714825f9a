/*
 * Exercises a dynamic collision object through its life: bound to an actor's frames, moved between
 * two poses, sampled at times within the move, copied, saved and loaded. The usual path is to
 * build a small actor, bind it with InitCollisionActor, then call Move or UpdateShapes and read
 * the world shapes back. UpdateShapes looks up the selected frame and flip state and empties
 * results and candidates, so anything a test wants to keep in those lists is added after it.
 * Rectangles are written top, left, right, bottom, with y pointing up. The maximum interpolation
 * value is shared by the whole process, so tests that set it hold a guard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "collision/Collision_DynamicObject.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::ActorPtr;
using CollisionTest::BoxActor;
using CollisionTest::BuildActor;
using CollisionTest::Move;
using CollisionTest::SavedBytes;
using Math::Vector2D;

constexpr float kTolerance = 1e-4f;

// Compares each component on its own with an absolute tolerance. Both checks are non-fatal, so a
// failure in x does not hide one in y.
void ExpectNear(const Vector2D& actual, const Vector2D& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Restores the process-wide maximum interpolation value a test changes.
class MaximumInterpolationGuard {
public:
    // The value is read at construction, so the guard has to be declared before the test's first
    // SetMaximumInterpolationValue. The destructor also runs when an ASSERT leaves the test early.
    MaximumInterpolationGuard() : saved_(GetMaximumInterpolationValue()) {}
    ~MaximumInterpolationGuard() { SetMaximumInterpolationValue(saved_); }

private:
    std::int32_t saved_;
};

// Frames with 3, 1 and 2 line segments (one animation each), one circle and one hot spot each.
ActorPtr SegmentCountActor() {
    // The lambda gets the animation number as its first argument and uses it to pick the segment
    // count and ids: animation 2 gets two segments, with ids 20 and 21.
    return BuildActor({1, 1, 1}, [](int a, int, CollisionFrame& frame) {
        const int segments[] = {3, 1, 2};
        frame.SetBoundingRectangleValue(TavRect(10, -10, 10, -10), true);
        for (int i = 0; i < segments[a]; ++i)
            frame.AddLineSegment(Vector2D(float(i), 0), Vector2D(float(i), 5), 10 * a + i, true);
        frame.AddCircle(Vector2D(1, 2), 3, a, true);
        frame.AddHotSpot(Vector2D(4, -4), true);
    });
}

TEST(DynamicObject, AFreshObjectIsUnboundAndUnmoved) {
    DynamicObject object;
    EXPECT_EQ(object.GetKind(), kDynamicObjectKind);
    EXPECT_EQ(object.GetOwner(), nullptr);
    EXPECT_EQ(object.GetSubStepCount(), 10);
    EXPECT_EQ(object.GetBoundingRectangleCheckingTileMapValue(), 1);
    EXPECT_EQ(object.GetCollisionTypeValue(), kBoundingRectangleCollision);
    EXPECT_EQ(object.GetCandidateCapacity(), 5);
    EXPECT_EQ(object.GetCurrentBoundingRectangleValue(), TavRect(0, 0, 1, 1));
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int z = 0; z < 256; ++z) EXPECT_EQ(object.CanCollideWith(std::uint8_t(z)), 0);
    EXPECT_EQ(object.GetCurrentFrame(), nullptr);
    EXPECT_EQ(object.GetCurrentLineSegmentArray(), nullptr);
    // Updating without an actor has to be harmless and must leave the object without a frame.
    object.UpdateShapes();
    EXPECT_EQ(object.GetCurrentFrame(), nullptr);
}

// The starting frame (1, 0) has one segment, yet the lists get three entries, because animation 0
// of the same actor needs three. Later frame changes then fit without resizing.
TEST(DynamicObject, BindingSizesTheWorldListsByTheLargestFrame) {
    ActorPtr actor = SegmentCountActor();
    DynamicObject object;
    ASSERT_TRUE(object.InitCollisionActor(actor.get(), 1, 0));
    EXPECT_EQ(object.GetCurrentFrame(), actor->FindFrame(1, 0));
    EXPECT_EQ(object.GetOldLineSegments().size(), 3u);
    EXPECT_EQ(object.GetStepLineSegments().size(), 3u);
    ASSERT_NE(object.GetCurrentLineSegmentArray(), nullptr);
    EXPECT_EQ(object.GetCurrentLineSegmentArray()->size(), 3u);
    EXPECT_EQ(object.GetOldCircles().size(), 1u);
    EXPECT_EQ(object.GetOldHotSpots().size(), 1u);
    // The starting frame's rectangle, unplaced.
    EXPECT_EQ(object.GetCurrentBoundingRectangleValue(), TavRect(10, -10, 10, -10));

    // Showing the frame with one segment after the one with three keeps three variant entries, of
    // which the tests use the first.
    object.SetCurrentCollisionFrameValue(0, 0, false, false);
    object.UpdateShapes();
    EXPECT_EQ(object.GetVariantLineSegments().size(), 3u);
    object.SetCurrentCollisionFrameValue(1, 0, false, false);
    object.UpdateShapes();
    EXPECT_EQ(object.GetVariantLineSegments().size(), 3u);
    // The count is the number of valid entries, here 1, while the list still has 3. Code that
    // walks the lists must stop at the count, as the entries beyond it do not belong to the
    // current frame.
    EXPECT_EQ(object.GetCurrentLineSegmentCount(), 1);
    EXPECT_EQ(object.GetVariantLineSegments()[0], actor->FindFrame(1, 0)->GetLineSegment(0)->GetVariant(kNoFlip));
}

// The actor has a rectangle and no segments, circles or hot spots, so the largest count of each
// kind is 0 and the lists stay empty. Indexing entry 0 without checking the size would be out of
// range.
TEST(DynamicObject, AKindThatNoFrameHasGetsNoWorldShapes) {
    ActorPtr actor = BoxActor(TavRect(1, -1, 1, -1));
    DynamicObject object;
    ASSERT_TRUE(object.InitCollisionActor(actor.get(), 0, 0));
    EXPECT_TRUE(object.GetOldLineSegments().empty());
    EXPECT_TRUE(object.GetOldCircles().empty());
    EXPECT_TRUE(object.GetOldHotSpots().empty());
}

TEST(DynamicObject, BindingToAMissingActorOrFrameIsRefused) {
    ActorPtr actor = SegmentCountActor();
    DynamicObject object;
    ASSERT_TRUE(object.InitCollisionActor(actor.get(), 0, 0));

    // No actor: everything of the earlier binding is released and the object leaves passes.
    EXPECT_FALSE(object.InitCollisionActor(nullptr, 0, 0));
    EXPECT_EQ(object.GetCollisionActor(), nullptr);
    EXPECT_EQ(object.GetCurrentFrame(), nullptr);
    EXPECT_TRUE(object.GetOldLineSegments().empty());
    object.UpdateShapes();
    EXPECT_EQ(object.GetCurrentFrame(), nullptr);

    // A frame the actor lacks: no current frame, but the actor is bound and its frames fit later.
    for (auto [animation, frame] : {std::pair{3, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
        SCOPED_TRACE(testing::Message() << animation << ", " << frame);
        EXPECT_FALSE(object.SetCollisionActorValue(actor.get(), animation, frame));
        EXPECT_EQ(object.GetCurrentFrame(), nullptr);
        EXPECT_EQ(object.GetCollisionActor(), actor.get());
        EXPECT_EQ(object.GetOldLineSegments().size(), 3u);
    }
    // The failed bindings above still sized the lists for the whole actor, so choosing an existing
    // frame is enough to recover and no new binding is needed.
    object.SetCurrentCollisionFrameValue(2, 0, false, false);
    object.UpdateShapes();
    EXPECT_EQ(object.GetCurrentFrame(), actor->FindFrame(2, 0));
}

// The lists were sized for 3 segments at binding, and the frame then grows to 3 + 4 = 7. The
// update has to enlarge the lists, or it would write past their end.
TEST(DynamicObject, AFrameThatGainsShapesAfterBindingStillFits) {
    ActorPtr actor = SegmentCountActor();
    DynamicObject object;
    ASSERT_TRUE(object.InitCollisionActor(actor.get(), 0, 0));
    CollisionFrame* frame = actor->FindFrame(0, 0);
    for (int i = 0; i < 4; ++i) frame->AddLineSegment(Vector2D(0, 0), Vector2D(1, 1), 99, false);
    Move(object, Vector2D(0, 0), 0, Vector2D(2, 0), 0);
    ASSERT_EQ(object.GetCurrentLineSegmentCount(), 7);
    ASSERT_GE(object.GetCurrentLineSegmentArray()->size(), 7u);
    // Entry 6 is the last one added. Its local end (1, 1) moved by (2, 0) gives (3, 1), which
    // shows that the new entries are transformed and not merely allocated.
    ExpectNear((*object.GetCurrentLineSegmentArray())[6].pointB, Vector2D(3, 1));
}

// The count comes from the larger of the distance and the absolute turn in degrees, kept between 1
// and the maximum. Displacement (6, 8) has length 10 and the turn is 30.4, so the result is 30
// with a maximum of 40 and 20 with a maximum of 20. The two are not added, as 40.4 would have
// given 40. A distance of 0.4 is raised to 1, so dividing by the count is always possible.
TEST(DynamicObject, SubStepCountFollowsDistanceOrTurn) {
    MaximumInterpolationGuard guard;
    ActorPtr actor = BoxActor(TavRect(1, -1, 1, -1));
    struct Case {
        Vector2D displacement;
        float turn;
        std::int32_t maximum;
        std::int32_t expected;
    };
    // An undefined motion takes one sub-step, an infinite one the most.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{0, 0}, 0, 20, 1},        {{3, 4}, 0, 20, 5},           {{0.4f, 0}, 0, 20, 1},
        {{6, 8}, 30.4f, 20, 20},   {{6, 8}, 30.4f, 40, 30},      {{600, 800}, 0, 20, 20},
        {{0, 0}, -7.2f, 20, 7},    {{nan, 0}, 0, 20, 1},        {{0, 0}, std::numeric_limits<float>::infinity(), 20, 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.displacement.x << ", " << test.displacement.y << " turn " << test.turn
                                        << " max " << test.maximum);
        // The maximum has to be in place before Move, because the count is worked out while the
        // object is updated.
        ASSERT_TRUE(SetMaximumInterpolationValue(test.maximum));
        DynamicObject object;
        object.InitCollisionActor(actor.get(), 0, 0);
        // Starting away from the origin and at 5 degrees makes sure the count depends on the
        // differences between the poses and not on the end pose itself.
        Move(object, Vector2D(10, 10), 5, Vector2D(10, 10) + test.displacement, 5 + test.turn);
        EXPECT_EQ(object.GetSubStepCount(), test.expected);
    }

    ASSERT_TRUE(SetMaximumInterpolationValue(20));
    DynamicObject object;
    object.InitCollisionActor(actor.get(), 0, 0);
    Move(object, Vector2D(1, 1), 0, Vector2D(4, 5), 0);
    EXPECT_EQ(object.GetMoved(), 1);
    ExpectNear(object.GetDisplacement(), Vector2D(3, 4));
    // The displacement (3, 4) has length 5, which gives 5 sub-steps of (0.6, 0.8) each.
    ExpectNear(object.GetStepDisplacement(), Vector2D(0.6f, 0.8f));
    // A second move that starts and ends at the same pose must clear what the first one left
    // behind: the moved flag, displacement, turn and sub-step count.
    Move(object, Vector2D(4, 5), 0, Vector2D(4, 5), 0);
    EXPECT_EQ(object.GetMoved(), 0);
    EXPECT_EQ(object.GetDisplacement(), Vector2D(0, 0));
    EXPECT_EQ(object.GetTurn(), 0.0f);
    EXPECT_EQ(object.GetSubStepCount(), 1);
}

// The smallest accepted value is 2. A refused value returns false and leaves the earlier one in
// force, so 7 survives both attempts.
TEST(DynamicObject, MaximumInterpolationBelowTwoIsIgnored) {
    MaximumInterpolationGuard guard;
    ASSERT_TRUE(SetMaximumInterpolationValue(7));
    EXPECT_FALSE(SetMaximumInterpolationValue(1));
    EXPECT_FALSE(SetMaximumInterpolationValue(0));
    EXPECT_EQ(GetMaximumInterpolationValue(), 7);
    EXPECT_TRUE(SetMaximumInterpolationValue(2));
    EXPECT_EQ(GetMaximumInterpolationValue(), 2);
}

TEST(DynamicObject, SettersKeepTheGivenPointAndTheZByteBelow255) {
    DynamicObject object;
    // An object's own z stops at 254, so 255 is lowered to it. The can-collide table still has an
    // entry for 255, and its setter returns the index it was given.
    object.SetZCollisionValue(255);
    EXPECT_EQ(object.GetZCollisionValue(), 254);
    object.SetZCollisionValue(17);
    EXPECT_EQ(object.GetZCollisionValue(), 17);
    EXPECT_EQ(object.SetCanCollideFlag(255, 1), 255);
    EXPECT_EQ(object.CanCollideWith(255), 1);

    object.SetPositionValue(Vector2D(100, 100));
    // The stored position is the given point minus the centre offset: (100, 100) - (10, 5) = (90,
    // 95). Changing the offset recomputes the position from the remembered point and leaves the
    // old position alone.
    object.SetCenterOffsetValue(Vector2D(10, 5));
    EXPECT_EQ(object.GetCenterOffset(), Vector2D(10, 5));
    EXPECT_EQ(object.GetPosition(), Vector2D(90, 95));
    EXPECT_EQ(object.GetOldPosition(), Vector2D(0, 0));
    // Giving the same point again must give the same result. Subtracting the offset from the
    // stored position instead would drift to (80, 90).
    object.SetPositionValue(Vector2D(100, 100));
    EXPECT_EQ(object.GetPosition(), Vector2D(90, 95));
    // The old position follows the same rule when it is set: (50, 50) - (10, 5) = (40, 45).
    object.SetOldPositionValue(Vector2D(50, 50));
    EXPECT_EQ(object.GetOldPosition(), Vector2D(40, 45));
}

// Frame segment (10, 0)-(20, 0), centre offset (10, 0), reference point (90, 0), turned 90 degrees.
TEST(DynamicObject, TimeSampledShapesTurnAboutTheSameCentreAsTheWorldLists) {
    ActorPtr actor = BuildActor({1}, [](int, int, CollisionFrame& frame) {
        frame.SetBoundingRectangleValue(TavRect(5, -5, 25, -5), false);
        frame.AddLineSegment(Vector2D(10, 0), Vector2D(20, 0), 1, false);
    });
    DynamicObject object;
    ASSERT_TRUE(object.InitCollisionActor(actor.get(), 0, 0));
    object.SetCenterOffsetValue(Vector2D(10, 0));
    // Both poses are equal, so the old list, the current list and each sample time must agree. The
    // turn centre is (90, 0) + (10, 0) = (100, 0). Local (20, 0) lies (10, 0) from the offset,
    // which turned by 90 degrees is (0, 10), giving (100, 10).
    Move(object, Vector2D(100, 0), 90, Vector2D(100, 0), 90);
    ASSERT_EQ(object.GetPosition(), Vector2D(90, 0));
    for (const auto* list : {&object.GetOldLineSegments(), object.GetCurrentLineSegmentArray()}) {
        ExpectNear((*list)[0].pointA, Vector2D(100, 0));
        ExpectNear((*list)[0].pointB, Vector2D(100, 10));
    }
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        ExpectNear(object.PoseAtTime(Vector2D(20, 0), t), Vector2D(100, 10));
        // Contacts still report the reference point.
        EXPECT_EQ(object.PositionAtTime(t), Vector2D(90, 0));
    }
}

TEST(DynamicObject, TimeSampledShapesOfATurningOffsetObjectMeetBothWorldLists) {
    ActorPtr actor = BuildActor({1}, [](int, int, CollisionFrame& frame) {
        frame.SetBoundingRectangleValue(TavRect(5, -5, 25, -5), false);
        frame.AddLineSegment(Vector2D(10, 0), Vector2D(20, 3), 1, false);
        frame.AddCircle(Vector2D(-4, 6), 2, 2, false);
        frame.AddHotSpot(Vector2D(7, -2), false);
    });
    DynamicObject object;
    ASSERT_TRUE(object.InitCollisionActor(actor.get(), 0, 0));
    object.SetCenterOffsetValue(Vector2D(3, -2));
    // The object moves by (6, -8) and turns by 45 degrees with an offset that is non-zero on both
    // axes, so a wrong turn centre, sign or order of turning and moving shows up in the
    // comparisons below.
    Move(object, Vector2D(20, 30), 10, Vector2D(26, 22), 55);

    const Vector2D segmentB = object.GetVariantLineSegments()[0]->pointB;
    const Vector2D centre = object.GetVariantCircles()[0]->center;
    const Vector2D hotSpot = *object.GetVariantHotSpots()[0];
    // At t = 0 exactly the old-pose shapes; at t = 1 the current-pose shapes.
    EXPECT_EQ(object.PoseAtTime(segmentB, 0), object.GetOldLineSegments()[0].pointB);
    EXPECT_EQ(object.PoseAtTime(centre, 0), object.GetOldCircles()[0].center);
    EXPECT_EQ(object.PoseAtTime(hotSpot, 0), object.GetOldHotSpots()[0]);
    ExpectNear(object.PoseAtTime(segmentB, 1), (*object.GetCurrentLineSegmentArray())[0].pointB);
    ExpectNear(object.PoseAtTime(centre, 1), (*object.GetCurrentCircleArray())[0].center);
    ExpectNear(object.PoseAtTime(hotSpot, 1), (*object.GetCurrentHotSpotArray())[0]);

    // The motion helpers carry a material point between sample times; the result is measured from
    // the reference point the argument was measured from.
    for (float t : {0.0f, 0.3f, 0.6f}) {
        // The largest sum is 0.6 + 0.4, so t + s stays within the move.
        for (float s : {0.1f, 0.4f}) {
            SCOPED_TRACE(testing::Message() << "t " << t << " s " << s);
            const Vector2D here = object.PoseAtTime(segmentB, t) - object.PositionAtTime(t);
            const Vector2D later = object.PoseAtTime(segmentB, t + s) - object.PositionAtTime(t + s);
            // The point at the later time is measured from the later reference point. Adding the
            // displacement share s, for example (0.6, -0.8) for s = 0.1, measures it from the
            // earlier one. The reverse helper subtracts the same share.
            ExpectNear(object.MotionAtTime(here, s), later + object.GetDisplacement() * s);
            ExpectNear(object.ReverseMotionAtTime(later, s), here - object.GetDisplacement() * s);
        }
    }
}

TEST(DynamicObject, WithoutAnOffsetThePosesAreThePlainFormulas) {
    ActorPtr actor = BoxActor(TavRect(1, -1, 1, -1));
    DynamicObject object;
    object.InitCollisionActor(actor.get(), 0, 0);
    Move(object, Vector2D(0, 0), 0, Vector2D(10, 0), 90);
    // Halfway through, the object has moved 5 and turned 45 degrees, which is 0.7853982 radians.
    // Angles are passed in degrees, while the standard functions here need radians.
    ExpectNear(object.PoseAtTime(Vector2D(1, 0), 0.5f), Vector2D(5 + std::cos(0.7853982f), std::sin(0.7853982f)));
    // Forward, (1, 0) turns by 90 degrees to (0, 1) and then gains (10, 0). In reverse it turns by
    // -90 degrees to (0, -1) and loses (10, 0).
    ExpectNear(object.MotionAtTime(Vector2D(1, 0), 1.0f), Vector2D(10, 1));
    ExpectNear(object.ReverseMotionAtTime(Vector2D(1, 0), 1.0f), Vector2D(-10, -1));
    EXPECT_FLOAT_EQ(object.OrientationAtTime(0.5f), 45.0f);
}

TEST(DynamicObject, RectanglesTurnAboutTheReferencePointAndSweep) {
    ActorPtr actor = BoxActor(TavRect(10, -5, 5, -10));
    DynamicObject object;
    object.InitCollisionActor(actor.get(), 0, 0);
    object.SetCenterOffsetValue(Vector2D(3, 3));   // plays no part in rectangles
    // Taking off the offset puts the reference point at (100, 200). The rectangle reaches 5
    // sideways and 10 up and down, and the quarter turn swaps these, giving 90 to 110 by 195 to
    // 205.
    Move(object, Vector2D(103, 203), 0, Vector2D(103, 203), 90);
    const TavRect current = object.GetCurrentBoundingRectangleValue();
    EXPECT_NEAR(current.left, 90, kTolerance);
    EXPECT_NEAR(current.right, 110, kTolerance);
    EXPECT_NEAR(current.bottom, 195, kTolerance);
    EXPECT_NEAR(current.top, 205, kTolerance);
    EXPECT_EQ(object.GetOldBoundingRectangle(), TavRect(210, 95, 105, 190));
    // The swept rectangle encloses the old and the current one: left and right come from the
    // turned rectangle, top and bottom from the unturned one.
    const TavRect& swept = object.GetSweptBoundingRectangle();
    EXPECT_NEAR(swept.top, 210, kTolerance);
    EXPECT_NEAR(swept.left, 90, kTolerance);
    EXPECT_NEAR(swept.right, 110, kTolerance);
    EXPECT_NEAR(swept.bottom, 190, kTolerance);
}

TEST(DynamicObject, TheFlipStateChoosesTheVariants) {
    ActorPtr actor = BuildActor({1}, [](int, int, CollisionFrame& frame) {
        // The four sides have different distances from the origin, so each flip gives a different
        // rectangle and a mix-up of variants cannot pass unnoticed.
        frame.SetBoundingRectangleValue(TavRect(10, -5, 20, -30), true);
        frame.AddLineSegment(Vector2D(1, 2), Vector2D(5, 6), 1, true);
        frame.AddHotSpot(Vector2D(3, 4), true);
    });
    const CollisionFrame& frame = *actor->FindFrame(0, 0);
    DynamicObject object;
    object.InitCollisionActor(actor.get(), 0, 0);
    struct Case {
        bool horizontal;
        bool vertical;
        FlipVariant variant;
    };
    for (const Case& test : {Case{false, false, kNoFlip}, Case{true, true, kHVFlip}, Case{true, false, kHFlip},
                             Case{false, true, kVFlip}}) {
        SCOPED_TRACE(test.variant);
        object.SetCurrentCollisionFrameValue(0, 0, test.horizontal, test.vertical);
        object.UpdateShapes();
        // Pointers are compared here, not values: the object refers to the variant held by the
        // frame, so the frame's shapes have to outlive their use by the object.
        EXPECT_EQ(object.GetVariantLineSegments()[0], frame.GetLineSegment(0)->GetVariant(test.variant));
        EXPECT_EQ(object.GetVariantHotSpots()[0], frame.GetHotSpot(0)->GetVariant(test.variant));
        EXPECT_EQ(object.GetLocalBoundingRectangle(), frame.GetBoundingRectangle(test.variant));
        EXPECT_EQ(object.GetCurrentHotSpotValue(0), *frame.GetHotSpot(0)->GetVariant(test.variant));
    }
    // The frame has one hot spot, so index 1 is out of range and yields (0, 0).
    EXPECT_EQ(object.GetCurrentHotSpotValue(1), Vector2D(0, 0));
}

TEST(DynamicObject, UpdateShapesResetsResultsAndCandidates) {
    ActorPtr actor = BoxActor(TavRect(1, -1, 1, -1));
    DynamicObject object;
    object.InitCollisionActor(actor.get(), 0, 0);
    // Advancing the result counter and adding a candidate leaves something from an earlier pass
    // for UpdateShapes to clear.
    object.GetResults().NextBoundingRectangleResult();
    object.AddCandidate(4);
    object.UpdateShapes();
    EXPECT_EQ(object.GetResults().currentBRECTNumber, 0);
    EXPECT_EQ(object.GetCandidateCount(), 0);
}

TEST(DynamicObject, CandidatesAreKeptOnceAndGrowByFive) {
    DynamicObject object;
    object.AddCandidate(3);
    object.AddCandidate(3);
    EXPECT_EQ(object.GetCandidateCount(), 1);
    for (int slot : {4, 5, 6}) object.AddCandidate(slot);
    EXPECT_EQ(object.GetCandidateCapacity(), 5);
    // Room grows as soon as the list fills up, not when the next candidate arrives. Four
    // candidates leave the capacity at 5, and the fifth raises it to 10, so one entry is always
    // free.
    object.AddCandidate(7);
    EXPECT_EQ(object.GetCandidateCount(), 5);
    EXPECT_EQ(object.GetCandidateCapacity(), 10);
    EXPECT_EQ(object.GetCandidate(0), 3);
    EXPECT_EQ(object.GetCandidate(4), 7);
    // Index 5 is within the capacity but beyond the count of 5, so it reads as -1.
    EXPECT_EQ(object.GetCandidate(5), -1);
}

TEST(DynamicObject, ClearMotionMakesThePlacedObjectLookUnmoved) {
    ActorPtr actor = BoxActor(TavRect(2, -1, 1, -2));
    DynamicObject object;
    object.ClearMotion();   // no frame yet: nothing happens
    object.InitCollisionActor(actor.get(), 0, 0);
    Move(object, Vector2D(0, 0), 0, Vector2D(5, 5), 0);
    object.SetPositionValue(Vector2D(40, 50));
    object.SetOrientationValue(0);
    // The new position alone would look like a jump from the earlier pose. ClearMotion makes the
    // old position match and places the rectangle at (40, 50) without an update: top 50 + 2, left
    // 40 - 1, right 40 + 1, bottom 50 - 2.
    object.ClearMotion();
    EXPECT_EQ(object.GetOldPosition(), Vector2D(40, 50));
    EXPECT_EQ(object.GetDisplacement(), Vector2D(0, 0));
    EXPECT_EQ(object.GetCurrentBoundingRectangleValue(), TavRect(52, 39, 41, 48));
    object.UpdateShapes();
    EXPECT_EQ(object.GetMoved(), 0);
}

TEST(DynamicObject, ACopyShowsTheSourcesFrameWithEmptyResults) {
    ActorPtr actor = SegmentCountActor();
    DynamicObject source;
    source.InitCollisionActor(actor.get(), 0, 0);
    source.SetOwner(&source);
    source.SetSlotIndex(7);
    source.SetZCollisionValue(9);
    source.SetCanCollideFlag(200, 1);
    source.SetCollisionThicknessValue(2.5f);
    source.SetCurrentCollisionFrameValue(2, 0, true, false);
    Move(source, Vector2D(1, 1), 0, Vector2D(3, 1), 0);
    source.AddCandidate(11);
    source.GetResults().NextBoundingRectangleResult();

    // The slot index and the results start afresh, while the owner, z, flags, thickness and
    // candidates are taken over. The copy's candidates are read before UpdateShapes, which would
    // empty them.
    DynamicObject copy(source);
    EXPECT_EQ(copy.GetSlotIndex(), 0);
    EXPECT_EQ(copy.GetOwner(), &source);
    EXPECT_EQ(copy.GetZCollisionValue(), 9);
    EXPECT_EQ(copy.CanCollideWith(200), 1);
    EXPECT_EQ(copy.GetCollisionThicknessValue(), 2.5f);
    EXPECT_EQ(copy.GetCandidateCount(), 1);
    EXPECT_EQ(copy.GetCandidate(0), 11);
    EXPECT_EQ(copy.GetResults().currentBRECTNumber, 0);
    EXPECT_EQ(copy.GetOldLineSegments().size(), 3u);
    copy.UpdateShapes();
    EXPECT_EQ(copy.GetCurrentFrame(), actor->FindFrame(2, 0));
    EXPECT_EQ(copy.GetVariantLineSegments()[0], actor->FindFrame(2, 0)->GetLineSegment(0)->GetVariant(kHFlip));

    // An unbound source gives an unbound copy.
    DynamicObject unbound;
    // Clone hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<MainCollisionObject> clone(unbound.Clone());
    EXPECT_EQ(static_cast<DynamicObject*>(clone.get())->GetCollisionActor(), nullptr);
}

// A bound, moved object with candidates, flags and a result, for the record tests.
struct SavedObject {
    // The actor is declared first so that it is destroyed last, after the object that was bound to
    // it.
    ActorPtr actor = SegmentCountActor();
    DynamicObject object;

    SavedObject() {
        object.InitCollisionActor(actor.get(), 0, 0);
        object.SetCenterOffsetValue(Vector2D(2, 2));
        object.SetSlotIndex(12);
        object.SetZCollisionValue(33);
        object.SetCanCollideFlag(0, 1);
        object.SetCanCollideFlag(255, 1);
        object.SetUpdateOnIdleValue(1);
        object.SetCollisionTypeValue(kGeometryCollision);
        object.SetCollisionThicknessValue(4.5f);
        object.SetBoundingRectangleCheckingTileMapValue(0);
        object.SetCurrentCollisionFrameValue(2, 0, true, true);
        Move(object, Vector2D(10, 20), 5, Vector2D(13, 24), 15);
        object.SetStepPosition(Vector2D(7, 8));
        object.SetCellRange(1, 2, 3, 4);
        // Candidates and results are added after Move, because updating the shapes empties both.
        // Six candidates push the capacity from 5 to 10.
        for (int slot : {9, 8, 7, 6, 5, 4}) object.AddCandidate(slot);
        object.GetResults().brectResults[0].contactPosition = Vector2D(1, 2);
        object.GetResults().NextBoundingRectangleResult();
    }
};

TEST(DynamicObject, TheRecordKeepsEveryWrittenFieldAndAll256CanCollideEntries) {
    MaximumInterpolationGuard guard;
    SetMaximumInterpolationValue(33);
    SavedObject saved;
    const std::vector<std::uint8_t> bytes = SavedBytes(saved.object);
    const std::size_t results = SavedBytes(saved.object.GetResults()).size();
    // The fixed part takes 411 bytes, each of the six candidates adds 4, and the results' own
    // record makes up the rest. The can-collide table starts at byte 125 with one byte per entry,
    // so entry 255 is at byte 380.
    EXPECT_EQ(bytes.size(), 411u + 4u * 6u + results);
    EXPECT_EQ(bytes[125 + 255], 1);   // can-collide entry 255

    // Set to something other than the saved 33, so that finding 33 after the load proves it came
    // from the record.
    SetMaximumInterpolationValue(20);
    Core::MemoryFile file(bytes.data(), bytes.size());
    DynamicObject loaded;
    loaded.SetOwner(&loaded);
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(SavedBytes(loaded), bytes);
    EXPECT_EQ(GetMaximumInterpolationValue(), 33);
    // The owner, centre offset and actor are not restored, and Load clears the owner set above.
    // The position is saved with the offset already taken off, so it still matches: (13, 24) - (2,
    // 2) = (11, 22).
    EXPECT_EQ(loaded.GetOwner(), nullptr);
    EXPECT_EQ(loaded.GetCenterOffset(), Vector2D(0, 0));
    EXPECT_EQ(loaded.CanCollideWith(255), 1);
    EXPECT_EQ(loaded.GetCollisionActor(), nullptr);
    EXPECT_EQ(loaded.GetCandidateCapacity(), 10);
    EXPECT_EQ(loaded.GetCandidateCount(), 6);
    EXPECT_EQ(loaded.GetVariantLineSegments().size(), 2u);
    // Variant entries are counted but null until the object is bound and updated, so they must not
    // be followed before that.
    EXPECT_EQ(loaded.GetVariantLineSegments()[0], nullptr);
    EXPECT_EQ(loaded.GetPosition(), saved.object.GetPosition());
    EXPECT_EQ(loaded.GetResults().currentBRECTNumber, 1);

    // A loaded object takes part again once its owner binds it.
    loaded.InitCollisionActor(saved.actor.get(), 0, 0);
    loaded.UpdateShapes();
    EXPECT_EQ(loaded.GetCurrentFrame(), saved.actor->FindFrame(2, 0));
}

TEST(DynamicObject, ABadRecordChangesNothing) {
    MaximumInterpolationGuard guard;
    SavedObject saved;
    const std::vector<std::uint8_t> good = SavedBytes(saved.object);
    // Returns a copy of the good record with four bytes replaced, lowest byte first. Going through
    // std::uint32_t turns -1 into four 0xFF bytes.
    auto patched = [&good](std::size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
        return bytes;
    };
    // The candidate capacity is at this offset and the candidate count follows four bytes later.
    const std::size_t capacityAt = 397;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The record has six candidates, so a capacity of 6 breaks the rule that one entry stays free.
    // The short record lacks just its last byte, so Load has to hold back everything it has read
    // until the end is reached.
    const Case cases[] = {
        {"another kind", patched(0, 6)},
        {"maximum interpolation 1", patched(12, 1)},
        {"sub-step count 0", patched(121, 0)},
        {"negative variant count", patched(90, -1)},
        {"variant count beyond a frame", patched(94, kMaxFrameShapes + 1)},
        {"no room for the next candidate", patched(capacityAt, 6)},
        {"capacity 0", patched(capacityAt, 0)},
        {"candidate count beyond the file", patched(capacityAt + 4, 1 << 30)},
        {"short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The maximum is part of an object's record, so it has to be set before the bytes to
        // compare against are taken.
        SetMaximumInterpolationValue(20);
        DynamicObject object;
        object.SetZCollisionValue(5);
        const std::vector<std::uint8_t> before = SavedBytes(object);
        Core::MemoryFile file(test.bytes.data(), test.bytes.size());
        EXPECT_FALSE(object.Load(file));
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(SavedBytes(object), before);
        EXPECT_EQ(GetMaximumInterpolationValue(), 20);
    }
}

}  // namespace

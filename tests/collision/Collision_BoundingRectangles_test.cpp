#include <gtest/gtest.h>

#include <cmath>

#include "collision/Collision_DynamicObject.h"
#include "collision/CollisionTestSupport.h"

namespace {

using namespace Collision2D;
using CollisionTest::ActorPtr;
using CollisionTest::BoxActor;
using CollisionTest::Move;
using Math::Vector2D;

constexpr float kTolerance = 1e-4f;

// Two objects in one layer: a mover and a partner, each with a rectangular frame of its own.
class RectanglePair : public ::testing::Test {
protected:
    void Bind(const TavRect& moverRectangle, const TavRect& partnerRectangle) {
        moverActor_ = BoxActor(moverRectangle);
        partnerActor_ = BoxActor(partnerRectangle);
        mover.InitCollisionActor(moverActor_.get(), 0, 0);
        partner.InitCollisionActor(partnerActor_.get(), 0, 0);
        mover.SetOwner(&mover);
        partner.SetOwner(&partner);
        mover.SetSlotIndex(3);
        partner.SetSlotIndex(8);
        mover.SetZCollisionValue(4);
        partner.SetZCollisionValue(9);
    }

    int Count(const DynamicObject& object) const { return object.GetResults().currentBRECTNumber; }
    const BRECT_C& First(const DynamicObject& object) const { return object.GetResults().brectResults[0]; }

    DynamicObject mover;
    DynamicObject partner;

private:
    ActorPtr moverActor_;
    ActorPtr partnerActor_;
};

// A mover 10 units wide moves 10 units right; the resting partner begins 5 units beyond its
// right edge. At t = 0.5 the rectangles only touch; at t = 0.6 they overlap by one whole unit.
TEST_F(RectanglePair, AMoverReachesARestingObjectAtTheFirstWholeUnitOfOverlap) {
    Bind(TavRect(5, -5, 5, -5), TavRect(5, 0, 10, -5));
    Move(mover, Vector2D(0, 0), 0, Vector2D(10, 0), 0);
    Move(partner, Vector2D(10, 0), 0, Vector2D(10, 0), 0);
    ASSERT_EQ(mover.GetSubStepCount(), 10);
    mover.TestBoundingRectangles(partner, 2);

    ASSERT_EQ(Count(mover), 1);
    ASSERT_EQ(Count(partner), 1);
    const BRECT_C& tester = First(mover);
    const BRECT_C& other = First(partner);
    EXPECT_NEAR(tester.contactPosition.x, 6.0f, kTolerance);
    EXPECT_EQ(tester.contactPosition.y, 0.0f);
    EXPECT_EQ(other.contactPosition, Vector2D(10, 0));
    EXPECT_NEAR(tester.rectangleIntersection.left, 10.0f, kTolerance);
    EXPECT_NEAR(tester.rectangleIntersection.right, 11.0f, kTolerance);
    EXPECT_EQ(tester.rectangleIntersection.top, 5.0f);
    EXPECT_EQ(tester.rectangleIntersection.bottom, -5.0f);
    EXPECT_EQ(other.rectangleIntersection, tester.rectangleIntersection);
    EXPECT_EQ(tester.owner, &partner);
    EXPECT_EQ(other.owner, &mover);
    EXPECT_EQ(tester.id, PackCollisionId(8 + kDynamicObjectBase, 2, 9));
    EXPECT_EQ(other.id, PackCollisionId(3 + kDynamicObjectBase, 2, 4));
    EXPECT_EQ(tester.contactOrientation, 0.0f);
    EXPECT_NEAR(mover.GetStepPosition().x, 6.0f, kTolerance);
}

TEST_F(RectanglePair, TouchingOrThinnerThanAUnitGivesNothing) {
    struct Case {
        const char* what;
        TavRect partner;
    };
    const Case cases[] = {
        {"sharing an edge", TavRect(5, 5, 15, -5)},
        {"sharing a corner", TavRect(15, 5, 15, 5)},
        {"half a unit wide", TavRect(5, 4.5f, 15, -5)},
        {"half a unit high", TavRect(10, -5, 5, 4.5f)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Bind(TavRect(5, -5, 5, -5), test.partner);
        Move(mover, Vector2D(0, 0), 0, Vector2D(0, 0), 0);
        Move(partner, Vector2D(0, 0), 0, Vector2D(0, 0), 0);
        ASSERT_TRUE(TavRect::Overlaps(mover.GetCurrentBoundingRectangleValue(), partner.GetCurrentBoundingRectangleValue()));
        mover.TestBoundingRectangles(partner, 0);
        EXPECT_EQ(Count(mover), 0);
        EXPECT_EQ(Count(partner), 0);
    }
}

TEST_F(RectanglePair, WithOneSubStepOnlyTheCurrentPoseIsTested) {
    // Overlapping by 1.2 units at the previous pose and by 0.8 (less than a unit) now.
    Bind(TavRect(5, -5, 5, -5), TavRect(5, 3.8f, 13.8f, -5));
    Move(partner, Vector2D(0, 0), 0, Vector2D(0, 0), 0);
    Move(mover, Vector2D(0, 0), 0, Vector2D(-0.4f, 0), 0);
    ASSERT_EQ(mover.GetSubStepCount(), 1);
    mover.TestBoundingRectangles(partner, 0);
    EXPECT_EQ(Count(mover), 0);

    // The same motion the other way round ends overlapping.
    Move(mover, Vector2D(-0.4f, 0), 0, Vector2D(0, 0), 0);
    mover.TestBoundingRectangles(partner, 0);
    EXPECT_EQ(Count(mover), 1);
}

TEST_F(RectanglePair, BothObjectsArePlacedAtTheSameFractionOfTheirMotion) {
    Bind(TavRect(1, -1, 1, -1), TavRect(1, -1, 1, -1));
    // The partner needs 20 sub-steps, the mover 4; they meet in the middle.
    Move(mover, Vector2D(0, 0), 0, Vector2D(4, 0), 0);
    Move(partner, Vector2D(20, 0), 0, Vector2D(0, 0), 0);
    ASSERT_EQ(mover.GetSubStepCount(), 4);
    ASSERT_EQ(partner.GetSubStepCount(), 20);
    mover.TestBoundingRectangles(partner, 0);
    ASSERT_EQ(Count(mover), 1);
    // The overlap is 24 t - 18: first a whole unit at t = 0.8, the 16th of 20 sub-steps.
    EXPECT_NEAR(First(mover).contactPosition.x, 3.2f, kTolerance);
    EXPECT_NEAR(First(partner).contactPosition.x, 4.0f, kTolerance);
}

TEST_F(RectanglePair, ATurningObjectIsTestedWithTheRectangleOfItsSubStepAngle) {
    // A long thin bar turning from 0 to 90 degrees about its reference point, and a box above it.
    Bind(TavRect(1, -10, 10, -1), TavRect(10, -1, 1, 8));
    Move(mover, Vector2D(0, 0), 0, Vector2D(0, 0), 90);
    Move(partner, Vector2D(0, 0), 0, Vector2D(0, 0), 0);
    ASSERT_EQ(mover.GetSubStepCount(), 20);
    mover.TestBoundingRectangles(partner, 0);
    ASSERT_EQ(Count(mover), 1);
    // The box about the bar turned by a reaches 10 sin a + cos a: first 9 or more at 58.5 degrees,
    // the 13th of 20 sub-steps of 4.5 degrees.
    EXPECT_NEAR(First(mover).contactOrientation, 58.5f, kTolerance);
    const TavRect& step = mover.GetStepBoundingRectangle();
    const float radians = 58.5f * 0.017453292f;
    EXPECT_NEAR(step.top, 10 * std::sin(radians) + std::cos(radians), 1e-3f);
    EXPECT_NEAR(step.right, 10 * std::cos(radians) + std::sin(radians), 1e-3f);
}

}  // namespace

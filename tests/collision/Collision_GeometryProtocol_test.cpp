// The rules every geometry pair test shares: which contacts a side keeps against the fraction of
// the sub-step, how overlaps compete through the bound, and how the end of a call mirrors an
// entry into the partner's record.
#include <gtest/gtest.h>

#include "collision/CollisionGeometryExpect.h"
#include "collision/Collision_GeometricCollision.h"

namespace {

using namespace Collision2D;
using namespace Collision2D::Geometric;
using GeometryExpect::ExpectRecord;
using GeometryExpect::InProgress;
using GeometryExpect::One;
using GeometryExpect::Own;
using Math::Vector2D;

Contact CircleContact(float x, std::int32_t partnerId = 7, std::int32_t ownId = 3) {
    Contact contact = MakeContact(ShapeKind::Circle, partnerId, ShapeKind::LineSegment, ownId);
    contact.points[0] = Vector2D(x, 0);
    contact.normal = Vector2D(0, 1);
    contact.penetration = 0.5f;
    return contact;
}

Contact SegmentContact(float x, std::int32_t partnerId = 8, std::int32_t ownId = 3) {
    Contact contact = MakeContact(ShapeKind::LineSegment, partnerId, ShapeKind::LineSegment, ownId);
    contact.points[0] = Vector2D(x, 0);
    contact.normal = Vector2D(1, 0);
    return contact;
}

// Two objects whose records the sides write, and the state of one sub-step.
struct Pair {
    DynamicObject tester;
    DynamicObject other;
    GeometrySubStep state;
    Side TesterSide(float bound = 0.0f) { return Side(tester, state.testerFraction, state.testerHit, bound); }
    Side OtherSide(float bound = 0.0f) { return Side(other, state.otherFraction, state.otherHit, bound); }
};

TEST(GeometryProtocol, TheFirstContactOfASubStepIsKeptWhateverItsFraction) {
    Pair pair;
    Side side = pair.TesterSide();
    side.Offer(0.9f, CircleContact(1));
    EXPECT_TRUE(pair.state.testerHit);
    EXPECT_EQ(pair.state.testerFraction, 0.9f);
    EXPECT_TRUE(side.Wrote());
    // Written into the entry in progress, not committed.
    EXPECT_EQ(InProgress(pair.tester).currentCirclesNumber, 0);
    EXPECT_EQ(InProgress(pair.tester).circles[0].contactPoint[0], Vector2D(1, 0));
}

TEST(GeometryProtocol, ALaterContactWritesNothingButIsStillAHit) {
    Pair pair;
    pair.state.testerFraction = 0.25f;
    Side side = pair.TesterSide();
    side.Offer(0.5f, CircleContact(1));
    EXPECT_TRUE(pair.state.testerHit);
    EXPECT_EQ(pair.state.testerFraction, 0.25f);
    EXPECT_FALSE(side.Wrote());
}

TEST(GeometryProtocol, AnEarlierContactEmptiesBothListsOfTheRecord) {
    Pair pair;
    DGEO_C& record = RecordInProgress(pair.tester);
    record.currentLineSegmentsNumber = 2;   // kept by earlier tests of the sub-step
    record.currentCirclesNumber = 1;
    pair.state.testerFraction = 0.5f;
    Side side = pair.TesterSide();
    side.Offer(0.25f, CircleContact(4));
    EXPECT_EQ(pair.state.testerFraction, 0.25f);
    EXPECT_EQ(record.currentLineSegmentsNumber, 0);
    EXPECT_EQ(record.currentCirclesNumber, 0);
    EXPECT_EQ(record.circles[0].contactPoint[0], Vector2D(4, 0));
}

TEST(GeometryProtocol, AnEqualContactIsAddedAfterCommittingTheOneThisCallWrote) {
    Pair pair;
    Side side = pair.TesterSide();
    side.Offer(0.5f, CircleContact(1, 7));
    side.Offer(0.5f, CircleContact(2, 8));
    DGEO_C& record = RecordInProgress(pair.tester);
    EXPECT_EQ(record.currentCirclesNumber, 1);
    EXPECT_EQ(record.circles[0].contactPoint[0], Vector2D(1, 0));
    EXPECT_EQ(record.circles[1].contactPoint[0], Vector2D(2, 0));

    // A contact at the fraction an earlier test kept is appended without committing anything: this
    // call wrote nothing yet.
    Pair second;
    second.state.testerFraction = 0.5f;
    RecordInProgress(second.tester).currentCirclesNumber = 1;
    Side fresh = second.TesterSide();
    fresh.Offer(0.5f, CircleContact(3));
    EXPECT_EQ(RecordInProgress(second.tester).currentCirclesNumber, 1);
    EXPECT_EQ(RecordInProgress(second.tester).circles[1].contactPoint[0], Vector2D(3, 0));
}

TEST(GeometryProtocol, FractionsCompareExactly) {
    Pair pair;
    Side side = pair.TesterSide();
    const float f = 0.3f;
    side.Offer(f, CircleContact(1));
    side.Offer(std::nextafter(f, 1.0f), CircleContact(2));
    EXPECT_EQ(InProgress(pair.tester).circles[0].contactPoint[0], Vector2D(1, 0));
    side.Offer(std::nextafter(f, 0.0f), CircleContact(3));
    EXPECT_EQ(RecordInProgress(pair.tester).currentCirclesNumber, 0);
    EXPECT_EQ(InProgress(pair.tester).circles[0].contactPoint[0], Vector2D(3, 0));
}

TEST(GeometryProtocol, AFractionOneContactIsNeverDropped) {
    Pair pair;
    Side side = pair.TesterSide();
    side.Offer(0.25f, SegmentContact(1));
    side.OfferAlways(SegmentContact(2));
    EXPECT_EQ(pair.state.testerFraction, 0.25f);
    DGEO_C& record = RecordInProgress(pair.tester);
    EXPECT_EQ(record.currentLineSegmentsNumber, 1);
    EXPECT_EQ(record.lineSegments[1].contactPoint[0], Vector2D(2, 0));

    // With nothing kept yet it starts the record at fraction 1.
    Pair fresh;
    RecordInProgress(fresh.tester).currentCirclesNumber = 3;   // from an earlier test, at fraction 2
    Side first = fresh.TesterSide();
    first.OfferAlways(SegmentContact(5));
    EXPECT_EQ(fresh.state.testerFraction, 1.0f);
    EXPECT_EQ(RecordInProgress(fresh.tester).currentCirclesNumber, 0);
}

TEST(GeometryProtocol, AnOverlapMustBeShallowerThanTheBoundExceptBetweenSegments) {
    struct Case {
        float depth;
        bool inclusive;
        bool counts;
    };
    for (const Case& c : {Case{0.25f, false, false}, Case{0.2f, false, true}, Case{0.25f, true, true},
                          Case{0.3f, true, false}}) {
        Pair pair;
        Side side = pair.TesterSide(0.25f);
        side.OfferOverlap(c.depth, c.inclusive, CircleContact(1));
        EXPECT_EQ(pair.state.testerHit, c.counts) << c.depth << " " << c.inclusive;
        EXPECT_EQ(pair.state.testerFraction, c.counts ? 0.0f : 2.0f) << c.depth << " " << c.inclusive;
    }
}

TEST(GeometryProtocol, EachAcceptedOverlapLowersTheBoundEvenBelowZero) {
    Pair pair;
    Side side = pair.TesterSide(0.5f);
    side.OfferOverlap(0.3f, false, CircleContact(1));
    side.OfferOverlap(0.4f, false, CircleContact(2));    // deeper than the last: refused
    side.OfferOverlap(-0.1f, false, CircleContact(3));   // a negative depth is accepted
    side.OfferOverlap(0.0f, false, CircleContact(4));    // and then even 0 is too deep
    DGEO_C& record = RecordInProgress(pair.tester);
    EXPECT_EQ(record.currentCirclesNumber, 1);
    EXPECT_EQ(record.circles[0].contactPoint[0], Vector2D(1, 0));
    EXPECT_EQ(record.circles[1].contactPoint[0], Vector2D(3, 0));
}

TEST(GeometryProtocol, TheMirrorNegatesNormalsAndExchangesUserIds) {
    Pair pair;
    Side tester = pair.TesterSide();
    Side other = pair.OtherSide();
    Contact contact = CircleContact(1, 401, 101);   // the tester's segment 101 touched the other's circle 401
    contact.pointCount = 2;
    contact.points[1] = Vector2D(2, 0);
    tester.Offer(0.5f, contact);
    FinishBothMoving(tester, other);
    // Both committed; the mirror went into the other's segment list (the tester's shape is a
    // segment) with its own id in the circle field (the other's shape is a circle).
    ExpectRecord(RecordInProgress(pair.tester), {{}, {GeometryExpect::Two({1, 0}, {2, 0}, {0, 1}, 0.5f, 401, Own::Segment, 101)}},
                 "tester");
    ExpectRecord(RecordInProgress(pair.other), {{GeometryExpect::Two({1, 0}, {2, 0}, {0, -1}, 0.5f, 101, Own::Circle, 401)}, {}},
                 "other");
}

TEST(GeometryProtocol, ASideThatNeverApproachedTakesTheMirrorAsAHitAtFractionOne) {
    Pair pair;
    Side tester = pair.TesterSide();
    Side other = pair.OtherSide();
    tester.Offer(0.5f, CircleContact(1));
    FinishBothMoving(tester, other);
    EXPECT_TRUE(pair.state.otherHit);
    EXPECT_EQ(pair.state.otherFraction, 1.0f);
}

TEST(GeometryProtocol, ASideThatApproachedTakesTheMirrorWithoutAHit) {
    Pair pair;
    Side tester = pair.TesterSide();
    Side other = pair.OtherSide();
    other.Approach();
    tester.Offer(0.5f, CircleContact(1));
    FinishBothMoving(tester, other);
    EXPECT_FALSE(pair.state.otherHit);
    EXPECT_EQ(pair.state.otherFraction, 2.0f);
    EXPECT_EQ(RecordInProgress(pair.other).currentLineSegmentsNumber, 1);
}

TEST(GeometryProtocol, TheMirrorKeepsAnEarlierContactTimeOfTheReceiver) {
    Pair pair;
    pair.state.otherFraction = 0.25f;   // the other side kept a contact in an earlier test
    RecordInProgress(pair.other).currentCirclesNumber = 1;
    Side tester = pair.TesterSide();
    Side other = pair.OtherSide();
    tester.Offer(0.5f, CircleContact(1));
    FinishBothMoving(tester, other);
    EXPECT_TRUE(pair.state.otherHit);
    EXPECT_EQ(pair.state.otherFraction, 0.25f);
    EXPECT_EQ(RecordInProgress(pair.other).currentCirclesNumber, 1);
    EXPECT_EQ(RecordInProgress(pair.other).currentLineSegmentsNumber, 1);
}

TEST(GeometryProtocol, MirroredEntriesGoWhenTheReceiverFindsAnEarlierContact) {
    // First test of the sub-step: the tester's contact is mirrored into the other's record.
    Pair pair;
    {
        Side tester = pair.TesterSide();
        Side other = pair.OtherSide();
        tester.Offer(0.5f, CircleContact(1));
        FinishBothMoving(tester, other);
    }
    ASSERT_EQ(RecordInProgress(pair.other).currentLineSegmentsNumber, 1);
    // A later test: a contact for the other at its stored fraction (1) stays beside the mirror...
    {
        Side tester = pair.TesterSide();
        Side other = pair.OtherSide();
        other.Offer(1.0f, SegmentContact(2));
        FinishBothMoving(tester, other);
    }
    EXPECT_EQ(RecordInProgress(pair.other).currentLineSegmentsNumber, 2);
    // ...an earlier one discards it.
    {
        Side tester = pair.TesterSide();
        Side other = pair.OtherSide();
        other.Offer(0.75f, SegmentContact(3));
        EXPECT_EQ(RecordInProgress(pair.other).currentLineSegmentsNumber, 0);
        EXPECT_EQ(RecordInProgress(pair.other).currentCirclesNumber, 0);
        FinishBothMoving(tester, other);
    }
    EXPECT_EQ(RecordInProgress(pair.other).currentLineSegmentsNumber, 1);
    EXPECT_EQ(RecordInProgress(pair.other).lineSegments[0].contactPoint[0], Vector2D(3, 0));
}

TEST(GeometryProtocol, ACallInWhichNoSideWroteCommitsNothing) {
    Pair pair;
    pair.state.testerFraction = 0.25f;
    Side tester = pair.TesterSide();
    Side other = pair.OtherSide();
    tester.Offer(0.5f, CircleContact(1));
    FinishBothMoving(tester, other);
    EXPECT_EQ(RecordInProgress(pair.tester).currentCirclesNumber, 0);
    EXPECT_EQ(RecordInProgress(pair.other).currentLineSegmentsNumber, 0);
    EXPECT_FALSE(pair.state.otherHit);
}

TEST(GeometryProtocol, AgainstAPartnerAtRestOnlyTheLastEntryIsMirrored) {
    Pair pair;
    Side tester = pair.TesterSide();
    tester.Offer(0.5f, SegmentContact(1, 301, 101));
    tester.Offer(0.5f, SegmentContact(2, 302, 102));
    FinishResting(tester, pair.other);
    EXPECT_EQ(RecordInProgress(pair.tester).currentLineSegmentsNumber, 2);
    ExpectRecord(RecordInProgress(pair.other), {{One({2, 0}, {-1, 0}, 0, 102, Own::Segment, 302)}, {}}, "other");
}

}  // namespace

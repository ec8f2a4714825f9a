// The idle tests (an unmoved tester that asks to be tested) and the choice of family.
#include <gtest/gtest.h>

#include "collision/CollisionGeometryExpect.h"
#include "collision/CollisionGeometryScenes.h"

namespace {

using namespace Collision2D;
using namespace GeometryScenes;
using GeometryExpect::ExpectRecord;
using GeometryExpect::InProgress;
using GeometryExpect::One;
using GeometryExpect::Own;
using GeometryExpect::Record;
using GeometryExpect::Two;
using Math::Vector2D;

// Works on its own copy, so the caller's setup keeps its flag. Without the flag an unmoved tester
// records nothing, even when the outlines cross.
BodySetup Idle(BodySetup body) {
    body.updateOnIdle = true;
    return body;
}

// Builds a scene from two setups and hands out its objects by reference, so a test can run
// TestGeometry or a single pair test on them. The references are good only as long as this object
// lives.
struct Direct {
    Direct(BodySetup tester, BodySetup other) : scene(SceneSetup{"direct", "", std::move(tester), std::move(other)}) {}
    DynamicObject& Tester() { return scene.tester.object; }
    DynamicObject& Other() { return scene.other.object; }
    Scene scene;
};

// One pair of bodies and the entries expected in each record. An entry goes into the list of the
// partner's shape kind, while Own names the shape of the record's holder: a tester circle 200 on
// segment 300 is a segment entry for the tester and a circle entry for the other.
struct IdleCase {
    const char* what;
    BodySetup tester;
    BodySetup other;
    // Fill both records or neither: whether a contact is expected at all is read from this one
    // alone.
    Record testerEntries;
    Record otherEntries;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// IdleCase. A failing case then prints its description instead of raw bytes.
void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.what; }

class IdlePairs : public testing::TestWithParam<IdleCase> {};

TEST_P(IdlePairs, RecordEveryTouchingPairAtTheOldPoses) {
    const IdleCase& c = GetParam();
    Direct d(Idle(c.tester), c.other);
    d.Tester().TestGeometry(d.Other(), 5);
    // With no expected entry in either list, both objects must end the call with no record at all,
    // not with an empty one.
    const bool touching = !c.testerEntries.segments.empty() || !c.testerEntries.circles.empty();
    ASSERT_EQ(d.Tester().GetResults().currentDGEONumber, touching ? 1 : 0) << c.what;
    ASSERT_EQ(d.Other().GetResults().currentDGEONumber, touching ? 1 : 0) << c.what;
    // With a count of 0 there is no finished record at index 0 to compare.
    if (!touching) return;
    const DGEO_C& mine = d.Tester().GetResults().dgeoResults[0];
    const DGEO_C& theirs = d.Other().GetResults().dgeoResults[0];
    ExpectRecord(mine, c.testerEntries, std::string(c.what) + " tester");
    ExpectRecord(theirs, c.otherEntries, std::string(c.what) + " other");
    // Both at their old poses.
    EXPECT_EQ(mine.contactPosition, d.Tester().GetOldPosition());
    EXPECT_EQ(theirs.contactPosition, d.Other().GetOldPosition());
    EXPECT_EQ(theirs.contactOrientation, d.Other().GetOldOrientation());
}

// Runs left to right, so its front faces up: a circle centred at y = 0.6 lies before it and gets
// the normal (0, 1).
const SegmentSetup kFloor{{-4, 0}, {4, 0}};

// Outlines count, not areas. Circles touch when their distance lies between the difference and the
// sum of the radii: 0.5 with radii 1 and 3 is below 2 and gives nothing, 1 with radii 2 and 1
// gives one point. Radii 5 at distance 8 cross at x = 4, y = ±3, since 25 - 16 = 9. A circle of
// radius 1 centred 0.6 from a line cuts it at ±0.8.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdlePairs,
    testing::Values(
        IdleCase{"circle inside circle", Circles({{{0, 0}, 1}}), AtRest(Circles({{{0.5f, 0}, 3}}), {0, 0}), {}, {}},
        IdleCase{"segment inside circle", Segments({{{-0.5f, 0}, {0.5f, 0}}}), AtRest(Circles({{{0, 0}, 3}}), {0, 0}),
                 {}, {}},
        IdleCase{"circle touching from outside", Circles({{{0, 0}, 1}}), AtRest(Circles({{{2, 0}, 1}}), {0, 0}),
                 {{}, {One({1, 0}, {-1, 0}, 0, 400, Own::Circle, 200)}},
                 {{}, {One({1, 0}, {1, 0}, 0, 200, Own::Circle, 400)}}},
        IdleCase{"circle touching from inside", Circles({{{0, 0}, 2}}), AtRest(Circles({{{1, 0}, 1}}), {0, 0}),
                 {{}, {One({2, 0}, {-1, 0}, 0, 400, Own::Circle, 200)}},
                 {{}, {One({2, 0}, {1, 0}, 0, 200, Own::Circle, 400)}}},
        IdleCase{"crossing circles", Circles({{{0, 0}, 5}}), AtRest(Circles({{{8, 0}, 5}}), {0, 0}),
                 {{}, {Two({4, 3}, {4, -3}, {-1, 0}, 0, 400, Own::Circle, 200)}},
                 {{}, {Two({4, 3}, {4, -3}, {1, 0}, 0, 200, Own::Circle, 400)}}},
        IdleCase{"collinear overlapping segments", Segments({{{0, 0}, {6, 0}}}),
                 AtRest(Segments({{{2, 0}, {4, 0}}}), {0, 0}),
                 {{Two({2, 0}, {4, 0}, {0, 1}, 0, 300, Own::Segment, 100)}, {}},
                 {{Two({2, 0}, {4, 0}, {0, -1}, 0, 100, Own::Segment, 300)}, {}}},
        IdleCase{"parallel segments apart", Segments({{{0, 0}, {6, 0}}}), AtRest(Segments({{{2, 2}, {4, 2}}}), {0, 0}),
                 {}, {}},
        IdleCase{"crossing segments", Segments({{{0, -1}, {0, 1}}}), AtRest(Segments({kFloor}), {0, 0}),
                 {{One({0, 0}, {0, 1}, 0, 300, Own::Segment, 100)}, {}},
                 {{One({0, 0}, {0, -1}, 0, 100, Own::Segment, 300)}, {}}},
        // The circle lies in front of the tester's segment: the normal points from it to the segment.
        IdleCase{"segment through circle", Segments({kFloor}), AtRest(Circles({{{0, 0.6f}, 1}}), {0, 0}),
                 {{}, {Two({-0.8f, 0}, {0.8f, 0}, {0, -1}, 0, 400, Own::Segment, 100)}},
                 {{Two({-0.8f, 0}, {0.8f, 0}, {0, 1}, 0, 100, Own::Circle, 400)}, {}}},
        IdleCase{"circle on segment", Circles({{{0, 0.6f}, 1}}), AtRest(Segments({kFloor}), {0, 0}),
                 {{Two({-0.8f, 0}, {0.8f, 0}, {0, 1}, 0, 300, Own::Circle, 200)}, {}},
                 {{}, {Two({-0.8f, 0}, {0.8f, 0}, {0, -1}, 0, 200, Own::Segment, 300)}}},
        // Every touching pair has its own entry.
        IdleCase{"two circles on one", Circles({{{-3, 0}, 1}, {{3, 0}, 1}}), AtRest(Circles({{{0, 0}, 2}}), {0, 0}),
                 {{},
                  {One({-2, 0}, {-1, 0}, 0, 400, Own::Circle, 200), One({2, 0}, {1, 0}, 0, 400, Own::Circle, 201)}},
                 {{},
                  {One({-2, 0}, {1, 0}, 0, 200, Own::Circle, 400), One({2, 0}, {-1, 0}, 0, 201, Own::Circle, 400)}}}),
    [](const testing::TestParamInfo<IdleCase>& info) {
        // googletest accepts only letters, digits and underscores in a parameter name, and each
        // name must be unique in the suite, so two descriptions may not be equal.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(IdlePair, ThePartnerIsTakenAtItsOldPoseEvenWhenItMoved) {
    // Touching at the other's old pose, apart at its new one.
    Direct d(Idle(Circles({{{0, 0}, 1}})), Moving(Circles({{{0, 0}, 1}}), {2, 0}, {5, 0}));
    // At the old pose the distance 2 equals the sum of the radii; at the new one it is 5. The pair
    // test is called without TestGeometry, so its entry is read from the record in progress.
    EXPECT_TRUE(d.Tester().TestCirclesCircles(d.Other(), 0));
    ExpectRecord(InProgress(d.Tester()), {{}, {One({1, 0}, {-1, 0}, 0, 400, Own::Circle, 200)}}, "tester");
}

TEST(IdlePair, ATesterWithoutShapesOfAKindFindsNothingInItsTests) {
    Direct d(Idle(Circles({{{0, 0}, 1}})), AtRest(Shapes({{{-4, 0.5f}, {4, 0.5f}}}, {{{1.5f, 0}, 1}}), {0, 0}));
    // The tester's kind comes first in the method name. Both of these need a tester segment and
    // fail for lack of one, though the partner has both kinds within reach.
    EXPECT_FALSE(d.Tester().TestSegmentsSegments(d.Other(), 0));
    EXPECT_FALSE(d.Tester().TestSegmentsCircles(d.Other(), 0));
    // The partner's segment passes 0.5 from the centre of the tester's circle and its circle is
    // 1.5 away, so both outlines are crossed.
    EXPECT_TRUE(d.Tester().TestCirclesSegments(d.Other(), 0));
    EXPECT_TRUE(d.Tester().TestCirclesCircles(d.Other(), 0));
}

// Which family runs.

TEST(GeometryDispatch, AnUnmovedTesterWithoutUpdateOnIdleTestsNothing) {
    for (bool otherMoves : {false, true}) {
        BodySetup other = Circles({{{0, 0}, 1}});
        other.from = Vector2D(1, 0);
        // At 1 and at 1.5 apart the unit circles cross, so the missing record is due to the still
        // tester and not to distance. The partner's own movement does not get the pair tested.
        other.to = otherMoves ? Vector2D(1.5f, 0) : Vector2D(1, 0);
        Direct d(Circles({{{0, 0}, 1}}), other);
        d.Tester().TestGeometry(d.Other(), 0);
        EXPECT_EQ(d.Tester().GetResults().currentDGEONumber, 0);
        EXPECT_EQ(d.Other().GetResults().currentDGEONumber, 0);
    }
}

TEST(GeometryDispatch, AMovedTesterNeverRunsTheIdleTests) {
    // Crossing circles that do not move toward each other: the idle tests would record them, the
    // swept tests (no overlap allowed) do not.
    BodySetup tester = Idle(Moving(Circles({{{0, 0}, 1}}), {0, 0}, {-1, 0}));
    // The circles cross at the start, 1.5 apart with radii summing to 2, and end 2.5 apart. The
    // idle flag is set, so only the tester's movement can keep the idle tests out.
    Direct d(tester, AtRest(Circles({{{1.5f, 0}, 1}}), {0, 0}));
    d.Tester().TestGeometry(d.Other(), 0);
    EXPECT_EQ(d.Tester().GetResults().currentDGEONumber, 0);
}

TEST(GeometryDispatch, ThePartnerIdCarriesItsSlotZAndTheLayer) {
    BodySetup tester = Idle(Circles({{{0, 0}, 1}}));
    // Slot and z differ between the two bodies, so a record that carried its holder's values
    // instead of the partner's would fail.
    tester.slot = 12;
    tester.z = 9;
    BodySetup other = AtRest(Circles({{{2, 0}, 1}}), {0, 0});
    other.slot = 40;
    other.z = 200;
    Direct d(tester, other);
    d.Tester().TestGeometry(d.Other(), 17);
    ASSERT_EQ(d.Tester().GetResults().currentDGEONumber, 1);
    const DGEO_C& mine = d.Tester().GetResults().dgeoResults[0];
    const DGEO_C& theirs = d.Other().GetResults().dgeoResults[0];
    // Layer in the top byte, the partner's z in the next, 9535 plus its slot in the low 16 bits:
    // 17, 200 and 9575 give 0x11C82567.
    EXPECT_EQ(mine.id, (17u << 24) | (200u << 16) | (9535u + 40u));
    EXPECT_EQ(theirs.id, (17u << 24) | (9u << 16) | (9535u + 12u));
    // The owner, too, is the partner's and not that of the record's holder.
    EXPECT_EQ(mine.owner, OtherOwner());
    EXPECT_EQ(theirs.owner, TesterOwner());
}

TEST(GeometryDispatch, APairWithoutContactLeavesBothRecordsInProgress) {
    // Both move by (4, 0), so they stay 10 apart while contact needs 2.
    Direct d(Moving(Circles({{{0, 0}, 1}}), {0, 0}, {4, 0}), Moving(Circles({{{0, 0}, 1}}), {0, 10}, {4, 10}));
    d.Tester().TestGeometry(d.Other(), 0);
    EXPECT_EQ(d.Tester().GetResults().currentDGEONumber, 0);
    // The pair must leave no entry behind in the unfinished record either.
    EXPECT_EQ(InProgress(d.Tester()).currentCirclesNumber, 0);
    EXPECT_EQ(d.Other().GetResults().currentDGEONumber, 0);
}

TEST(GeometryDispatch, EachPairAddsOneRecordPerObject) {
    // The same tester against two partners in one pass: two records, one per partner.
    Direct first(Moving(Circles({{{0, 0}, 1}}), {0, 0}, {4, 0}), AtRest(Circles({{{4.5f, 0}, 1}}), {0, 0}));
    BodySetup secondSetup = AtRest(Circles({{{2, 1.5f}, 1}}), {0, 0});
    // Both partners use the same shape ids, so the slot is what tells their records apart: 9535 +
    // 2 = 9537.
    secondSetup.slot = 2;
    Body second(secondSetup, kOtherSegmentId, kOtherCircleId, OtherOwner());
    first.Tester().TestGeometry(first.Other(), 0);
    first.Tester().TestGeometry(second.object, 0);
    const CollisionResults& results = first.Tester().GetResults();
    ASSERT_EQ(results.currentDGEONumber, 2);
    // The mask drops layer and z and leaves the part that holds the slot.
    EXPECT_EQ(results.dgeoResults[0].id & 0xffffu, 9536u);
    EXPECT_EQ(results.dgeoResults[1].id & 0xffffu, 9537u);
    // The second record holds its own single entry, with nothing carried over from the first pair.
    EXPECT_EQ(results.dgeoResults[1].currentCirclesNumber, 1);
}

}  // namespace

// Two boxes already inside each other when the pass starts, deeper than their thickness: a boulder
// (thickness 0) sunk into a man in the frame it landed, a boulder fallen into another, a man walked
// into a boulder at rest. The swept tests find no moment of meeting left; the pair must still get
// a contact, in both records, along the face they overlap least, as deep as they sank into each
// other in this pass. A pair that does not sink further (a zone riding with its body, a pair coming
// apart) gets nothing, unless the last pass gave it a record: then it keeps a contact of depth 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision/CollisionGeometryExpect.h"
#include "collision/CollisionGeometryScenes.h"

namespace {

using namespace Collision2D;
using namespace GeometryScenes;
using GeometryExpect::ExpectRecord;
using GeometryExpect::Own;
using GeometryExpect::Two;
using Math::Vector2D;

// A box about its centre, fronts outward: bottom, left, top, right (ids base + 0 .. 3).
BodySetup Box(float halfWidth, float halfHeight) {
    const float w = halfWidth, h = halfHeight;
    return Segments({{{w, -h}, {-w, -h}}, {{-w, -h}, {-w, h}}, {{-w, h}, {w, h}}, {{w, h}, {w, -h}}});
}
const BodySetup kBoulder = Box(42, 42);
const BodySetup kMan = WithThickness(Box(20, 55), 1.0f);

struct DeepCase {
    std::string name;
    BodySetup tester;
    BodySetup other;
    GeometryExpect::Entry testerEntry;   // the other's is its mirror
};

class DeepOverlap : public testing::TestWithParam<DeepCase> {};

TEST_P(DeepOverlap, GivesBothRecordsAContactAlongTheFaceOfLeastOverlap) {
    const DeepCase& c = GetParam();
    Scene scene(SceneSetup{c.name, "", c.tester, c.other});
    DynamicObject& tester = scene.tester.object;
    DynamicObject& other = scene.other.object;
    tester.TestGeometry(other, 3);
    ASSERT_EQ(tester.GetResults().currentDGEONumber, 1);
    ASSERT_EQ(other.GetResults().currentDGEONumber, 1);
    ExpectRecord(tester.GetResults().dgeoResults[0], {{c.testerEntry}, {}}, "tester");
    GeometryExpect::Entry mirror = c.testerEntry;
    mirror.normal = -mirror.normal;
    std::swap(mirror.userId, mirror.ownId);
    ExpectRecord(other.GetResults().dgeoResults[0], {{mirror}, {}}, "other");
    // Both at the start of the pass, where the overlap was found.
    EXPECT_EQ(tester.GetResults().dgeoResults[0].contactPosition, tester.GetOldPosition());
    EXPECT_EQ(other.GetResults().dgeoResults[0].contactPosition, other.GetOldPosition());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, DeepOverlap,
    testing::Values(
        // The boulder's bottom 5 into the man's head at the start, 9 at the end: 4 deeper; the man
        // standing or shuffling. The contact lies on his top (302), from it up to the boulder's
        // bottom (100).
        DeepCase{"BoulderSunkIntoAStandingMan", Moving(kBoulder, {0, 92}, {0, 88}), AtRest(kMan, {0, 0}),
                 Two({-20, 55}, {20, 55}, {0, 1}, 4, 302, Own::Segment, 100)},
        DeepCase{"BoulderSunkIntoAShufflingMan", Moving(kBoulder, {0, 92}, {0, 88}), Moving(kMan, {0, 0}, {0.5f, 0}),
                 Two({-20, 55}, {20, 55}, {0, 1}, 4, 302, Own::Segment, 100)},
        // The man as the tester, under the boulder: the same contact seen from below (5 to 8.5).
        DeepCase{"ManUnderASunkBoulder", Moving(kMan, {0, 0}, {0, -0.5f}), Moving(kBoulder, {0, 92}, {0, 88}),
                 Two({20, 50}, {-20, 50}, {0, -1}, 3.5f, 300, Own::Segment, 102)},
        // A boulder 6 into another below it (9.5 at the end) and 10 to its right: the contact is
        // upright, on the lower one's top where the upper lies over it, never through their sides.
        DeepCase{"BoulderFallenIntoAnother", Moving(kBoulder, {10, 78}, {10, 74}), Moving(kBoulder, {0, 0}, {0, -0.5f}),
                 Two({-32, 42}, {42, 42}, {0, 1}, 3.5f, 302, Own::Segment, 100)},
        // A man walked 3 into a boulder at rest on his right (5 at the end): sideways, on the
        // boulder's left.
        DeepCase{"ManWalkedIntoABoulderAtRest", WithThickness(Moving(kMan, {-59, -10}, {-57, -10}), 0.0f),
                 AtRest(kBoulder, {0, 0}), Two({-42, -42}, {-42, 42}, {-1, 0}, 2, 301, Own::Segment, 103)}),
    [](const testing::TestParamInfo<DeepCase>& info) { return info.param.name; });

TEST(DeepOverlapOf, BoxesApartOrTouchingGiveNothing) {
    for (const float y : {97.0f, 98.0f}) {   // touching at the start; apart
        Scene scene(SceneSetup{"apart", "", Moving(kBoulder, {0, y}, {0, y + 1}), AtRest(kMan, {0, 0})});
        scene.tester.object.TestGeometry(scene.other.object, 3);
        EXPECT_EQ(scene.tester.object.GetResults().currentDGEONumber, 0) << y;
        EXPECT_EQ(scene.other.object.GetResults().currentDGEONumber, 0) << y;
    }
}

TEST(DeepOverlapOf, APairNotSinkingFurtherGivesNothing) {
    struct Case {
        const char* name;
        BodySetup tester;
        BodySetup other;
    };
    const Case cases[] = {
        // A zone over a man, both moving together: inside each other by design.
        {"riding along", Moving(Box(24, 60), {0, 0}, {3, -2}), Moving(kMan, {0, 0}, {3, -2})},
        // A boulder 5 into the man rising off him.
        {"coming apart", Moving(kBoulder, {0, 92}, {0, 95}), AtRest(kMan, {0, 0})},
    };
    for (const Case& c : cases) {
        Scene scene(SceneSetup{c.name, "", c.tester, c.other});
        scene.tester.object.TestGeometry(scene.other.object, 3);
        EXPECT_EQ(scene.tester.object.GetResults().currentDGEONumber, 0) << c.name;
        EXPECT_EQ(scene.other.object.GetResults().currentDGEONumber, 0) << c.name;
    }
}

// A boulder resting a hair inside a man on the floor: in the next pass the man, with the greater
// gravity, moves down towards the floor faster than the boulder. Left without a contact the
// boulder falls freely through him; a pair that met in the pass before keeps its contact, with
// nothing to push out, until it is apart.
TEST(DeepOverlapOf, APairThatMetKeepsAContactOfDepthZeroWhileStillInside) {
    // The pass before: the boulder sinks into him (0.5 to 1), and both records hold the other.
    Scene scene(SceneSetup{"resting", "", Moving(kBoulder, {0, 96.5f}, {0, 96}), AtRest(kMan, {0, 0})});
    DynamicObject& boulder = scene.tester.object;
    DynamicObject& man = scene.other.object;
    boulder.TestGeometry(man, 3);
    ASSERT_EQ(boulder.GetResults().currentDGEONumber, 1);
    struct Pass {
        const char* what;
        Vector2D boulderTo, manTo;
        int records;
    };
    // From there (0.9 in, by the man's rounding): he moves down 0.5, it 0.1; then it rises clear.
    const Pass passes[] = {{"he sinks away faster than it", {0, 95.9f}, {0, -0.5f}, 1},
                           {"and again", {0, 95.8f}, {0, -0.6f}, 1},
                           {"apart at the end", {0, 98.0f}, {0, -0.6f}, 0}};
    Vector2D boulderAt(0, 96), manAt(0, -0.1f);
    for (const Pass& pass : passes) {
        boulder.SetOldPositionValue(boulderAt);
        boulder.SetPositionValue(pass.boulderTo);
        man.SetOldPositionValue(manAt);
        man.SetPositionValue(pass.manTo);
        boulder.UpdateShapes();
        man.UpdateShapes();
        boulder.TestGeometry(man, 3);
        ASSERT_EQ(boulder.GetResults().currentDGEONumber, pass.records) << pass.what;
        ASSERT_EQ(man.GetResults().currentDGEONumber, pass.records) << pass.what;
        if (pass.records) {
            const ShapeContact_C& entry = boulder.GetResults().dgeoResults[0].lineSegments[0];
            EXPECT_EQ(entry.normal[0], Vector2D(0, 1)) << pass.what;   // from his top up to it
            EXPECT_EQ(entry.penetrationDistance, 0.0f) << pass.what;
        }
        boulderAt = pass.boulderTo;
        manAt = pass.manTo;
    }
    // Never met: the same overlap coming apart gives nothing.
    Scene fresh(SceneSetup{"never met", "", Moving(kBoulder, {0, 95.9f}, {0, 95.8f}),
                           Moving(kMan, {0, -0.1f}, {0, -0.6f})});
    fresh.tester.object.TestGeometry(fresh.other.object, 3);
    EXPECT_EQ(fresh.tester.object.GetResults().currentDGEONumber, 0);
}

TEST(DeepOverlapOf, OnlyClosedConvexOutlinesCount) {
    // A box without its top, and one whose fronts look inward: which face parts them is not known.
    const BodySetup open = Segments({{{42, -42}, {-42, -42}}, {{-42, -42}, {-42, 42}}, {{42, 42}, {42, -42}}});
    const BodySetup inward = Segments({{{-42, -42}, {42, -42}}, {{-42, 42}, {-42, -42}}, {{42, 42}, {-42, 42}},
                                       {{42, -42}, {42, 42}}});
    for (const BodySetup& partner : {open, inward}) {
        // (Off to one side, so that no corner slides down the partner's sides.)
        Scene scene(SceneSetup{"open", "", Moving(kBoulder, {10, 78}, {10, 74}), AtRest(partner, {0, 0})});
        scene.tester.object.TestGeometry(scene.other.object, 3);
        EXPECT_EQ(scene.tester.object.GetResults().currentDGEONumber, 0);
    }
}

TEST(DeepOverlapOf, AContactTheSweepsFoundIsKept) {
    // The boulder lands on the man in this pass: the swept contact at its moment, not the overlap.
    Scene scene(SceneSetup{"lands", "", Moving(kBoulder, {0, 99}, {0, 95}), AtRest(kMan, {0, 0})});
    scene.tester.object.TestGeometry(scene.other.object, 3);
    ASSERT_EQ(scene.tester.object.GetResults().currentDGEONumber, 1);
    const DGEO_C& record = scene.tester.object.GetResults().dgeoResults[0];
    EXPECT_GT(record.contactPosition.y, 95.0f);
}

}  // namespace

// The collision-result queries of a game object, over results filled by hand: counts, records by
// index, user-id lookups, the object's own shapes, and the tile-map entry filters.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "collision/Collision_Results.h"
#include "tavrin/Tavrin_CollisionInfo.h"

namespace {

using Tavrin::CollisionInfo;

// Checks CollisionInfo against result records written by hand, so each expected answer traces back
// to a value set here and no collision pass runs. SetUp fills one segment, one sprite and one
// tile-map contact in results_, and a test builds a CollisionInfo on the address of results_ and
// queries it. The ids and entry order chosen in SetUp are therefore shared by the fixture's tests,
// and changing one shifts their expectations. The standing test needs contact normals, so it fills
// results of its own for each case.
class CollisionInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One static segment contact: the other shape's user id 40, made by this object's
        // segment 7 at its first point and segment 8 at its second.
        Collision2D::LNS_C& segment = results_.lnsResults.at(0);
        segment.userId = 40;
        segment.numberOfIntersectedPoints = 2;
        segment.myLineSegmentUserId[0] = 7;
        segment.myLineSegmentUserId[1] = 8;
        segment.myLineSegmentUserId[2] = 9;   // beyond the intersected points: not a contact
        // The count is what commits a record: slots at or past it exist but are not reported, so
        // filling a slot without raising this leaves the contact unseen.
        results_.currentLNSNumber = 1;
        // One sprite contact by geometry whose circle list names the other's circle 50, made by
        // this object's circle 3.
        Collision2D::DGEO_C& sprite = results_.dgeoResults.at(0);
        sprite.circles.at(0).userId = 50;
        sprite.circles.at(0).numberOfIntersectedPoints = 1;
        sprite.circles.at(0).myCircleUserId[0] = 3;
        // The sprite record keeps its own count for its circle list, so both this count and the
        // one for sprite contacts must be raised before circle 50 can be found.
        sprite.currentCirclesNumber = 1;
        results_.currentDGEONumber = 1;
        // One tile-map contact with four new entries and two static ones.
        Collision2D::TMAP_C& map = results_.tmapResults.at(0);
        // The first five arguments are what the filters below match: tile, cell x, cell y, side
        // and hot spot. Queries answer with positions in the order of adding, so this entry is 0
        // and the last new one is 3.
        map.AddNewEntry(1, 2, 3, 1, 0, {}, {}, 0.0f);
        map.AddNewEntry(5, 2, 4, 6, 1, {}, {}, 0.0f);
        map.AddNewEntry(1, 7, 3, 6, 2, {}, {}, 0.0f);
        map.AddNewEntry(9, 2, 3, 1, 1, {}, {}, 0.0f);
        // Static entries are numbered from 0 on their own, apart from the new ones.
        map.AddStaticEntry(1, 0, 0, 3, 0);
        map.AddStaticEntry(2, 0, 1, 3, 1);
        results_.currentTMAPNumber = 1;
    }

    // Must outlive the CollisionInfo built on it, which hands out pointers to these very records.
    Collision2D::CollisionResults results_;
};

TEST_F(CollisionInfoTest, WithoutResultsEveryQueryAnswersNothing) {
    const CollisionInfo none;
    // Starts with an element so that the final check proves the query empties the list even when
    // there are no results.
    std::vector<std::uint8_t> out{1};
    EXPECT_FALSE(none.ObjectInCollision());
    EXPECT_EQ(none.GetSpriteContactCount(true), 0);
    EXPECT_EQ(none.GetLineSegmentContact(0), nullptr);
    EXPECT_FALSE(none.IsCollidedWithLineSegment(40));
    EXPECT_FALSE(none.IsMyCircleCollided(3));
    EXPECT_FALSE(none.GetTileMapNewEntriesUsingBoundingRectangle(255, -1, -1, 0, 0, 0, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(CollisionInfoTest, CountsAndRecordsFollowTheCommittedLists) {
    const CollisionInfo info(&results_);
    EXPECT_TRUE(info.ObjectInCollision());
    EXPECT_EQ(info.GetSpriteContactCount(true), 1);
    // The flag picks the kind of sprite contact: true counts those by geometry, false the other
    // kind, which the fixture leaves empty.
    EXPECT_EQ(info.GetSpriteContactCount(false), 0);
    EXPECT_EQ(info.GetLineSegmentContactCount(), 1);
    EXPECT_EQ(info.GetCircleContactCount(), 0);
    EXPECT_EQ(info.GetLineSegmentContact(0), &results_.lnsResults[0]);
    EXPECT_EQ(info.GetLineSegmentContact(1), nullptr);   // allocated but not committed
    EXPECT_EQ(info.GetLineSegmentContact(-1), nullptr);
    EXPECT_EQ(info.GetTileMapContact(0), &results_.tmapResults[0]);
}

TEST_F(CollisionInfoTest, UserIdsOfWhatWasHitAndOfTheObjectsOwnShapes) {
    const CollisionInfo info(&results_);
    EXPECT_TRUE(info.IsCollidedWithLineSegment(40));
    EXPECT_FALSE(info.IsCollidedWithLineSegment(41));
    // Ids are looked up by kind of shape: 40 belongs to a segment, so no circle answers to it.
    EXPECT_FALSE(info.IsCollidedWithCircle(40));
    EXPECT_TRUE(info.IsCollidedWithSpriteCircle(50));
    EXPECT_FALSE(info.IsCollidedWithSpriteLineSegment(50));
    EXPECT_TRUE(info.IsMyLineSegmentCollided(7));
    EXPECT_TRUE(info.IsMyLineSegmentCollided(8));
    // Id 9 sits in slot 2 while the contact has 2 intersected points, so only slots 0 and 1 are
    // read.
    EXPECT_FALSE(info.IsMyLineSegmentCollided(9));
    EXPECT_TRUE(info.IsMyLineSegmentCollidedWith(8, 40));
    EXPECT_FALSE(info.IsMyLineSegmentCollidedWith(8, 41));
    EXPECT_TRUE(info.IsMyCircleCollided(3));
    // The object's own circle is found through a sprite contact, and the pair must come from the
    // same record: 40 was hit too, but by segments 7 and 8.
    EXPECT_TRUE(info.IsMyCircleCollidedWith(3, 50));
    EXPECT_FALSE(info.IsMyCircleCollidedWith(3, 40));
}

TEST(CollisionInfoStanding, ASegmentBearsTheObjectOnlyWhereItsNormalPointsUp) {
    // One contact of a segment with user id 1 at two points, from a static segment and from a
    // sprite's; normals point from the segment towards the object.
    struct Case {
        const char* what;
        Math::Vector2D first, second;
        std::int32_t points;
        bool standing;
    };
    // One supporting point is enough: in the fourth case the first normal has y 0 and the second y
    // 0.8, so the object stands. In the last case only one point counts, so the upward second
    // normal is ignored.
    const Case cases[] = {
        {"a floor under it", {0.0f, 1.0f}, {0.0f, 1.0f}, 2, true},
        {"a floor's end against its side", {-1.0f, 0.0f}, {-1.0f, 0.0f}, 2, false},
        {"a ceiling over it", {0.0f, -1.0f}, {0.0f, -1.0f}, 2, false},
        {"the side, then a corner under it", {-1.0f, 0.0f}, {-0.6f, 0.8f}, 2, true},
        {"a floor only beyond the intersected points", {-1.0f, 0.0f}, {0.0f, 1.0f}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collision2D::CollisionResults results;
        // The same contact goes into the static list and into a sprite's list, so both standing
        // queries are held to the same numbers.
        for (Collision2D::LNS_C* contact : {&results.lnsResults.at(0), &results.dgeoResults.at(0).lineSegments.at(0)}) {
            contact->userId = 1;
            contact->numberOfIntersectedPoints = c.points;
            contact->normal[0] = c.first;
            contact->normal[1] = c.second;
        }
        results.currentLNSNumber = 1;
        results.dgeoResults[0].currentLineSegmentsNumber = 1;
        results.currentDGEONumber = 1;
        const CollisionInfo info(&results);
        EXPECT_EQ(info.IsStandingOnLineSegment(1), c.standing);
        EXPECT_EQ(info.IsStandingOnSpriteLineSegment(1), c.standing);
        EXPECT_FALSE(info.IsStandingOnLineSegment(2));
        EXPECT_FALSE(info.IsStandingOnSpriteLineSegment(2));
        EXPECT_TRUE(info.IsCollidedWithLineSegment(1));   // touching, standing or not
    }
    EXPECT_FALSE(CollisionInfo().IsStandingOnLineSegment(0));
    EXPECT_FALSE(CollisionInfo().IsStandingOnSpriteLineSegment(0));
}

TEST_F(CollisionInfoTest, TileMapEntryFiltersPassEveryEntryAtTheirAnyValues) {
    const CollisionInfo info(&results_);
    using Query = std::function<bool(std::vector<std::uint8_t>&)>;
    struct Case {
        const char* what;
        // The lambdas capture info by reference, so it must be declared before the table and live
        // as long as it.
        Query query;
        std::vector<std::uint8_t> expected;
    };
    // A filter is off at 255 for the tile, -1 for a cell or hot spot and 0 for the side; filters
    // that are set must all match. With cell x 2 and side 1, entries 0, 1 and 3 have the cell, but
    // entry 1 has side 6, leaving 0 and 3. A start of 2 skips earlier entries without renumbering
    // the rest.
    const Case cases[] = {
        {"any, from 0", [&](auto& out) { return info.GetTileMapNewEntriesUsingBoundingRectangle(255, -1, -1, 0, 0, 0, out); },
         {0, 1, 2, 3}},
        {"any, from 2", [&](auto& out) { return info.GetTileMapNewEntriesUsingBoundingRectangle(255, -1, -1, 0, 0, 2, out); },
         {2, 3}},
        {"tile 1", [&](auto& out) { return info.GetTileMapNewEntriesUsingBoundingRectangle(1, -1, -1, 0, 0, 0, out); },
         {0, 2}},
        {"cell x 2, side 1", [&](auto& out) { return info.GetTileMapNewEntriesUsingBoundingRectangle(255, 2, -1, 1, 0, 0, out); },
         {0, 3}},
        {"cell y 3, side 6", [&](auto& out) { return info.GetTileMapNewEntriesUsingBoundingRectangle(255, -1, 3, 6, 0, 0, out); },
         {2}},
        {"hot spot 1", [&](auto& out) { return info.GetTileMapNewEntriesUsingHotSpot(255, 1, -1, -1, 0, 0, 0, out); }, {1, 3}},
        {"tile 9, any hot spot", [&](auto& out) { return info.GetTileMapNewEntriesUsingHotSpot(9, -1, -1, -1, 0, 0, 0, out); },
         {3}},
        {"static, any", [&](auto& out) { return info.GetTileMapStaticEntriesUsingBoundingRectangle(255, -1, -1, 0, 0, 0, out); },
         {0, 1}},
        {"static, hot spot 1", [&](auto& out) { return info.GetTileMapStaticEntriesUsingHotSpot(255, 1, -1, -1, 0, 0, out); },
         {1}},
        {"no such tile", [&](auto& out) { return info.GetTileMapNewEntriesUsingBoundingRectangle(4, -1, -1, 0, 0, 0, out); }, {}},
        {"no such contact", [&](auto& out) { return info.GetTileMapNewEntriesUsingBoundingRectangle(255, -1, -1, 0, 1, 0, out); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out{99};   // emptied first
        // The return value must agree with the list: true exactly when something was found.
        EXPECT_EQ(c.query(out), !c.expected.empty());
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace

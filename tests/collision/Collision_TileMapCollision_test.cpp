#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_TileMap.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::ActorPtr;
using CollisionTest::BuildActor;
using CollisionTest::Move;
using Math::Vector2D;

constexpr float kTolerance = 1e-4f;

// A 10 x 10 map of cells of 10 with one tile (id 5) that `used` cells point at.
std::unique_ptr<TileMap> MapWith(std::initializer_list<std::pair<int, int>> used, const Vector2D& at = Vector2D()) {
    const std::string text = "C: 10\nR: 10\nDim: 10\nTile count: 1\n\nT\nNbr: 1\nDurations: 1\nImage index: 0\n"
                             "Id: 5\n\nCell count: 0\n";
    auto map = std::make_unique<TileMap>();
    EXPECT_TRUE(map->ReadText(text.data(), text.size()));
    for (const auto& [column, row] : used) EXPECT_TRUE(map->SetCellTile(column, row, 0));
    map->SetPosition(at);
    map->SetZCollisionValue(12);
    return map;
}

// An object with a rectangle of half size `half` about its reference point and the given hot
// spots, tested by rectangle (`byRectangle`) or by hot spots.
struct Mover {
    ActorPtr actor;
    DynamicObject object;

    Mover(float half, std::vector<Vector2D> hotSpots, bool byRectangle) {
        actor = BuildActor({1}, [&](int, int, CollisionFrame& frame) {
            frame.SetBoundingRectangleValue(TavRect(half, -half, half, -half), false);
            for (const Vector2D& hotSpot : hotSpots) frame.AddHotSpot(hotSpot, false);
        });
        object.InitCollisionActor(actor.get(), 0, 0);
        object.SetBoundingRectangleCheckingTileMapValue(byRectangle ? 1 : 0);
    }

    void MoveTo(const Vector2D& from, const Vector2D& to, float angle = 0) { Move(object, from, angle, to, angle); }

    const TMAP_C& Record() { return object.GetResults().tmapResults[0]; }
    int Committed() { return object.GetResults().currentTMAPNumber; }
};

struct Static {
    int column, row, side;
};
struct New {
    int column, row, side;
    Vector2D position, normal;
};

void ExpectStatic(const TMAP_C& record, const std::vector<Static>& expected, int hotSpot = 0) {
    ASSERT_EQ(record.currentStaticIdsNumber, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "static entry " << i);
        const TMAP_DATA_BASE& entry = record.staticEntries[i];
        EXPECT_EQ(entry.cellX, expected[i].column);
        EXPECT_EQ(entry.cellY, expected[i].row);
        EXPECT_EQ(entry.collisionSide, expected[i].side);
        EXPECT_EQ(entry.hotSpotIndex, hotSpot);
        EXPECT_EQ(entry.id, 5);
    }
}

void ExpectNew(const TMAP_C& record, const std::vector<New>& expected, int hotSpot = 0, float zAngle = 0) {
    ASSERT_EQ(record.currentNewIdsNumber, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "new entry " << i);
        const TMAP_DATA& entry = record.newEntries[i];
        EXPECT_EQ(entry.cellX, expected[i].column);
        EXPECT_EQ(entry.cellY, expected[i].row);
        EXPECT_EQ(entry.collisionSide, expected[i].side);
        EXPECT_NEAR(entry.position.x, expected[i].position.x, kTolerance);
        EXPECT_NEAR(entry.position.y, expected[i].position.y, kTolerance);
        EXPECT_EQ(entry.normal, expected[i].normal);
        EXPECT_EQ(entry.hotSpotIndex, hotSpot);
        EXPECT_EQ(entry.zAngle, zAngle);
        EXPECT_EQ(entry.id, 5);
    }
}

// The rectangle test.

TEST(TileMapRectangleTest, AnObjectAtRestGetsStaticEntriesInTheSideOrderBottomTopLeftRight) {
    // A 20 x 20 rectangle from (15, 15) to (35, 35) over columns and rows 1 to 3, used cells all
    // round its middle cell.
    auto map = MapWith({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}});
    Mover mover(10, {}, true);
    mover.MoveTo(Vector2D(25, 25), Vector2D(25, 25));
    map->TestDynamicObject(mover.object, 1);
    ASSERT_EQ(mover.Committed(), 1);
    EXPECT_EQ(mover.Record().currentNewIdsNumber, 0u);
    // The corner cells are examined by both sides that meet there.
    ExpectStatic(mover.Record(), {{1, 1, 6}, {2, 1, 6}, {3, 1, 6},
                                  {1, 3, 3}, {2, 3, 3}, {3, 3, 3},
                                  {1, 1, 2}, {1, 2, 2}, {1, 3, 2},
                                  {3, 1, 1}, {3, 2, 1}, {3, 3, 1}});
}

TEST(TileMapRectangleTest, ARightEdgeEnteringUsedCellsGetsNewEntriesThenTheRestingSides) {
    auto map = MapWith({{5, 2}, {4, 2}, {5, 7}});
    Mover mover(4, {}, true);
    // Right edge from 44 (column 4) to 51 (column 5); rows 2 only.
    mover.MoveTo(Vector2D(40, 25), Vector2D(47, 25), 0);
    map->TestDynamicObject(mover.object, 1);
    ASSERT_EQ(mover.Committed(), 1);
    // The reference point that puts the right edge on the column's left face, x = 50.
    ExpectNew(mover.Record(), {{5, 2, 1, Vector2D(46, 25), Vector2D(-1, 0)}});
    ExpectStatic(mover.Record(), {{4, 2, 3}, {5, 2, 3}, {4, 2, 2}, {4, 2, 6}, {5, 2, 6}});
}

TEST(TileMapRectangleTest, EveryCodeHasItsLeadingEdgesAndRestingSides) {
    // A 10 x 10 map with every cell used; the 8 x 8 rectangle leaves its cell towards each side.
    std::initializer_list<std::pair<int, int>> all = {};
    auto map = MapWith(all);
    for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 10; ++row) map->SetCellTile(column, row, 0);
    struct Case {
        int code;
        Vector2D from, to;
        std::vector<int> newSides;
        std::vector<int> staticSides;
    };
    const Case cases[] = {
        {1, {45, 45}, {47, 45}, {1}, {3, 2, 6}},
        {2, {45, 45}, {43, 45}, {2}, {3, 1, 6}},
        {3, {45, 45}, {45, 47}, {3}, {1, 2, 6}},
        {6, {45, 45}, {45, 43}, {6}, {3, 2, 1}},
        {4, {45, 45}, {47, 47}, {1, 3}, {2, 6}},
        {5, {45, 45}, {43, 47}, {2, 3}, {1, 6}},
        {7, {45, 45}, {47, 43}, {1, 6}, {3, 2}},
        {8, {45, 45}, {43, 43}, {2, 6}, {3, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        Mover mover(4, {}, true);
        mover.MoveTo(test.from, test.to);
        map->TestDynamicObject(mover.object, 0);
        const TMAP_C& record = mover.Record();
        std::vector<int> newSides, staticSides;
        for (std::uint32_t i = 0; i < record.currentNewIdsNumber; ++i)
            if (newSides.empty() || newSides.back() != record.newEntries[i].collisionSide)
                newSides.push_back(record.newEntries[i].collisionSide);
        for (std::uint32_t i = 0; i < record.currentStaticIdsNumber; ++i)
            if (staticSides.empty() || staticSides.back() != record.staticEntries[i].collisionSide)
                staticSides.push_back(record.staticEntries[i].collisionSide);
        EXPECT_EQ(newSides, test.newSides);
        EXPECT_EQ(staticSides, test.staticSides);
    }
}

TEST(TileMapRectangleTest, TheCellReachedOnlyDiagonallyIsNotReported) {
    auto map = MapWith({{5, 5}});
    Mover mover(4, {}, true);
    // Right edge 48 -> 51 (column 4 -> 5), top edge 48 -> 51 (row 4 -> 5).
    mover.MoveTo(Vector2D(44, 44), Vector2D(47, 47));
    map->TestDynamicObject(mover.object, 0);
    EXPECT_EQ(mover.Committed(), 0);
    EXPECT_EQ(mover.Record().currentNewIdsNumber, 0u);
    EXPECT_EQ(mover.Record().currentStaticIdsNumber, 0u);

    // Beside it, along the old row, the leading right edge finds a cell.
    map->SetCellTile(5, 4, 0);
    mover.MoveTo(Vector2D(44, 44), Vector2D(47, 47));
    map->TestDynamicObject(mover.object, 0);
    ExpectNew(mover.Record(), {{5, 4, 1, Vector2D(46, 47), Vector2D(-1, 0)}});
}

TEST(TileMapRectangleTest, AMovedMapGivesTheSameCellsWithPositionsMovedAlong) {
    auto atOrigin = MapWith({{5, 2}});
    auto moved = MapWith({{5, 2}}, Vector2D(100, 0));
    Mover first(4, {}, true);
    first.MoveTo(Vector2D(40, 25), Vector2D(47, 25));
    atOrigin->TestDynamicObject(first.object, 0);
    Mover second(4, {}, true);
    second.MoveTo(Vector2D(140, 25), Vector2D(147, 25));
    moved->TestDynamicObject(second.object, 0);
    ExpectNew(first.Record(), {{5, 2, 1, Vector2D(46, 25), Vector2D(-1, 0)}});
    ExpectNew(second.Record(), {{5, 2, 1, Vector2D(146, 25), Vector2D(-1, 0)}});
}

// The hot-spot test.

TEST(TileMapHotSpotTest, OnlyTheCellWhereAHotSpotEndsIsExamined) {
    auto map = MapWith({{3, 2}, {4, 2}, {5, 2}});
    Mover mover(4, {Vector2D(0, 0)}, false);
    mover.MoveTo(Vector2D(25, 25), Vector2D(55, 25), 360);
    map->TestDynamicObject(mover.object, 0);
    ASSERT_EQ(mover.Committed(), 1);
    // The hot spot on the column's left face; the angle is the object's old orientation.
    ExpectNew(mover.Record(), {{5, 2, 1, Vector2D(50, 25), Vector2D(-1, 0)}}, 0, 360);

    map->SetCellUsed(5, 2, false);
    Mover passing(4, {Vector2D(0, 0)}, false);
    passing.MoveTo(Vector2D(25, 25), Vector2D(55, 25));
    map->TestDynamicObject(passing.object, 0);
    EXPECT_EQ(passing.Committed(), 0);
}

TEST(TileMapHotSpotTest, StraightMovesPlaceTheHotSpotOnTheCrossedFace) {
    // The second hot spot (index 1) sits 3 units right of and 2 above the reference point.
    auto map = MapWith({{5, 2}, {1, 2}, {3, 6}, {3, 0}});
    struct Case {
        const char* what;
        Vector2D from, to;
        New expected;
    };
    const Case cases[] = {
        {"right", {35, 25}, {48, 25}, {5, 2, 1, {47, 25}, {-1, 0}}},
        {"left", {35, 25}, {15, 25}, {1, 2, 2, {17, 25}, {1, 0}}},
        {"up", {32, 45}, {32, 60}, {3, 6, 3, {32, 58}, {0, -1}}},
        {"down", {32, 25}, {32, 5}, {3, 0, 6, {32, 8}, {0, 1}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Mover mover(2, {Vector2D(-30, -30), Vector2D(3, 2)}, false);
        mover.MoveTo(test.from, test.to);
        map->TestDynamicObject(mover.object, 0);
        ExpectNew(mover.Record(), {test.expected}, 1);
    }
}

TEST(TileMapHotSpotTest, ADiagonalMoveThroughACornerGetsOneCornerEntry) {
    auto map = MapWith({{1, 1}});
    Mover mover(2, {Vector2D(0, 0)}, false);
    mover.MoveTo(Vector2D(5, 5), Vector2D(15, 15));
    map->TestDynamicObject(mover.object, 0);
    ExpectNew(mover.Record(), {{1, 1, 4, Vector2D(10, 10), Vector2D(-1, -1)}});
}

TEST(TileMapHotSpotTest, ADiagonalMoveBesideACornerEntersTheNeighbourFirst) {
    struct Case {
        int code;
        Vector2D from, to;
        std::vector<New> expected;
    };
    // A hot spot at the reference point crossing the corner (10, 10) of the four cells of a map at
    // the origin; the side of the corner on which its path runs tells which cell it enters first.
    const Case cases[] = {
        // Right and up along y = x - 2: column 1 first, at (10, 8), then row 1 at (12, 10).
        {4, {5, 3}, {15, 13}, {{1, 0, 1, {10, 8}, {-1, 0}}, {1, 1, 3, {12, 10}, {0, -1}}}},
        // Right and up along y = x + 2: row 1 first, at (8, 10), then column 1 at (10, 12).
        {4, {3, 5}, {13, 15}, {{0, 1, 3, {8, 10}, {0, -1}}, {1, 1, 1, {10, 12}, {-1, 0}}}},
        // Left and up along y = 18 - x: column 0 first, at (10, 8), then row 1 at (8, 10).
        {5, {15, 3}, {5, 13}, {{0, 0, 2, {10, 8}, {1, 0}}, {0, 1, 3, {8, 10}, {0, -1}}}},
        // Left and down along y = 15 + 0.8 (x - 15): column 0 first, at (10, 11), then row 0.
        {8, {15, 15}, {5, 7}, {{0, 1, 2, {10, 11}, {1, 0}}, {0, 0, 6, {8.75f, 10}, {0, 1}}}},
        // Right and down exactly through the corner: one entry with the corner code.
        {7, {5, 15}, {15, 5}, {{1, 0, 7, {10, 10}, {-1, 1}}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "code " << test.code << " from " << test.from.x << ", " << test.from.y);
        auto map = MapWith({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        Mover mover(2, {Vector2D(0, 0)}, false);
        mover.MoveTo(test.from, test.to);
        map->TestDynamicObject(mover.object, 0);
        ExpectNew(mover.Record(), test.expected);
    }
}

TEST(TileMapHotSpotTest, ADiagonalMoveWithoutSidewaysMotionStillGivesFinitePositions) {
    // The reference point moves straight up while the turn carries the hot spot across a column.
    auto map = MapWith({{0, 0}, {0, 2}, {1, 2}});
    Mover mover(2, {Vector2D(8, 0)}, false);
    Move(mover.object, Vector2D(5, 5), 0, Vector2D(5, 15), 90);
    map->TestDynamicObject(mover.object, 0);
    const TMAP_C& record = mover.Record();
    ASSERT_EQ(record.currentNewIdsNumber, 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::isfinite(record.newEntries[i].position.x));
        EXPECT_TRUE(std::isfinite(record.newEntries[i].position.y));
    }
    EXPECT_EQ(record.newEntries[1].cellX, 0);
    EXPECT_EQ(record.newEntries[1].cellY, 2);
}

TEST(TileMapHotSpotTest, AHotSpotOutsideTheMapIsTestedInTheBorderCell) {
    auto map = MapWith({{0, 3}}, Vector2D(100, 0));
    Mover mover(2, {Vector2D(0, 0)}, false);
    mover.MoveTo(Vector2D(40, 35), Vector2D(45, 35));
    map->TestDynamicObject(mover.object, 0);
    ExpectStatic(mover.Record(), {{0, 3, 0}});
}

TEST(TileMapHotSpotTest, AHotSpotAtRestInAUsedCellGetsAStaticEntry) {
    auto map = MapWith({{4, 4}});
    Mover mover(2, {Vector2D(-20, -20), Vector2D(1, 1)}, false);
    mover.MoveTo(Vector2D(43, 43), Vector2D(44, 44));
    map->TestDynamicObject(mover.object, 0);
    ExpectStatic(mover.Record(), {{4, 4, 0}}, 1);
    EXPECT_EQ(mover.Record().currentNewIdsNumber, 0u);

    bool found = false;
    map->TestHotSpotAtRest(mover.object, 0, found);   // in cell (2, 2), not used
    EXPECT_FALSE(found);
    map->TestHotSpotAtRest(mover.object, 2, found);   // no such hot spot
    map->TestHotSpotAtRest(mover.object, -1, found);
    EXPECT_FALSE(found);
}

// Both tests.

TEST(TileMapTest, WhatIsFoundIsCommittedUnderTheMapsSerialId) {
    TileMap::ResetSerialCounter();
    auto first = MapWith({});
    auto second = MapWith({{2, 2}});
    second->SetOwner(second.get());
    first->SetOwner(first.get());
    Mover mover(4, {Vector2D(0, 0)}, false);
    mover.MoveTo(Vector2D(25, 25), Vector2D(25, 25));

    first->TestDynamicObject(mover.object, 3);
    EXPECT_EQ(mover.Committed(), 0);
    // The record being filled carries the owner of the last map that looked.
    EXPECT_EQ(mover.Record().owner, first.get());

    second->TestDynamicObject(mover.object, 3);
    ASSERT_EQ(mover.Committed(), 1);
    EXPECT_EQ(mover.Record().owner, second.get());
    EXPECT_EQ(mover.Record().id, PackCollisionId(2 + kTileMapBase, 3, 12));
}

// A saved game may carry any serial id: the id's value is the sum's low bits, never an overflow.
TEST(TileMapTest, ALoadedSerialIdAtTheTopOfItsRangeStillNamesTheMap) {
    for (const std::int32_t serialId : {2147483647, 2147483647 - 8535, -8535, -1}) {
        SCOPED_TRACE(serialId);
        auto source = MapWith({{2, 2}});
        Core::MemoryFile written;
        source->Save(written);
        std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetSize());
        for (int i = 0; i < 4; ++i) bytes[8 + i] = std::uint8_t(std::uint32_t(serialId) >> (8 * i));   // after kind, counter
        Core::MemoryFile file(bytes.data(), bytes.size());
        TileMap map;
        ASSERT_TRUE(map.Load(file));
        ASSERT_EQ(map.GetSerialId(), serialId);
        Mover mover(4, {Vector2D(0, 0)}, false);
        mover.MoveTo(Vector2D(25, 25), Vector2D(25, 25));
        map.TestDynamicObject(mover.object, 3);
        ASSERT_EQ(mover.Committed(), 1);
        std::uint16_t value = 0;
        std::uint8_t layer = 0, z = 0;
        UnpackCollisionId(mover.Record().id, value, layer, z);
        EXPECT_EQ(value, static_cast<std::uint16_t>(std::uint32_t(serialId) + 8535u));
    }
    TileMap::ResetSerialCounter();
}

TEST(TileMapTest, AMapWithoutCellsFindsNothing) {
    TileMap empty;
    for (bool byRectangle : {true, false}) {
        Mover mover(4, {Vector2D(0, 0)}, byRectangle);
        mover.MoveTo(Vector2D(0, 0), Vector2D(30, 30));
        empty.TestDynamicObject(mover.object, 0);
        EXPECT_EQ(mover.Committed(), 0);
    }
}

// Cheap: the edges of a rectangle 2e30 wide about a point 5e30 to the right lie some 1e29 columns
// and rows outside the map, and the walks along them are held to the map's ten columns and rows; a
// walk that were not would outlast the unit tests' timeout. Nothing: no edge and no hot-spot path
// comes near the used corner cells.
TEST(TileMapTest, AFarAwayObjectIsCheapAndFindsNothing) {
    auto map = MapWith({{0, 0}, {9, 9}});
    Mover mover(1e30f, {Vector2D(0, 0)}, true);
    mover.MoveTo(Vector2D(5e30f, 0), Vector2D(6e30f, 0));
    map->TestDynamicObject(mover.object, 0);
    EXPECT_EQ(mover.Committed(), 0);
    EXPECT_EQ(mover.Record().currentNewIdsNumber, 0u);
    EXPECT_EQ(mover.Record().currentStaticIdsNumber, 0u);
    Mover far(4, {Vector2D(0, 0)}, false);
    far.MoveTo(Vector2D(1e30f, 1e30f), Vector2D(1e38f, -1e38f));
    map->TestDynamicObject(far.object, 0);
    EXPECT_EQ(far.Committed(), 0);
    EXPECT_EQ(far.Record().currentNewIdsNumber, 0u);
    EXPECT_EQ(far.Record().currentStaticIdsNumber, 0u);
}

// A hot spot at no number is taken to cell (0, 0) (TruncateToInt32 gives 0 for NaN): it finds the
// used corner cell there and nothing else, and the walk towards 1e38 stays cheap.
TEST(TileMapTest, AHotSpotAtNoNumberFindsOnlyTheFirstCell) {
    auto map = MapWith({{0, 0}, {9, 9}});
    Mover lost(4, {Vector2D(0, 0)}, false);
    lost.MoveTo(Vector2D(NAN, NAN), Vector2D(NAN, 1e38f));
    map->TestDynamicObject(lost.object, 0);
    ASSERT_EQ(lost.Committed(), 1);
    const TMAP_C& record = lost.Record();
    EXPECT_EQ(record.currentNewIdsNumber, 0u);
    ASSERT_EQ(record.currentStaticIdsNumber, 1u);
    EXPECT_EQ(record.staticEntries[0].cellX, 0);
    EXPECT_EQ(record.staticEntries[0].cellY, 0);
}

}  // namespace

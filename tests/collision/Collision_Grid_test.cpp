/*
 * Checks how a CollisionGrid maps points, segments and circles to cells, how its id lists grow and
 * clear, and how the grid is saved and loaded. Build takes rows before columns while GetCell takes
 * the column first, so several tests use unequal counts. CellsListing turns one slot's
 * registrations into a set of (column, row) pairs for the segment and circle tests. The record
 * tests start from FilledGrid and compare SavedBytes output, also to show that a refused load left
 * the grid as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "collision/Collision_Grid.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::SavedBytes;
using Math::Vector2D;

using CellSet = std::set<std::pair<int, int>>;

// The list argument picks which of a cell's lists to search. The loop bounds come from the grid
// itself, so GetCell is not asked for a cell outside it, and a grid without cells gives an empty
// set.
template <class ListOf>
CellSet CellsListing(const CollisionGrid& grid, std::int32_t slot, ListOf list) {
    CellSet cells;
    for (int column = 0; column < grid.GetColumns(); ++column)
        for (int row = 0; row < grid.GetRows(); ++row)
            if (list(*grid.GetCell(column, row)).Contains(slot)) cells.insert({column, row});
    return cells;
}

CellSet SegmentCells(const CollisionGrid& grid, std::int32_t slot) {
    // Without the spelled-out return type the lambda would return the list by value, a copy for
    // each visited cell.
    return CellsListing(grid, slot, [](const CollisionGridCell& cell) -> const CollisionGridList& {
        return cell.lineSegmentIds;
    });
}

CellSet CircleCells(const CollisionGrid& grid, std::int32_t slot) {
    return CellsListing(grid, slot, [](const CollisionGridCell& cell) -> const CollisionGridList& { return cell.circleIds; });
}

TEST(CollisionGrid, PointsFallIntoTheirCellTruncatedThenClamped) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(100, 100), 500, 500, 10, 10, 50));
    struct Case {
        float x, y;
        int column, row;
    };
    // Measured from the origin, x 599 gives 499 / 50 = 9.98, so column 9, and 99 gives -0.02,
    // which truncation alone makes 0. 20 gives -1.6, truncated to -1, and needs the clamp. -1e30
    // and NaN fit no integer, and converting them unchecked is undefined in C++, so they must be
    // dealt with before the conversion.
    const Case cases[] = {
        {149.9f, 100, 0, 0}, {150, 100, 1, 0},      {99, 99, 0, 0},   {20, 20, 0, 0},
        {1e9f, 1e9f, 9, 9},  {-1e30f, 130, 0, 0},   {599, 351, 9, 5}, {NAN, NAN, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.x << ", " << test.y);
        // Starts outside the valid range, so a call that returns true without writing its outputs
        // cannot match an expected cell.
        std::int32_t column = -1, row = -1;
        ASSERT_TRUE(grid.GetCellOfPoint(test.x, test.y, column, row));
        EXPECT_EQ(column, test.column);
        EXPECT_EQ(row, test.row);
    }
}

TEST(CollisionGrid, CellEdgesAreRelativeToTheOrigin) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(1000, 1000), 200, 100, 2, 4, 50));
    // With 50-unit cells, column 2 and row 1 span x 100 to 150 and y 50 to 100. Top is the larger
    // y, and the edges run clockwise: top, right, bottom, left, each starting where the one before
    // it ends.
    const CollisionGridCell& cell = *grid.GetCell(2, 1);
    auto expectEdge = [](const Math::LineSegment2D& edge, Vector2D a, Vector2D b) {
        EXPECT_EQ(edge.pointA, a);
        EXPECT_EQ(edge.pointB, b);
    };
    expectEdge(cell.topEdge, Vector2D(100, 100), Vector2D(150, 100));
    expectEdge(cell.leftEdge, Vector2D(100, 50), Vector2D(100, 100));
    expectEdge(cell.rightEdge, Vector2D(150, 100), Vector2D(150, 50));
    expectEdge(cell.bottomEdge, Vector2D(150, 50), Vector2D(100, 50));
    EXPECT_EQ(grid.GetCell(4, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, 2), nullptr);
}

TEST(CollisionGrid, StaticSegmentsAreRegisteredWhereTheyTouch) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 500, 500, 10, 10, 50));
    struct Case {
        const char* what;
        Math::LineSegment2D segment;
        CellSet cells;
    };
    // In the diagonal case y rises 110 over 130 units of x. It passes y 50 at x 45.5, still in
    // column 0, and enters column 2 at y 96.2, still in row 1, so (1, 0) and (1, 2) stay out.
    const Case cases[] = {
        {"crossing column 1", {Vector2D(10, 10), Vector2D(140, 40)}, {{0, 0}, {1, 0}, {2, 0}}},
        // The range comes from the truncated end points: a segment on a column border belongs to
        // the column on its right only.
        {"on the border of columns 0 and 1", {Vector2D(50, 10), Vector2D(50, 40)}, {{1, 0}}},
        {"a diagonal skips the cells it does not touch",
         {Vector2D(10, 20), Vector2D(140, 130)},
         {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}}},
        {"through a cell corner also touches the cells beside it",
         {Vector2D(10, 10), Vector2D(90, 90)},
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"beyond the far side", {Vector2D(600, 10), Vector2D(700, 40)}, {}},
        {"from outside into the grid", {Vector2D(-30, 25), Vector2D(30, 25)}, {{0, 0}}},
    };
    // The cases share one grid, so each needs its own slot; otherwise cells of earlier segments
    // would turn up in later sets.
    std::int32_t slot = 1;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        grid.AddStaticLineSegment(test.segment, slot);
        EXPECT_EQ(SegmentCells(grid, slot), test.cells);
        ++slot;
    }
}

TEST(CollisionGrid, AStaticSegmentIsMovedByTheOriginFirst) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(-100, 200), 500, 500, 10, 10, 50));
    // Less the origin (-100, 200), this runs from (10, 10) to (140, 40), which crosses columns 0
    // to 2 in row 0.
    grid.AddStaticLineSegment(Math::LineSegment2D(Vector2D(-90, 210), Vector2D(40, 240)), 5);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(SegmentCells(grid, 5), (CellSet{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(CollisionGrid, ABigCircleIsListedOnlyAlongItsCircumference) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 2000, 2000, 41, 41, 50));
    const Math::Circle2D circle(Vector2D(1000, 1000), 500);
    grid.AddStaticCircle(circle, 3);
    const CellSet cells = CircleCells(grid, 3);
    EXPECT_GT(cells.size(), 40u);
    for (const auto& [column, row] : cells) {
        // Every listed cell is crossed by the circle: its nearest point lies inside, its farthest
        // outside (within the half unit the sampling rounds by).
        const float x0 = column * 50.0f, y0 = row * 50.0f;
        // Clamping the centre to the cell's square gives the nearest point, and the farther border
        // on each axis gives the farthest corner. The circle crosses the cell when its radius of
        // 500 lies between the two distances.
        const float nearX = std::fmax(x0, std::fmin(1000.0f, x0 + 50)), nearY = std::fmax(y0, std::fmin(1000.0f, y0 + 50));
        const float farX = std::fabs(x0 - 1000) > std::fabs(x0 + 50 - 1000) ? x0 : x0 + 50;
        const float farY = std::fabs(y0 - 1000) > std::fabs(y0 + 50 - 1000) ? y0 : y0 + 50;
        EXPECT_LE(std::hypot(nearX - 1000, nearY - 1000), 501.0f) << column << ", " << row;
        EXPECT_GE(std::hypot(farX - 1000, farY - 1000), 499.0f) << column << ", " << row;
    }
    // An object deep inside meets no static circle in its cells.
    for (int column = 16; column <= 24; ++column)
        for (int row = 16; row <= 24; ++row) EXPECT_EQ(grid.GetCell(column, row)->circleIds.GetCount(), 0);
    // The four extremes are listed.
    for (auto cell : {std::pair{30, 20}, {10, 20}, {20, 30}, {20, 10}})
        EXPECT_EQ(cells.count(cell), 1u) << cell.first << ", " << cell.second;
}

TEST(CollisionGrid, ACircleOutsideTheGridIsListedInBorderCells) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 200, 200, 4, 4, 50));
    grid.AddStaticCircle(Math::Circle2D(Vector2D(-500, 100), 20), 1);
    const CellSet cells = CircleCells(grid, 1);
    ASSERT_FALSE(cells.empty());
    for (const auto& cell : cells) EXPECT_EQ(cell.first, 0);
}

TEST(CollisionGrid, StaticListsKeepOneEntryPerSlotAndDynamicListsKeepRepeats) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 100, 100, 2, 2, 50));
    EXPECT_TRUE(grid.AddCircleId(1, 1, 7));
    EXPECT_TRUE(grid.AddCircleId(1, 1, 7));
    // Clamped into the grid.
    EXPECT_TRUE(grid.AddLineSegmentId(9, -3, 2));
    // In a 2 by 2 grid (9, -3) clamps to (1, 0), so this adds slot 2 to the same cell again: the
    // call succeeds, yet the count stays 1.
    EXPECT_TRUE(grid.AddLineSegmentId(1, 0, 2));
    EXPECT_EQ(grid.GetCell(1, 1)->circleIds.GetCount(), 1);
    EXPECT_EQ(grid.GetCell(1, 0)->lineSegmentIds.GetCount(), 1);

    EXPECT_TRUE(grid.AddId(0, 1, 4));
    EXPECT_TRUE(grid.AddId(0, 1, 4));
    EXPECT_EQ(grid.GetCell(0, 1)->dynamicIds.GetCount(), 2);
    // The dynamic list is not clamped: a cell outside is refused.
    EXPECT_FALSE(grid.AddId(2, 0, 4));
    EXPECT_FALSE(grid.AddId(-1, 0, 4));
    EXPECT_FALSE(grid.ClearCell(0, 5));
    EXPECT_TRUE(grid.ClearCell(0, 1));
    EXPECT_EQ(grid.GetCell(0, 1)->dynamicIds.GetCount(), 0);
    // Clearing resets the count but keeps the capacity, so later ids can reuse the storage.
    EXPECT_EQ(grid.GetCell(0, 1)->dynamicIds.GetCapacity(), 10);
}

TEST(CollisionGrid, ListsGrowByTenAndKeepTheirStorage) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 100, 100, 1, 1, 50));
    for (int slot = 1; slot <= 10; ++slot) grid.AddId(0, 0, slot);
    EXPECT_EQ(grid.GetCell(0, 0)->dynamicIds.GetCapacity(), 10);
    grid.AddId(0, 0, 11);
    EXPECT_EQ(grid.GetCell(0, 0)->dynamicIds.GetCapacity(), 20);
    grid.ClearCell(0, 0);
    EXPECT_EQ(grid.GetCell(0, 0)->dynamicIds.GetCapacity(), 20);
}

TEST(CollisionGrid, AGridWithoutRowsOrColumnsHasNoCellsAndAddsNothing) {
    CollisionGrid grid;
    // Build accepts zero rows, unlike a negative count, but the grid then has no cell to clamp to,
    // so even the adds that otherwise clamp return false.
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 640, 480, 0, 6, 100));
    EXPECT_FALSE(grid.HasCells());
    std::int32_t column = 5, row = 5;
    EXPECT_FALSE(grid.GetCellOfPoint(10, 10, column, row));
    EXPECT_FALSE(grid.AddId(0, 0, 1));
    EXPECT_FALSE(grid.AddCircleId(0, 0, 1));
    EXPECT_FALSE(grid.AddLineSegmentId(0, 0, 1));
    grid.AddStaticCircle(Math::Circle2D(Vector2D(10, 10), 5), 1);
    grid.AddStaticLineSegment(Math::LineSegment2D(Vector2D(0, 0), Vector2D(10, 10)), 1);
    EXPECT_FALSE(grid.HasCells());
}

TEST(CollisionGrid, NegativeOrAbsurdExtentsAreRefused) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 640, 480, 4, 6, 100));
    grid.AddCircleId(1, 1, 3);
    struct Case {
        const char* what;
        std::int32_t width, height, rows, columns, cellSize;
    };
    // In the last case 40001 * 40001 is 1,600,080,001, which still fits a signed 32-bit integer. A
    // test for a negative product would miss it; it takes a limit on the number of cells.
    const Case cases[] = {
        {"negative width", -640, 480, 4, 6, 100},
        {"negative height", 640, -1, 4, 6, 100},
        {"negative rows", 640, 480, -1, 6, 100},
        {"negative columns", 640, 480, 4, -6, 100},
        {"cell size 0", 640, 480, 4, 6, 0},
        {"negative cell size", 640, 480, 4, 6, -50},
        {"too many cells", 2000000000, 2000000000, 40001, 40001, 50},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Build has to check its arguments before it replaces anything: the old dimensions and the
        // id in cell (1, 1) must outlive each refused call.
        EXPECT_FALSE(grid.Build(Vector2D(0, 0), test.width, test.height, test.rows, test.columns, test.cellSize));
        EXPECT_EQ(grid.GetRows(), 4);
        EXPECT_EQ(grid.GetColumns(), 6);
        EXPECT_EQ(grid.GetCell(1, 1)->circleIds.GetCount(), 1);
    }
}

TEST(CollisionGrid, BuildingDropsEveryRegistration) {
    CollisionGrid grid;
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 640, 480, 4, 6, 100));
    grid.AddCircleId(1, 1, 3);
    ASSERT_TRUE(grid.Build(Vector2D(0, 0), 640, 480, 4, 6, 100));
    EXPECT_EQ(grid.GetCell(1, 1)->circleIds.GetCount(), 0);
    // Capacity 0 tells newly made lists from ones that were merely cleared, which would keep their
    // storage.
    EXPECT_EQ(grid.GetCell(1, 1)->circleIds.GetCapacity(), 0);
}

// Three rows, four columns and an origin off zero make mix-ups show in the record. Twelve ids take
// the dynamic list of cell (1, 2) past its first ten, to capacity 20.
CollisionGrid FilledGrid() {
    CollisionGrid grid;
    grid.Build(Vector2D(-20, 30), 300, 200, 3, 4, 60);
    grid.AddStaticLineSegment(Math::LineSegment2D(Vector2D(-10, 40), Vector2D(200, 100)), 2);
    grid.AddStaticCircle(Math::Circle2D(Vector2D(100, 100), 70), 1);
    for (int slot = 1; slot <= 12; ++slot) grid.AddId(1, 2, slot);
    grid.AddId(0, 0, 5);
    return grid;
}

TEST(CollisionGrid, TheRecordRoundTrips) {
    const CollisionGrid grid = FilledGrid();
    const std::vector<std::uint8_t> bytes = SavedBytes(grid);
    // Header, then per cell three lists and four edges.
    std::size_t ids = 0;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row) {
            const CollisionGridCell& cell = *grid.GetCell(column, row);
            ids += cell.dynamicIds.GetCount() + cell.circleIds.GetCount() + cell.lineSegmentIds.GetCount();
        }
    // The header holds 8 bytes of origin, 16 for width, height, rows and columns, and 4 for the
    // cell size. The 3 * 4 cells follow, with 4 bytes per stored id; unused capacity takes no
    // space.
    EXPECT_EQ(bytes.size(), 8u + 16u + 4u + 12u * kEmptyGridCellRecordBytes + 4u * ids);

    Core::MemoryFile file(bytes.data(), bytes.size());
    CollisionGrid loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(SavedBytes(loaded), bytes);
    EXPECT_EQ(loaded.GetCell(1, 2)->dynamicIds.GetCapacity(), 20);
    EXPECT_EQ(SegmentCells(loaded, 2), SegmentCells(grid, 2));
    std::int32_t column = 0, row = 0;
    // From the origin (-20, 30) this point is at (120, 70). Divided by the cell size 60 that is 2
    // and 1.17, so column 2, row 1; a lost origin would give another cell.
    ASSERT_TRUE(loaded.GetCellOfPoint(100, 100, column, row));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);

    // A grid that was never built saves and loads as one without cells.
    const std::vector<std::uint8_t> empty = SavedBytes(CollisionGrid());
    Core::MemoryFile emptyFile(empty.data(), empty.size());
    EXPECT_TRUE(loaded.Load(emptyFile));
    EXPECT_FALSE(loaded.HasCells());
}

TEST(CollisionGrid, ABadRecordChangesNothing) {
    const std::vector<std::uint8_t> good = SavedBytes(FilledGrid());
    // Overwrites four bytes, lowest first, in a copy of the good record. An offset too near the
    // end returns the record unpatched, and its case then fails because Load accepts it.
    auto patched = [&good](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        // The bound check also tells an optimising compiler that the writes stay inside.
        if (offset + 4 > bytes.size()) return bytes;
        for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
        return bytes;
    };
    auto floatBits = [](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    };
    // The header's 8 + 16 + 4 bytes end here. The first cell's first list begins with its
    // capacity, and its count follows at 32. Capacity 0 is wrong only because FilledGrid leaves an
    // id in that list.
    const std::size_t firstCell = 28;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"negative width", patched(8, std::uint32_t(-1))},
        {"negative rows", patched(16, std::uint32_t(-3))},
        {"rows beyond the file", patched(16, 50000)},
        {"cells beyond the limit", patched(20, 1u << 30)},
        {"cell size 0", patched(24, 0)},
        {"cell size not a number", patched(24, floatBits(NAN))},
        {"count above capacity", patched(firstCell, 0)},
        {"count beyond the file", patched(firstCell + 4, 1u << 28)},
        {"short", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CollisionGrid grid;
        ASSERT_TRUE(grid.Build(Vector2D(0, 0), 100, 100, 1, 1, 50));
        // With an id registered, a Load that cleared the grid before finding the error would
        // change the saved bytes.
        grid.AddCircleId(0, 0, 9);
        const std::vector<std::uint8_t> before = SavedBytes(grid);
        Core::MemoryFile file(test.bytes.data(), test.bytes.size());
        EXPECT_FALSE(grid.Load(file));
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(SavedBytes(grid), before);
    }
}

}  // namespace

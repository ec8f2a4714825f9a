/*
 * Divides a collision layer into square cells and records which slots belong to each of them.
 * Build or Load sets up the cells, after which static shapes are registered by walking their
 * outline or the range of their end points, and dynamic slots are put in cell by cell. World
 * coordinates become cell numbers by subtracting the origin, dividing by the cell size and
 * truncating. Cells are reached through CellAt, which fixes the storage order that MakeCells, Save
 * and Load share.
 */
#include "collision/Collision_Grid.h"

#include <algorithm>
#include <cmath>

#include "collision/Collision_Utilities.h"
#include "core/Core_File.h"
#include "math/Math_ClassifyResult.h"

namespace Collision2D {

namespace {

// One degree, the step held as a single-precision float; with the bound of a full turn it gives
// 361 samples (0 to 360 degrees).
const double kCircleSampleStep = static_cast<double>(0.017453292f);
// The single-precision step is slightly below a true degree, so 360 steps end just short of this
// bound and the last sample is still taken.
constexpr double kFullTurn = 6.283185307179586;

bool AcceptableCellCount(std::int32_t rows, std::int32_t columns) {
    // The product is widened to 64 bits before multiplying, since 65536 x 65536 would not fit in
    // 32. A grid of 1024 x 1024 is just accepted, 1025 x 1024 is refused, and zero rows or columns
    // pass.
    return rows >= 0 && columns >= 0 && static_cast<std::int64_t>(rows) * columns <= kMaxGridCells;
}

void SaveEdge(Core::File& file, const Math::LineSegment2D& edge) { edge.Save(file); }

bool IsCrossingOrOverlapping(const Math::LineSegment2D& segment, const Math::LineSegment2D& edge) {
    const Math::ClassifyResult result = Math::ClassifyLineSegments(segment, edge);
    return result == Math::ClassifyResult::Intersecting || result == Math::ClassifyResult::Coincident;
}

bool InCell(const Math::Vector2D& point, const CollisionGridCell& cell) {
    // The point must already be relative to the grid's origin. All four borders are included, so a
    // point on a shared border lies in both neighbouring cells.
    return point.x >= cell.leftEdge.pointA.x && point.x <= cell.rightEdge.pointA.x &&
           point.y >= cell.bottomEdge.pointA.y && point.y <= cell.topEdge.pointA.y;
}

}  // namespace

bool CollisionGridList::Contains(std::int32_t id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

void CollisionGridList::Add(std::int32_t id) {
    // Growing before the append keeps the count within the capacity, which Load insists on. The
    // first id raises it from 0 to 10 and the eleventh to 20. Duplicates are not looked for here.
    if (GetCount() >= capacity_) capacity_ += kGridListStep;
    ids_.push_back(id);
}

void CollisionGridList::Save(Core::File& file) const {
    file.WriteI32(capacity_);
    file.WriteI32(GetCount());
    for (std::int32_t id : ids_) file.WriteI32(id);
}

bool CollisionGridList::Load(Core::File& file) {
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    if (!file.ReadI32(capacity) || !ReadRecordCount(file, count, sizeof(std::int32_t))) return false;
    // As the count is not negative, this also turns away a negative capacity.
    if (count > capacity) {
        file.SetFailed();
        return false;
    }
    // The ids go into a local vector first, so a read that fails halfway leaves the list as it
    // was.
    std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
    for (std::int32_t& id : ids)
        if (!file.ReadI32(id)) return false;
    capacity_ = capacity;
    ids_ = std::move(ids);
    return true;
}

bool CollisionGrid::Build(const Math::Vector2D& origin, std::int32_t width, std::int32_t height, std::int32_t rows,
                          std::int32_t columns, std::int32_t cellSize) {
    if (width < 0 || height < 0 || cellSize < 1 || !AcceptableCellCount(rows, columns)) return false;
    Free();
    origin_ = origin;
    width_ = width;
    height_ = height;
    rows_ = rows;
    columns_ = columns;
    cellSize_ = static_cast<float>(cellSize);
    // The rows, columns and cell size must be set by now, because MakeCells takes both the number
    // of cells and their edges from the members.
    MakeCells();
    return true;
}

void CollisionGrid::MakeCells() {
    cells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), CollisionGridCell());
    for (std::int32_t column = 0; column < columns_; ++column) {
        for (std::int32_t row = 0; row < rows_; ++row) {
            // The pointer needs no test: the vector has just been sized and the loops stay within
            // the bounds that CellAt checks.
            CollisionGridCell& cell = *CellAt(column, row);
            // With a cell size of 32, column 2 runs from 64 to 96. A cell's right border and its
            // right neighbour's left border come from the same product, so they are equal and
            // leave no gap.
            const float x0 = static_cast<float>(column) * cellSize_;
            const float x1 = static_cast<float>(column + 1) * cellSize_;
            const float y0 = static_cast<float>(row) * cellSize_;
            const float y1 = static_cast<float>(row + 1) * cellSize_;
            cell.topEdge = Math::LineSegment2D(Math::Vector2D(x0, y1), Math::Vector2D(x1, y1));
            cell.leftEdge = Math::LineSegment2D(Math::Vector2D(x0, y0), Math::Vector2D(x0, y1));
            cell.rightEdge = Math::LineSegment2D(Math::Vector2D(x1, y1), Math::Vector2D(x1, y0));
            cell.bottomEdge = Math::LineSegment2D(Math::Vector2D(x1, y0), Math::Vector2D(x0, y0));
        }
    }
}

void CollisionGrid::Free() {
    cells_.clear();
    // Clearing alone would keep the memory reserved, so the vector is also asked to give it back.
    // The row and column counts stay set.
    cells_.shrink_to_fit();
}

CollisionGridCell* CollisionGrid::CellAt(std::int32_t column, std::int32_t row) {
    // The test for an empty vector is needed besides the bounds, because Free leaves the counts as
    // they were.
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_ || cells_.empty()) return nullptr;
    // With 3 rows, column 2 and row 1 are at 2 x 3 + 1 = 7. The pointer is good only until the
    // cells are rebuilt, freed or loaded.
    return &cells_[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(row)];
}

const CollisionGridCell* CollisionGrid::CellAt(std::int32_t column, std::int32_t row) const {
    return const_cast<CollisionGrid*>(this)->CellAt(column, row);
}

const CollisionGridCell* CollisionGrid::GetCell(std::int32_t column, std::int32_t row) const {
    return CellAt(column, row);
}

void CollisionGrid::ClampCell(std::int32_t& column, std::int32_t& row) const {
    // Needs at least one row and one column, as std::clamp is undefined when the upper bound is
    // below the lower. The callers make sure of it by testing for an empty grid first.
    column = std::clamp(column, 0, columns_ - 1);
    row = std::clamp(row, 0, rows_ - 1);
}

bool CollisionGrid::GetCellOfPoint(float x, float y, std::int32_t& column, std::int32_t& row) const {
    column = 0;
    row = 0;
    if (cells_.empty()) return false;
    // With the origin at x = 100 and a cell size of 32, x = 170 gives 70 / 32 and so column 2,
    // while x = 500 in a grid of 10 columns gives 12 and is clamped to 9.
    column = TruncateToInt32((x - origin_.x) / cellSize_);
    row = TruncateToInt32((y - origin_.y) / cellSize_);
    ClampCell(column, row);
    return true;
}

bool CollisionGrid::ClearCell(std::int32_t column, std::int32_t row) {
    CollisionGridCell* cell = CellAt(column, row);
    if (!cell) return false;
    cell->dynamicIds.Clear();
    return true;
}

bool CollisionGrid::AddId(std::int32_t column, std::int32_t row, std::int32_t slot) {
    CollisionGridCell* cell = CellAt(column, row);
    if (!cell) return false;
    cell->dynamicIds.Add(slot);
    return true;
}

bool CollisionGrid::AddCircleId(std::int32_t column, std::int32_t row, std::int32_t slot) {
    if (cells_.empty()) return false;
    ClampCell(column, row);
    // After the clamp on a grid that has cells, CellAt cannot return null, so its result is used
    // directly.
    CollisionGridList& list = CellAt(column, row)->circleIds;
    if (!list.Contains(slot)) list.Add(slot);
    return true;
}

bool CollisionGrid::AddLineSegmentId(std::int32_t column, std::int32_t row, std::int32_t slot) {
    if (cells_.empty()) return false;
    ClampCell(column, row);
    CollisionGridList& list = CellAt(column, row)->lineSegmentIds;
    if (!list.Contains(slot)) list.Add(slot);
    return true;
}

void CollisionGrid::AddStaticCircle(const Math::Circle2D& circle, std::int32_t slot) {
    if (cells_.empty()) return;
    const double cx = static_cast<double>(circle.center.x) - origin_.x;
    const double cy = static_cast<double>(circle.center.y) - origin_.y;
    const double radius = circle.radius;
    std::int32_t previousColumn = -1;
    std::int32_t previousRow = -1;
    for (double angle = 0.0; angle < kFullTurn; angle += kCircleSampleStep) {
        // Each sample is brought to a whole unit before it is divided: a centre at 50 with radius
        // 20 gives 70.5 at angle 0, cut to 70, which is column 2 for a cell size of 32.
        const std::int32_t px = TruncateToInt32(cx + radius * std::cos(angle) + 0.5);
        const std::int32_t py = TruncateToInt32(cy + radius * std::sin(angle) + 0.5);
        const std::int32_t column = TruncateToInt32(static_cast<float>(px) / cellSize_);
        const std::int32_t row = TruncateToInt32(static_cast<float>(py) / cellSize_);
        // Neighbouring samples mostly fall in the same cell, and skipping them saves searching its
        // list again. A cell met again later is caught by the duplicate test in AddCircleId.
        if (column == previousColumn && row == previousRow) continue;
        // The cell is clamped there, so samples beyond the grid are registered in its border
        // cells.
        AddCircleId(column, row, slot);
        previousColumn = column;
        previousRow = row;
    }
}

void CollisionGrid::AddStaticLineSegment(const Math::LineSegment2D& segment, std::int32_t slot) {
    if (cells_.empty()) return;
    const Math::LineSegment2D local(segment.pointA - origin_, segment.pointB - origin_);
    const Math::Vector2D& a = local.pointA;
    const Math::Vector2D& b = local.pointB;
    const std::int32_t columnA = TruncateToInt32(a.x / cellSize_);
    const std::int32_t columnB = TruncateToInt32(b.x / cellSize_);
    const std::int32_t rowA = TruncateToInt32(a.y / cellSize_);
    const std::int32_t rowB = TruncateToInt32(b.y / cellSize_);
    // The range comes from the truncated end points: a segment lying on a column border is
    // registered in the column to its right only.
    const std::int32_t firstColumn = std::max(std::min(columnA, columnB), 0);
    const std::int32_t lastColumn = std::min(std::max(columnA, columnB), columns_ - 1);
    const std::int32_t firstRow = std::max(std::min(rowA, rowB), 0);
    const std::int32_t lastRow = std::min(std::max(rowA, rowB), rows_ - 1);
    for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
        for (std::int32_t row = firstRow; row <= lastRow; ++row) {
            const CollisionGridCell& cell = *CellAt(column, row);
            // Both kinds of test are needed: a segment wholly inside a cell crosses none of its
            // edges, and one that passes right through has neither end point in it. Cells in the
            // range that a slanting segment misses fail them all.
            if (InCell(a, cell) || InCell(b, cell) || IsCrossingOrOverlapping(local, cell.topEdge) ||
                IsCrossingOrOverlapping(local, cell.leftEdge) || IsCrossingOrOverlapping(local, cell.rightEdge) ||
                IsCrossingOrOverlapping(local, cell.bottomEdge))
                AddLineSegmentId(column, row, slot);
        }
    }
}

void CollisionGrid::Save(Core::File& file) const {
    origin_.Save(file);
    file.WriteI32(width_);
    file.WriteI32(height_);
    file.WriteI32(rows_);
    file.WriteI32(columns_);
    file.WriteF32(cellSize_);
    // No cell count is written, because Load works it out from the rows and columns. The order of
    // the cells and of the fields within each one must stay the same in both methods.
    for (const CollisionGridCell& cell : cells_) {
        cell.dynamicIds.Save(file);
        cell.circleIds.Save(file);
        cell.lineSegmentIds.Save(file);
        SaveEdge(file, cell.topEdge);
        SaveEdge(file, cell.leftEdge);
        SaveEdge(file, cell.rightEdge);
        SaveEdge(file, cell.bottomEdge);
    }
}

bool CollisionGrid::Load(Core::File& file) {
    Math::Vector2D origin;
    std::int32_t width = 0, height = 0, rows = 0, columns = 0;
    float cellSize = 0.0f;
    if (!origin.Load(file) || !file.ReadI32(width) || !file.ReadI32(height) || !file.ReadI32(rows) ||
        !file.ReadI32(columns) || !file.ReadF32(cellSize))
        return false;
    const bool hasCells = rows > 0 && columns > 0;
    const std::uint64_t cellCount = hasCells ? static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns) : 0;
    // A damaged count is refused before anything is allocated for it: 10 x 10 cells need at least
    // 100 x 88 = 8800 bytes still in the file. The cell size is tested only when there are cells,
    // and the negated form also turns away a value that is not a number.
    if (width < 0 || height < 0 || !AcceptableCellCount(rows, columns) ||
        (hasCells && !(std::isfinite(cellSize) && cellSize > 0.0f)) ||
        cellCount * kEmptyGridCellRecordBytes > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    std::vector<CollisionGridCell> cells(static_cast<std::size_t>(cellCount));
    for (CollisionGridCell& cell : cells) {
        if (!cell.dynamicIds.Load(file) || !cell.circleIds.Load(file) || !cell.lineSegmentIds.Load(file) ||
            !cell.topEdge.Load(file) || !cell.leftEdge.Load(file) || !cell.rightEdge.Load(file) ||
            !cell.bottomEdge.Load(file))
            return false;
    }
    // The members change only from here on, once every cell has been read.
    origin_ = origin;
    width_ = width;
    height_ = height;
    rows_ = rows;
    columns_ = columns;
    cellSize_ = cellSize;
    cells_ = std::move(cells);
    return true;
}

void CollisionGrid::ClearStaticCircles() {
    for (CollisionGridCell& cell : cells_) cell.circleIds.Clear();
}

void CollisionGrid::ClearStaticLineSegments() {
    for (CollisionGridCell& cell : cells_) cell.lineSegmentIds.Clear();
}

}  // namespace Collision2D

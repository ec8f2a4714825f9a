#pragma once
// The uniform broad-phase grid of a collision layer. Every cell keeps three lists of slots: the
// dynamic objects whose swept rectangle touches the cell (rebuilt by the layer pass each frame),
// and the static circles and static line segments that pass through it (registered once, when the
// shape is added). Only objects that share a cell are compared.
//
// Cell (column, row) covers x from column x cellSize to (column + 1) x cellSize and y likewise,
// relative to the grid's origin; its four edges are kept relative to the origin too, so shapes are
// moved by -origin before they are compared with them.
#include <cstdint>
#include <vector>

#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Vector2D.h"

namespace Core {
class File;
}

namespace Collision2D {

// A grid holds at most this many cells; a level that needs more is refused, not allocated.
constexpr std::int64_t kMaxGridCells = 1 << 20;
constexpr std::int32_t kGridListStep = 10;
// Three empty lists (capacity and count each) and four edges of four floats.
constexpr std::uint32_t kEmptyGridCellRecordBytes = 3 * 8 + 4 * 16;

// A list of slots with the capacity its record stores: the capacity grows by 10 whenever an id
// is added to a full list and never shrinks, so an ordinary frame allocates nothing.
class CollisionGridList {
public:
    std::int32_t GetCapacity() const { return capacity_; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(ids_.size()); }
    std::int32_t GetId(std::int32_t index) const { return ids_[static_cast<std::size_t>(index)]; }
    const std::vector<std::int32_t>& GetIds() const { return ids_; }
    bool Contains(std::int32_t id) const;

    void Add(std::int32_t id);
    // Keeps the storage.
    void Clear() { ids_.clear(); }

    void Save(Core::File& file) const;
    // Capacity, count and ids; fails (changing nothing) on a short record, a negative count or a
    // count above the capacity.
    bool Load(Core::File& file);

private:
    std::int32_t capacity_ = 0;
    std::vector<std::int32_t> ids_;
};

class CollisionGridCell {
public:
    CollisionGridList dynamicIds;
    CollisionGridList circleIds;
    CollisionGridList lineSegmentIds;
    Math::LineSegment2D topEdge;      // (x0, y1) to (x1, y1)
    Math::LineSegment2D leftEdge;     // (x0, y0) to (x0, y1)
    Math::LineSegment2D rightEdge;    // (x1, y1) to (x1, y0)
    Math::LineSegment2D bottomEdge;   // (x1, y0) to (x0, y0)
};

class CollisionGrid {
public:
    CollisionGrid() = default;

    // Replaces every cell, dropping all registrations, with `rows` x `columns` empty cells of side
    // `cellSize`. Width and height are kept but not used for lookups. A negative extent or count,
    // a cell size below 1, or more than kMaxGridCells cells is refused (false) and the grid stays
    // as it was. A grid with no rows or no columns has no cells, and adds nothing.
    bool Build(const Math::Vector2D& origin, std::int32_t width, std::int32_t height, std::int32_t rows,
               std::int32_t columns, std::int32_t cellSize);
    void Free();

    const Math::Vector2D& GetOrigin() const { return origin_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetRows() const { return rows_; }
    std::int32_t GetColumns() const { return columns_; }
    float GetCellSize() const { return cellSize_; }
    bool HasCells() const { return !cells_.empty(); }

    // The cell holding the point: truncated towards zero, then clamped into the grid, so points
    // outside fall into the border cells. False (and 0, 0) when the grid has no cells.
    bool GetCellOfPoint(float x, float y, std::int32_t& column, std::int32_t& row) const;
    // Null outside the grid.
    const CollisionGridCell* GetCell(std::int32_t column, std::int32_t row) const;

    // The dynamic list of a cell: emptied, and appended to without a duplicate test. Both do
    // nothing for a cell outside the grid.
    bool ClearCell(std::int32_t column, std::int32_t row);
    bool AddId(std::int32_t column, std::int32_t row, std::int32_t slot);
    // The static lists: the cell is clamped into the grid and a slot already listed is not added
    // again.
    bool AddCircleId(std::int32_t column, std::int32_t row, std::int32_t slot);
    bool AddLineSegmentId(std::int32_t column, std::int32_t row, std::int32_t slot);

    // Registers a static circle in the cells its circumference passes (not in cells wholly
    // inside it), sampled at every degree.
    void AddStaticCircle(const Math::Circle2D& circle, std::int32_t slot);
    // Registers a static segment in the cells it touches within the column and row range of its
    // end points.
    void AddStaticLineSegment(const Math::LineSegment2D& segment, std::int32_t slot);

    // Drops every registration of one kind of static shape, keeping the storage.
    void ClearStaticCircles();
    void ClearStaticLineSegments();

    void Save(Core::File& file) const;
    // The grid record; all or nothing. Fails on a short record, a negative extent or count, more
    // than kMaxGridCells cells, cells without a positive finite cell size, or a bad list. The slots
    // read are not checked against any layer: their user checks them.
    bool Load(Core::File& file);

private:
    CollisionGridCell* CellAt(std::int32_t column, std::int32_t row);
    const CollisionGridCell* CellAt(std::int32_t column, std::int32_t row) const;
    void ClampCell(std::int32_t& column, std::int32_t& row) const;
    void MakeCells();

    Math::Vector2D origin_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t rows_ = 0;
    std::int32_t columns_ = 0;
    float cellSize_ = 0.0f;
    // Column-major: cell (column, row) is at column x rows + row.
    std::vector<CollisionGridCell> cells_;
};

}  // namespace Collision2D

// The tile-map tests: which used cells a dynamic object touched this pass, from which side, and
// the ids of their tiles. An object is tested by its bounding rectangle or by its hot spots; only
// the cells along the rectangle's edges, or the cells around each hot spot's path, are looked at.
//
// Entries for cells the object entered during the pass (new entries) carry the reference point
// that would put the touching edge or hot spot on the cell's face, and a normal; cells it merely
// rests against get static entries. Side codes are sums of an x part (1 the object's right side
// moving towards +x, 2 its left side towards -x) and a y part (3 its top towards +y, 6 its bottom
// towards -y); the corner codes 4, 5, 7 and 8 come from hot spots crossing exactly through a
// cell corner, and 0 from a hot spot resting in its cell.
#include <algorithm>
#include <cmath>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_TileMap.h"

namespace Collision2D {

namespace {

Math::Vector2D NormalOfSide(std::int32_t side) {
    switch (side) {
    case 1: return Math::Vector2D(-1.0f, 0.0f);
    case 2: return Math::Vector2D(1.0f, 0.0f);
    case 3: return Math::Vector2D(0.0f, -1.0f);
    case 6: return Math::Vector2D(0.0f, 1.0f);
    // The corner normals are not normalised.
    case 4: return Math::Vector2D(-1.0f, -1.0f);
    case 5: return Math::Vector2D(1.0f, -1.0f);
    case 7: return Math::Vector2D(-1.0f, 1.0f);
    case 8: return Math::Vector2D(1.0f, 1.0f);
    default: return Math::Vector2D();
    }
}

// Cell coordinate times the cell size, exact in integers and then a float.
float Face(std::int64_t cell, std::int32_t dimension) { return static_cast<float>(cell * dimension); }

// The direction code of a change from the old to the new cell range.
std::int32_t DirectionCode(bool towardsPlusX, bool towardsMinusX, bool towardsPlusY, bool towardsMinusY) {
    const std::int32_t x = towardsPlusX ? kSideRight : (towardsMinusX ? kSideLeft : 0);
    const std::int32_t y = towardsPlusY ? kSideTop : (towardsMinusY ? kSideBottom : 0);
    return x + y;
}

TMAP_C& RecordBeingFilled(DynamicObject& object) {
    CollisionResults& results = object.GetResults();
    return results.tmapResults[static_cast<std::size_t>(results.currentTMAPNumber)];
}

}  // namespace

void TileMap::TestDynamicObject(DynamicObject& object, std::uint8_t layerIndex) {
    const bool found = object.GetBoundingRectangleCheckingTileMapValue() ? TestBoundingRectangle(object)
                                                                         : TestHotSpots(object);
    if (!found) return;
    // Results name the map by its serial id, not its slot in the layer.
    // A loaded serial id may be any int32: the sum wraps as the id's bits do, never overflowing.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(serialId_) + static_cast<std::uint32_t>(kTileMapBase));
    RecordBeingFilled(object).id = PackCollisionId(value, layerIndex, zCollision_);
    object.GetResults().NextTileMapResult();
}

void TileMap::AddNewEntry(TMAP_C& record, std::int32_t column, std::int32_t row, std::int32_t side,
                          std::int32_t hotSpot, const Math::Vector2D& position, float zAngle, bool& found) const {
    const Cell* cell = GetCellAt(column, row);
    if (!cell || !cell->isUsed) return;
    record.AddNewEntry(cell->GetCurrentId(), column, row, side, hotSpot, position, NormalOfSide(side), zAngle);
    found = true;
}

// A leading edge lies in the current column (right, left) or row (top, bottom) and is walked over
// the rows or columns first..last in increasing order.
void TileMap::AddLeadingEdge(DynamicObject& object, std::int32_t side, std::int32_t first, std::int32_t last,
                             bool& found) const {
    TMAP_C& record = RecordBeingFilled(object);
    const TavRect rectangle = object.GetCurrentBoundingRectangleValue();
    const Math::Vector2D& x1 = object.GetPosition();
    const bool alongColumn = side == kSideRight || side == kSideLeft;
    // Distances of the edges from the reference point.
    const float edgeLeft = rectangle.left - (x1.x + position_.x);
    const float edgeRight = rectangle.right - (x1.x + position_.x);
    const float edgeBottom = rectangle.bottom - (x1.y + position_.y);
    const float edgeTop = rectangle.top - (x1.y + position_.y);
    const std::int32_t fixed = side == kSideRight ? ColumnOf(rectangle.right)
                               : side == kSideLeft ? ColumnOf(rectangle.left)
                               : side == kSideTop  ? RowOf(rectangle.top)
                                                   : RowOf(rectangle.bottom);
    // Only cells inside the map can be used, so the walk is held to the map.
    const std::int32_t from = std::max(first, 0);
    const std::int32_t to = std::min(last, (alongColumn ? rows_ : columns_) - 1);
    for (std::int32_t i = from; i <= to; ++i) {
        const std::int32_t column = alongColumn ? fixed : i;
        const std::int32_t row = alongColumn ? i : fixed;
        Math::Vector2D position;
        switch (side) {
        case kSideRight: position = Math::Vector2D(Face(column, dimension_) - edgeRight, x1.y); break;
        case kSideLeft: position = Math::Vector2D(Face(std::int64_t(column) + 1, dimension_) - edgeLeft, x1.y); break;
        case kSideTop: position = Math::Vector2D(x1.x, Face(row, dimension_) - edgeTop); break;
        default: position = Math::Vector2D(x1.x, Face(std::int64_t(row) + 1, dimension_) - edgeBottom); break;
        }
        AddNewEntry(record, column, row, side, 0, position, 0.0f, found);
    }
}

void TileMap::TestRectangleSide(DynamicObject& object, std::int32_t side, bool& found) {
    if (side != kSideRight && side != kSideLeft && side != kSideTop && side != kSideBottom) return;
    if (dimension_ <= 0) return;
    TMAP_C& record = RecordBeingFilled(object);
    const TavRect rectangle = object.GetCurrentBoundingRectangleValue();
    const std::int32_t left = ColumnOf(rectangle.left);
    const std::int32_t right = ColumnOf(rectangle.right);
    const std::int32_t bottom = RowOf(rectangle.bottom);
    const std::int32_t top = RowOf(rectangle.top);
    const bool alongColumn = side == kSideRight || side == kSideLeft;
    const std::int32_t fixed = side == kSideRight ? right : side == kSideLeft ? left : side == kSideTop ? top : bottom;
    const std::int32_t from = std::max(alongColumn ? bottom : left, 0);
    const std::int32_t to = std::min(alongColumn ? top : right, (alongColumn ? rows_ : columns_) - 1);
    for (std::int32_t i = from; i <= to; ++i) {
        const std::int32_t column = alongColumn ? fixed : i;
        const std::int32_t row = alongColumn ? i : fixed;
        const Cell* cell = GetCellAt(column, row);
        if (!cell || !cell->isUsed) continue;
        record.AddStaticEntry(cell->GetCurrentId(), column, row, side, 0);
        found = true;
    }
}

bool TileMap::TestBoundingRectangle(DynamicObject& object) {
    RecordBeingFilled(object).owner = GetOwner();
    if (dimension_ <= 0) return false;
    const TavRect before = object.GetOldBoundingRectangle();
    const TavRect now = object.GetCurrentBoundingRectangleValue();
    const std::int32_t oldLeft = ColumnOf(before.left), oldRight = ColumnOf(before.right);
    const std::int32_t oldBottom = RowOf(before.bottom), oldTop = RowOf(before.top);
    const std::int32_t curLeft = ColumnOf(now.left), curRight = ColumnOf(now.right);
    const std::int32_t curBottom = RowOf(now.bottom), curTop = RowOf(now.top);

    // The x part follows the right edge when it reached a larger column and the left edge when it
    // reached a smaller one; the y part likewise with the top and the bottom edge.
    const std::int32_t code = DirectionCode(oldRight < curRight, oldLeft > curLeft, oldTop < curTop,
                                            oldBottom > curBottom);
    bool found = false;
    // Every side of the rectangle is examined once: as a leading edge or as a resting side. In the
    // diagonal codes the leading edges run over the old rows and columns, so the cell reached only
    // diagonally is examined by neither.
    switch (code) {
    case 0:
        for (std::int32_t side : {kSideBottom, kSideTop, kSideLeft, kSideRight}) TestRectangleSide(object, side, found);
        break;
    case 1:
        AddLeadingEdge(object, kSideRight, curBottom, curTop, found);
        for (std::int32_t side : {kSideTop, kSideLeft, kSideBottom}) TestRectangleSide(object, side, found);
        break;
    case 2:
        AddLeadingEdge(object, kSideLeft, curBottom, curTop, found);
        for (std::int32_t side : {kSideTop, kSideRight, kSideBottom}) TestRectangleSide(object, side, found);
        break;
    case 3:
        AddLeadingEdge(object, kSideTop, curLeft, curRight, found);
        for (std::int32_t side : {kSideRight, kSideLeft, kSideBottom}) TestRectangleSide(object, side, found);
        break;
    case 4:
        AddLeadingEdge(object, kSideRight, oldBottom, oldTop, found);
        AddLeadingEdge(object, kSideTop, oldLeft, oldRight, found);
        for (std::int32_t side : {kSideLeft, kSideBottom}) TestRectangleSide(object, side, found);
        break;
    case 5:
        AddLeadingEdge(object, kSideLeft, oldBottom, oldTop, found);
        AddLeadingEdge(object, kSideTop, oldLeft, oldRight, found);
        for (std::int32_t side : {kSideRight, kSideBottom}) TestRectangleSide(object, side, found);
        break;
    case 6:
        AddLeadingEdge(object, kSideBottom, curLeft, curRight, found);
        for (std::int32_t side : {kSideTop, kSideLeft, kSideRight}) TestRectangleSide(object, side, found);
        break;
    case 7:
        AddLeadingEdge(object, kSideRight, oldBottom, oldTop, found);
        AddLeadingEdge(object, kSideBottom, oldLeft, oldRight, found);
        for (std::int32_t side : {kSideTop, kSideLeft}) TestRectangleSide(object, side, found);
        break;
    default:   // 8
        AddLeadingEdge(object, kSideLeft, oldBottom, oldTop, found);
        AddLeadingEdge(object, kSideBottom, oldLeft, oldRight, found);
        for (std::int32_t side : {kSideTop, kSideRight}) TestRectangleSide(object, side, found);
        break;
    }
    return found;
}

namespace {

// A cell of the map for a hot spot: beyond the last column or row it is the last, below 0 it is 0.
std::int32_t ClampIntoMap(std::int32_t cell, std::int32_t count) {
    if (cell >= count) cell = count - 1;
    return cell < 0 ? 0 : cell;
}

}  // namespace

void TileMap::TestHotSpotAtRest(DynamicObject& object, std::int32_t hotSpot, bool& found) {
    const std::vector<Math::Vector2D>* current = object.GetCurrentHotSpotArray();
    if (!current || hotSpot < 0 || hotSpot >= object.GetCurrentHotSpotCount() ||
        static_cast<std::size_t>(hotSpot) >= current->size())
        return;
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (columns_ <= 0 || rows_ <= 0 || !CellOfPoint((*current)[static_cast<std::size_t>(hotSpot)].x,
                                                     (*current)[static_cast<std::size_t>(hotSpot)].y, column, row))
        return;
    column = ClampIntoMap(column, columns_);
    row = ClampIntoMap(row, rows_);
    const Cell* cell = GetCellAt(column, row);
    if (!cell || !cell->isUsed) return;
    RecordBeingFilled(object).AddStaticEntry(cell->GetCurrentId(), column, row, kSideNone, hotSpot);
    found = true;
}

bool TileMap::TestHotSpots(DynamicObject& object) {
    TMAP_C& record = RecordBeingFilled(object);
    record.owner = GetOwner();
    // A map without cells has nothing to touch.
    if (columns_ <= 0 || rows_ <= 0 || dimension_ <= 0) return false;
    const std::vector<Math::Vector2D>* current = object.GetCurrentHotSpotArray();
    if (!current) return false;
    const std::vector<Math::Vector2D>& old = object.GetOldHotSpots();
    const std::size_t count = std::min({static_cast<std::size_t>(object.GetCurrentHotSpotCount()), current->size(),
                                        old.size()});
    const Math::Vector2D& x0 = object.GetOldPosition();
    const Math::Vector2D& x1 = object.GetPosition();
    const Math::Vector2D motion = x1 - x0;
    const Math::Vector2D& o = position_;
    const float zAngle = object.GetOldOrientation();
    bool found = false;

    for (std::size_t index = 0; index < count; ++index) {
        const auto i = static_cast<std::int32_t>(index);
        const Math::Vector2D offset = (*current)[index] - x1;
        std::int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        CellOfPoint(old[index].x, old[index].y, c0, r0);
        CellOfPoint((*current)[index].x, (*current)[index].y, c1, r1);
        c0 = ClampIntoMap(c0, columns_);
        r0 = ClampIntoMap(r0, rows_);
        c1 = ClampIntoMap(c1, columns_);
        r1 = ClampIntoMap(r1, rows_);
        const std::int32_t code = DirectionCode(c0 < c1, c0 > c1, r0 < r1, r0 > r1);

        switch (code) {
        case 0:
            TestHotSpotAtRest(object, i, found);
            continue;
        // Only the cell where the hot spot ends is examined, however many it passed. In code 1 the
        // coordinate along the face is the object's own; in the others the map's position is
        // added to it.
        case 1:
            AddNewEntry(record, c1, r1, code, i, Math::Vector2D(o.x + Face(c1, dimension_) - offset.x, x1.y), zAngle,
                        found);
            continue;
        case 2:
            AddNewEntry(record, c1, r1, code, i,
                        Math::Vector2D(o.x + Face(std::int64_t(c1) + 1, dimension_) - offset.x, o.y + x1.y), zAngle,
                        found);
            continue;
        case 3:
            AddNewEntry(record, c1, r1, code, i, Math::Vector2D(o.x + x1.x, o.y + Face(r1, dimension_) - offset.y),
                        zAngle, found);
            continue;
        case 6:
            AddNewEntry(record, c1, r1, code, i,
                        Math::Vector2D(o.x + x1.x, o.y + Face(std::int64_t(r1) + 1, dimension_) - offset.y), zAngle,
                        found);
            continue;
        default:
            break;
        }

        // The hot spot changed its column and its row: the side of the crossed corner on which the
        // object's own path runs tells which neighbour cell it entered first.
        const bool rightwards = code == 4 || code == 7;
        const bool upwards = code == 4 || code == 5;
        const Math::Vector2D corner(rightwards ? Face(c1, dimension_) : Face(std::int64_t(c1) + 1, dimension_),
                                    upwards ? Face(r1, dimension_) : Face(std::int64_t(r1) + 1, dimension_));
        const float cross = (corner.x - x0.x) * motion.y - (corner.y - x0.y) * motion.x;
        const float slope = motion.y / motion.x;

        // Position of the reference point with the hot spot on the face of cell (c, r) for `side`,
        // on the line of the object's path where that gives a point, else at its end pose.
        auto placed = [&](std::int32_t c, std::int32_t r, std::int32_t side) {
            switch (side) {
            case 1:
            case 2: {
                const float x = o.x + Face(std::int64_t(c) + (side == 2 ? 1 : 0), dimension_) - offset.x;
                float y = (x - x0.x) * slope + x0.y + o.y;
                if (!std::isfinite(y)) y = o.y + x1.y;
                return Math::Vector2D(x, y);
            }
            case 3:
            case 6: {
                const float y = o.y + Face(std::int64_t(r) + (side == 6 ? 1 : 0), dimension_) - offset.y;
                float x = (y - x0.y) / slope + x0.x + o.x;
                if (!std::isfinite(x)) x = o.x + x1.x;
                return Math::Vector2D(x, y);
            }
            default:
                return Math::Vector2D(o.x + corner.x - offset.x, o.y + corner.y - offset.y);
            }
        };
        auto enter = [&](std::int32_t c, std::int32_t r, std::int32_t side) {
            AddNewEntry(record, c, r, side, i, placed(c, r, side), zAngle, found);
        };

        const std::int32_t xSide = rightwards ? kSideRight : kSideLeft;
        const std::int32_t ySide = upwards ? kSideTop : kSideBottom;
        // Which of the two sides comes first for a positive or negative cross value depends on the
        // turn from x to y of the diagonal.
        const bool xFirstWhenNegative = rightwards == upwards;
        if (cross < 0.0f || cross > 0.0f) {
            const bool xFirst = (cross < 0.0f) == xFirstWhenNegative;
            if (xFirst) {
                enter(c1, r0, xSide);
                enter(c1, r1, ySide);
            } else {
                enter(c0, r1, ySide);
                enter(c1, r1, xSide);
            }
        } else {
            // Exactly through the corner (or no motion to tell).
            enter(c1, r1, code);
        }
    }
    return found;
}

}  // namespace Collision2D

/*
 * Holds the grid of a collision map, animates its tiles, saves and loads it, answers questions
 * about cells near a point or a dynamic object, and binds maps, cells and tiles to Lua. World
 * coordinates become a column and row by division by the cell size, GetCellAt turns those into a
 * cell or null, and the cell asks its tile for the id of the frame now showing. Cells hold raw
 * pointers into the map's tile list, so new contents are built aside and swapped in by Adopt,
 * which makes the pointers again. UpdateAnimatedTiles must run before the current ids and the
 * world rectangle are up to date for a pass.
 */
#include "collision/Collision_TileMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_ScriptBindings.h"
#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "pal/PAL_Paths.h"

namespace Collision2D {

// Shared by all maps. Construction and copying advance it, and Load overwrites it with the saved
// value.
std::int32_t TileMap::nextSerialId_ = 1;

namespace {

// Neighbour offsets of the direction codes 1 to 8 of the cell queries.
struct Offset {
    std::int32_t column;
    std::int32_t row;
};
// Indexed directly by the code, so entry 0 is only a filler. Code 5 is {1, 1}: from cell (3, 2) it
// leads to (4, 3).
constexpr Offset kNeighbours[9] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Guards the indexing of both nine-entry tables, kNeighbours and kWalks.
bool IsDirectionCode(std::int32_t code) { return code >= 1 && code <= 8; }

}  // namespace

// Tile

void Tile::Initialize(std::int32_t frameCount, const std::int32_t* images, const float* durations,
                      const std::uint8_t* ids) {
    // A negative count is taken as 0 and gives a tile without frames. All three lists get the same
    // length, which the getters rely on: they check a frame against the length of ids_ and then
    // index the other lists.
    const std::size_t count = frameCount > 0 ? static_cast<std::size_t>(frameCount) : 0;
    images_.assign(images, images + count);
    durations_.assign(durations, durations + count);
    ids_.assign(ids, ids + count);
    currentFrame_ = 0;
    elapsedTime_ = 0.0f;
    isActivated_ = 1;
}

std::int32_t Tile::GetImage(std::int32_t frame) const {
    return frame >= 0 && frame < GetFrameCount() ? images_[static_cast<std::size_t>(frame)] : 0;
}

float Tile::GetDuration(std::int32_t frame) const {
    return frame >= 0 && frame < GetFrameCount() ? durations_[static_cast<std::size_t>(frame)] : 0.0f;
}

std::uint8_t Tile::GetId(std::int32_t frame) const {
    return frame >= 0 && frame < GetFrameCount() ? ids_[static_cast<std::size_t>(frame)] : kNoTileId;
}

// In a tile without frames currentFrame_ is 0, which is already out of range, so the getters'
// fallback values answer here without a separate test.
std::uint8_t Tile::GetCurrentId() const { return GetId(currentFrame_); }
std::int32_t Tile::GetCurrentImage() const { return GetImage(currentFrame_); }

void Tile::Update(float dt) {
    if (!isActivated_ || GetFrameCount() < 2) return;
    elapsedTime_ += dt;
    // With a duration of 0.5 and steps of 0.3, the first step leaves 0.3 and the second reaches
    // 0.6, so the next frame starts at 0 and the extra 0.1 is lost. A duration of 0 moves on at
    // every update.
    if (GetDuration(currentFrame_) <= elapsedTime_) {
        elapsedTime_ = 0.0f;
        currentFrame_ = (currentFrame_ + 1) % GetFrameCount();
    }
}

// Load reads the fields in this same order. A tile with two frames takes 13 + 2 x 9 = 31 bytes.
void Tile::Save(Core::File& file) const {
    file.WriteI32(GetFrameCount());
    for (std::int32_t frame = 0; frame < GetFrameCount(); ++frame) {
        file.WriteI32(images_[static_cast<std::size_t>(frame)]);
        file.WriteF32(durations_[static_cast<std::size_t>(frame)]);
        file.WriteU8(ids_[static_cast<std::size_t>(frame)]);
    }
    file.WriteI32(currentFrame_);
    file.WriteF32(elapsedTime_);
    file.WriteU8(isActivated_);
}

bool Tile::Load(Core::File& file) {
    std::int32_t count = 0;
    if (!ReadRecordCount(file, count, kTileFrameRecordBytes)) return false;
    // The limit is tested before the lists are resized, so an oversized count allocates nothing.
    // Marking the file failed lets code that looks at the file see the refusal as well as the
    // return value.
    if (count > kMaxTileFrames) {
        file.SetFailed();
        return false;
    }
    // Everything is read into a separate tile, so a failure at any frame leaves this one as it
    // was.
    Tile read;
    read.images_.resize(static_cast<std::size_t>(count));
    read.durations_.resize(static_cast<std::size_t>(count));
    read.ids_.resize(static_cast<std::size_t>(count));
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(count); ++frame) {
        if (!file.ReadI32(read.images_[frame]) || !file.ReadF32(read.durations_[frame]) || !file.ReadU8(read.ids_[frame]))
            return false;
    }
    if (!file.ReadI32(read.currentFrame_) || !file.ReadF32(read.elapsedTime_) || !file.ReadU8(read.isActivated_))
        return false;
    // A tile without frames shows frame 0, which reports no tile.
    if (read.currentFrame_ < 0 || (count > 0 ? read.currentFrame_ >= count : read.currentFrame_ != 0)) {
        file.SetFailed();
        return false;
    }
    *this = std::move(read);
    return true;
}

// TileMap

std::int32_t TileMap::TakeSerialId() {
    const std::int32_t serialId = nextSerialId_;
    // A loaded record may leave the counter at the top of its range: the numbering starts again at
    // 1 there rather than overflow, and every counter a map saves stays one that loads again.
    nextSerialId_ = serialId >= std::numeric_limits<std::int32_t>::max() ? 1 : serialId + 1;
    return serialId;
}

TileMap::TileMap() : MainCollisionObject(kTileMapKind), serialId_(TakeSerialId()) {}

TileMap::TileMap(lua_State*) : TileMap() {}

// Tiles and cells are made new in the same numbers rather than copied, because a copied cell's
// MyTile would still point into the source's tile list. The current world rectangle is not taken
// over either; the next UpdateAnimatedTiles computes it.
TileMap::TileMap(const TileMap& other)
    : MainCollisionObject(other),
      tiles_(other.tiles_.size()),
      serialId_(TakeSerialId()),
      boundingRectangle_(other.boundingRectangle_),
      position_(other.position_),
      centerOffset_(other.centerOffset_),
      zCollision_(other.zCollision_),
      dimension_(other.dimension_),
      width_(other.width_),
      height_(other.height_),
      rows_(other.rows_),
      columns_(other.columns_),
      cells_(other.cells_.size()) {}

void TileMap::SetCenterOffset(const Math::Vector2D& offset) {
    // Uses the old offset, so it has to run before the offset is replaced. With position 10 and
    // offset 2, a new offset of 5 moves the position to 7 and the sum stays 12.
    position_ = position_ + centerOffset_ - offset;
    centerOffset_ = offset;
}

Tile* TileMap::GetTile(std::int32_t index) {
    // Index -1, the mark for no tile, also ends here as null, so callers can pass a cell's index
    // without testing it first.
    if (index < 0 || index >= GetTileCount()) return nullptr;
    return &tiles_[static_cast<std::size_t>(index)];
}

// The non-const overload changes nothing itself; the cast only saves a second copy of the range
// check.
const Tile* TileMap::GetTile(std::int32_t index) const { return const_cast<TileMap*>(this)->GetTile(index); }

Cell* TileMap::GetCellAt(std::int32_t column, std::int32_t row) {
    if (!IsCellInside(column, row) || cells_.empty()) return nullptr;
    // With 10 rows, cell (2, 3) is element 2 x 10 + 3 = 23. The factors are widened before the
    // multiplication.
    return &cells_[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(row)];
}

const Cell* TileMap::GetCellAt(std::int32_t column, std::int32_t row) const {
    return const_cast<TileMap*>(this)->GetCellAt(column, row);
}

// A cell outside the map counts as not used.
bool TileMap::IsCellUsed(std::int32_t column, std::int32_t row) const {
    const Cell* cell = GetCellAt(column, row);
    return cell && cell->isUsed;
}

bool TileMap::SetCellUsed(std::int32_t column, std::int32_t row, bool used) {
    Cell* cell = GetCellAt(column, row);
    if (!cell) return false;
    cell->isUsed = used ? 1 : 0;
    return true;
}

bool TileMap::SetCellTile(std::int32_t column, std::int32_t row, std::int32_t tile) {
    Cell* cell = GetCellAt(column, row);
    // Both the cell and the index are checked before anything is written, so a refused call leaves
    // the cell untouched.
    if (!cell || (tile != -1 && !GetTile(tile))) return false;
    // Pointer and index are set together and must stay in step: Save writes only the index, and
    // Adopt makes the pointer from it. For -1 GetTile gives null.
    cell->MyTile = GetTile(tile);
    cell->myTileIndex = tile;
    if (tile != -1) cell->isUsed = 1;
    return true;
}

std::int32_t TileMap::ColumnOf(float x) const {
    // With position.x 100 and dimension 32, x = 165 gives 65 / 32 = 2.03 and so column 2, while x
    // = 90 gives -0.31 and so column 0. The division needs a dimension other than 0, which
    // CellOfPoint and CollectEdgeCellIds check before they come here.
    return TruncateToInt32((x - position_.x) / static_cast<float>(dimension_));
}

std::int32_t TileMap::RowOf(float y) const {
    return TruncateToInt32((y - position_.y) / static_cast<float>(dimension_));
}

bool TileMap::CellOfPoint(float x, float y, std::int32_t& column, std::int32_t& row) const {
    // The outputs are set before the check, so a caller gets (0, 0) rather than old values on
    // failure. On success the cell may still lie outside the map.
    column = 0;
    row = 0;
    if (dimension_ <= 0) return false;
    column = ColumnOf(x);
    row = RowOf(y);
    return true;
}

void TileMap::UpdateAnimatedTiles(float dt) {
    // Each tile advances once per call however many cells point at it, so cells that share a tile
    // always show the same frame.
    for (Tile& tile : tiles_) tile.Update(dt);
    currentBoundingRectangle_ = TavRect(boundingRectangle_.top + position_.y, boundingRectangle_.left + position_.x,
                                        boundingRectangle_.right + position_.x,
                                        boundingRectangle_.bottom + position_.y);
}

// Takes the lists out of contents by move. The tiles must be in place before the loop, since
// GetTile looks them up in tiles_ and the pointers have to refer to the final storage.
void TileMap::Adopt(Contents& contents) {
    dimension_ = contents.dimension;
    width_ = contents.width;
    height_ = contents.height;
    rows_ = contents.rows;
    columns_ = contents.columns;
    tiles_ = std::move(contents.tiles);
    cells_ = std::move(contents.cells);
    for (Cell& cell : cells_) {
        cell.MyTile = GetTile(cell.myTileIndex);
        // An index that matches no tile becomes -1, so the bad value is not written out by a later
        // Save.
        if (!cell.MyTile) cell.myTileIndex = -1;
    }
}

// The order of the fields is the one Load expects. Tile pointers are left out in favour of
// indexes, the current world rectangle is left out because UpdateAnimatedTiles recomputes it, and
// the centre offset is not part of the record.
void TileMap::Save(Core::File& file) const {
    MainCollisionObject::Save(file);
    file.WriteI32(nextSerialId_);
    file.WriteI32(serialId_);
    boundingRectangle_.Save(file);
    position_.Save(file);
    file.WriteU8(zCollision_);
    file.WriteI32(dimension_);
    file.WriteI32(width_);
    file.WriteI32(height_);
    file.WriteI32(rows_);
    file.WriteI32(columns_);
    file.WriteI32(GetTileCount());
    for (const Tile& tile : tiles_) tile.Save(file);
    // Cells are written for every column in order, and within a column for every row in order.
    for (const Cell& cell : cells_) {
        file.WriteI32(cell.myTileIndex);
        file.WriteU8(cell.isUsed);
    }
}

bool TileMap::Load(Core::File& file) {
    // All values go into locals first; the map and the shared counter change only after the last
    // read has succeeded.
    std::int32_t kind = 0;
    std::int32_t counter = 0;
    std::int32_t serialId = 0;
    TavRect rectangle;
    Math::Vector2D position;
    std::uint8_t z = 0;
    Contents read;
    std::int32_t tileCount = 0;
    if (!file.ReadI32(kind) || !file.ReadI32(counter) || !file.ReadI32(serialId) || !rectangle.Load(file) ||
        !position.Load(file) || !file.ReadU8(z) || !file.ReadI32(read.dimension) || !file.ReadI32(read.width) ||
        !file.ReadI32(read.height) || !file.ReadI32(read.rows) || !file.ReadI32(read.columns))
        return false;
    // The product is taken in 64 bits: 65536 rows by 65536 columns would wrap to 0 in 32 bits and
    // pass the limit. A dimension of 0 is accepted, because a map that was never filled saves that
    // value.
    if (kind != kTileMapKind || counter < 1 || read.dimension < 0 || read.rows < 0 || read.columns < 0 ||
        static_cast<std::int64_t>(read.rows) * read.columns > kMaxTileMapCells) {
        file.SetFailed();
        return false;
    }
    // The smallest possible tile record is used for the bound, as the number of frames in each
    // tile is not known yet.
    if (!ReadRecordCount(file, tileCount, kEmptyTileRecordBytes)) return false;
    if (tileCount > kMaxTileMapTiles) {
        file.SetFailed();
        return false;
    }
    read.tiles.resize(static_cast<std::size_t>(tileCount));
    for (Tile& tile : read.tiles)
        if (!tile.Load(file)) return false;
    // Rows and columns were found not to be negative above, so the conversion to unsigned keeps
    // their values.
    const std::uint64_t cellCount = static_cast<std::uint64_t>(read.rows) * static_cast<std::uint64_t>(read.columns);
    // Compared with the bytes left before the cells are allocated, so a short file cannot cause a
    // large allocation.
    if (cellCount * kCellRecordBytes > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    read.cells.resize(static_cast<std::size_t>(cellCount));
    for (Cell& cell : read.cells)
        if (!file.ReadI32(cell.myTileIndex) || !file.ReadU8(cell.isUsed)) return false;
    // Any value other than 0 becomes 1, the only two values SetCellUsed writes.
    for (Cell& cell : read.cells) cell.isUsed = cell.isUsed ? 1 : 0;

    SetLoadedKind(kind);
    // Affects the whole class: maps created after this load are numbered from the saved counter.
    nextSerialId_ = counter;
    serialId_ = serialId;
    boundingRectangle_ = rectangle;
    position_ = position;
    // The record holds the position without an offset, so one left from before the load would
    // shift the reference point. Once cleared, the reference point equals the position.
    centerOffset_.Clear();
    zCollision_ = z;
    Adopt(read);
    return true;
}

// Queries

std::uint8_t TileMap::GetNeighbourCellId(const Math::Vector2D& point, std::int32_t code) const {
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (!IsDirectionCode(code) || !CellOfPoint(point.x, point.y, column, row)) return kNoTileId;
    // Widened before the offset is added, since a far-off point can give a column or row near the
    // limits of 32 bits, where adding 1 would overflow.
    const std::int64_t neighbourColumn = static_cast<std::int64_t>(column) + kNeighbours[code].column;
    const std::int64_t neighbourRow = static_cast<std::int64_t>(row) + kNeighbours[code].row;
    // The neighbour is tested, not the point's own cell: a point in column -1 with code 4 still
    // finds column 0, while code 3 from column 0 finds nothing. It also makes the narrowing below
    // exact.
    if (neighbourColumn < 0 || neighbourRow < 0 || neighbourColumn >= columns_ || neighbourRow >= rows_)
        return kNoTileId;
    const Cell* cell = GetCellAt(static_cast<std::int32_t>(neighbourColumn), static_cast<std::int32_t>(neighbourRow));
    return cell && cell->isUsed ? cell->GetCurrentId() : kNoTileId;
}

// Walks one side of the rectangle, left to right for top and bottom, upwards for left and right,
// and appends an id for each used cell. A used cell without a tile adds 255.
void TileMap::AppendEdgeIds(std::vector<std::uint8_t>& ids, std::int32_t side, const TavRect& rectangle) const {
    const std::int32_t left = ColumnOf(rectangle.left);
    const std::int32_t right = ColumnOf(rectangle.right);
    const std::int32_t bottom = RowOf(rectangle.bottom);
    const std::int32_t top = RowOf(rectangle.top);
    auto add = [this, &ids](std::int32_t column, std::int32_t row) {
        const Cell* cell = GetCellAt(column, row);
        if (cell && cell->isUsed) ids.push_back(cell->GetCurrentId());
    };
    // Only cells inside the map count, so the walk is held to the map's own columns and rows.
    const bool alongRow = side == kSideTop || side == kSideBottom;
    // Only the running coordinate is clamped. On a map of 3 columns, a rectangle over columns -2
    // to 4 visits 0 to 2. The fixed coordinate may lie outside, and then GetCellAt gives null and
    // nothing is added.
    const std::int32_t first = std::max(alongRow ? left : bottom, 0);
    const std::int32_t last = std::min(alongRow ? right : top, (alongRow ? columns_ : rows_) - 1);
    for (std::int32_t i = first; i <= last; ++i) {
        switch (side) {
        case kSideTop: add(i, top); break;
        case kSideBottom: add(i, bottom); break;
        case kSideLeft: add(left, i); break;
        default: add(right, i); break;
        }
    }
}

std::vector<std::uint8_t> TileMap::CollectEdgeCellIds(const DynamicObject& object, std::int32_t code) const {
    std::vector<std::uint8_t> ids;
    // The dimension is checked here because ColumnOf and RowOf divide by it.
    if (!IsDirectionCode(code) || dimension_ <= 0) return ids;
    const TavRect rectangle = object.GetCurrentBoundingRectangleValue();
    // The edges of each code in order, then (diagonal codes) the corner cell they share.
    struct Walk {
        std::int32_t first;
        std::int32_t second;
    };
    // Indexed by the direction code, with entry 0 as a filler. A second side of 0 means one edge
    // only; in the diagonal codes the vertical side comes first, which the corner lookup below
    // depends on.
    static const Walk kWalks[9] = {{0, 0},
                                   {kSideTop, 0},
                                   {kSideBottom, 0},
                                   {kSideLeft, 0},
                                   {kSideRight, 0},
                                   {kSideTop, kSideRight},
                                   {kSideBottom, kSideRight},
                                   {kSideTop, kSideLeft},
                                   {kSideBottom, kSideLeft}};
    const Walk& walk = kWalks[code];
    AppendEdgeIds(ids, walk.first, rectangle);
    if (walk.second == 0) return ids;
    AppendEdgeIds(ids, walk.second, rectangle);
    // Both edges already contain the corner, so it is reported three times. For columns 2 to 3,
    // rows 1 to 2 and code 5, with all cells used, the order is (2, 2), (3, 2), then (3, 1), (3,
    // 2), then (3, 2) again.
    const std::int32_t column = ColumnOf(walk.second == kSideRight ? rectangle.right : rectangle.left);
    const std::int32_t row = RowOf(walk.first == kSideTop ? rectangle.top : rectangle.bottom);
    const Cell* corner = GetCellAt(column, row);
    if (corner && corner->isUsed) ids.push_back(corner->GetCurrentId());
    return ids;
}

std::vector<std::uint8_t> TileMap::CollectHotSpotNeighbourIds(const DynamicObject& object, std::int32_t code) const {
    std::vector<std::uint8_t> ids;
    const std::vector<Math::Vector2D>* hotSpots = object.GetCurrentHotSpotArray();
    if (!hotSpots) return ids;
    // The smaller of the stated count and the array's real length keeps the index inside the
    // array.
    const std::size_t count = std::min(static_cast<std::size_t>(object.GetCurrentHotSpotCount()), hotSpots->size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t id = GetNeighbourCellId((*hotSpots)[i], code);
        // Leaves out missing neighbours and used ones without a tile alike, so the result can be
        // shorter than the hot spot list and its positions do not tell which hot spot an id came
        // from.
        if (id != kNoTileId) ids.push_back(id);
    }
    return ids;
}

// Script-facing

namespace {

// A number argument truncated to int; anything else raises the script argument error.
std::int32_t CheckIntArgument(lua_State* L, int index) {
    // Lua also accepts a string that can be converted to a number here.
    if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
    return LuaNumberToInt(lua_tonumber(L, index));
}

float CheckFloatArgument(lua_State* L, int index) {
    if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
    return static_cast<float>(lua_tonumber(L, index));
}

// Builds an array that starts at 1, as Lua expects. lua_rawseti takes the value off the stack, so
// the table is on top again after each step. An empty list gives an empty table, not nil.
int PushIdTable(lua_State* L, const std::vector<std::uint8_t>& ids) {
    lua_createtable(L, static_cast<int>(ids.size()), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        lua_pushinteger(L, ids[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

}  // namespace

int Tile::CurrentId(lua_State* L) {
    lua_pushinteger(L, GetCurrentId());
    return 1;
}

int Tile::CurrentImage(lua_State* L) {
    lua_pushinteger(L, GetCurrentImage());
    return 1;
}

int Cell::Id(lua_State* L) {
    lua_pushinteger(L, GetCurrentId());
    return 1;
}

int Cell::MyImage(lua_State* L) {
    // Without a tile the image is 0, the same answer as for a tile without frames.
    lua_pushinteger(L, MyTile ? MyTile->GetCurrentImage() : 0);
    return 1;
}

// A script's file is content: it is read only from inside the Resources folder beside the
// executable (a relative name is taken from the executable's folder), as every content path is,
// whatever the working folder.
int TileMap::ReadInformation(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (!lua_isstring(L, 1)) return LuaArgTypeError(L, 1, "string");
    std::size_t length = 0;
    const char* name = lua_tolstring(L, 1, &length);
    const std::string executable = PAL::GetExecutableDirectory();
    // The name is built from its length, so a zero byte inside it does not cut it short before the
    // containment check.
    const std::string file = Core::ContainedFile(executable, executable + "/Resources", std::string(name, length));
    // With an empty path nothing is read and the map keeps its contents. The script gets no return
    // value in either case.
    if (!file.empty()) ReadTextFile(file);
    return 0;
}

int TileMap::SetPosition(lua_State* L) {
    if (lua_gettop(L) < 1 || !lua_istable(L, 1)) return 0;
    // Calls the overload that takes a point, which subtracts the centre offset: a point at x = 50
    // with an offset of 8 puts the map's corner at 42.
    SetPosition(LuaReadPointTable(L, 1));
    return 0;
}

int TileMap::SetZCollision(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (!lua_isnumber(L, 1)) return LuaArgTypeError(L, 1, "number");
    zCollision_ = LuaNumberLow8(L, 1);
    return 0;
}

int TileMap::Dimension(lua_State* L) {
    lua_pushnumber(L, dimension_);
    return 1;
}

int TileMap::Width(lua_State* L) {
    lua_pushnumber(L, width_);
    return 1;
}

int TileMap::Height(lua_State* L) {
    lua_pushnumber(L, height_);
    return 1;
}

int TileMap::NumberOfRows(lua_State* L) {
    lua_pushnumber(L, rows_);
    return 1;
}

int TileMap::NumberOfColumns(lua_State* L) {
    lua_pushnumber(L, columns_);
    return 1;
}

int TileMap::SetBoundingRectangle(lua_State* L) {
    if (lua_gettop(L) < 4) return 0;
    // All four numbers are read before the rectangle is replaced, so a wrong argument leaves the
    // old one in force. The order is top, left, right, bottom, and the world rectangle follows at
    // the next UpdateAnimatedTiles.
    const float top = CheckFloatArgument(L, 1);
    const float left = CheckFloatArgument(L, 2);
    const float right = CheckFloatArgument(L, 3);
    const float bottom = CheckFloatArgument(L, 4);
    boundingRectangle_ = TavRect(top, left, right, bottom);
    return 0;
}

// The rectangle objects are the script's own copies: changing them leaves the map alone.
int TileMap::GetBoundingRectangle(lua_State* L) { return LuaBinding<TavRect>::Push(L, boundingRectangle_); }

int TileMap::GetCurrentBoundingRectangle(lua_State* L) {
    return LuaBinding<TavRect>::Push(L, currentBoundingRectangle_);
}

// A cell outside the map answers nil.
int TileMap::GetCell(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    // The column comes first, then the row, both counted from 0 unlike Lua's own arrays.
    const std::int32_t column = CheckIntArgument(L, 1);
    const std::int32_t row = CheckIntArgument(L, 2);
    return LuaBinding<Cell>::Push(L, GetCellAt(column, row));
}

int TileMap::GetCellUsed(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const std::int32_t column = CheckIntArgument(L, 1);
    const std::int32_t row = CheckIntArgument(L, 2);
    lua_pushboolean(L, IsCellUsed(column, row));
    return 1;
}

int TileMap::GetCollidedCellId(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const Math::Vector2D point = LuaReadPointTable(L, 1);
    const std::int32_t code = CheckIntArgument(L, 2);
    // The answer is always a number: 255 stands for a bad code, no neighbour, or an unused one.
    lua_pushinteger(L, GetNeighbourCellId(point, code));
    return 1;
}

int TileMap::GetCollidedCellsIDWithBoundingRectangle(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const DynamicObject* object = LuaBinding<DynamicObject>::To(L, 1);
    if (!object) return LuaArgTypeError(L, 1, LuaBinding<DynamicObject>::className);
    return PushIdTable(L, CollectEdgeCellIds(*object, CheckIntArgument(L, 2)));
}

int TileMap::GetCollidedCellsIDWithHotSpots(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const DynamicObject* object = LuaBinding<DynamicObject>::To(L, 1);
    if (!object) return LuaArgTypeError(L, 1, LuaBinding<DynamicObject>::className);
    return PushIdTable(L, CollectHotSpotNeighbourIds(*object, CheckIntArgument(L, 2)));
}

namespace {

// The "Cell" and "Tile" properties. A cell's tile and tile index describe the map's own tiles, so
// scripts read them but never point a cell elsewhere; assignments to them are dropped.
int PushCellTile(lua_State* L, void* object) { return LuaBinding<Tile>::Push(L, static_cast<Cell*>(object)->MyTile); }
int PushCellUsed(lua_State* L, void* object) {
    lua_pushboolean(L, static_cast<Cell*>(object)->isUsed);
    return 1;
}
int SetCellUsedProperty(lua_State* L, void* object) {
    // The assigned value is at stack index 3, after the object and the key. By Lua's rules only
    // false and nil count as false, so assigning 0 marks the cell used.
    static_cast<Cell*>(object)->isUsed = lua_toboolean(L, 3) ? 1 : 0;
    return 0;
}
int PushCellTileIndex(lua_State* L, void* object) {
    lua_pushinteger(L, static_cast<Cell*>(object)->myTileIndex);
    return 1;
}
// Fills the setter place of the read-only properties, so an assignment passes without an error and
// without effect.
int IgnoreAssignment(lua_State*, void*) { return 0; }
int PushTileActivated(lua_State* L, void* object) {
    lua_pushboolean(L, static_cast<Tile*>(object)->IsActivated());
    return 1;
}
// Only the flag changes. Frame and elapsed time are kept, so a tile that is switched on again goes
// on from where it stopped.
int SetTileActivated(lua_State* L, void* object) {
    static_cast<Tile*>(object)->SetActivated(lua_toboolean(L, 3) != 0);
    return 0;
}

}  // namespace

}  // namespace Collision2D

using Collision2D::Cell;
using Collision2D::Tile;
using Collision2D::TileMap;

// A cell made by a script belongs to no map: it starts unused, with no tile and index -1.
template <>
Cell* LuaConstruct<Cell>(lua_State*) {
    return new Cell();
}
// A tile made by a script has no frames and is not activated, so it reports id 255 and image 0.
template <>
Tile* LuaConstruct<Tile>(lua_State*) {
    return new Tile();
}

template <>
const char* const LuaBinding<TileMap>::className = "CollisionTileMap";
// SetPosition needs the cast because the class has two overloads and only the one taking a
// lua_State fits the table. The null row marks the end of the list.
template <>
const MethodRecord<TileMap> LuaBinding<TileMap>::methods[] = {
    {"ReadInformation", &LuaMemberMethod<TileMap, &TileMap::ReadInformation>},
    {"SetPosition", &LuaMemberMethod<TileMap, static_cast<int (TileMap::*)(lua_State*)>(&TileMap::SetPosition)>},
    {"SetZCollision", &LuaMemberMethod<TileMap, &TileMap::SetZCollision>},
    {"Dimension", &LuaMemberMethod<TileMap, &TileMap::Dimension>},
    {"Width", &LuaMemberMethod<TileMap, &TileMap::Width>},
    {"Height", &LuaMemberMethod<TileMap, &TileMap::Height>},
    {"NumberOfRows", &LuaMemberMethod<TileMap, &TileMap::NumberOfRows>},
    {"NumberOfColumns", &LuaMemberMethod<TileMap, &TileMap::NumberOfColumns>},
    {"SetBoundingRectangle", &LuaMemberMethod<TileMap, &TileMap::SetBoundingRectangle>},
    {"GetBoundingRectangle", &LuaMemberMethod<TileMap, &TileMap::GetBoundingRectangle>},
    {"GetCell", &LuaMemberMethod<TileMap, &TileMap::GetCell>},
    {"GetCellUsed", &LuaMemberMethod<TileMap, &TileMap::GetCellUsed>},
    {"GetCollidedCellId", &LuaMemberMethod<TileMap, &TileMap::GetCollidedCellId>},
    {"GetCollidedCellsIDWithBoundingRectangle",
     &LuaMemberMethod<TileMap, &TileMap::GetCollidedCellsIDWithBoundingRectangle>},
    {"GetCollidedCellsIDWithHotSpots", &LuaMemberMethod<TileMap, &TileMap::GetCollidedCellsIDWithHotSpots>},
    {"GetCurrentBoundingRectangle", &LuaMemberMethod<TileMap, &TileMap::GetCurrentBoundingRectangle>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<Cell>::className = "Cell";
template <>
const MethodRecord<Cell> LuaBinding<Cell>::methods[] = {
    {"Id", &LuaMemberMethod<Cell, &Cell::Id>},
    {"MyImage", &LuaMemberMethod<Cell, &Cell::MyImage>},
    {nullptr, nullptr},
};
// In each row the setter comes before the getter. Only isUsed can be changed by a script.
template <>
const PropertyRecord LuaBinding<Cell>::properties[] = {
    {"MyTile", &Collision2D::IgnoreAssignment, &Collision2D::PushCellTile, 0},
    {"isUsed", &Collision2D::SetCellUsedProperty, &Collision2D::PushCellUsed, 0},
    {"myTileIndex", &Collision2D::IgnoreAssignment, &Collision2D::PushCellTileIndex, 0},
    {nullptr, nullptr, nullptr, 0},
};

template <>
const char* const LuaBinding<Tile>::className = "Tile";
template <>
const MethodRecord<Tile> LuaBinding<Tile>::methods[] = {
    {"CurrentId", &LuaMemberMethod<Tile, &Tile::CurrentId>},
    {"CurrentImage", &LuaMemberMethod<Tile, &Tile::CurrentImage>},
    {nullptr, nullptr},
};
template <>
const PropertyRecord LuaBinding<Tile>::properties[] = {
    {"isActivated", &Collision2D::SetTileActivated, &Collision2D::PushTileActivated, 0},
    {nullptr, nullptr, nullptr, 0},
};

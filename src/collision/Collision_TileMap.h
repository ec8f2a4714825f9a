#pragma once
// Collision tile maps: a rectangular grid of square cells placed in a collision layer. A cell is
// used (solid) or not and may point at one of the map's tiles; a tile is a short animation whose
// frames each carry a one-byte id, so the id a cell reports can change over time. Dynamic objects
// are tested against the used cells once per pass, by their bounding rectangle or by their hot
// spots, and the touched cells go into their tile-map results.
//
// Geometry: `position` is the world point of the lower-left corner of cell (0, 0); columns grow
// with x and rows with y. A world point lies in column trunc((x - position.x) / dimension) and row
// trunc((y - position.y) / dimension), truncated towards zero, so points up to one cell left of or
// below the map fall in column or row 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Core_WeakTarget.h"
#include "collision/Collision_Object.h"
#include "collision/Collision_Utilities.h"
#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

class DynamicObject;
class TMAP_C;

// The id a cell reports when it has no tile (or its tile no frames).
constexpr std::uint8_t kNoTileId = 255;
// What a map may hold, from a file or a saved game: more is refused rather than allocated.
constexpr std::int64_t kMaxTileMapCells = 1 << 20;
constexpr std::int32_t kMaxTileMapTiles = 1 << 16;
constexpr std::int32_t kMaxTileFrames = 1 << 16;
// A tile-map text file larger than this is refused unread.
constexpr std::size_t kMaxTileMapTextBytes = 64u * 1024u * 1024u;

// Record sizes: a tile without frames (frame count, current frame, elapsed time, activated), one
// frame (image, duration, id), one cell (tile index, used flag).
constexpr std::uint32_t kEmptyTileRecordBytes = 13;
constexpr std::uint32_t kTileFrameRecordBytes = 9;
constexpr std::uint32_t kCellRecordBytes = 5;

// Side and direction codes of the tile-map tests: an x part (1 towards +x, 2 towards -x) plus a y
// part (3 towards +y, 6 towards -y); 0 for no change.
constexpr std::int32_t kSideNone = 0;
constexpr std::int32_t kSideRight = 1;
constexpr std::int32_t kSideLeft = 2;
constexpr std::int32_t kSideTop = 3;
constexpr std::int32_t kSideBottom = 6;

class Tile : public Core::WeakTarget {
public:
    Tile() = default;

    // n frames from three lists of n values; the first frame shows and the tile animates.
    void Initialize(std::int32_t frameCount, const std::int32_t* images, const float* durations,
                    const std::uint8_t* ids);

    std::int32_t GetFrameCount() const { return static_cast<std::int32_t>(ids_.size()); }
    std::int32_t GetCurrentFrame() const { return currentFrame_; }
    float GetElapsedTime() const { return elapsedTime_; }
    bool IsActivated() const { return isActivated_ != 0; }
    void SetActivated(bool activated) { isActivated_ = activated ? 1 : 0; }
    std::int32_t GetImage(std::int32_t frame) const;
    float GetDuration(std::int32_t frame) const;
    std::uint8_t GetId(std::int32_t frame) const;
    // The current frame's id (255 for a tile without frames) and image (0 without frames).
    std::uint8_t GetCurrentId() const;
    std::int32_t GetCurrentImage() const;

    // Advances by at most one frame: once the current frame's duration has passed, the next frame
    // shows and the excess time is dropped. Tiles with fewer than two frames, or not activated,
    // never change.
    void Update(float dt);

    void Save(Core::File& file) const;
    // All or nothing; fails on a short record, a frame count beyond kMaxTileFrames or the file,
    // or a current frame that is not one of the tile's frames.
    bool Load(Core::File& file);

    // Script methods of the "Tile" list.
    int CurrentId(lua_State* L);
    int CurrentImage(lua_State* L);

private:
    std::vector<std::int32_t> images_;
    std::vector<float> durations_;
    std::vector<std::uint8_t> ids_;
    std::int32_t currentFrame_ = 0;
    float elapsedTime_ = 0.0f;
    std::uint8_t isActivated_ = 0;
};

struct Cell : Core::WeakTarget {
    // A tile of the same map, or null; myTileIndex is its index in the map's tiles, -1 for none.
    Tile* MyTile = nullptr;
    std::uint8_t isUsed = 0;
    std::int32_t myTileIndex = -1;

    // The current id of the cell's tile; 255 without a tile, so a used cell without one reports 255.
    std::uint8_t GetCurrentId() const { return MyTile ? MyTile->GetCurrentId() : kNoTileId; }

    // Script methods of the "Cell" list.
    int Id(lua_State* L);
    int MyImage(lua_State* L);
};

class TileMap : public MainCollisionObject {
public:
    TileMap();
    // The same as the default constructor; it reads no arguments.
    explicit TileMap(lua_State* L);
    // The source's size, rectangle, position, offset, z byte and owner, with a new serial id, as
    // many default tiles and only unused cells without tiles.
    TileMap(const TileMap& other);
    TileMap& operator=(const TileMap&) = delete;
    ~TileMap() override = default;

    MainCollisionObject* Clone() const override { return new TileMap(*this); }

    static void ResetSerialCounter() { nextSerialId_ = 1; }
    static std::int32_t GetSerialCounter() { return nextSerialId_; }
    std::int32_t GetSerialId() const { return serialId_; }

    // The reference point the owner and the engine place the map by is position + centerOffset.
    void SetPosition(const Math::Vector2D& point) { position_ = point - centerOffset_; }
    // Keeps position + centerOffset where it was.
    void SetCenterOffset(const Math::Vector2D& offset);
    const Math::Vector2D& GetPosition() const { return position_; }
    const Math::Vector2D& GetCenterOffset() const { return centerOffset_; }

    std::uint8_t GetZCollisionValue() const { return zCollision_; }
    void SetZCollisionValue(std::uint8_t z) { zCollision_ = z; }
    // Relative to the position; set by scripts before the map's first pass.
    TavRect GetBoundingRectangleValue() const { return boundingRectangle_; }
    void SetBoundingRectangleValue(const TavRect& rectangle) { boundingRectangle_ = rectangle; }
    // The world rectangle as of the last UpdateAnimatedTiles (which recomputes any value written).
    TavRect GetCurrentBoundingRectangleValue() const { return currentBoundingRectangle_; }
    void SetCurrentBoundingRectangleValue(const TavRect& rectangle) { currentBoundingRectangle_ = rectangle; }

    std::int32_t GetDimension() const { return dimension_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetRows() const { return rows_; }
    std::int32_t GetColumns() const { return columns_; }
    std::int32_t GetTileCount() const { return static_cast<std::int32_t>(tiles_.size()); }
    // Null outside the map.
    Tile* GetTile(std::int32_t index);
    const Tile* GetTile(std::int32_t index) const;
    Cell* GetCellAt(std::int32_t column, std::int32_t row);
    const Cell* GetCellAt(std::int32_t column, std::int32_t row) const;

    bool IsCellInside(std::int32_t column, std::int32_t row) const {
        return column >= 0 && row >= 0 && column < columns_ && row < rows_;
    }
    bool IsCellUsed(std::int32_t column, std::int32_t row) const;
    // Both do nothing (false) for a cell outside the map; SetCellTile also for a tile index that is
    // neither -1 nor one of the map's tiles.
    bool SetCellUsed(std::int32_t column, std::int32_t row, bool used);
    // Points the cell at tile `tile` and marks it used; -1 takes its tile away (leaving it used).
    bool SetCellTile(std::int32_t column, std::int32_t row, std::int32_t tile);

    // The cell of a world point, without clamping. False when the map has no positive dimension.
    bool CellOfPoint(float x, float y, std::int32_t& column, std::int32_t& row) const;

    // Once per pass before any test: animates the tiles and places the bounding rectangle.
    void UpdateAnimatedTiles(float dt);

    // Reads a tile-map collision text file. The path may use backslashes and is matched
    // case-insensitively where nothing exists under its exact name. False, with the map unchanged,
    // when the file cannot be read or breaks its layout (see ReadText).
    bool ReadTextFile(const std::string& path);
    // The same for a file named from content: `name` must stay inside `folder`.
    bool ReadTextFileInFolder(const std::string& folder, const std::string& name);
    // The text reader itself. A carriage return before a newline is dropped and numbers are read
    // in the C locale. All or nothing: fails, with the map unchanged, when the text ends early, a
    // field runs past its width, a size or count is negative or beyond the limits above, the cell
    // size is below 1, a tile has no frames, or an entry names a cell or tile outside the map.
    bool ReadText(const char* text, std::size_t size);

    void Save(Core::File& file) const override;
    // All or nothing. Restores the class's serial counter; a cell whose tile index is not one of
    // the map's tiles gets no tile (-1). Fails on a short record, another kind, a counter below 1,
    // a negative size, more than kMaxTileMapCells cells, or a bad tile.
    bool Load(Core::File& file) override;

    // The tile-map tests: records the used cells the object touches into the tile-map record it is
    // filling, and commits the record when there was any.
    void TestDynamicObject(DynamicObject& object, std::uint8_t layerIndex);
    bool TestBoundingRectangle(DynamicObject& object);
    void TestRectangleSide(DynamicObject& object, std::int32_t side, bool& found);
    bool TestHotSpots(DynamicObject& object);
    void TestHotSpotAtRest(DynamicObject& object, std::int32_t hotSpot, bool& found);

    // The queries of the script methods. Direction codes (a numbering of their own): 1 up, 2 down,
    // 3 left, 4 right, 5 up-right, 6 down-right, 7 up-left, 8 down-left.
    // The current id of the used neighbour of the point's cell, 255 when there is none.
    std::uint8_t GetNeighbourCellId(const Math::Vector2D& point, std::int32_t code) const;
    // Ids of the used cells along the edges of the object's current rectangle; for the diagonal
    // codes the two edges, then the corner cell once more.
    std::vector<std::uint8_t> CollectEdgeCellIds(const DynamicObject& object, std::int32_t code) const;
    // The neighbour ids of the object's hot spots at its current pose, without the 255s.
    std::vector<std::uint8_t> CollectHotSpotNeighbourIds(const DynamicObject& object, std::int32_t code) const;

    // Script methods of "CollisionTileMap".
    int ReadInformation(lua_State* L);
    int SetPosition(lua_State* L);
    int SetZCollision(lua_State* L);
    int Dimension(lua_State* L);
    int Width(lua_State* L);
    int Height(lua_State* L);
    int NumberOfRows(lua_State* L);
    int NumberOfColumns(lua_State* L);
    int SetBoundingRectangle(lua_State* L);
    int GetBoundingRectangle(lua_State* L);
    int GetCell(lua_State* L);
    int GetCellUsed(lua_State* L);
    int GetCollidedCellId(lua_State* L);
    int GetCollidedCellsIDWithBoundingRectangle(lua_State* L);
    int GetCollidedCellsIDWithHotSpots(lua_State* L);
    int GetCurrentBoundingRectangle(lua_State* L);

private:
    // The sizes, tiles and cells a reader or loader builds before it replaces the map's own.
    struct Contents {
        std::int32_t dimension = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t rows = 0;
        std::int32_t columns = 0;
        std::vector<Tile> tiles;
        // Only myTileIndex and isUsed are looked at; the tile pointers are made by Adopt.
        std::vector<Cell> cells;
    };

    static std::int32_t TakeSerialId();
    void Adopt(Contents& contents);
    // The cell of one coordinate along one axis, without clamping.
    std::int32_t ColumnOf(float x) const;
    std::int32_t RowOf(float y) const;
    void AddNewEntry(TMAP_C& record, std::int32_t column, std::int32_t row, std::int32_t side, std::int32_t hotSpot,
                     const Math::Vector2D& position, float zAngle, bool& found) const;
    void AddLeadingEdge(DynamicObject& object, std::int32_t side, std::int32_t first, std::int32_t last,
                        bool& found) const;
    void AppendEdgeIds(std::vector<std::uint8_t>& ids, std::int32_t side, const TavRect& rectangle) const;

    static std::int32_t nextSerialId_;

    std::vector<Tile> tiles_;
    TavRect currentBoundingRectangle_;
    std::int32_t serialId_;
    TavRect boundingRectangle_;
    Math::Vector2D position_;
    Math::Vector2D centerOffset_;
    std::uint8_t zCollision_ = 0;
    std::int32_t dimension_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t rows_ = 0;
    std::int32_t columns_ = 0;
    // Column-major: cell (column, row) is at column x rows + row. Never resized while cells point
    // into tiles_, so MyTile stays valid.
    std::vector<Cell> cells_;
};

}  // namespace Collision2D

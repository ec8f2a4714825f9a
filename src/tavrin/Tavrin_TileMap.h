#pragma once
// The game object for a grid of tiles: a game object whose scene node carries one Engine::TileMap
// node drawn from a tile bank. Every cell has two views kept in step: the drawn cell of the node
// and the collision cell of the object's collision tile map (attached separately): a visible
// tile collides, a hidden one does not. The two views number a tile differently, and both
// numberings are part of the data: drawn = Column x 16 + Row, collision = Row x 16 + Column.
//
// Cells are addressed (column, row) from 0 and clamped as unsigned values: a column at or past
// the count (a negative one too) means the last column, likewise rows. A map without a node (a
// refused size, or a script's `new` with another argument count) ignores every cell operation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine_TileMap.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_SpriteAnimation.h"

namespace Tavrin {

// A tile-map text as read: its tile definitions and its cells.
struct TileMapText {
    struct Definition {
        std::uint8_t column = 0;
        std::uint8_t row = 0;
        std::vector<float> delays;
        std::vector<std::int32_t> frames;   // indices of definitions read before, this one included
    };
    struct CellEntry {
        std::int32_t column = 0;
        std::int32_t row = 0;
        std::uint8_t tileColumn = 0;
        std::uint8_t tileRow = 0;
    };
    std::vector<Definition> definitions;
    std::vector<CellEntry> cells;
    // The third header line, the tiles' size in pixels: the map's own tiles take theirs from the
    // sheet, so only a sheet that could not be read needs it.
    std::int32_t tileSize = 0;
};

// Most tile definitions and frames per definition a text may give.
constexpr std::int32_t kMaxTileDefinitions = 65536;
constexpr std::int32_t kMaxTileDefinitionFrames = 65536;
// A tile-map text larger than this is refused unread.
constexpr std::size_t kMaxTileMapTextBytes = 64u * 1024u * 1024u;

// Parses the framework's tile-map text. Character-positional: fixed-width labels whose text is
// not examined, numbers up to their delimiter within 12 characters (11 for cell fields). A
// carriage return before a line feed is dropped. All or nothing: false, with `out` empty, when
// the text ends early, a field runs past its width, a number does not fit 32 bits, a count is
// negative or over its limit, or a frame names a definition not yet read.
bool ParseTileMapText(const char* text, std::size_t size, TileMapText& out);

class TileMap : public GameObject {
    friend struct TileMapScript;   // its script methods
public:
    // Largest map accepted: what a collision tile map may hold.
    static constexpr std::int64_t kMaxCells = 1 << 20;

    TileMap() = default;
    // A script's `new`: (columns, rows, bank) or (columns, rows, bank, file path).
    explicit TileMap(lua_State* L);
    TileMap(const TileMap& other);
    ~TileMap() override;

    TAV_DECLARE_CLASS(TileMap)

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AfterUpdate(float dt) override;

    // A new node of that size over the bank (replacing the earlier one), the file read into it when
    // a path is given. False, with no node, for a size that is zero, negative or larger than
    // kMaxCells, or no bank.
    bool Initialize(std::int32_t columns, std::int32_t rows, TileBank* bank, const Core::String& path);
    const Core::RefPtr<Engine::TileMap>& GetMapNode() const { return map_; }
    std::int32_t GetColumnsCountValue() const { return map_ ? map_->GetColumnCount() : 0; }
    std::int32_t GetRowsCountValue() const { return map_ ? map_->GetRowCount() : 0; }

    void SetTileValue(std::int32_t column, std::int32_t row, const TileBankEntry& tile);
    TileBankEntry GetTileValue(std::int32_t column, std::int32_t row) const;
    void SetTileVisibleValue(std::int32_t column, std::int32_t row, bool visible);
    bool IsTileVisibleValue(std::int32_t column, std::int32_t row) const;
    void ShowAllTilesValue();
    void HideAllTilesValue();
    // Flips change the drawing only, never the collision cell.
    void SetTileFlipHorizontalValue(std::int32_t column, std::int32_t row, bool flip);
    void SetTileFlipVerticalValue(std::int32_t column, std::int32_t row, bool flip);
    bool GetTileFlipHorizontalValue(std::int32_t column, std::int32_t row) const;
    bool GetTileFlipVerticalValue(std::int32_t column, std::int32_t row) const;
    void SetHUDObjectValue(bool hud);
    bool IsHUDObjectValue() const { return map_ && map_->IsHUDObject(); }

    // Reads a tile-map text that lies inside Resources into the map and the bank's animations.
    // All or nothing: false, changing nothing, for a path outside Resources, a missing file or a
    // malformed text; a file inside Resources that is missing or malformed is named (once).
    bool LoadTileMapFile(const Core::String& path, TileBank& bank);
    // The same from text already read.
    bool ApplyTileMapText(const TileMapText& text, TileBank& bank);

private:
    bool ReadTileMapFile(const std::string& file, TileBank& bank);
    void SetMapNode(Engine::TileMap* map);
    bool Clamp(std::int32_t& column, std::int32_t& row) const;

    Core::RefPtr<Engine::TileMap> map_;
};

}  // namespace Tavrin

template <>
const char* const LuaBinding<Tavrin::TileMap>::className;
template <>
const MethodRecord<Tavrin::TileMap> LuaBinding<Tavrin::TileMap>::methods[];
template <>
const LuaTableBase LuaBinding<Tavrin::TileMap>::tableBase;
extern template class LuaBinding<Tavrin::TileMap>;

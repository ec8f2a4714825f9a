#pragma once
// A scene-graph leaf that draws a grid of columns x rows cells, each showing one of the 256 tiles
// of its bank's sheet, optionally hidden and mirrored. Geometry lives in one mesh per block of
// 16 x 16 cells, in cell units, drawn scaled by the tile size; blocks outside the view are
// skipped. Cell edits rewrite only the cell's six vertices; animated cells are refreshed when
// their block is drawn. Each map keeps its own place in the bank's animations.
//
// Cell indices outside the map are ignored by setters and read as an empty cell by getters.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Engine_Mesh.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_TileBank.h"
#include "math/Math_Box.h"
#include "math/Math_Color.h"

namespace Engine {

struct TileCell {
    enum Flags : std::uint8_t { kVisible = 1, kFlipVertical = 2, kFlipHorizontal = 4 };
    std::uint8_t flags = 0;   // bits 3 to 7 are carried along unchanged
    std::uint8_t tileIndex = 0;

    TileCell() = default;
    explicit TileCell(std::uint8_t tile) : flags(kVisible), tileIndex(tile) {}
    std::uint8_t GetTileIndex() const { return tileIndex; }
};

class TileMap : public Node {
public:
    static constexpr int kBlockCells = 16;
    // Largest tile size a map file may ask a placeholder sheet to be drawn at, in pixels.
    static constexpr int kMaxTileSize = 4096;

    struct Block {
        std::int32_t firstColumn = 0;
        std::int32_t endColumn = 0;
        std::int32_t firstRow = 0;
        std::int32_t endRow = 0;
        Core::RefPtr<Mesh> mesh;
        Math::Box box;
    };

    // Every cell shows tile (c mod 16) * 16 + (r mod 16), hidden. Negative counts count as 0; a
    // bank without a sheet gives a tile size of 0 and a map that draws nothing.
    TileMap(int columns, int rows, const Core::RefPtr<TileBank>& bank);
    // Shares the bank; animations start again from frame 0; a new effect and cloned meshes.
    TileMap(const TileMap& other);
    ~TileMap() override = default;
    TileMap* Clone() const override;

    int GetColumnCount() const { return static_cast<int>(cells_.size()); }
    int GetRowCount() const { return cells_.empty() ? 0 : static_cast<int>(cells_[0].size()); }
    float GetTileSize() const { return tileSize_; }
    // When the bank's sheet could not be read, its stand-in pattern's width says nothing of the
    // tiles: the map file's tile size (1 to kMaxTileSize) places the pattern where the ground
    // would have been, at its size. False, and nothing changed, for a real sheet or another size.
    bool SetPlaceholderTileSize(int size);

    TileCell GetTile(int column, int row) const;
    void SetTile(int column, int row, const TileCell& cell);
    bool IsTileVisible(int column, int row) const { return (GetTile(column, row).flags & TileCell::kVisible) != 0; }
    bool GetTileFlipHorizontal(int column, int row) const { return (GetTile(column, row).flags & TileCell::kFlipHorizontal) != 0; }
    bool GetTileFlipVertical(int column, int row) const { return (GetTile(column, row).flags & TileCell::kFlipVertical) != 0; }
    // Rewrites the cell's positions only; its texture coordinates stay.
    void SetTileVisible(int column, int row, bool visible);
    // Rewrite the cell's texture coordinates only.
    void SetTileFlipHorizontal(int column, int row, bool flip);
    void SetTileFlipVertical(int column, int row, bool flip);

    Core::RefPtr<TileBank> GetTileBank() const { return bank_; }
    void SetColor(const Math::Color& color) { color_ = color; }
    const Math::Color& GetColor() const { return color_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float GetOpacity() const { return opacity_; }

    const Math::Box& GetMapBox() const { return mapBox_; }
    int GetBlockColumnCount() const { return static_cast<int>(blocks_.size()); }
    int GetBlockRowCount() const { return blocks_.empty() ? 0 : static_cast<int>(blocks_[0].size()); }
    // Null outside the grid.
    const Block* GetBlock(int blockColumn, int blockRow) const;
    // The tile the cell shows now: its own, or its animation's current frame.
    int GetShownTile(int column, int row) const;
    int GetAnimationFrame(int tileIndex) const { return frameIndices_[static_cast<std::uint8_t>(tileIndex)]; }
    float GetAnimationTimer(int tileIndex) const { return timers_[static_cast<std::uint8_t>(tileIndex)]; }
    const Core::RefPtr<Renderer::Effect>& GetEffect() const { return effect_; }

    // The callback, then at most one frame step of every animated tile.
    void Update(float dt) override;
    void Traverse(const Math::Frustum& frustum) override;
    // One item per block in view, drawn at parent x scale(tile size, tile size, 1).
    void Draw() override;
    void DrawRecursive() override;

private:
    bool InMap(int column, int row) const;
    Block& BlockOf(int column, int row);
    std::size_t FirstVertexOf(const Block& block, int column, int row) const;
    void WritePositions(Mesh& mesh, std::size_t first, int column, int row, const TileCell& cell) const;
    void BuildBlockMeshes();
    // The blocks' culling boxes and the map box, from the tile size.
    void PlaceBoxes();
    void MakeEffect();

    Math::Box mapBox_;
    std::vector<std::vector<TileCell>> cells_;
    std::vector<std::vector<Block>> blocks_;
    std::array<std::int32_t, TileBank::kTileCount> frameIndices_{};
    std::array<float, TileBank::kTileCount> timers_{};
    Core::RefPtr<TileBank> bank_;
    Core::RefPtr<Renderer::Effect> effect_;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
    float tileSize_ = 0.0f;
    int textureWidth_ = 0;
};

}  // namespace Engine

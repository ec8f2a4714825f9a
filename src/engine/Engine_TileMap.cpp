/*
 * Draws a grid of tiles cut from a bank's sheet. The cells are grouped into blocks, each with its
 * own mesh and bounding box, so that blocks out of view can be skipped and an edit touches one
 * mesh. Meshes are built once with six vertices per cell, in cell units, and are later changed in
 * place; the setters rewrite the cell they name, and Draw rewrites the animated cells of the
 * blocks it shows. Update moves the map's own frame counters along the animations held by the
 * bank, so it has to run for tiles to change.
 */
#include "engine/Engine_TileMap.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine_BoundingVolume.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Internal_RenderQueue.h"

namespace Engine {
namespace {

constexpr int kSheetTiles = 16;

// Each corner is transformed by itself, so the box of a rotated map stays tight instead of growing
// to an axis-aligned one.
Math::Box TransformedBox(const Math::Box& box, const Math::Matrix4& matrix) {
    Math::Box out = box;
    for (int i = 0; i < 8; ++i) Math::TransformVector3(out.corners[i], matrix, box.corners[i]);
    return out;
}

// Without a current scene graph nothing counts as outside, and the map is drawn unculled.
bool OutsideView(const Math::Box& box, const Math::Matrix4& matrix) {
    const SceneGraph* sceneGraph = SceneGraph::GetCurrent();
    return sceneGraph && sceneGraph->GetFrustum().IsBoxOutside(TransformedBox(box, matrix));
}

}  // namespace

// The order matters: the blocks need the cell grid, the boxes need the blocks and the tile size,
// and the meshes take the effect made just before them.
TileMap::TileMap(int columns, int rows, const Core::RefPtr<TileBank>& bank) : bank_(bank) {
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    const Core::RefPtr<Renderer::ITexture> texture = bank_ ? bank_->GetTexture() : Core::RefPtr<Renderer::ITexture>();
    textureWidth_ = texture ? std::max(texture->GetWidth(), 0) : 0;
    // A sheet 256 pixels wide gives tiles of 16; no bank or no texture gives 0, and Draw then
    // submits nothing.
    tileSize_ = static_cast<float>(textureWidth_) / kSheetTiles;
    cells_.assign(static_cast<std::size_t>(columns), std::vector<TileCell>(static_cast<std::size_t>(rows)));
    // A new map shows the sheet itself, repeated every 16 cells: column 17, row 3 gets tile 1 * 16
    // + 3 = 19.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) cells_[c][r].tileIndex = static_cast<std::uint8_t>((c % 16) * 16 + (r % 16));
    // Rounded up, so cells left over after the full blocks get a block of their own, cut off at
    // the map's edge below.
    const int blockColumns = (columns + kBlockCells - 1) / kBlockCells;
    const int blockRows = (rows + kBlockCells - 1) / kBlockCells;
    blocks_.assign(static_cast<std::size_t>(blockColumns), std::vector<Block>(static_cast<std::size_t>(blockRows)));
    for (int bc = 0; bc < blockColumns; ++bc) {
        for (int br = 0; br < blockRows; ++br) {
            Block& block = blocks_[bc][br];
            block.firstColumn = bc * kBlockCells;
            block.endColumn = std::min(columns, (bc + 1) * kBlockCells);
            block.firstRow = br * kBlockCells;
            block.endRow = std::min(rows, (br + 1) * kBlockCells);
        }
    }
    PlaceBoxes();
    MakeEffect();
    BuildBlockMeshes();
}

// The boxes are in tile pixels within the parent's space, unlike the meshes, which count in cells.
// They depend on tileSize_ and must be placed again whenever it changes. A block cut off at the
// map's edge still gets the box of a full one.
void TileMap::PlaceBoxes() {
    const float t = std::trunc(tileSize_);
    const float extent = kBlockCells * t;
    for (std::size_t bc = 0; bc < blocks_.size(); ++bc) {
        for (std::size_t br = 0; br < blocks_[bc].size(); ++br) {
            const float x = static_cast<float>(bc), y = static_cast<float>(br);
            blocks_[bc][br].box = BoundingVolume::MakeBox(Math::Vector3(extent * x, extent * y, -1.0f),
                                                          Math::Vector3(extent * (x + 1.0f), extent * (y + 1.0f), 0.0f));
        }
    }
    const float width = std::trunc(tileSize_ * static_cast<float>(GetColumnCount()));
    const float height = std::trunc(tileSize_ * static_cast<float>(GetRowCount()));
    mapBox_ = BoundingVolume::MakeBox(Math::Vector3(0.0f, 0.0f, -1.0f), Math::Vector3(width, height, 0.0f));
}

// Changes the size for placeholder textures only. The meshes need no rebuild, because Draw applies
// the tile size through its scale matrix; just the boxes follow.
bool TileMap::SetPlaceholderTileSize(int size) {
    const Core::RefPtr<Renderer::ITexture> texture = bank_ ? bank_->GetTexture() : Core::RefPtr<Renderer::ITexture>();
    if (!texture || !texture->IsPlaceholder() || size <= 0 || size > kMaxTileSize) return false;
    tileSize_ = static_cast<float>(size);
    PlaceBoxes();
    return true;
}

// The copy shares the bank but needs its own meshes, since tile edits and animation write into
// them. The timers and frame indices are not taken over from the other map.
TileMap::TileMap(const TileMap& other)
    : Node(other),
      mapBox_(other.mapBox_),
      cells_(other.cells_),
      blocks_(other.blocks_),
      bank_(other.bank_),
      color_(other.color_),
      opacity_(other.opacity_),
      tileSize_(other.tileSize_),
      textureWidth_(other.textureWidth_) {
    MakeEffect();
    for (auto& column : blocks_) {
        for (Block& block : column) {
            if (block.mesh) block.mesh = Core::RefPtr<Mesh>(block.mesh->Clone());
        }
    }
}

TileMap* TileMap::Clone() const { return TAV_NEW TileMap(*this); }

void TileMap::MakeEffect() {
    effect_ = Renderer::Effect::CreateTileMapEffect();
    if (effect_ && bank_) effect_->SetTexture(1, bank_->GetTexture());
}

// The signs are tested before the casts, and the column before it is used to reach the row vector.
bool TileMap::InMap(int column, int row) const {
    return column >= 0 && row >= 0 && static_cast<std::size_t>(column) < cells_.size() &&
           static_cast<std::size_t>(row) < cells_[static_cast<std::size_t>(column)].size();
}

// Does no range check; callers test InMap first.
TileMap::Block& TileMap::BlockOf(int column, int row) { return blocks_[column / kBlockCells][row / kBlockCells]; }

const TileMap::Block* TileMap::GetBlock(int blockColumn, int blockRow) const {
    if (blockColumn < 0 || blockRow < 0 || static_cast<std::size_t>(blockColumn) >= blocks_.size() ||
        static_cast<std::size_t>(blockRow) >= blocks_[blockColumn].size())
        return nullptr;
    return &blocks_[blockColumn][blockRow];
}

// Cells lie column after column inside a block, in the order BuildBlockMeshes adds them, and both
// must change together. In a block starting at 0, 0 with 4 rows, column 2, row 1 starts at 6 * (2
// * 4 + 1) = 54. The block's own row count is used, so cut-off blocks work too.
std::size_t TileMap::FirstVertexOf(const Block& block, int column, int row) const {
    return 6 * (static_cast<std::size_t>(column - block.firstColumn) * static_cast<std::size_t>(block.endRow - block.firstRow) +
                static_cast<std::size_t>(row - block.firstRow));
}

int TileMap::GetShownTile(int column, int row) const {
    if (!InMap(column, row)) return 0;
    // The animation is found by the cell's own index, so cells with the same index show the same
    // frame. The frame's tile is returned as it is, without looking up an animation of its own.
    const std::uint8_t own = cells_[column][row].tileIndex;
    const TileBank::Animation* animation = bank_ ? &bank_->GetTileAnimation(own) : nullptr;
    if (!animation || animation->empty()) return own;
    // The bank's animation may have been shortened since this map last stepped it.
    const std::size_t frame = std::min<std::size_t>(static_cast<std::size_t>(std::max(frameIndices_[own], 0)),
                                                    animation->size() - 1);
    return (*animation)[frame].tileIndex;
}

void TileMap::WritePositions(Mesh& mesh, std::size_t first, int column, int row, const TileCell& cell) const {
    const float c = static_cast<float>(column), r = static_cast<float>(row);
    // A hidden cell keeps its six vertices, all on one point, so its triangles have no area and
    // the cells after it keep their places in the mesh.
    if (!(cell.flags & TileCell::kVisible)) {
        for (std::size_t k = 0; k < 6; ++k) mesh.SetVertex(first + k, Math::Vector3(c, r, 0.0f));
        return;
    }
    const Math::Vector3 corners[6] = {Math::Vector3(c, r, 0.0f),        Math::Vector3(c + 1.0f, r, 0.0f),
                                      Math::Vector3(c + 1.0f, r + 1.0f, 0.0f), Math::Vector3(c + 1.0f, r + 1.0f, 0.0f),
                                      Math::Vector3(c, r + 1.0f, 0.0f), Math::Vector3(c, r, 0.0f)};
    for (std::size_t k = 0; k < 6; ++k) mesh.SetVertex(first + k, corners[k]);
}

namespace {

// The six texture coordinates of tile `tile` with the cell's flips, the half-texel inset on the
// left and upper edges only.
void TileTexCoords(int tile, std::uint8_t flags, int textureWidth, float out[12]) {
    // Half a texel in texture units: 1/512 for a sheet 256 pixels wide.
    const float h = textureWidth > 0 ? 1.0f / (2.0f * static_cast<float>(textureWidth)) : 0.0f;
    // The high four bits choose the sheet column and the low four the row: tile 35 is column 2,
    // row 3, so u runs from 0.125 to 0.1875 and v from 0.1875 to 0.25.
    float uLeft = static_cast<float>(tile >> 4) / 16.0f, uRight = static_cast<float>((tile >> 4) + 1) / 16.0f;
    float vLow = static_cast<float>(tile & 15) / 16.0f, vHigh = static_cast<float>((tile & 15) + 1) / 16.0f;
    // A flip swaps the two edges and leaves the positions alone.
    if (flags & TileCell::kFlipHorizontal) std::swap(uLeft, uRight);
    if (flags & TileCell::kFlipVertical) std::swap(vLow, vHigh);
    // The inset has to point into the tile. After a flip the left edge holds the larger u, so the
    // half texel is subtracted instead of added; v works likewise.
    const float uInset = uLeft + (uRight > uLeft ? h : -h);
    const float vInset = vHigh + (vLow > vHigh ? h : -h);
    // The pairs follow the corner order of WritePositions: lower left, lower right, upper right,
    // then upper right, upper left, lower left.
    const float coords[12] = {uInset, vLow, uRight, vLow, uRight, vInset, uRight, vInset, uInset, vInset, uInset, vLow};
    std::copy(std::begin(coords), std::end(coords), out);
}

}  // namespace

// Adds six vertices for each cell, hidden ones included, because later edits overwrite vertices by
// position and never add or remove them.
void TileMap::BuildBlockMeshes() {
    for (auto& column : blocks_) {
        for (Block& block : column) {
            Core::RefPtr<Mesh> mesh(TAV_NEW Mesh());
            const std::size_t cellCount = static_cast<std::size_t>(block.endColumn - block.firstColumn) *
                                          static_cast<std::size_t>(block.endRow - block.firstRow);
            mesh->ReserveVertices(6 * cellCount);
            mesh->ReserveTextureCoordinates(6 * cellCount);
            for (int c = block.firstColumn; c < block.endColumn; ++c) {
                for (int r = block.firstRow; r < block.endRow; ++r) {
                    const float x = static_cast<float>(c), y = static_cast<float>(r);
                    const TileCell& cell = cells_[c][r];
                    const bool visible = (cell.flags & TileCell::kVisible) != 0;
                    const Math::Vector3 corners[6] = {
                        Math::Vector3(x, y, 0.0f),
                        visible ? Math::Vector3(x + 1.0f, y, 0.0f) : Math::Vector3(x, y, 0.0f),
                        visible ? Math::Vector3(x + 1.0f, y + 1.0f, 0.0f) : Math::Vector3(x, y, 0.0f),
                        visible ? Math::Vector3(x + 1.0f, y + 1.0f, 0.0f) : Math::Vector3(x, y, 0.0f),
                        visible ? Math::Vector3(x, y + 1.0f, 0.0f) : Math::Vector3(x, y, 0.0f),
                        Math::Vector3(x, y, 0.0f)};
                    float uv[12];
                    TileTexCoords(GetShownTile(c, r), cell.flags, textureWidth_, uv);
                    for (int k = 0; k < 6; ++k) {
                        mesh->AddVertex(corners[k]);
                        mesh->AddTextureCoordinate(uv[2 * k], uv[2 * k + 1]);
                    }
                }
            }
            MeshPart part;
            part.first = 0;
            // Inclusive, so a block of 4 cells ends at vertex 23.
            part.last = static_cast<std::int32_t>(6 * cellCount) - 1;
            part.material = -1;
            part.blended = true;
            mesh->AddPart(part);
            mesh->AddEffect(Core::RefPtr<Core::Object>(effect_.Get()));
            block.mesh = mesh;
        }
    }
}

// Outside the map the answer is a default cell, not an error.
TileCell TileMap::GetTile(int column, int row) const { return InMap(column, row) ? cells_[column][row] : TileCell(); }

// A cell can change tile, flips and visibility at once, so both its positions and its texture
// coordinates are written; calls outside the map are ignored.
void TileMap::SetTile(int column, int row, const TileCell& cell) {
    if (!InMap(column, row)) return;
    cells_[column][row] = cell;
    Block& block = BlockOf(column, row);
    const std::size_t first = FirstVertexOf(block, column, row);
    WritePositions(*block.mesh, first, column, row, cell);
    float uv[12];
    TileTexCoords(GetShownTile(column, row), cell.flags, textureWidth_, uv);
    for (std::size_t k = 0; k < 6; ++k) block.mesh->SetTextureCoordinate(first + k, uv[2 * k], uv[2 * k + 1]);
}

// Visibility lives in the positions alone. The texture coordinates stay as they are, so a cell
// shown again has its tile and flips as before.
void TileMap::SetTileVisible(int column, int row, bool visible) {
    if (!InMap(column, row)) return;
    TileCell& cell = cells_[column][row];
    cell.flags = static_cast<std::uint8_t>(visible ? cell.flags | TileCell::kVisible : cell.flags & ~TileCell::kVisible);
    Block& block = BlockOf(column, row);
    WritePositions(*block.mesh, FirstVertexOf(block, column, row), column, row, cell);
}

// The reverse of the visibility case: only texture coordinates change, so a hidden cell can be
// flipped and stays hidden.
void TileMap::SetTileFlipHorizontal(int column, int row, bool flip) {
    if (!InMap(column, row)) return;
    TileCell cell = cells_[column][row];
    cell.flags = static_cast<std::uint8_t>(flip ? cell.flags | TileCell::kFlipHorizontal : cell.flags & ~TileCell::kFlipHorizontal);
    cells_[column][row] = cell;
    Block& block = BlockOf(column, row);
    const std::size_t first = FirstVertexOf(block, column, row);
    float uv[12];
    TileTexCoords(GetShownTile(column, row), cell.flags, textureWidth_, uv);
    for (std::size_t k = 0; k < 6; ++k) block.mesh->SetTextureCoordinate(first + k, uv[2 * k], uv[2 * k + 1]);
}

// Works as the horizontal flip does, with the other flag, and leaves that flag as it was.
void TileMap::SetTileFlipVertical(int column, int row, bool flip) {
    if (!InMap(column, row)) return;
    TileCell cell = cells_[column][row];
    cell.flags = static_cast<std::uint8_t>(flip ? cell.flags | TileCell::kFlipVertical : cell.flags & ~TileCell::kFlipVertical);
    cells_[column][row] = cell;
    Block& block = BlockOf(column, row);
    const std::size_t first = FirstVertexOf(block, column, row);
    float uv[12];
    TileTexCoords(GetShownTile(column, row), cell.flags, textureWidth_, uv);
    for (std::size_t k = 0; k < 6; ++k) block.mesh->SetTextureCoordinate(first + k, uv[2 * k], uv[2 * k + 1]);
}

// Time runs per tile index, not per cell, so the cost does not grow with the map.
void TileMap::Update(float dt) {
    CallUpdateCallback(dt);
    if (!bank_) return;
    for (int i = 0; i < TileBank::kTileCount; ++i) {
        const TileBank::Animation& animation = bank_->GetTileAnimation(i);
        if (animation.empty()) continue;
        timers_[i] += dt;
        // The bank can be given a shorter animation between updates; a frame index now past its
        // end is read as the last frame.
        const std::size_t frame = std::min<std::size_t>(static_cast<std::size_t>(std::max(frameIndices_[i], 0)),
                                                        animation.size() - 1);
        // The timer must exceed the duration: with 0.5 seconds and steps of 0.25 the frame changes
        // at the third update. The excess is dropped and one update moves at most one frame, so a
        // long dt does not skip frames.
        if (animation[frame].duration < timers_[i]) {
            timers_[i] = 0.0f;
            ++frameIndices_[i];
            // Covers both the end of the cycle, as 2 goes to 0 with three frames, and an index
            // left over from a longer animation.
            if (static_cast<std::size_t>(frameIndices_[i]) >= animation.size()) frameIndices_[i] = 0;
        }
    }
}

void TileMap::Traverse(const Math::Frustum&) { Draw(); }

void TileMap::DrawRecursive() { Draw(); }

void TileMap::Draw() {
    if (!IsVisible() || !bank_ || textureWidth_ <= 0) return;
    const Math::Matrix4 parent = GetParentMatrix();
    const bool hud = IsHUDObject();
    // One test of the whole map comes before the queue lookup and the block tests. HUD maps are
    // not culled.
    if (!hud && OutsideView(mapBox_, parent)) return;
    RenderQueue* queue = RenderQueue::Get();
    if (!queue) return;
    Math::Matrix4 scale;
    Math::ScaleMatrix4(scale, tileSize_, tileSize_, 1.0f);
    // The scale brings cell units to pixels before the parent places them: with tiles of 16,
    // column 3 starts at x 48. The boxes are in pixels already, so they are tested with the parent
    // matrix alone.
    const Math::Matrix4 world = parent * scale;
    for (auto& column : blocks_) {
        for (Block& block : column) {
            if (!hud && OutsideView(block.box, parent)) continue;
            for (int c = block.firstColumn; c < block.endColumn; ++c) {
                for (int r = block.firstRow; r < block.endRow; ++r) {
                    const TileCell& cell = cells_[c][r];
                    // Cells without an animation already hold the coordinates written when they
                    // were built or last set, so they are skipped.
                    if (bank_->GetTileAnimation(cell.tileIndex).empty()) continue;
                    const std::size_t first = FirstVertexOf(block, c, r);
                    WritePositions(*block.mesh, first, c, r, cell);
                    float uv[12];
                    TileTexCoords(GetShownTile(c, r), cell.flags, textureWidth_, uv);
                    for (std::size_t k = 0; k < 6; ++k) block.mesh->SetTextureCoordinate(first + k, uv[2 * k], uv[2 * k + 1]);
                }
            }
            // Each block in view becomes an item of its own, with the map's matrix, colour and
            // effect in common; the opacity replaces the colour's alpha.
            RenderItem item;
            item.worldMatrix = world;
            item.color = Math::Color(color_.r, color_.g, color_.b, opacity_);
            item.effect = effect_;
            item.mesh = block.mesh;
            item.meshPartIndex = 0;
            item.primitiveType = Renderer::kPrimitiveTriangles;
            item.overlay = hud;
            queue->Submit(item);
        }
    }
}

}  // namespace Engine

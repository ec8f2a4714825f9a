// Tile banks and tile maps: the block layout, cell vertices and texture coordinates with their
// flips and inset, the per-map animation timing, drawing, culling, clones and bank files.
#include <gtest/gtest.h>

#include "LeafTestSupport.h"
#include "engine/Engine_TileBank.h"
#include "engine/Engine_TileMap.h"

namespace Engine {
namespace {

using testing::FakeSheet;

// This value and the tile edges, which are sixteenths, are sums of powers of two that a float
// holds exactly. That is why the texture coordinate tests can compare with EXPECT_EQ.
constexpr float kH = 1.0f / 512.0f;   // half a texel of a 256-pixel sheet

// At 256 by 256 the sheet holds 16 by 16 tiles of 16 pixels. kH is tied to this size, so the two
// have to change together. The path matters only to the test that saves a bank.
Core::RefPtr<TileBank> MakeBank(const char* path = "sheet.png") {
    return Core::RefPtr<TileBank>(TAV_NEW TileBank(FakeSheet(path, 256, 256)));
}

// Finds the block that holds a cell and the index of the cell's first vertex in that block's mesh.
// Cells run up a column before the next column starts, so the stride is the block's row count.
// Cell (17, 3) of a 20 by 5 map is in block (1, 0) at 6 * (1 * 5 + 3) = 48. The block is not
// checked for null, so the cell must lie inside the map. The returned mesh belongs to the map and
// must not outlive it.
const Mesh& CellMesh(const TileMap& map, int column, int row, std::size_t& first) {
    const TileMap::Block* block = map.GetBlock(column / 16, row / 16);
    first = 6 * (static_cast<std::size_t>(column - block->firstColumn) * (block->endRow - block->firstRow) + (row - block->firstRow));
    return *block->mesh;
}

// Returns twelve floats, u and v in turn for the six vertices, so vertex k has its u at 2 * k and
// its v at 2 * k + 1.
std::vector<float> CellTexCoords(const TileMap& map, int column, int row) {
    std::size_t first = 0;
    const Mesh& mesh = CellMesh(map, column, row, first);
    std::vector<float> out;
    for (std::size_t k = 0; k < 6; ++k) {
        out.push_back(mesh.GetTextureCoordinates()[first + k].u);
        out.push_back(mesh.GetTextureCoordinates()[first + k].v);
    }
    return out;
}

TEST(TileMap, ATwentyByFiveMapHasTwoBlocksAndCellsLaidOutColumnByColumn) {
    Core::RefPtr<TileMap> map(TAV_NEW TileMap(20, 5, MakeBank()));
    EXPECT_EQ(map->GetColumnCount(), 20);
    EXPECT_EQ(map->GetRowCount(), 5);
    // Blocks are 16 cells wide and the count is rounded up: 20 columns give one full block and one
    // of 4 columns. The end values are exclusive.
    ASSERT_EQ(map->GetBlockColumnCount(), 2);
    ASSERT_EQ(map->GetBlockRowCount(), 1);
    const TileMap::Block& first = *map->GetBlock(0, 0);
    const TileMap::Block& second = *map->GetBlock(1, 0);
    EXPECT_EQ((std::vector<int>{first.firstColumn, first.endColumn, first.firstRow, first.endRow}), (std::vector<int>{0, 16, 0, 5}));
    EXPECT_EQ((std::vector<int>{second.firstColumn, second.endColumn, second.firstRow, second.endRow}),
              (std::vector<int>{16, 20, 0, 5}));
    EXPECT_EQ(first.mesh->GetVertexCount(), 16u * 5 * 6);
    EXPECT_EQ(second.mesh->GetVertexCount(), 120u);
    EXPECT_EQ(second.mesh->GetPart(0).last, 119);
    EXPECT_TRUE(second.mesh->GetPart(0).blended);
    // The culling box is the full 16-cell extent even at the edge.
    EXPECT_EQ(second.box.corners[Math::Box::kXYZ], Math::Vector3(512, 256, 0));
    // World units, with 16 to a cell: the second block starts at 16 * 16 = 256 in x, and its depth
    // runs from -1 to 0.
    EXPECT_EQ(second.box.corners[Math::Box::kxyz], Math::Vector3(256, 0, -1));
    // Unlike the block boxes, the map's box follows the real cell counts: 20 * 16 = 320 by 5 * 16
    // = 80.
    EXPECT_EQ(map->GetMapBox().corners[Math::Box::kXYZ], Math::Vector3(320, 80, 0));

    const TileCell cell = map->GetTile(17, 3);
    // A new map gives each cell the tile at its own place within the block: column 17 - 16 = 1 is
    // the high hex digit and row 3 the low one. On the sheet the high digit is likewise the column
    // and the low digit the row.
    EXPECT_EQ(cell.GetTileIndex(), 0x13);
    EXPECT_EQ(cell.flags, 0);
    const Math::Vector3* v = second.mesh->GetVertices();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[48 + k], Math::Vector3(17, 3, 0)) << "hidden: collapsed, vertex " << k;
    // v was fetched before this call and is read after it, so the change must be written into the
    // existing vertex storage. The cell opens from a single point to a square of side 1; the tile
    // size comes in later through the world matrix.
    map->SetTileVisible(17, 3, true);
    const Math::Vector3 shown[6] = {{17, 3, 0}, {18, 3, 0}, {18, 4, 0}, {18, 4, 0}, {17, 4, 0}, {17, 3, 0}};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[48 + k], shown[k]) << k;
}

struct FlipCase {
    const char* name;
    bool horizontal;
    bool vertical;
    // A flip swaps the two values of a pair, so uLeft is greater than uRight when flipped
    // horizontally, and vLow greater than vHigh when flipped vertically.
    float uLeft, uRight, vLow, vHigh;   // after the flips, before the inset
};
std::ostream& operator<<(std::ostream& out, const FlipCase& c) { return out << c.name; }
class TileFlipTable : public ::testing::TestWithParam<FlipCase> {};

// Tile 0x12 (cell (1, 2) of a new map): u 1/16 ... 2/16, v 2/16 ... 3/16. The inset moves only
// the left edge (vertices 0, 4, 5) and the upper edge (vertices 2, 3, 4) towards the other side.
TEST_P(TileFlipTable, TexCoordsFollowTheFlipsWithTheInsetOnTheLeftAndUpperEdges) {
    const FlipCase& c = GetParam();
    Core::RefPtr<TileMap> map(TAV_NEW TileMap(4, 4, MakeBank()));
    map->SetTileFlipHorizontal(1, 2, c.horizontal);
    map->SetTileFlipVertical(1, 2, c.vertical);
    // The sign depends on the flip, as the inset has to point into the tile. Unflipped, the left
    // edge is 32/512 + 1/512 = 33/512; flipped it is 64/512 - 1/512 = 63/512.
    const float uIn = c.uLeft + (c.uRight > c.uLeft ? kH : -kH);
    // The same for the upper edge: 96/512 - 1/512 = 95/512 unflipped, and 64/512 + 1/512 = 65/512
    // flipped.
    const float vIn = c.vHigh + (c.vLow > c.vHigh ? kH : -kH);
    const std::vector<float> expected = {uIn, c.vLow, c.uRight, c.vLow, c.uRight, vIn, c.uRight, vIn, uIn, vIn, uIn, c.vLow};
    EXPECT_EQ(CellTexCoords(*map, 1, 2), expected);
    EXPECT_EQ(map->GetTileFlipHorizontal(1, 2), c.horizontal);
    EXPECT_EQ(map->GetTileFlipVertical(1, 2), c.vertical);
}

INSTANTIATE_TEST_SUITE_P(Flips, TileFlipTable,
                         ::testing::Values(FlipCase{"None", false, false, 1 / 16.f, 2 / 16.f, 2 / 16.f, 3 / 16.f},
                                           FlipCase{"Horizontal", true, false, 2 / 16.f, 1 / 16.f, 2 / 16.f, 3 / 16.f},
                                           FlipCase{"Vertical", false, true, 1 / 16.f, 2 / 16.f, 3 / 16.f, 2 / 16.f},
                                           FlipCase{"Both", true, true, 2 / 16.f, 1 / 16.f, 3 / 16.f, 2 / 16.f}),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

TEST(TileMap, HidingKeepsTexCoordsAndFlippingTwiceRestoresThemExactly) {
    Core::RefPtr<TileMap> map(TAV_NEW TileMap(4, 4, MakeBank()));
    map->SetTile(2, 3, TileCell(0x7A));
    map->SetTileFlipVertical(2, 3, true);
    const std::vector<float> before = CellTexCoords(*map, 2, 3);
    map->SetTileVisible(2, 3, false);
    // Hiding collapses only the positions. The texture coordinates stay, so that showing the cell
    // again needs nothing but its square.
    EXPECT_EQ(CellTexCoords(*map, 2, 3), before);
    map->SetTileVisible(2, 3, true);
    EXPECT_TRUE(map->IsTileVisible(2, 3));
    EXPECT_TRUE(map->GetTileFlipVertical(2, 3));
    map->SetTileFlipHorizontal(2, 3, true);
    map->SetTileFlipHorizontal(2, 3, false);
    // Exact equality would fail if a flip worked on coordinates that already carry the inset,
    // since the inset would then add up or end on the wrong edge.
    EXPECT_EQ(CellTexCoords(*map, 2, 3), before);
}

TEST(TileMap, CellsOutsideTheMapAreIgnored) {
    Core::RefPtr<TileMap> map(TAV_NEW TileMap(3, 3, MakeBank()));
    // One cell just past each edge. Integer division puts -1 / 16 and 3 / 16 both in block 0, so
    // looking up the block is not enough to turn these cells away; the cell numbers themselves
    // have to be checked.
    for (auto [c, r] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 3}, std::pair{0, -1}}) {
        map->SetTile(c, r, TileCell(5));
        map->SetTileVisible(c, r, true);
        map->SetTileFlipHorizontal(c, r, true);
        map->SetTileFlipVertical(c, r, true);
        EXPECT_EQ(map->GetTile(c, r).flags, 0);
        EXPECT_FALSE(map->IsTileVisible(c, r));
    }
    // One negative size empties the map in both directions, so the 7 rows are gone as well.
    Core::RefPtr<TileMap> empty(TAV_NEW TileMap(-4, 7, MakeBank()));
    EXPECT_EQ(empty->GetColumnCount(), 0);
    EXPECT_EQ(empty->GetRowCount(), 0);
}

class TileMapSceneTest : public testing::LeafSceneTest {};

TEST_F(TileMapSceneTest, AnAnimationAdvancesOnlyOnceItsDurationIsExceededAndOneFrameAtATime) {
    Core::RefPtr<TileBank> bank = MakeBank();
    // The animation is set for the tile index, not for a cell. Cell (17, 3) plays it because a new
    // map puts tile 0x13 there.
    bank->SetTileAnimation(0x13, {TileProperty{5, 0.1f}, TileProperty{6, 0.2f}});
    Core::RefPtr<TileMap> map = Place(TAV_NEW TileMap(20, 5, bank), -100.0f, -40.0f);
    map->SetTileVisible(17, 3, true);
    Core::RefPtr<TileMap> other(TAV_NEW TileMap(20, 5, bank));

    RenderFrame(0.1f);
    EXPECT_EQ(map->GetShownTile(17, 3), 5) << "the duration must be exceeded";
    RenderFrame(0.05f);
    EXPECT_EQ(map->GetAnimationFrame(0x13), 1);
    // The timer has reached 0.15 against a duration of 0.1. It goes back to zero, and the 0.05
    // left over is dropped, not carried into the next frame.
    EXPECT_EQ(map->GetAnimationTimer(0x13), 0.0f);
    EXPECT_EQ(map->GetShownTile(17, 3), 6);
    // Entry 2 is the u of vertex 1, on the right edge, and entry 1 below is the v of vertex 0, on
    // the low edge. Neither edge has an inset, so both are plain sixteenths.
    EXPECT_EQ(CellTexCoords(*map, 17, 3)[2], 1 / 16.0f) << "tile 6 drawn: u right edge of sheet column 0";
    EXPECT_EQ(CellTexCoords(*map, 17, 3)[1], 6 / 16.0f);
    RenderFrame(1.0f);
    // The update of 1.0 exceeds the second frame's 0.2 several times over, yet it makes one step,
    // from the last frame round to the first.
    EXPECT_EQ(map->GetAnimationFrame(0x13), 0) << "one frame per update";
    EXPECT_EQ(other->GetAnimationFrame(0x13), 0) << "another map keeps its own place";

    // A shortened animation cannot leave the map's place past its end.
    RenderFrame(0.2f);
    ASSERT_EQ(map->GetAnimationFrame(0x13), 1);
    bank->SetTileAnimation(0x13, {TileProperty{9, 0.5f}});
    // The map still stands at frame 1 of an animation that now has a single frame. The lookup must
    // cope with that at once, before an update has put the place right.
    EXPECT_EQ(map->GetShownTile(17, 3), 9);
    RenderFrame(1.0f);
    EXPECT_EQ(map->GetAnimationFrame(0x13), 0);
}

TEST_F(TileMapSceneTest, BlocksDrawScaledByTheTileSizeAndOutOfViewBlocksAndMapsAreSkipped) {
    Core::RefPtr<TileMap> map = Place(TAV_NEW TileMap(20, 5, MakeBank()), 10.0f, 20.0f);
    // The colour's alpha is 0 while the opacity is 0.75, so the expected 0.75 shows that opacity
    // replaces the alpha; a product would be 0.
    map->SetColor(Math::Color(0.5f, 0.25f, 1.0f, 0.0f));
    map->SetOpacity(0.75f);
    RenderFrame();
    ASSERT_EQ(renderer_->draws.size(), 2u);
    EXPECT_EQ(renderer_->draws[0].world.m[0], 16.0f);
    EXPECT_EQ(renderer_->draws[0].world.m[5], 16.0f);
    // Only x and y are scaled by the tile size; depth keeps its scale of 1. Element 12 holds the x
    // translation.
    EXPECT_EQ(renderer_->draws[0].world.m[10], 1.0f);
    EXPECT_EQ(renderer_->draws[0].world.m[12], 10.0f);
    EXPECT_EQ(renderer_->draws[0].color, Math::Color(0.5f, 0.25f, 1.0f, 0.75f));

    // The camera sees about 1000 x 600 units around the origin: a 200 x 100 map from the origin
    // shows only its lower-left blocks.
    Core::RefPtr<TileMap> big = Place(TAV_NEW TileMap(200, 100, MakeBank()), 0.0f, 0.0f);
    Core::RefPtr<TileMap> away = Place(TAV_NEW TileMap(4, 4, MakeBank()), 100000.0f, 0.0f);
    map->SetVisible(false, false);
    RenderFrame();
    EXPECT_GT(renderer_->draws.size(), 0u);
    // 200 by 100 cells make 13 * 7 = 91 blocks over 3200 by 1600 units, so most of them lie
    // outside the view. The first map is hidden so that its two blocks do not add to the count.
    EXPECT_LT(renderer_->draws.size(), static_cast<std::size_t>(big->GetBlockColumnCount() * big->GetBlockRowCount()));

    big->SetVisible(false, false);
    // The captured draws are those of the latest frame only, so the ones from earlier frames do
    // not show up here.
    RenderFrame();
    EXPECT_TRUE(renderer_->draws.empty()) << "a map wholly outside the view submits nothing";
    away->SetHUDObject(true);
    RenderFrame();
    EXPECT_EQ(scene_->GetRenderQueue().GetOverlayCount(), 0u) << "drawn and cleared by the last viewport";
    // One draw, because a 4 by 4 map fits into a single block.
    EXPECT_EQ(renderer_->draws.size(), 1u) << "a head-up-display map is never culled";
}

TEST(TileMap, ACloneSharesTheBankButHasItsOwnMeshesAndStartsItsAnimationsAgain) {
    Core::RefPtr<TileBank> bank = MakeBank();
    bank->SetTileAnimation(0, {TileProperty{1, 0.1f}, TileProperty{2, 0.1f}});
    Core::RefPtr<TileMap> map(TAV_NEW TileMap(20, 5, bank));
    map->SetTileVisible(0, 0, true);
    // The map is updated directly, without a scene; 0.2 exceeds the first frame's 0.1 and moves it
    // to frame 1, so the clone's 0 is a real difference.
    map->Update(0.2f);
    ASSERT_EQ(map->GetAnimationFrame(0), 1);
    Core::RefPtr<TileMap> copy(map->Clone());
    EXPECT_EQ(copy->GetTileBank().Get(), bank.Get());
    EXPECT_EQ(copy->GetAnimationFrame(0), 0);
    EXPECT_NE(copy->GetBlock(0, 0)->mesh.Get(), map->GetBlock(0, 0)->mesh.Get());
    EXPECT_NE(copy->GetEffect().Get(), map->GetEffect().Get());
    EXPECT_TRUE(copy->IsTileVisible(0, 0));
    copy->SetTileVisible(0, 0, false);
    EXPECT_TRUE(map->IsTileVisible(0, 0));
    // Had the two maps shared vertices, hiding the cell in the copy would have collapsed this
    // corner to (0, 0, 0).
    EXPECT_EQ(map->GetBlock(0, 0)->mesh->GetVertices()[1], Math::Vector3(1, 0, 0));
}

TEST(TileBank, AFileRoundTripsWithItsSheetPathFromTileMapsOn) {
    Core::RefPtr<TileBank> bank = MakeBank("/game/Resources/TileMaps/Forest/Sheet.png");
    bank->SetTileAnimation(0x13, {TileProperty{5, 0.1f}, TileProperty{6, 0.2f}});
    // The expected size counts this frame although the file holds records for 256 tiles only, so
    // index 263 must be brought into the range 0 to 255 and not be dropped.
    bank->SetTileAnimation(256 + 7, {TileProperty{255, 1.5f}});
    Core::MemoryFile file;
    bank->Save(file);
    const std::string path = "TileMaps\\Forest\\Sheet.png";
    // A 4 byte path length, the path, a 4 byte frame count for each of 256 tiles (1024), and 5
    // bytes for each of the three frames: one for the tile index and four for the duration.
    ASSERT_EQ(file.GetSize(), 4 + path.size() + 1024 + 3 * 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()) + 4, path.size()), path);

    Core::RefPtr<TileBank> loaded(TAV_NEW TileBank());
    Core::MemoryFile in(file.GetData(), file.GetSize());
    loaded->Load(in);
    EXPECT_FALSE(in.Fail());
    for (int i = 0; i < TileBank::kTileCount; ++i) {
        const TileBank::Animation& a = bank->GetTileAnimation(i);
        const TileBank::Animation& b = loaded->GetTileAnimation(i);
        ASSERT_EQ(a.size(), b.size()) << i;
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].tileIndex, b[k].tileIndex);
            EXPECT_EQ(a[k].duration, b[k].duration);
        }
    }
    // The part up to the resource folder is cut off and the separators become backslashes,
    // whichever kind came in. A path with no such folder stays as it is.
    EXPECT_EQ(TileBank::GetStoredPath(Core::String("C:\\Game\\Resources\\TileMaps\\Cave\\Rock.png")),
              Core::String("TileMaps\\Cave\\Rock.png"));
    EXPECT_EQ(TileBank::GetStoredPath(Core::String("elsewhere.png")), Core::String("elsewhere.png"));
    // Sheets elsewhere under Resources are stored from below it, so a load finds them again.
    EXPECT_EQ(TileBank::GetStoredPath(Core::String("/opt/game/Resources/Animations/tiles.png")),
              Core::String("Animations\\tiles.png"));
    EXPECT_EQ(TileBank::GetStoredPath(Core::String("C:\\Game\\Resources\\Animations\\tiles.png")),
              Core::String("Animations\\tiles.png"));
}

// A bank file: the path, then frame counts (and frames) per tile index.
std::vector<std::uint8_t> BankBytes(std::int32_t pathLength, const std::string& path, std::int32_t firstCount, int tiles = 256) {
    Core::MemoryFile file;
    // Written as given and not taken from path, so a case can claim a length that the bytes do not
    // bear out.
    file.WriteI32(pathLength);
    file.Write(path.data(), path.size());
    file.WriteI32(firstCount);
    // Starts at 1 because firstCount is already the record of tile 0. Fewer than 256 tiles make a
    // file that ends too early.
    for (int i = 1; i < tiles; ++i) file.WriteI32(0);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

TEST(TileBank, FilesWithBadLengthsPathsOrCountsAreRefusedAndChangeNothing) {
    // The lengths 10 and 11 match their paths exactly, so those two files are refused for where
    // the path leads and not for a wrong length.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"negative path length", BankBytes(-1, "", 0)},
        {"path longer than the file", BankBytes(100000, "", 0)},
        {"parent folder", BankBytes(10, "..\\x\\a.png", 0)},
        {"absolute path", BankBytes(11, "/etc/passwd", 0)},
        {"negative frame count", BankBytes(0, "", -5)},
        {"frames beyond the file", BankBytes(0, "", 1000000)},
        {"cut short", BankBytes(0, "", 0, 100)},
    };
    for (const auto& [name, bytes] : cases) {
        Core::RefPtr<TileBank> bank(TAV_NEW TileBank());
        // Each file that gets as far as tile 3 gives it a count of 0. A Load that stored records
        // while reading would lose this animation in the cut short case, so everything has to be
        // read and checked before the bank is changed.
        bank->SetTileAnimation(3, {TileProperty{1, 1.0f}});
        Core::MemoryFile file(bytes.data(), bytes.size());
        bank->Load(file);
        EXPECT_TRUE(file.Fail()) << name;
        EXPECT_FALSE(bank->GetTexture()) << name;
        EXPECT_EQ(bank->GetTileAnimation(3).size(), 1u) << name;
        EXPECT_TRUE(bank->GetTileAnimation(0).empty()) << name;
    }
}

}  // namespace
}  // namespace Engine

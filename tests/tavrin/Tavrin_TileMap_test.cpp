// The tile-map game object over the shipped tile sheet: the text reader, cell addressing and
// clamping, the refused sizes, saved games and clones; and the tile-bank records.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <lua.hpp>

#include "TavrinTestSupport.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_ScriptBindings.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_File.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_Binding.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_TileMap.h"

namespace Tavrin::testing {
namespace {

constexpr const char* kTiles = "Resources\\Animations\\tiles.png";

std::string GoldenPath() { return std::string(TAVRIN_TEST_SOURCE_DIR) + "/tests/tavrin/data/golden_tilemap.txt"; }

std::string ReadGolden() {
    std::ifstream stream(GoldenPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// --- the text alone ---

TEST(TileMapText, TheGoldenFileGivesItsDefinitionsAndCells) {
    TileMapText text;
    const std::string golden = ReadGolden();
    ASSERT_TRUE(ParseTileMapText(golden.data(), golden.size(), text));
    ASSERT_EQ(text.definitions.size(), 2u);
    EXPECT_EQ(text.definitions[0].column, 0);
    EXPECT_EQ(text.definitions[0].row, 1);
    EXPECT_EQ(text.definitions[1].column, 4);
    EXPECT_EQ(text.definitions[1].row, 1);
    EXPECT_EQ(text.definitions[1].frames, (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_EQ(text.definitions[1].delays, (std::vector<float>{0.5f, 0.25f, 0.125f}));
    ASSERT_EQ(text.cells.size(), 3u);
    EXPECT_EQ(text.cells[2].column, 39);
    EXPECT_EQ(text.cells[2].row, 29);
    EXPECT_EQ(text.cells[1].tileColumn, 4);
    EXPECT_EQ(text.cells[1].tileRow, 1);
}

TEST(TileMapText, WindowsLineEndsReadTheSame) {
    std::string crlf;
    for (char c : ReadGolden()) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    TileMapText text;
    ASSERT_TRUE(ParseTileMapText(crlf.data(), crlf.size(), text));
    EXPECT_EQ(text.cells.size(), 3u);
}

TEST(TileMapText, EveryTruncationIsRefusedWithNothingRead) {
    const std::string golden = ReadGolden();
    // The last cell's line feed is its closing character: without it the text is incomplete.
    for (std::size_t length = 0; length < golden.size(); ++length) {
        TileMapText text;
        EXPECT_FALSE(ParseTileMapText(golden.data(), length, text)) << length;
        EXPECT_TRUE(text.definitions.empty() && text.cells.empty());
    }
}

TEST(TileMapText, DamagedTextsAreRefused) {
    const std::string head = "Wd 1\nHt 1\nSize 1\n";
    const std::string cases[] = {
        head + "TileDefCount -1\n\nCellCount   0\n",
        head + "TileDefCount 99999999\n\nCellCount   0\n",
        // A frame that names a definition not read yet.
        head + "TileDefCount 1\n\nD0\nPos 0 1\nCnt: 2\nDelays:    1 1\nFrameNumbers:0 1\nIds 0 0\n\nCellCount   0\n",
        // A field whose delimiter does not come within its width.
        head + "TileDefCount 0\n\nCellCount   1\n(123456789012,0,0,0)\n",
        head + "TileDefCount 0\n\nCellCount   2\n(0,0,0,0)\n",
        // Numbers past 32 bits, in the header and in a cell.
        "Wd 2147483648\nHt 1\nSize 1\nTileDefCount 0\n\nCellCount   0\n",
        head + "TileDefCount 0\n\nCellCount   1\n(0,0,0,9999999999)\n",
    };
    for (const std::string& damaged : cases) {
        TileMapText text;
        EXPECT_FALSE(ParseTileMapText(damaged.data(), damaged.size(), text)) << damaged;
    }
    const std::string empty = head + "TileDefCount 0\n\nCellCount   0\n";
    TileMapText text;
    EXPECT_TRUE(ParseTileMapText(empty.data(), empty.size(), text));
}

// --- the object ---

class TileMaps : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        bank_ = TAV_NEW TileBank(kTiles);
        ASSERT_TRUE(bank_->GetEngineBank()->GetTexture());
    }
    void TearDown() override {
        bank_.Release();
        GameFixture::TearDown();
    }
    Core::RefPtr<TileMap> MakeMap(int columns, int rows) {
        Core::RefPtr<TileMap> map(TAV_NEW TileMap());
        EXPECT_TRUE(map->Initialize(columns, rows, bank_.Get(), Core::String()));
        return map;
    }
    Core::RefPtr<TileBank> bank_;
};

TEST_F(TileMaps, TheGoldenFileSetsItsCellsAndAnimatesItsTile) {
    Core::RefPtr<TileMap> map = MakeMap(40, 30);
    TileMapText text;
    const std::string golden = ReadGolden();
    ASSERT_TRUE(ParseTileMapText(golden.data(), golden.size(), text));
    ASSERT_TRUE(map->ApplyTileMapText(text, *bank_));
    // Drawn tile index = Column x 16 + Row: (0, 1) is 1, (4, 1) is 65.
    EXPECT_EQ(map->GetMapNode()->GetTile(0, 0).GetTileIndex(), 1);
    EXPECT_EQ(map->GetMapNode()->GetTile(1, 0).GetTileIndex(), 65);
    EXPECT_EQ(map->GetMapNode()->GetTile(39, 29).GetTileIndex(), 1);
    EXPECT_TRUE(map->IsTileVisibleValue(0, 0));
    EXPECT_TRUE(map->IsTileVisibleValue(39, 29));
    EXPECT_FALSE(map->IsTileVisibleValue(2, 0));
    // Definition 1 (tile 65) runs through the tiles of definitions 0, 0 and 1; definition 0 has
    // one frame and does not animate.
    const Engine::TileBank::Animation& animation = bank_->GetEngineBank()->GetTileAnimation(65);
    ASSERT_EQ(animation.size(), 3u);
    EXPECT_EQ(animation[0].tileIndex, 1);
    EXPECT_EQ(animation[1].tileIndex, 1);
    EXPECT_EQ(animation[2].tileIndex, 65);
    EXPECT_FLOAT_EQ(animation[2].duration, 0.125f);
    EXPECT_TRUE(bank_->GetEngineBank()->GetTileAnimation(1).empty());
}

TEST_F(TileMaps, FilesOutsideResourcesAreNotRead) {
    Core::RefPtr<TileMap> map = MakeMap(40, 30);
    EXPECT_FALSE(map->LoadTileMapFile(Core::String(GoldenPath().c_str()), *bank_));
    EXPECT_FALSE(map->LoadTileMapFile("Resources\\..\\tests\\tavrin\\data\\golden_tilemap.txt", *bank_));
    EXPECT_FALSE(map->IsTileVisibleValue(0, 0));
}

TEST_F(TileMaps, CoordinatesPastTheEndClampToTheLastCell) {
    Core::RefPtr<TileMap> map = MakeMap(5, 4);
    map->HideAllTilesValue();
    map->SetTileVisibleValue(-1, 0, true);
    EXPECT_TRUE(map->IsTileVisibleValue(4, 0));
    map->SetTileValue(100, 100, TileBankEntry(2, 3));
    EXPECT_EQ(map->GetMapNode()->GetTile(4, 3).GetTileIndex(), 35);
    const TileBankEntry back = map->GetTileValue(-5, -5);
    EXPECT_EQ(back.Column, 2);
    EXPECT_EQ(back.Row, 3);
    map->ShowAllTilesValue();
    map->HideAllTilesValue();
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 4; ++row) EXPECT_FALSE(map->IsTileVisibleValue(column, row));
    // SetTile makes a hidden cell visible again; a flip does not touch visibility.
    map->SetTileValue(1, 1, TileBankEntry(0, 0));
    map->SetTileFlipHorizontalValue(1, 1, true);
    EXPECT_TRUE(map->IsTileVisibleValue(1, 1));
    EXPECT_TRUE(map->GetTileFlipHorizontalValue(1, 1));
}

TEST_F(TileMaps, ZeroNegativeAndOversizedMapsAreRefused) {
    const int sizes[][2] = {{0, 4}, {4, 0}, {-1, 4}, {4, -3}, {2000, 2000}};
    for (const auto& size : sizes) {
        Core::RefPtr<TileMap> map(TAV_NEW TileMap());
        EXPECT_FALSE(map->Initialize(size[0], size[1], bank_.Get(), Core::String()));
        EXPECT_FALSE(map->GetMapNode());
        // Cell operations on a map without cells do nothing.
        map->SetTileValue(0, 0, TileBankEntry(1, 1));
        map->ShowAllTilesValue();
        EXPECT_FALSE(map->IsTileVisibleValue(0, 0));
    }
}

TEST_F(TileMaps, SaveAndLoadGiveTheSameCells) {
    Core::RefPtr<TileMap> map = MakeMap(6, 5);
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 5; ++row) map->SetTileValue(column, row, TileBankEntry(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row)));
    map->SetTileVisibleValue(2, 2, false);
    map->SetTileFlipHorizontalValue(3, 1, true);
    map->SetTileFlipVerticalValue(4, 4, true);
    map->SetHUDObjectValue(true);
    Core::MemoryFile out;
    out.WriteObject(map.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::RefPtr<TileMap> loaded(Core::ReadObjectAs<TileMap>(in));
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(loaded && loaded->GetMapNode());
    ASSERT_EQ(loaded->GetColumnsCountValue(), 6);
    ASSERT_EQ(loaded->GetRowsCountValue(), 5);
    for (int column = 0; column < 6; ++column) {
        for (int row = 0; row < 5; ++row) {
            const Engine::TileCell a = map->GetMapNode()->GetTile(column, row);
            const Engine::TileCell b = loaded->GetMapNode()->GetTile(column, row);
            EXPECT_EQ(a.flags, b.flags) << column << "," << row;
            EXPECT_EQ(a.tileIndex, b.tileIndex) << column << "," << row;
        }
    }
    EXPECT_TRUE(loaded->IsHUDObjectValue());
    ASSERT_TRUE(loaded->GetMapNode()->GetTileBank()->GetTexture());
    EXPECT_EQ(loaded->GetMapNode()->GetTileBank()->GetTexture()->GetWidth(), 512);
}

TEST_F(TileMaps, SavedMapsOfNoCellsOrTooManyCellsAreRefused) {
    Core::RefPtr<TileMap> map = MakeMap(2, 2);
    Core::MemoryFile out;
    out.WriteObject(map.Get());
    std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    // The column and row counts are the two int32 after the bank's record; find "2, 2" followed
    // by the 20 cell bytes and the HUD byte that end the record.
    const std::size_t counts = bytes.size() - 1 - 20 - 8;
    for (const std::int32_t columns : {0, -1, 0x7FFFFFFF}) {
        std::vector<std::uint8_t> damaged = bytes;
        std::memcpy(&damaged[counts], &columns, 4);
        Core::MemoryFile in(damaged.data(), damaged.size());
        Core::RefPtr<Core::Object> loaded(in.ReadObject());
        EXPECT_TRUE(in.Fail()) << columns;
    }
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Core::MemoryFile in(bytes.data(), length);
        Core::RefPtr<Core::Object> loaded(in.ReadObject());
        EXPECT_TRUE(in.Fail()) << length;
    }
}

TEST_F(TileMaps, AClonesCellsAreItsOwn) {
    Core::RefPtr<TileMap> map = MakeMap(3, 3);
    map->SetTileValue(1, 1, TileBankEntry(5, 0));
    Core::RefPtr<TileMap> copy(static_cast<TileMap*>(map->Clone()));
    ASSERT_TRUE(copy->GetMapNode());
    EXPECT_EQ(copy->GetMapNode()->GetTile(1, 1).GetTileIndex(), 80);
    copy->SetTileVisibleValue(1, 1, false);
    EXPECT_TRUE(map->IsTileVisibleValue(1, 1));
}

// --- the tile bank ---

TEST_F(TileMaps, SetAnimationBuildsAndReplacesATilesList) {
    bank_->SetAnimationValue(TileBankEntry(2, 3), {TileBankEntry(2, 3), TileBankEntry(2, 4)}, {0.5f, 0.25f});
    const Engine::TileBank::Animation& list = bank_->GetEngineBank()->GetTileAnimation(35);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].tileIndex, 35);
    EXPECT_FLOAT_EQ(list[0].duration, 0.5f);
    EXPECT_EQ(list[1].tileIndex, 36);
    EXPECT_FLOAT_EQ(list[1].duration, 0.25f);
    bank_->SetAnimationValue(TileBankEntry(2, 3), {TileBankEntry(0, 0)}, {1.0f});
    EXPECT_EQ(bank_->GetEngineBank()->GetTileAnimation(35).size(), 1u);
}

// A script gives a tile map its collision tile map through AddCollision, as it gives a sprite its
// dynamic object; from then on the drawn cells reach the collision cells.
TEST_F(TileMaps, AScriptGivesATileMapItsCollisionTileMap) {
    lua_State* L = GetMainLuaState();
    LuaBinding<TileMap>::Register(L);
    LuaBinding<Collision2D::TileMap>::Register(L);
    Core::RefPtr<TileMap> map = MakeMap(4, 2);
    Collision2D::TileMap* cells = new Collision2D::TileMap();
    const char text[] = "Col4\nRow2\nCsize32\nTiles count:1\n\nTile 0\nFram:1\nDurations: 0\n"
                        "Frame tiles: 0\nIds:2\n\nCells count:0\n";
    ASSERT_TRUE(cells->ReadText(text, sizeof text - 1));
    map->PushToLua(L);
    lua_setglobal(L, "map");
    LuaBinding<Collision2D::TileMap>::Push(L, cells);
    lua_setglobal(L, "cells");
    lua_pushinteger(L, layer_->GetCollisionIdValue());
    lua_setglobal(L, "layerId");
    ASSERT_EQ(luaL_dostring(L, "map:AddCollision(cells, layerId)"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(map->GetTileMapCollisionObjectValue(), cells);
    EXPECT_EQ(cells->GetOwner(), map.Get());
    // Drawn tile (Column 0, Row 0) is collision tile 0; the cell becomes used.
    map->SetTileValue(3, 1, TileBankEntry(0, 0));
    EXPECT_TRUE(cells->IsCellUsed(3, 1));
    EXPECT_FALSE(cells->IsCellUsed(2, 1));
    // Anything but a dynamic object or a collision tile map is still refused with the usual error.
    EXPECT_NE(luaL_dostring(L, "map:AddCollision(map, layerId)"), 0);
    lua_pop(L, 1);
    layer_->AddGameObjectValue(map.Get());
}

// --- drawing ---

// A map read from its file, placed and added to a layer as a level script does, is drawn where
// its cells are. The sheet's pixel rows are kept bottom row first, so bank rows count from the
// sheet's bottom: the brown and blue platforms painted in the sheet's fifth picture row are bank
// Row 11, and bank Row 4 is an empty cell. Kept as tilemap_drawn.png.
TEST_F(TileMaps, AMapFromItsFileIsDrawnWhereItsCellsAre) {
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources";
    mkdir(folder.c_str(), 0755);
    // Cells (column, row, bank Column, bank Row).
    std::ofstream(folder + "/drawn.tmap", std::ios::binary)
        << "Col3\nRow2\nTsize32\nDefinitions:0\n\nCells count:4\n(0,0,0,11)\n(1,0,1,11)\n(2,1,0,11)\n(0,1,0,4)\n";
    Core::RefPtr<TileMap> map(TAV_NEW TileMap());
    ASSERT_TRUE(map->Initialize(3, 2, bank_.Get(), "Resources\\drawn.tmap"));
    ASSERT_TRUE(map->IsTileVisibleValue(1, 0));
    ASSERT_FALSE(map->IsTileVisibleValue(1, 1));
    map->SetPositionValue(Math::Vector2D(-48.0f, -32.0f));
    ASSERT_TRUE(layer_->AddGameObjectValue(map.Get()));
    runner_->RunFrames(2);
    EXPECT_FALSE(runner_->Screenshot("tilemap_drawn").empty());
    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    ASSERT_FALSE(picture.empty());
    // One world unit is one pixel, the origin at the window's centre; world y runs up, picture
    // rows down. Cell (c, r) of the map covers x -48 + 32c to -16 + 32c, y -32 + 32r to 32r.
    struct Pixel {
        int r, g, b;
    };
    const auto at = [&](int worldX, int worldY) {
        const int x = GameRunner::kWidth / 2 + worldX;
        const int y = GameRunner::kHeight / 2 - worldY;
        const std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * GameRunner::kWidth + x) * 3];
        return Pixel{p[0], p[1], p[2]};
    };
    const Pixel background = at(140, -80);
    const auto isBrown = [](Pixel p) { return p.r > 100 && p.r > p.b + 40; };
    const auto isBlue = [](Pixel p) { return p.b > 100 && p.b > p.r + 40; };
    const auto isBackground = [&](Pixel p) { return p.r == background.r && p.g == background.g && p.b == background.b; };
    EXPECT_TRUE(isBrown(at(-32, -16)));       // cell (0, 0)
    EXPECT_TRUE(isBlue(at(0, -16)));          // cell (1, 0)
    EXPECT_TRUE(isBrown(at(32, 16)));         // cell (2, 1)
    EXPECT_TRUE(isBackground(at(-32, 16)));   // cell (0, 1): bank Row 4 is empty
    EXPECT_TRUE(isBackground(at(0, 16)));     // cell (1, 1): no cell in the file
    EXPECT_TRUE(isBackground(at(32, -16)));   // cell (2, 0): likewise
    EXPECT_TRUE(isBackground(at(-60, -16)));  // left of the map
    EXPECT_TRUE(isBackground(at(60, 16)));    // right of it
    EXPECT_TRUE(isBackground(at(0, 40)));     // above it
}

}  // namespace
}  // namespace Tavrin::testing

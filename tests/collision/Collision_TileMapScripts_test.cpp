#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "collision/CollisionTestSupport.h"

namespace {

using namespace Collision2D;
using CollisionTest::ActorPtr;
using CollisionTest::BuildActor;
using CollisionTest::Move;
using LuaTest::RunLua;
using Math::Vector2D;

const char kMapText[] =
    "C: 4\nR: 3\nDim: 32\nTile count: 2\n\n"
    "Tile 0\nNbr: 2\nDurations: 0.5 0.25\nImage index: 3 4\nId: 1 2\n\n"
    "Tile 1\nNbr: 1\nDurations: 1\nImage index: 7\nId: 300\n\n"
    "Cell count: 3\n(0,0,0)\n(3,2,1)\n(1,2,0)\n";

// A map made by a script and read from a file, and a dynamic object over it (as the game's
// objects reach scripts: pushed by the engine).
class TileMapScripts : public CollisionTest::CollisionScriptTest {
protected:
    void SetUp() override {
        CollisionTest::CollisionScriptTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string path = File("map.txt", kMapText);
        ASSERT_EQ(RunLua(L, "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end\n"
                            "map = CollisionTileMap()\n"
                            "map:ReadInformation('" + path + "')\n"),
                  "");
        map_ = Global<TileMap>("map");
        ASSERT_NE(map_, nullptr);

        actor_ = BuildActor({1}, [](int, int, CollisionFrame& frame) {
            frame.SetBoundingRectangleValue(TavRect(10, -10, 10, -10), false);
            frame.AddHotSpot(Vector2D(0, 0), false);
        });
        object_.InitCollisionActor(actor_.get(), 0, 0);
        Move(object_, Vector2D(48, 48), 0, Vector2D(48, 48), 0);
        object_.PushToLua(L);
        lua_setfield(L, LUA_GLOBALSINDEX, "object");
    }

    void TearDown() override {
        // A map handed to scripts by `new` belongs to whoever takes it, here the test.
        delete map_;
        CollisionTest::CollisionScriptTest::TearDown();
    }

    void Call(const std::string& code) { ASSERT_EQ(RunLua(L, code), "") << code; }

    TileMap* map_ = nullptr;
    ActorPtr actor_;
    DynamicObject object_;
};

TEST_F(TileMapScripts, TheClassTableHoldsItsSixteenMethods) {
    Call("local names = 'ReadInformation SetPosition SetZCollision Dimension Width Height NumberOfRows '\n"
         "  .. 'NumberOfColumns SetBoundingRectangle GetBoundingRectangle GetCell GetCellUsed GetCollidedCellId '\n"
         "  .. 'GetCollidedCellsIDWithBoundingRectangle GetCollidedCellsIDWithHotSpots GetCurrentBoundingRectangle '\n"
         "  .. 'new RegisterFunction'\n"
         "local expected = 0\n"
         "for name in names:gmatch('%S+') do\n"
         "  assert(type(CollisionTileMap[name]) == 'function', name) expected = expected + 1\n"
         "end\n"
         "local count = 0 for _ in pairs(CollisionTileMap) do count = count + 1 end\n"
         "assert(count == expected + 1 and CollisionTileMap.className == 'CollisionTileMap')\n"
         // Cells and tiles are carried but not registered.
         "assert(Cell == nil and Tile == nil)\n");
}

TEST_F(TileMapScripts, SizesReadFromTheFile) {
    Call("assert(map:Dimension() == 32 and map:Width() == 128 and map:Height() == 96)\n"
         "assert(map:NumberOfRows() == 3 and map:NumberOfColumns() == 4)\n");
}

TEST_F(TileMapScripts, ReadInformationNeedsAPathAndKeepsTheMapOnFailure) {
    Call("map:ReadInformation('" + folder_ + "/missing.txt')\n"
         "map:ReadInformation()\n"
         "assert(map:NumberOfColumns() == 4)\n");
    EXPECT_NE(RunLua(L, "map:ReadInformation({})"), "");
}

TEST_F(TileMapScripts, PositionZAndRectangles) {
    Call("map:SetPosition(P(100, 200))\n"
         "map:SetPosition(5)\n"
         "map:SetZCollision(300)\n"
         "map:SetBoundingRectangle(96, 0, 128, 0)\n"
         "map:SetBoundingRectangle(1, 2, 3)\n");
    EXPECT_EQ(map_->GetPosition(), Vector2D(100, 200));
    EXPECT_EQ(map_->GetZCollisionValue(), 44);
    EXPECT_EQ(map_->GetBoundingRectangleValue(), TavRect(96, 0, 128, 0));
    EXPECT_NE(RunLua(L, "map:SetZCollision('high')"), "");
    EXPECT_NE(RunLua(L, "map:SetBoundingRectangle(1, 2, 'x', 4)"), "");
    EXPECT_EQ(map_->GetBoundingRectangleValue(), TavRect(96, 0, 128, 0));

    map_->UpdateAnimatedTiles(0);
    // The rectangles are the script's own copies.
    Call("local r = map:GetBoundingRectangle()\n"
         "assert(r.top == 96 and r.right == 128)\n"
         "r.top = 1\n"
         "assert(map:GetBoundingRectangle().top == 96)\n"
         "local c = map:GetCurrentBoundingRectangle()\n"
         "assert(c.top == 296 and c.left == 100 and c.right == 228 and c.bottom == 200)\n"
         "held = c\n");
    map_->SetBoundingRectangleValue(TavRect(0, 0, 0, 0));
    map_->UpdateAnimatedTiles(0);
    Call("collectgarbage('collect') assert(held.top == 296)");
}

TEST_F(TileMapScripts, CellQueries) {
    map_->SetCellUsed(2, 1, true);
    Call("assert(type(map:GetCell(0, 0)) == 'userdata')\n"
         "assert(map:GetCell(4, 0) == nil and map:GetCell(0, -1) == nil)\n"
         "assert(map:GetCellUsed(0, 0) == true and map:GetCellUsed(1, 0) == false)\n"
         "assert(map:GetCellUsed(9, 9) == false and map:GetCellUsed(-1, 0) == false)\n"
         // The neighbours of cell (1, 1): up is (1, 2), tile 0 (id 1); right is (2, 1), used
         // without a tile; code 9 names no direction.
         "assert(map:GetCollidedCellId(P(40, 40), 1) == 1)\n"
         "assert(map:GetCollidedCellId(P(40, 40), 4) == 255)\n"
         "assert(map:GetCollidedCellId(P(40, 40), 9) == 255)\n"
         // A value that is not a point reads as (0, 0), in cell (0, 0): right of it, (1, 0) is not used.
         "assert(map:GetCollidedCellId(7, 4) == 255)\n"
         "assert(select('#', map:GetCell(1)) == 0 and select('#', map:GetCollidedCellId(P(1, 1))) == 0)\n");
    EXPECT_NE(RunLua(L, "map:GetCell('a', 1)"), "");
    EXPECT_NE(RunLua(L, "map:GetCollidedCellId(P(1, 1), 'up')"), "");
}

TEST_F(TileMapScripts, CellIdListsOfADynamicObject) {
    // The object's rectangle spans (38, 38) to (58, 58): columns and rows 1.
    map_->SetCellTile(1, 2, 1);   // above it: tile 1 (id 44)
    map_->SetCellTile(2, 2, 0);
    Call("local ids = map:GetCollidedCellsIDWithBoundingRectangle(object, 5)\n"
         "assert(#ids == 0)\n"
         "ids = map:GetCollidedCellsIDWithHotSpots(object, 1)\n"
         "assert(#ids == 1 and ids[1] == 44)\n"
         "ids = map:GetCollidedCellsIDWithHotSpots(object, 5)\n"
         "assert(#ids == 1 and ids[1] == 1)\n"
         "assert(select('#', map:GetCollidedCellsIDWithHotSpots(object)) == 0)\n");
    Move(object_, Vector2D(48, 48), 0, Vector2D(48, 60), 0);   // top edge now in row 2
    Call("local ids = map:GetCollidedCellsIDWithBoundingRectangle(object, 1)\n"
         "assert(#ids == 1 and ids[1] == 44)\n");
    EXPECT_NE(RunLua(L, "map:GetCollidedCellsIDWithBoundingRectangle(map, 1)"), "");
    EXPECT_NE(RunLua(L, "map:GetCollidedCellsIDWithHotSpots({}, 1)"), "");
}

}  // namespace

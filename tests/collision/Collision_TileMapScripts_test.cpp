#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <unistd.h>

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
        const std::string path = CollisionTest::ContentFile("map.txt", kMapText);
        ASSERT_EQ(RunLua(L, "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end\n"
                            "map = CollisionTileMap()\n"
                            "map:ReadInformation([[" + path + "]])\n"),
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
    Call("map:ReadInformation('Resources\\\\CollisionTests\\\\missing.txt')\n"
         "map:ReadInformation()\n"
         "assert(map:NumberOfColumns() == 4)\n");
    EXPECT_NE(RunLua(L, "map:ReadInformation({})"), "");
}

// The file is content: read from inside the Resources folder beside the executable whatever the
// working folder, names matched without regard to case there; a file outside it is not read,
// however it is named.
TEST_F(TileMapScripts, ReadInformationReadsOnlyFromTheResourcesFolderBesideTheExecutable) {
    const std::string other = "C: 1\nR: 1\nDim: 8\nTile count: 1\n\nTile 0\nNbr: 1\nDurations: 1\nImage index: 0\nId: 9\n\n"
                              "Cell count: 1\n(0,0,0)\n";
    const std::string inside = CollisionTest::ContentFile("other.txt", other);
    const std::string outside = File("other.txt", other);   // the same text in a temporary folder
    // The Resources folder itself is named as it is; the names inside it in any case.
    std::string shouted = inside;
    for (std::size_t i = std::string("Resources").size(); i < shouted.size(); ++i)
        shouted[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shouted[i])));
    const std::string executable = PAL::GetExecutableDirectory();
    const std::string absoluteInside = executable + "/" + inside;
    char working[4096] = {};
    ASSERT_NE(getcwd(working, sizeof working), nullptr);
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    struct Case {
        std::string name;
        bool read;
    };
    const Case cases[] = {
        {outside, false},
        {"other.txt", false},   // beside the working folder's file, but not content
        {inside + "\\..\\..\\..\\..\\" + "x.txt", false},
        {"Resources\\CollisionTests\\..\\..\\Resources\\CollisionTests\\x", false},
        {inside, true},
        {shouted, true},
        {absoluteInside, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call("map = CollisionTileMap()\nmap:ReadInformation([[" + c.name + "]])\n");
        TileMap* read = Global<TileMap>("map");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetDimension() == 8, c.read);
        Call("map = nil\ncollectgarbage()\n");
        delete read;
    }
    ASSERT_EQ(chdir(working), 0);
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

/*
 * Checks tile maps from several sides: reading the text form, stepping tile animation, cell and
 * neighbour queries, the binary record and cloning. Many tests start from the text in kFixture,
 * either as it stands or with one field altered by Replaced, so the expected numbers trace back to
 * that one map. Refusal tests compare the saved bytes before and after, which covers all recorded
 * state at once. The serial counter is static and outlives each test, so tests that expect
 * particular serial ids reset it first.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_TileMap.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::ActorPtr;
using CollisionTest::BuildActor;
using CollisionTest::Move;
using CollisionTest::SavedBytes;
using Math::Vector2D;

// 4 columns, 3 rows, cells of 32, two tiles (an animated one and a fixed one whose id 300 keeps
// its low 8 bits, 44) and three used cells.
const std::string kFixture =
    "C: 4\n"
    "R: 3\n"
    "Dim: 32\n"
    "Tile count: 2\n"
    "\n"
    "Tile 0\n"
    "Nbr: 2\n"
    "Durations: 0.5 0.25\n"
    "Image index: 3 4\n"
    "Id: 1 2\n"
    "\n"
    "Tile 1\n"
    "Nbr: 1\n"
    "Durations: 1\n"
    "Image index: 7\n"
    "Id: 300\n"
    "\n"
    "Cell count: 3\n"
    "(0,0,0)\n"
    "(3,2,1)\n"
    "(1,2,0)\n";

// Changes only the first match, which is enough to aim at one tile: "Nbr: 1\n" occurs only in tile
// 1, while "Durations: " hits tile 0. A pattern that is not found fails the test but still returns
// the text unaltered, so a later edit of kFixture cannot quietly turn a case into the plain
// fixture.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Gives each test a folder named after itself, so files written by one test are not picked up by
// another. The serial counter starts afresh as well.
class TileMapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        TileMap::ResetSerialCounter();
        folder_ = ::testing::TempDir() + "tilemap_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // With -p the command also succeeds when the folder is left over from an earlier run. The
        // subfolder has capitals in its name because the path test asks for it in lower case.
        ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "/TileMaps'").c_str()), 0);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder_ + "/" + name;
        // Binary mode keeps "\r\n" exactly as given. The stream is a temporary, so it is closed at
        // the end of this statement and the file is complete before its path is handed back.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string folder_;
};

// The ASSERT lines leave only this function, not the calling test, so a caller carries on after a
// failure here. They stand before the accesses that need two tiles and two frames.
void ExpectFixtureMap(const TileMap& map) {
    EXPECT_EQ(map.GetWidth(), 128);
    EXPECT_EQ(map.GetHeight(), 96);
    EXPECT_EQ(map.GetColumns(), 4);
    EXPECT_EQ(map.GetRows(), 3);
    EXPECT_EQ(map.GetDimension(), 32);
    ASSERT_EQ(map.GetTileCount(), 2);
    // Counting over all 12 cells catches a cell marked by mistake; the three checks that follow
    // then settle which ones the three are.
    int used = 0;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row) used += map.IsCellUsed(column, row);
    EXPECT_EQ(used, 3);
    EXPECT_TRUE(map.IsCellUsed(0, 0));
    EXPECT_TRUE(map.IsCellUsed(3, 2));
    EXPECT_TRUE(map.IsCellUsed(1, 2));
    EXPECT_EQ(map.GetCellAt(3, 2)->MyTile, map.GetTile(1));
    EXPECT_EQ(map.GetCellAt(3, 2)->myTileIndex, 1);
    EXPECT_EQ(map.GetCellAt(1, 2)->GetCurrentId(), 1);
    EXPECT_EQ(map.GetCellAt(3, 2)->GetCurrentId(), 44);
    // A cell the file does not list holds index -1, not 0, since 0 is a real tile.
    EXPECT_EQ(map.GetCellAt(2, 2)->myTileIndex, -1);
    const Tile& animated = *map.GetTile(0);
    ASSERT_EQ(animated.GetFrameCount(), 2);
    // Exact comparison is fine here because 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(animated.GetDuration(0), 0.5f);
    EXPECT_EQ(animated.GetDuration(1), 0.25f);
    EXPECT_EQ(animated.GetImage(1), 4);
    EXPECT_EQ(animated.GetId(1), 2);
    EXPECT_TRUE(animated.IsActivated());
}

TEST_F(TileMapFiles, TheFixtureLoadsToItsSizeWithExactlyTheNamedCellsUsed) {
    TileMap map;
    ASSERT_TRUE(map.ReadTextFile(Write("map.txt", kFixture)));
    ExpectFixtureMap(map);
}

TEST_F(TileMapFiles, CarriageReturnsBeforeNewlinesAreDropped) {
    TileMap map;
    ASSERT_TRUE(map.ReadTextFile(Write("map.txt", WithCrLf(kFixture))));
    ExpectFixtureMap(map);
}

TEST_F(TileMapFiles, PathsWithBackslashesAndOtherCaseResolve) {
    Write("TileMaps/Level1.txt", kFixture);
    TileMap map;
    // The folder part keeps its real case; only the names below it differ, "tilemaps/LEVEL1.TXT"
    // standing for "TileMaps/Level1.txt".
    ASSERT_TRUE(map.ReadTextFile(folder_ + "\\tilemaps\\LEVEL1.TXT"));
    ExpectFixtureMap(map);
}

TEST_F(TileMapFiles, NamesFromContentStayInTheirFolder) {
    Write("TileMaps/Level1.txt", kFixture);
    Write("outside.txt", kFixture);
    TileMap map;
    // Both refused names lead to a file holding a valid map, so the refusal must come from the
    // name and not from the contents: first a climb with "..", then an absolute path.
    EXPECT_FALSE(map.ReadTextFileInFolder(folder_ + "/TileMaps", "../outside.txt"));
    EXPECT_FALSE(map.ReadTextFileInFolder(folder_ + "/TileMaps", folder_ + "/outside.txt"));
    EXPECT_EQ(map.GetColumns(), 0);
    EXPECT_TRUE(map.ReadTextFileInFolder(folder_ + "/TileMaps", "Level1.txt"));
    EXPECT_EQ(map.GetColumns(), 4);
}

TEST_F(TileMapFiles, AMissingFileLeavesTheMapUnchanged) {
    TileMap map;
    ASSERT_TRUE(map.ReadTextFile(Write("map.txt", kFixture)));
    EXPECT_FALSE(map.ReadTextFile(folder_ + "/none.txt"));
    ExpectFixtureMap(map);
}

TEST(TileMapText, NumbersReadLikeTheCLibrary) {
    struct Case {
        const char* what;
        std::string text;
        int columns, rows, dimension;
    };
    // Every case means the same map as the fixture. Digits are taken up to the first other
    // character, so "32px" gives 32.
    const Case cases[] = {
        {"blanks before the digits", Replaced(kFixture, "C: 4\n", "C:    4\n"), 4, 3, 32},
        {"a plus sign", Replaced(kFixture, "R: 3\n", "R: +3\n"), 4, 3, 32},
        {"text after the digits", Replaced(kFixture, "Dim: 32\n", "Dim: 32px\n"), 4, 3, 32},
        {"no last newline", kFixture.substr(0, kFixture.size() - 1), 4, 3, 32},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TileMap map;
        ASSERT_TRUE(map.ReadText(test.text.data(), test.text.size()));
        EXPECT_EQ(map.GetColumns(), test.columns);
        EXPECT_EQ(map.GetRows(), test.rows);
        EXPECT_EQ(map.GetDimension(), test.dimension);
        // Checked because it lies well after the altered header fields: had one of them consumed
        // too much or too little, this later value would be misread.
        EXPECT_EQ(map.GetTile(0)->GetDuration(1), 0.25f);
    }
}

TEST(TileMapText, FieldsAreCountedNotRecognised) {
    // A label one character longer shifts every later field by one: here the column count reads
    // as 0 (": 4" holds no leading digits), and the entries then name cells outside the map.
    const std::string longer = Replaced(kFixture, "C: 4\n", "Col: 4\n");
    TileMap map;
    EXPECT_FALSE(map.ReadText(longer.data(), longer.size()));

    // A label of the right width but other text is never compared with anything.
    const std::string relabelled = Replaced(Replaced(kFixture, "Durations: ", "xxxxxxxxxx "), "Tile 1\n", "\n");
    // The ten x's and the blank are as long as "Durations: ", 11 characters, so the values still
    // start where the reader expects them. The tile's title is a whole line to skip, so it may
    // even be empty.
    ASSERT_TRUE(map.ReadText(relabelled.data(), relabelled.size()));
    EXPECT_EQ(map.GetTile(0)->GetDuration(0), 0.5f);
}

TEST(TileMapText, DurationsAreReadInTheCLocaleWhateverTheProgramsLocale) {
    // A locale whose decimal separator is a comma, built for this test.
    const std::string folder = ::testing::TempDir() + "tilemap_locale";
    // Compiles the locale into the test's own folder, so nothing has to be installed on the
    // system; where that fails the test is skipped.
    const std::string command = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                                "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    // The C library looks for locales in LOCPATH, so it has to be set before setlocale is called.
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not available";
    // Under a comma locale atof stops at the dot and returns 0. This proves the locale is really
    // in force; without it the test would pass without testing anything.
    const bool commaLocale = std::atof("0.5") == 0.0;
    TileMap map;
    const bool read = map.ReadText(kFixture.data(), kFixture.size());
    // The locale belongs to the whole process. It is put back before the assertions, because a
    // failing ASSERT returns at once and would leave the comma locale to later tests.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    ASSERT_TRUE(commaLocale);
    ASSERT_TRUE(read);
    EXPECT_EQ(map.GetTile(0)->GetDuration(0), 0.5f);
    EXPECT_EQ(map.GetTile(0)->GetDuration(1), 0.25f);
}

TEST(TileMapText, ABrokenFileChangesNothing) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Twelve digits run past the width of a field, whereas the eleven of 99999999999 are refused
    // for their value, which does not fit in 32 bits.
    const std::string twelveDigits = "123456789012";
    // Some cases have fields that are valid alone but not together. Four columns of 999999999 make
    // a width of 3999999996, above 2147483647, and 99999 by 99999 cells make 9999800001. The entry
    // cases step just past each limit: column 4 of 0 to 3, row 3 of 0 to 2, tile 2 of 0 to 1.
    const Case cases[] = {
        {"empty", ""},
        {"ends in the header", kFixture.substr(0, 10)},
        {"ends in a tile", kFixture.substr(0, kFixture.find("Image index"))},
        {"ends before the entries", kFixture.substr(0, kFixture.find("(0,0,0)"))},
        {"ends inside an entry", kFixture.substr(0, kFixture.find("(3,2,1)") + 3)},
        {"a number field without its newline", Replaced(kFixture, "C: 4\n", "C: " + twelveDigits + "\n")},
        {"a list value past its width", Replaced(kFixture, "Id: 1 2\n", "Id: 1 " + twelveDigits + "\n")},
        {"an entry number past its width", Replaced(kFixture, "(3,2,1)", "(3," + twelveDigits + ",1)")},
        {"a number beyond 32 bits", Replaced(kFixture, "Image index: 3 4", "Image index: 3 99999999999")},
        {"negative columns", Replaced(kFixture, "C: 4\n", "C: -4\n")},
        {"negative rows", Replaced(kFixture, "R: 3\n", "R: -3\n")},
        {"cell size 0", Replaced(kFixture, "Dim: 32\n", "Dim: 0\n")},
        {"negative cell size", Replaced(kFixture, "Dim: 32\n", "Dim: -32\n")},
        {"width beyond 32 bits", Replaced(kFixture, "Dim: 32\n", "Dim: 999999999\n")},
        {"too many cells", Replaced(Replaced(kFixture, "C: 4\n", "C: 99999\n"), "R: 3\n", "R: 99999\n")},
        {"negative tile count", Replaced(kFixture, "Tile count: 2\n", "Tile count: -2\n")},
        {"too many tiles", Replaced(kFixture, "Tile count: 2\n", "Tile count: 70000\n")},
        {"a tile without frames", Replaced(kFixture, "Nbr: 1\n", "Nbr: 0\n")},
        {"a negative frame count", Replaced(kFixture, "Nbr: 1\n", "Nbr: -1\n")},
        {"a negative entry count", Replaced(kFixture, "Cell count: 3\n", "Cell count: -3\n")},
        {"more entries than written", Replaced(kFixture, "Cell count: 3\n", "Cell count: 4\n")},
        {"an entry beyond the columns", Replaced(kFixture, "(3,2,1)", "(4,2,1)")},
        {"an entry beyond the rows", Replaced(kFixture, "(3,2,1)", "(3,3,1)")},
        {"an entry left of the map", Replaced(kFixture, "(3,2,1)", "(-1,2,1)")},
        {"an entry naming a missing tile", Replaced(kFixture, "(3,2,1)", "(3,2,2)")},
        {"an entry naming no tile", Replaced(kFixture, "(3,2,1)", "(3,2,-1)")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TileMap map;
        // A smaller map than the fixture is loaded first, so that a reader which had already taken
        // over some of the new sizes, tiles or cells before failing would show up in the bytes.
        // The entries are replaced too, as (3,2,1) would lie outside two columns.
        const std::string small = Replaced(Replaced(kFixture, "C: 4\n", "C: 2\n"), "(3,2,1)\n(1,2,0)\n", "(1,1,1)\n(0,1,0)\n");
        ASSERT_TRUE(map.ReadText(small.data(), small.size()));
        const std::vector<std::uint8_t> before = SavedBytes(map);
        EXPECT_FALSE(map.ReadText(test.text.data(), test.text.size()));
        EXPECT_EQ(SavedBytes(map), before);
    }
}

TEST(TileMapText, AMapWithoutTilesOrEntriesIsValid) {
    // Sizes still follow from the header, 2 * 10 wide and 5 * 10 high, and the cells exist: (1,
    // 4), the last one, can be asked about and is simply not used.
    const std::string text = "C: 2\nR: 5\nDim: 10\nTile count: 0\n\nCell count: 0\n";
    TileMap map;
    ASSERT_TRUE(map.ReadText(text.data(), text.size()));
    EXPECT_EQ(map.GetWidth(), 20);
    EXPECT_EQ(map.GetHeight(), 50);
    EXPECT_FALSE(map.IsCellUsed(1, 4));
}

TEST(Tile, AdvancesByAtMostOneFrameAndDropsTheExcess) {
    TileMap map;
    ASSERT_TRUE(map.ReadText(kFixture.data(), kFixture.size()));
    Tile& tile = *map.GetTile(0);
    // Frame 0 lasts 0.5, so 0.3 is not enough. The second step brings the sum to 0.6, which moves
    // to frame 1 and resets the elapsed time to 0 instead of keeping the 0.1 left over.
    map.UpdateAnimatedTiles(0.3f);
    EXPECT_EQ(tile.GetCurrentFrame(), 0);
    map.UpdateAnimatedTiles(0.3f);
    EXPECT_EQ(tile.GetCurrentFrame(), 1);
    EXPECT_EQ(tile.GetElapsedTime(), 0.0f);
    // Every cell of the tile changes id at the same moment.
    EXPECT_EQ(map.GetCellAt(0, 0)->GetCurrentId(), 2);
    EXPECT_EQ(map.GetCellAt(1, 2)->GetCurrentId(), 2);
    // Reaching the duration exactly is enough to advance, and the last frame wraps to the first.
    map.UpdateAnimatedTiles(0.25f);
    EXPECT_EQ(tile.GetCurrentFrame(), 0);
    // A long step of 10 would cover many rounds of the animation but still moves one frame only.
    map.UpdateAnimatedTiles(10.0f);
    EXPECT_EQ(tile.GetCurrentFrame(), 1);
    EXPECT_EQ(tile.GetElapsedTime(), 0.0f);

    // One frame, or not activated: never changes.
    const Tile& fixed = *map.GetTile(1);
    // The animated tile is stopped on frame 1, so any further advance would show as frame 0.
    tile.SetActivated(false);
    for (int i = 0; i < 5; ++i) map.UpdateAnimatedTiles(10.0f);
    EXPECT_EQ(fixed.GetCurrentFrame(), 0);
    EXPECT_EQ(tile.GetCurrentFrame(), 1);
}

TEST(Tile, ATileWithoutFramesReportsNoTile) {
    Tile tile;
    EXPECT_EQ(tile.GetCurrentId(), kNoTileId);
    EXPECT_EQ(tile.GetCurrentImage(), 0);
    // Activating it makes Update do its work with no durations to read, so the frame must stay at
    // 0 without the empty lists being indexed.
    tile.SetActivated(true);
    tile.Update(1.0f);
    EXPECT_EQ(tile.GetCurrentFrame(), 0);
}

TEST(TileMap, UpdatingPlacesTheBoundingRectangleAtThePosition) {
    TileMap map;
    map.SetBoundingRectangleValue(TavRect(96, 0, 128, 0));
    map.SetPosition(Vector2D(100, 50));
    // Filled with unrelated values first, so the result can only come from the update. TavRect
    // takes top, left, right, bottom: 96 + 50, 0 + 100, 128 + 100 and 0 + 50. A step of no time is
    // enough to place it.
    map.SetCurrentBoundingRectangleValue(TavRect(1, 2, 3, 4));
    map.UpdateAnimatedTiles(0.0f);
    EXPECT_EQ(map.GetCurrentBoundingRectangleValue(), TavRect(146, 100, 228, 50));
}

TEST(TileMap, CellsOutsideTheMapAreNeitherUsedNorReachable) {
    TileMap map;
    ASSERT_TRUE(map.ReadText(kFixture.data(), kFixture.size()));
    // Columns run from 0 to 3 and rows from 0 to 2, so these are the first cells beyond the edges.
    // Queries answer false or null there, and the setters return false.
    EXPECT_FALSE(map.IsCellUsed(4, 0));
    EXPECT_FALSE(map.IsCellUsed(-1, 0));
    EXPECT_FALSE(map.IsCellUsed(0, 3));
    EXPECT_EQ(map.GetCellAt(4, 0), nullptr);
    EXPECT_FALSE(map.SetCellUsed(0, -1, true));
    EXPECT_FALSE(map.SetCellTile(9, 9, 0));
    EXPECT_FALSE(map.SetCellTile(2, 2, 2));

    // A used cell without a tile reports 255.
    EXPECT_TRUE(map.SetCellUsed(2, 1, true));
    EXPECT_EQ(map.GetCellAt(2, 1)->GetCurrentId(), kNoTileId);
    EXPECT_TRUE(map.SetCellTile(2, 1, 1));
    EXPECT_EQ(map.GetCellAt(2, 1)->GetCurrentId(), 44);
    // Index -1 takes the tile away but leaves the cell used, so used and having a tile are
    // separate states. Any other index must name a tile of the map.
    EXPECT_TRUE(map.SetCellTile(2, 1, -1));
    EXPECT_TRUE(map.IsCellUsed(2, 1));
    EXPECT_EQ(map.GetCellAt(2, 1)->GetCurrentId(), kNoTileId);
}

TEST(TileMap, NeighbourIdsFollowTheDirectionCodes) {
    TileMap map;
    ASSERT_TRUE(map.ReadText(kFixture.data(), kFixture.size()));
    // A position far from the origin shows that it is subtracted before dividing by the cell size:
    // the point lies 40 into the map on both axes, and 40 / 32 gives cell (1, 1).
    map.SetPosition(Vector2D(1000, 2000));
    map.SetCellUsed(2, 1, true);   // used, no tile
    // A point in cell (1, 1).
    const Vector2D point(1000 + 40, 2000 + 40);
    struct Case {
        int code;
        int id;
    };
    const Case cases[] = {
        {1, 1},      // (1, 2): tile 0
        {2, 255},    // (1, 0): not used
        {3, 255},    // (0, 1): not used
        {4, 255},    // (2, 1): used without a tile
        {5, 255},    // (2, 2): not used
        {8, 1},      // (0, 0): tile 0
        {0, 255},    {9, 255}, {-1, 255},
    };
    // Code 5 is the diagonal up and right and code 8 the one down and left. Codes that name no
    // direction give 255, the same answer as an unused neighbour, so callers cannot tell these
    // apart.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        EXPECT_EQ(map.GetNeighbourCellId(point, test.code), test.id);
    }
    // Neighbours outside the map.
    EXPECT_EQ(map.GetNeighbourCellId(Vector2D(1000 + 100, 2000 + 70), 4), 255);
    // The point lies (100, 70) into the map, in cell (3, 2), its top right corner. Right and
    // up-right therefore both lead to column 4, which does not exist.
    EXPECT_EQ(map.GetNeighbourCellId(Vector2D(1000 + 100, 2000 + 70), 5), 255);
    // A point up to one cell left of the map lies in column 0.
    EXPECT_EQ(map.GetNeighbourCellId(Vector2D(1000 - 20, 2000 + 40), 2), 1);
}

// An object whose only frame has a 20 x 20 rectangle about its reference point and two hot spots.
struct ObjectOverMap {
    // Declared before the object, so it is destroyed after it; the object is given only a plain
    // pointer to this actor.
    ActorPtr actor = BuildActor({1}, [](int, int, CollisionFrame& frame) {
        frame.SetBoundingRectangleValue(TavRect(10, -10, 10, -10), false);
        frame.AddHotSpot(Vector2D(0, 30), false);
        frame.AddHotSpot(Vector2D(-40, 0), false);
    });
    DynamicObject object;

    explicit ObjectOverMap(const Vector2D& at) {
        object.InitCollisionActor(actor.get(), 0, 0);
        // The same place is given as both positions, so the object counts as standing still.
        Move(object, at, 0, at, 0);
    }
};

TEST(TileMap, EdgeIdsWalkTheRectangleAndListADiagonalCornerThrice) {
    const std::string text = "C: 6\nR: 6\nDim: 10\nTile count: 2\n\nT\nNbr: 1\nDurations: 1\nImage index: 0\nId: 7\n\n"
                             "T\nNbr: 1\nDurations: 1\nImage index: 0\nId: 8\n\nCell count: 4\n"
                             "(2,4,0)\n(3,4,1)\n(4,4,0)\n(4,3,1)\n";
    TileMap map;
    ASSERT_TRUE(map.ReadText(text.data(), text.size()));
    // Rectangle from (25, 25) to (45, 45): columns 2 to 4, rows 2 to 4.
    ObjectOverMap over(Vector2D(35, 35));
    using Ids = std::vector<std::uint8_t>;
    // Row 4 is walked from left to right and column 4 from bottom to top. The diagonal joins both
    // walks and then adds the corner (4, 4) once more: 7 8 7, then 8 7, then 7. Unused cells add
    // nothing, so the right edge skips (4, 2) and the bottom edge is empty.
    EXPECT_EQ(map.CollectEdgeCellIds(over.object, 1), (Ids{7, 8, 7}));
    EXPECT_EQ(map.CollectEdgeCellIds(over.object, 4), (Ids{8, 7}));
    EXPECT_EQ(map.CollectEdgeCellIds(over.object, 5), (Ids{7, 8, 7, 8, 7, 7}));
    EXPECT_EQ(map.CollectEdgeCellIds(over.object, 2), Ids{});
    EXPECT_EQ(map.CollectEdgeCellIds(over.object, 9), Ids{});

    // Hot spots at (35, 65), in cell (3, 6) above the map, and (-5, 35), in cell (0, 3). Below
    // them lie (3, 5) and (0, 2), not used: both 255, so both are left out.
    EXPECT_EQ(map.CollectHotSpotNeighbourIds(over.object, 2), Ids{});
    // Cell (0, 4) lies above the second hot spot and now has the tile with id 8. The first hot
    // spot is already above the map, so its neighbour is 255 and is left out.
    map.SetCellTile(0, 4, 1);
    EXPECT_EQ(map.CollectHotSpotNeighbourIds(over.object, 1), (Ids{8}));
}

TEST(TileMap, TheReferencePointStaysWhenTheOffsetChanges) {
    TileMap map;
    map.SetCenterOffset(Vector2D(16, 8));
    // What is stored is the requested point less the offset, (184, 92). Changing the offset later
    // moves the stored position to (204, 98), so that their sum stays (200, 100).
    map.SetPosition(Vector2D(200, 100));
    EXPECT_EQ(map.GetPosition() + map.GetCenterOffset(), Vector2D(200, 100));
    map.SetCenterOffset(Vector2D(-4, 2));
    EXPECT_EQ(map.GetPosition() + map.GetCenterOffset(), Vector2D(200, 100));
    EXPECT_EQ(map.GetPosition(), Vector2D(204, 98));
}

TEST(TileMap, TheRecordKeepsCellsTilesAndAnimation) {
    TileMap::ResetSerialCounter();
    TileMap map;
    ASSERT_TRUE(map.ReadText(kFixture.data(), kFixture.size()));
    map.SetOwner(&map);
    map.SetCenterOffset(Vector2D(5, 5));
    map.SetPosition(Vector2D(50, 60));
    map.SetZCollisionValue(255);
    map.SetBoundingRectangleValue(TavRect(96, 0, 128, 0));
    map.SetCellUsed(2, 0, true);
    // The first step leaves 0.1 elapsed on frame 0 and the second reaches 0.55, so the record is
    // taken with the animated tile on frame 1, not in its starting state.
    map.UpdateAnimatedTiles(0.1f);
    map.UpdateAnimatedTiles(0.45f);
    map.GetTile(1)->SetActivated(false);
    TileMap another;   // moves the counter on to 3
    const std::vector<std::uint8_t> bytes = SavedBytes(map);
    // Header, the two tiles, and five bytes per cell.
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 16 + 8 + 1 + 24 + (13 + 2 * 9) + (13 + 9) + 12 * 5);

    // Building the map below moves the counter to 2 only, so the 3 expected later must come from
    // the record.
    TileMap::ResetSerialCounter();
    Core::MemoryFile file(bytes.data(), bytes.size());
    TileMap loaded;
    ASSERT_TRUE(loaded.Load(file));
    // The map has to consume its record to the last byte, or whatever is read next from the same
    // file would start in the wrong place.
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(SavedBytes(loaded), bytes);
    EXPECT_EQ(TileMap::GetSerialCounter(), 3);
    EXPECT_EQ(loaded.GetSerialId(), 1);
    // Owner and offset are not part of the record. The position is saved as stored, (50 - 5, 60 -
    // 5), so after loading with offset 0 the reference point is (45, 55) and no longer (50, 60).
    EXPECT_EQ(loaded.GetOwner(), nullptr);
    EXPECT_EQ(loaded.GetCenterOffset(), Vector2D(0, 0));
    EXPECT_EQ(loaded.GetPosition(), Vector2D(45, 55));
    EXPECT_EQ(loaded.GetZCollisionValue(), 255);
    EXPECT_TRUE(loaded.IsCellUsed(2, 0));
    EXPECT_EQ(loaded.GetCellAt(2, 0)->MyTile, nullptr);
    EXPECT_EQ(loaded.GetCellAt(3, 2)->MyTile, loaded.GetTile(1));
    EXPECT_EQ(loaded.GetTile(0)->GetCurrentFrame(), 1);
    EXPECT_FALSE(loaded.GetTile(1)->IsActivated());
    EXPECT_EQ(loaded.GetCellAt(1, 2)->GetCurrentId(), 2);
}

TEST(TileMap, ALoadedCellNamingNoTileOfTheMapHasNone) {
    TileMap map;
    ASSERT_TRUE(map.ReadText(kFixture.data(), kFixture.size()));
    std::vector<std::uint8_t> bytes = SavedBytes(map);
    // The first cell's tile index (cell (0, 0), tile 0) becomes 2, one past the tiles.
    const std::size_t firstCell = bytes.size() - 12 * 5;
    bytes[firstCell] = 2;
    Core::MemoryFile file(bytes.data(), bytes.size());
    TileMap loaded;
    // Unlike the text reader, which refuses an entry naming a missing tile, loading succeeds and
    // the cell stays used without a tile.
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_TRUE(loaded.IsCellUsed(0, 0));
    EXPECT_EQ(loaded.GetCellAt(0, 0)->MyTile, nullptr);
    EXPECT_EQ(loaded.GetCellAt(0, 0)->myTileIndex, -1);
    EXPECT_EQ(loaded.GetCellAt(0, 0)->GetCurrentId(), kNoTileId);
}

TEST(TileMap, ABadRecordChangesNothing) {
    TileMap source;
    ASSERT_TRUE(source.ReadText(kFixture.data(), kFixture.size()));
    const std::vector<std::uint8_t> good = SavedBytes(source);
    // Overwrites four bytes, low byte first, in a copy of the good record, so each case differs
    // from a loadable one in a single field.
    auto patched = [&good](std::size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        // The bound check also tells an optimising compiler that the writes stay inside.
        if (offset + 4 > bytes.size()) return bytes;
        for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
        return bytes;
    };
    // The six sizes start at byte 37, four bytes each, so rows are at 49, columns at 53 and the
    // first tile at 61. Its current frame follows the frame count and two frames, at 61 + 4 + 18 =
    // 83.
    const std::size_t sizes = 37;   // dimension, width, height, rows, columns, tile count
    const std::size_t firstTile = sizes + 24;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // A count can be small enough for the map and still not fit the file: 3000 rows of 4 columns
    // need 60000 bytes of cells, while the whole record has 174.
    const Case cases[] = {
        {"another kind", patched(0, 0)},
        {"counter 0", patched(4, 0)},
        {"negative dimension", patched(sizes, -32)},
        {"negative rows", patched(sizes + 12, -3)},
        {"negative columns", patched(sizes + 16, -4)},
        {"cells beyond the limit", patched(sizes + 12, 1 << 20)},
        {"cells beyond the file", patched(sizes + 12, 3000)},
        {"negative tile count", patched(sizes + 20, -1)},
        {"tiles beyond the file", patched(sizes + 20, 1 << 20)},
        {"frames beyond the file", patched(firstTile, 1 << 24)},
        {"a current frame past the frames", patched(firstTile + 4 + 2 * 9, 2)},
        {"a negative current frame", patched(firstTile + 4 + 2 * 9, -1)},
        {"short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TileMap map;
        const std::vector<std::uint8_t> before = SavedBytes(map);
        Core::MemoryFile file(test.bytes.data(), test.bytes.size());
        EXPECT_FALSE(map.Load(file));
        // The stream itself must report failure, also where the bytes could be read and only their
        // values are wrong.
        EXPECT_TRUE(file.Fail());
        // The saved bytes include the static counter, so this also shows that a refused record did
        // not alter the numbering.
        EXPECT_EQ(SavedBytes(map), before);
    }
}

// A record may leave the counter anywhere from 1 up: constructing maps after it never overflows,
// and the counter a map then saves loads again.
TEST(TileMap, ALoadedCounterAtTheTopOfItsRangeStartsTheNumberingAgain) {
    TileMap source;
    std::vector<std::uint8_t> bytes = SavedBytes(source);
    // Writes the largest signed 32-bit value, low byte first. One more step from there would
    // overflow, which is undefined for signed integers.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = std::uint8_t(0x7FFFFFFFu >> (8 * i));   // the counter, after the kind
    Core::MemoryFile file(bytes.data(), bytes.size());
    TileMap loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(TileMap::GetSerialCounter(), 2147483647);
    // The temporary map still takes the top value as its id; only then does the counter go back to
    // 1, the lowest value a record may hold, as 0 is refused.
    EXPECT_EQ(TileMap().GetSerialId(), 2147483647);
    EXPECT_EQ(TileMap::GetSerialCounter(), 1);
    EXPECT_EQ(TileMap().GetSerialId(), 1);

    const std::vector<std::uint8_t> again = SavedBytes(loaded);
    Core::MemoryFile reread(again.data(), again.size());
    // Constructing this map moves the counter from 2 to 3, and loading sets it back to the 2 that
    // was saved.
    TileMap reloaded;
    EXPECT_TRUE(reloaded.Load(reread));
    EXPECT_EQ(TileMap::GetSerialCounter(), 2);
    // Later tests share the counter, so it is not left where this record put it.
    TileMap::ResetSerialCounter();
}

TEST(TileMap, ACopyHasTheSizeButNoUsedCellsAndANewSerialId) {
    TileMap::ResetSerialCounter();
    TileMap map;
    ASSERT_TRUE(map.ReadText(kFixture.data(), kFixture.size()));
    map.SetBoundingRectangleValue(TavRect(96, 0, 128, 0));
    map.SetOwner(&map);
    map.UpdateAnimatedTiles(1.0f);
    // Clone returns a plain pointer that the caller owns, and the map is deleted through its base
    // class.
    std::unique_ptr<MainCollisionObject> clone(map.Clone());
    const TileMap& copy = static_cast<const TileMap&>(*clone);
    EXPECT_EQ(copy.GetSerialId(), 2);
    EXPECT_EQ(copy.GetOwner(), &map);
    EXPECT_EQ(copy.GetColumns(), 4);
    EXPECT_EQ(copy.GetRows(), 3);
    EXPECT_EQ(copy.GetWidth(), 128);
    EXPECT_EQ(copy.GetBoundingRectangleValue(), map.GetBoundingRectangleValue());
    ASSERT_EQ(copy.GetTileCount(), 2);
    // The copy has as many tiles and cells as the original, but they are blank: no frames, no used
    // cells and no links to tiles. Size, rectangle and owner do carry over.
    EXPECT_EQ(copy.GetTile(0)->GetFrameCount(), 0);
    EXPECT_FALSE(copy.IsCellUsed(0, 0));
    EXPECT_EQ(copy.GetCellAt(3, 2)->MyTile, nullptr);

    // Resetting does not look at living maps, so the next one gets id 1 although the first map
    // still has it. Serial ids are distinct only between resets.
    TileMap::ResetSerialCounter();
    EXPECT_EQ(TileMap().GetSerialId(), 1);
}

}  // namespace

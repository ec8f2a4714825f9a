// Rectangles, clipping, nine-slice texture coordinates and the skin layout: the worked values in
// one table, then the records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_Rectangle.h"

namespace GUI {
namespace {

using testing::DescriptorBytes;
using testing::Edges;
using testing::FakeTexture;
using Values = std::vector<float>;

// Runs the geometry code on small inputs and compares the results with numbers worked out by hand.
// The helpers flatten a result into a list of floats, with flags as 1 or 0, so that overlap,
// clipping, texture coordinates and skin layout fit one table and one parameterised test. A table
// row holds a function rather than a result, and the computation happens only when its test runs.
// The tests after the table cover exact comparison, the byte form written to and read from a
// memory file, and indices out of range.
Values Of(const NRectangle& r, bool valid) { return {r.x, r.y, r.width, r.height, valid ? 1.0f : 0.0f}; }

// Corners keep their index order, x before y. For an uncut rectangle that is (0, 0), (1, 0), (1,
// 1), (0, 1), once around starting from the lower left.
Values CornersOf(const Math::Vector2D (&corners)[4]) {
    Values out;
    for (const Math::Vector2D& c : corners) {
        out.push_back(c.x);
        out.push_back(c.y);
    }
    return out;
}

Values Intersect(NRectangle a, NRectangle b) {
    NRectangle out;
    // The output is reported even when the overlap is not valid, because the rows also fix the
    // zero or negative sizes left in it.
    const bool valid = IntersectRectangles(out, a, b);
    return Of(out, valid);
}

Values Clip(const TRectangle& source, const NRectangle& clip) {
    // The -1 values are a marker: if they are still there afterwards, ClipTRectangle did not write
    // its output.
    TRectangle out(-1.0f, -1.0f, -1.0f, -1.0f);
    const bool clipped = ClipTRectangle(out, source, clip);
    Values values = Of(out, clipped);
    const Values corners = CornersOf(out.corners);
    values.insert(values.end(), corners.begin(), corners.end());
    return values;
}

Values NineSlice(float w, float h, const SkinEdges& edges, int piece) {
    Math::Vector2D quads[9][4];
    // All nine pieces are computed in one call, and the row then picks the one it checks.
    NineSliceTexCoords(w, h, edges, quads);
    return CornersOf(quads[piece]);
}

// The pieces of an image of one state on a 64 x 64 texture: x, y, width, height of each piece,
// then the centre piece's texture corners.
Values Layout(const SkinEdges& state, float width, float height, float x, float y) {
    const std::vector<std::uint8_t> bytes = DescriptorBytes({state});
    Core::MemoryFile descriptor(bytes.data(), bytes.size());
    Core::RefPtr<GuiImage> image(TAV_NEW GuiImage(Core::String("layout"), descriptor, FakeTexture("layout.png", 64, 64),
                                                 Math::Vector2D(width, height)));
    // Piece rectangles are in absolute coordinates, so they are read only after the image has been
    // placed.
    image->SetPosition(Math::Vector2D(x, y));
    Values out;
    for (int piece = 0; piece < GuiImage::kPieces; ++piece) {
        const TRectangle& p = image->GetPiece(piece);
        out.insert(out.end(), {p.x, p.y, p.width, p.height});
    }
    // Only the centre's texture corners are added, which makes 9 x 4 + 8 = 44 values a row.
    const Values centre = CornersOf(image->GetPiece(GuiImage::kCentre).corners);
    out.insert(out.end(), centre.begin(), centre.end());
    return out;
}

struct WorkedCase {
    // Also used as the test's name, so it must be unique and hold only characters that GoogleTest
    // allows there.
    const char* name;
    std::function<Values()> compute;
    // Must follow the order in which compute flattens its result.
    Values expected;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const WorkedCase& c) { return out << c.name; }

// Origin and size come first, then the inner cuts: 16 and 48 leave borders of 16 pixels and a
// centre of 32 both ways.
const SkinEdges kFull64 = Edges({0, 0, 64, 64, 16, 48, 16, 48});
// Borders of 8 pixels, so the centre runs from 8 / 64 = 0.125 to 56 / 64 = 0.875 of the texture.
const SkinEdges kBorder8 = Edges({0, 0, 64, 64, 8, 56, 8, 56});

// An overlap row reads x, y, width, height, valid; a clip row appends the eight texture corner
// values after its flag.
const WorkedCase kWorkedCases[] = {
    // max(10, 14) = 14; min(15, 24) - 14 = 1 both ways.
    {"OverlapOfOnePixelIsValid", [] { return Intersect({10, 10, 5, 5}, {14, 14, 10, 10}); }, {14, 14, 1, 1, 1}},
    // min(15, 20) - 15 = 0.
    {"TouchingEdgesGiveZeroWidth", [] { return Intersect({10, 10, 5, 5}, {15, 10, 5, 5}); }, {15, 10, 0, 5, 0}},
    // min(10, 25) - 20 = -10; min(10, 5) - 0 = 5.
    {"ApartGivesNegativeWidth", [] { return Intersect({0, 0, 10, 10}, {20, 0, 5, 5}); }, {20, 0, -10, 5, 0}},
    {"InsideIncludesAllEdges",
     [] {
         // Covers 10 to 15 both ways. The right and top edges belong to it, so 15 is inside and
         // 15.01 is not.
         const NRectangle r(10, 10, 5, 5);
         return Values{r.IsInside(15, 15) ? 1.0f : 0.0f, r.IsInside(10, 10) ? 1.0f : 0.0f, r.IsInside(15.01f, 12) ? 1.0f : 0.0f};
     },
     {1, 1, 0}},
    {"HalfAPixelIsNotValid", [] { return Values{NRectangle(0, 0, 0.5f, 10).IsValid() ? 1.0f : 0.0f}; }, {0}},
    // left cut = (50 - 0) / 100 = 0.5 of du = 1.
    {"ClipCutsTextureCoordinatesInProportion", [] { return Clip(TRectangle(0, 0, 100, 100), {50, 0, 100, 100}); },
     {50, 0, 50, 100, 1, 0.5f, 0, 1, 0, 1, 1, 0.5f, 1}},
    {"ClipOutsideLeavesTheOutputUntouched", [] { return Clip(TRectangle(0, 0, 100, 100), {200, 200, 10, 10}); },
     {-1, -1, -1, -1, 0, 0, 0, 1, 0, 1, 1, 0, 1}},
    // 16 / 64 = 0.25 and 48 / 64 = 0.75.
    {"NineSliceCentre", [] { return NineSlice(64, 64, kFull64, GuiImage::kCentre); },
     {0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f}},
    {"NineSliceTopMiddle", [] { return NineSlice(64, 64, kFull64, GuiImage::kTop); },
     {0.25f, 0.75f, 0.75f, 0.75f, 0.75f, 1, 0.25f, 1}},
    // On a 128-wide texture the same edges give u 0.125 ... 0.375; the origin 64 / 128 adds 0.5.
    {"NineSliceOriginShiftsEveryU", [] { return NineSlice(128, 64, Edges({64, 0, 64, 64, 16, 48, 16, 48}), GuiImage::kCentre); },
     {0.625f, 0.25f, 0.875f, 0.25f, 0.875f, 0.75f, 0.625f, 0.75f}},
    // 200 x 100 at (10, 20) with 8-pixel borders: right column at 10 + 200 - 8 = 202, top row at
    // 20 + 100 - 8 = 112, centre 200 - 16 = 184 by 100 - 16 = 84 at (18, 28); 8 / 64 = 0.125.
    {"SkinLayoutOf200By100",
     [] { return Layout(kBorder8, 200, 100, 10, 20); },
     {10, 112, 8, 8,    18, 112, 184, 8,  202, 112, 8, 8,
      10, 28, 8, 84,    18, 28, 184, 84,  202, 28, 8, 84,
      10, 20, 8, 8,     18, 20, 184, 8,   202, 20, 8, 8,
      0.125f, 0.125f, 0.875f, 0.125f, 0.875f, 0.875f, 0.125f, 0.875f}},
    // 10 x 10 with 8-pixel borders: the middle column and row would be 10 - 16 = -6 and are 0;
    // the unclamped borders still place the right column at 2 and the top row at 2.
    {"SkinLayoutClampedAt10By10",
     [] { return Layout(kBorder8, 10, 10, 0, 0); },
     {0, 2, 8, 8,  8, 2, 0, 8,  2, 2, 8, 8,
      0, 8, 8, 0,  8, 8, 0, 0,  2, 8, 8, 0,
      0, 0, 8, 8,  8, 0, 0, 8,  2, 0, 8, 8,
      0.125f, 0.125f, 0.875f, 0.125f, 0.875f, 0.875f, 0.125f, 0.875f}},
};

class WorkedValues : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedValues, AreReproduced) {
    const Values actual = GetParam().compute();
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the length of
    // one.
    ASSERT_EQ(actual.size(), GetParam().expected.size());
    // Compares within a few units in the last place, because the quotients need not be exact in
    // float.
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_FLOAT_EQ(actual[i], GetParam().expected[i]) << "value " << i;
}

// The generator puts the row's name in the test name in place of its index, so a single row can be
// selected by name.
INSTANTIATE_TEST_SUITE_P(Rectangles, WorkedValues, ::testing::ValuesIn(kWorkedCases),
                         [](const ::testing::TestParamInfo<WorkedCase>& info) { return std::string(info.param.name); });

TEST(Rectangle, InequalityComparesEachValueExactly) {
    const NRectangle a(1, 2, 3, 4);
    EXPECT_FALSE(a != NRectangle(1, 2, 3, 4));
    // There is no tolerance: a difference of 0.0001 in one value already makes two rectangles
    // unequal.
    EXPECT_TRUE(a != NRectangle(1, 2, 3, 4.0001f));
    EXPECT_TRUE(a != NRectangle(0, 2, 3, 4));
}

TEST(Rectangle, RecordsAreSixteenAndFortyEightBytesAndReadBack) {
    TRectangle t(1.5f, -2, 30, 40);
    // Moves one corner off its default, so the read back below would notice corners that were not
    // stored.
    t.SetTextureCorner(2, Math::Vector2D(0.75f, 0.5f));
    Core::MemoryFile file;
    // The inner call returns the file, so the plain rectangle is written first and the textured
    // one after it; the nested read must keep that order.
    WriteTRectangle(WriteRectangle(file, NRectangle(9, 8, 7, 6)), t);
    // Four floats take 16 bytes; the textured record adds four corners of two floats, 16 + 32 =
    // 48.
    ASSERT_EQ(file.GetSize(), 16u + 48u);
    // Little-endian float32: 9.0f is 0x41100000.
    EXPECT_EQ(file.GetData()[3], 0x41);
    EXPECT_EQ(file.GetData()[2], 0x10);
    NRectangle n;
    TRectangle back;
    ReadTRectangle(ReadRectangle(file, n), back);
    ASSERT_FALSE(file.Fail());
    EXPECT_EQ(n, NRectangle(9, 8, 7, 6));
    // The casts limit this comparison to position and size; the corners are compared one by one
    // afterwards.
    EXPECT_EQ(static_cast<const NRectangle&>(back), static_cast<const NRectangle&>(t));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.GetTextureCorner(i), t.GetTextureCorner(i));
}

TEST(Rectangle, AShortRecordChangesNothing) {
    Core::MemoryFile whole;
    WriteTRectangle(whole, TRectangle(5, 6, 7, 8));
    // Tries every cut from 0 to 47 bytes, including those that end inside a float or after a
    // complete position and size.
    for (std::size_t length = 0; length < whole.GetSize(); ++length) {
        Core::MemoryFile file(whole.GetData(), length);
        TRectangle r(1, 1, 1, 1);
        EXPECT_FALSE(r.Load(file));
        EXPECT_TRUE(file.Fail());
        // Loading is all or nothing: even when the first 16 bytes are present, the old position
        // and size stay.
        EXPECT_EQ(static_cast<const NRectangle&>(r), NRectangle(1, 1, 1, 1)) << length;
        EXPECT_EQ(r.GetTextureCorner(1), Math::Vector2D(1, 0));
    }
}

TEST(Rectangle, TextureCornerIndicesOutsideZeroToThreeAreIgnored) {
    TRectangle r(0, 0, 1, 1);
    r.SetTextureCorner(4, Math::Vector2D(9, 9));
    r.SetTextureCorner(-1, Math::Vector2D(9, 9));
    // Reading an index out of range gives the zero vector, and corner 3 still has its default
    // after the ignored writes.
    EXPECT_EQ(r.GetTextureCorner(4), Math::Vector2D());
    EXPECT_EQ(r.GetTextureCorner(3), Math::Vector2D(0, 1));
}

}  // namespace
}  // namespace GUI

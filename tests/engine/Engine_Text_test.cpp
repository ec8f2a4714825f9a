// Bitmap fonts and texts: metric files and their refusal, glyph cells, MeasureText's rules, the
// text mesh, drawing, culling and saved records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "LeafTestSupport.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Text.h"

namespace Engine {
namespace {

using testing::FakeSheet;
using testing::FontFile;

// The metric file has to be on disk before the font is built: Write returns the base name that the
// constructor is given, and the tests check IsLoaded straight afterwards without a separate load
// call. Changes to a FontFile therefore count only when made before this call. The atlas edge
// matters too, since ten cells have to fit in a row: with the fixture's cell size of 16 that takes
// 160 of the 256 pixels.
Core::RefPtr<BitmapFont> MakeFont(const FontFile& file, const std::string& base, int atlas = 256) {
    return Core::RefPtr<BitmapFont>(TAV_NEW BitmapFont(Core::String(file.Write(base)), FakeSheet("atlas.png", atlas, atlas)));
}

// Both results start at -1, which no test expects, so a MeasureText that left one unwritten would
// not pass for the 0 by 0 of an empty text.
std::pair<int, int> Measure(const BitmapFont& font, const char* text) {
    int width = -1, height = -1;
    font.MeasureText(Core::String(text), width, height);
    return {width, height};
}

TEST(BitmapFont, TheDefaultFontMadeByTheToolLoads) {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    // Building a std::string from a null pointer is undefined behaviour, so the test has to stop
    // here when the variable is not set.
    ASSERT_NE(source, nullptr);
    const std::string base = std::string(source) + "/Resources/Fonts/DefaultFont/DefaultFont";
    Core::RefPtr<BitmapFont> font(TAV_NEW BitmapFont(Core::String(base), FakeSheet("atlas.png", 256, 256)));
    ASSERT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetCellSize(), 20);
    EXPECT_GT(font->GetLineHeight(), 0.0f);
    Glyph w, i;
    font->GetGlyph('W', w);
    font->GetGlyph('i', i);
    EXPECT_GT(w.advance, i.advance) << "a proportional face";
    // After a line feed B starts where A ended, one line lower; after a carriage return, over A.
    const auto feed = Measure(*font, "A\nB");
    const auto ret = Measure(*font, "A\rB");
    // With the line feed the widths of A and B add up; with the carriage return they overlap and
    // only the wider one counts.
    EXPECT_GT(feed.first, ret.first);
    EXPECT_GT(feed.second, static_cast<int>(font->GetLineHeight()));
}

struct MeasureCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters googletest accepts there.
    const char* name;
    const char* text;
    int width;
    int height;
};
// Makes googletest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const MeasureCase& c) { return out << c.name; }

class MeasureTable : public ::testing::TestWithParam<MeasureCase> {};

// Fixture metrics: cell 16, line height 20, slot 1 = 2, slot 5 = 3; A is 9 wide with advance 9,
// B 10 and 10 (box offset 1), C 4 and 6 (box offset 2), the space advances 6; boxes are 10 high.
TEST_P(MeasureTable, MeasuresAsTheRulesSay) {
    FontFile file;
    Core::RefPtr<BitmapFont> font = MakeFont(file, "measure_font");
    ASSERT_TRUE(font->IsLoaded());
    EXPECT_EQ(Measure(*font, GetParam().text), std::make_pair(GetParam().width, GetParam().height));
}

// The expected sizes follow from the fixture metrics. "A\nB": B starts at 9 and is 10 wide, so 19;
// one line of 20 plus box offset 1 plus box height 10 gives 31. "A\rCC": the second C starts at 6
// and is 4 wide, so 10; offset 2 plus 10 gives 12. "A A" is 9 + 6 + 9 = 24, and "\tA" is 4 * 6 + 9
// = 33. Code 0xC8 is measured by the box of the space record, 4 by 10, and not by its advance of
// 6.
INSTANTIATE_TEST_SUITE_P(
    Examples, MeasureTable,
    ::testing::Values(MeasureCase{"EmptyIsZero", "", 0, 0},
                      // B's box is one line height lower and starts at x 9, not 0.
                      MeasureCase{"LineFeedMovesDownWithoutReturning", "A\nB", 19, 31},
                      // C is measured from x 0, over A.
                      MeasureCase{"CarriageReturnReturnsToZero", "A\rCC", 10, 12},
                      MeasureCase{"SpaceIsItsAdvanceWideAndOneHigh", "A A", 24, 10},
                      MeasureCase{"TabIsFourSpaces", "\tA", 33, 10},
                      MeasureCase{"OutOfRangeCodeUsesTheSpaceRecord", "\xC8", 4, 10}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.name); });

TEST(BitmapFont, TheBearingMovesAGlyphThatDoesNotStartALineAndIsTakenOffItsAdvance) {
    FontFile file;
    // Has to be set before MakeFont, which writes the metrics to the file.
    file.Of('B').bearing = 2;
    Core::RefPtr<BitmapFont> font = MakeFont(file, "bearing_font");
    // A advances the pen to 9, the bearing moves B to 11, and its box of 10 ends at 21. The height
    // is box offset 1 plus 10. For B alone the next line expects just the box, 10 by 10, with
    // neither bearing nor box offset.
    EXPECT_EQ(Measure(*font, "AB"), std::make_pair(21, 11));
    EXPECT_EQ(Measure(*font, "B"), std::make_pair(10, 10)) << "no bearing at the start of a line";
}

TEST(BitmapFont, GlyphCellsAreTenToARowFromTheTopAndOutOfRangeCodesUseTheSpace) {
    Core::RefPtr<BitmapFont> font = MakeFont(FontFile(), "cells_font");
    float t[8];
    font->GetGlyphTexCoords(127, t);   // glyph 95: column 5, row 9
    // The corners run lower left, lower right, upper right, upper left, as u and v pairs. Column 5
    // spans 5 * 16 = 80 to 96. Rows count down from the top while v grows upwards, so row 9 has
    // its upper edge at 256 - 9 * 16 = 112 and its lower edge at 96.
    const float expected[8] = {80 / 256.0f, 96 / 256.0f, 96 / 256.0f, 96 / 256.0f,
                               96 / 256.0f, 112 / 256.0f, 80 / 256.0f, 112 / 256.0f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(t[i], expected[i]) << i;
    float space[8], high[8];
    font->GetGlyphTexCoords(32, space);
    font->GetGlyphTexCoords(200, high);
    // Compares all eight floats bit for bit: code 200 must take the very cell of the space, not
    // one computed past the last glyph.
    EXPECT_EQ(std::memcmp(space, high, sizeof space), 0);
    Glyph g32, g200;
    font->GetGlyph(32, g32);
    font->GetGlyph(200, g200);
    EXPECT_EQ(g200.advance, g32.advance);
    EXPECT_EQ(g200.boxWidth, g32.boxWidth);
}

TEST(BitmapFont, TheCacheSharesFontsByTheNamePassedAndTheEmptyNameIsTheDefaultFont) {
    BitmapFont::Cache cache;
    Core::RefPtr<BitmapFont> first = BitmapFont::Get(Core::String(), cache);
    Core::RefPtr<BitmapFont> second = BitmapFont::Get(Core::String(), cache);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->GetName(), BitmapFont::GetDefaultFontPath());
    ASSERT_EQ(cache.size(), 1u);
    // The key is the name as it was passed, while the font itself reports the default path it was
    // resolved to.
    EXPECT_TRUE(cache.begin()->first.empty());
    EXPECT_NE(BitmapFont::Get(Core::String("other"), cache).Get(), first.Get());
}

struct BadFontCase {
    const char* name;
    // Spoils the font in one of two ways: by changing file, whose bytes are then written as usual,
    // or by filling bytes, which replaces the file's content entirely. It is a plain function
    // pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(FontFile& file, std::vector<std::uint8_t>& bytes);
};
std::ostream& operator<<(std::ostream& out, const BadFontCase& c) { return out << c.name; }

class BadFontTable : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BadFontTable, IsRefusedAndLeavesZeroMetricsThatDrawNothing) {
    FontFile file;
    std::vector<std::uint8_t> bytes;
    GetParam().spoil(file, bytes);
    // Empty bytes mean that the case only changed the FontFile, so its content is produced here,
    // after the change.
    if (bytes.empty()) bytes = file.Bytes();
    // The case name keeps the files of the cases apart. The font is given this base without the
    // extension, which is added only for writing.
    const std::string base = std::string("bad_font_") + GetParam().name;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the font reads it.
    std::ofstream(base + ".fbf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    Core::RefPtr<BitmapFont> font(TAV_NEW BitmapFont(Core::String(base), FakeSheet("atlas.png", 256, 256)));
    EXPECT_FALSE(font->IsLoaded());
    EXPECT_EQ(font->GetCellSize(), 0);
    EXPECT_EQ(font->GetLineHeight(), 0.0f);
    Glyph g;
    font->GetGlyph('A', g);
    EXPECT_EQ(g.advance, 0);
    EXPECT_EQ(Measure(*font, "AB C"), std::make_pair(0, 1)) << "zero boxes; the space is one high";
}

// Most cases break one value of an otherwise valid file. A cell size of 26 is the smallest that
// fails on the 256 pixel atlas, since ten cells need 260, while 25 would need 250. ShortFile and
// LongFile differ from the right length by a single byte, so the length must match exactly.
// Missing writes a file of one zero byte; its vector must not be empty, or the test would write
// the valid bytes instead.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFontTable,
    ::testing::Values(
        BadFontCase{"NegativeNameCount", [](FontFile& f, std::vector<std::uint8_t>&) { f.overrideCount = true, f.count = -1; }},
        BadFontCase{"HugeNameCount", [](FontFile& f, std::vector<std::uint8_t>&) { f.overrideCount = true, f.count = 0x7FFFFFFF; }},
        BadFontCase{"ShortFile", [](FontFile& f, std::vector<std::uint8_t>& b) { b = f.Bytes(), b.resize(b.size() - 1); }},
        BadFontCase{"LongFile", [](FontFile& f, std::vector<std::uint8_t>& b) { b = f.Bytes(), b.push_back(0); }},
        BadFontCase{"ZeroCellSize", [](FontFile& f, std::vector<std::uint8_t>&) { f.header[3] = 0; }},
        BadFontCase{"NegativeCellSize", [](FontFile& f, std::vector<std::uint8_t>&) { f.header[3] = -16; }},
        BadFontCase{"CellsWiderThanTheAtlas", [](FontFile& f, std::vector<std::uint8_t>&) { f.header[3] = 26; }},
        BadFontCase{"ZeroLineHeight", [](FontFile& f, std::vector<std::uint8_t>&) { f.header[6] = 0; }},
        BadFontCase{"HugeAdvance", [](FontFile& f, std::vector<std::uint8_t>&) { f.Of('Q').advance = 0x40000000; }},
        BadFontCase{"NotANumberCellOffset",
                    [](FontFile& f, std::vector<std::uint8_t>&) { f.Of('Q').cellOffset = std::numeric_limits<float>::quiet_NaN(); }},
        BadFontCase{"Missing", [](FontFile&, std::vector<std::uint8_t>& b) { b.assign(1, 0); }}),
    [](const ::testing::TestParamInfo<BadFontCase>& info) { return std::string(info.param.name); });

class TextTest : public testing::LeafSceneTest {
protected:
    // googletest builds a new fixture object for each test, so the metric file is written again
    // and the font loaded anew every time.
    Core::RefPtr<BitmapFont> font_ = MakeFont(FontFile(), "text_font");
};

TEST_F(TextTest, CarriageReturnAndLineFeedPutTheNextGlyphAtTheStartOfTheSecondLine) {
    Core::RefPtr<Text> text = Place(TAV_NEW Text(Core::String("a\r\nb"), false), 0.0f, 0.0f);
    text->SetFont(font_);
    RenderFrame();
    const Mesh& mesh = *text->GetMesh();
    // Each character takes six vertices, line breaks included, so the vertices of character n
    // start at 6 * n. The last index of the part is inclusive, hence 23 for 24 vertices.
    ASSERT_EQ(mesh.GetVertexCount(), 24u);
    ASSERT_EQ(mesh.GetTextureCoordinateCount(), 24u);
    EXPECT_EQ(mesh.GetPart(0).last, 23);
    EXPECT_TRUE(mesh.GetPart(0).blended);
    const Math::Vector3* v = mesh.GetVertices();
    // a: cell offset 1 at pen 0, a 16 x 16 cell from y 0.
    EXPECT_EQ(v[0], Math::Vector3(-1, 0, 0));
    EXPECT_EQ(v[2], Math::Vector3(15, 16, 0));
    for (int i = 6; i < 18; ++i) EXPECT_EQ(v[i], Math::Vector3(0, 0, 0)) << "empty quads of \\r and \\n, vertex " << i;
    // The carriage return takes the pen back to 0 and the line feed takes it 20 down. Less the
    // cell offset of 1, the 16 by 16 cell runs from (-1, -20) to (15, -4). The two triangles share
    // the diagonal between these corners, so both appear twice.
    const Math::Vector3 b[6] = {{-1, -20, 0}, {15, -20, 0}, {15, -4, 0}, {15, -4, 0}, {-1, -4, 0}, {-1, -20, 0}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[18 + i], b[i]) << i;
    float t[8];
    font_->GetGlyphTexCoords('b', t);
    // Vertex 18 is b's lower left corner and pairs with t[0], its u. Vertex 20 is the upper right
    // corner, the third of the four, so its v is t[5].
    EXPECT_EQ(mesh.GetTextureCoordinates()[18].u, t[0]);
    EXPECT_EQ(mesh.GetTextureCoordinates()[20].v, t[5]);
    ASSERT_EQ(renderer_->draws.size(), 1u);
    EXPECT_EQ(text->GetEffect()->GetTexture(1).Get(), font_->GetTexture().Get()) << "the atlas goes to slot 1";
}

TEST_F(TextTest, LaterGlyphsRoundTheCellOffsetUpAndAdvanceByTheBareAdvance) {
    FontFile file;
    // The offset needs a fraction here, because a whole one would look the same whether or not it
    // was rounded up.
    file.Of('x').cellOffset = 1.25f;
    Core::RefPtr<BitmapFont> font = MakeFont(file, "offset_font");
    Core::RefPtr<Text> text = Place(TAV_NEW Text(Core::String("x x"), false), 0.0f, 0.0f);
    text->SetFont(font);
    RenderFrame();
    const Math::Vector3* v = text->GetMesh()->GetVertices();
    const float advance = static_cast<float>(file.Of('x').advance), space = static_cast<float>(file.Of(' ').advance);
    EXPECT_EQ(v[0].x, -1.25f) << "the first glyph of a line keeps its offset";
    // Character 2 starts at vertex 12. Its pen stands after one x and one space, and the rounded
    // offset of 2 is taken off that sum.
    EXPECT_EQ(v[12].x, advance + space - 2.0f) << "ceil(1.25) afterwards";
}

TEST_F(TextTest, WithoutAFontOrWithTheAlternateFlagOrHiddenNothingIsDrawn) {
    // All four texts stand at the origin, which is in view, so an empty draw list cannot come from
    // culling.
    Core::RefPtr<Text> bare = Place(TAV_NEW Text(Core::String("no font"), false), 0.0f, 0.0f);
    Core::RefPtr<Text> alternate = Place(TAV_NEW Text(Core::String("nearest"), true), 0.0f, 0.0f);
    alternate->SetFont(font_);
    Core::RefPtr<Text> hidden = Place(TAV_NEW Text(Core::String("hidden"), false), 0.0f, 0.0f);
    hidden->SetFont(font_);
    hidden->SetVisible(false, false);
    // No metric file is written under this name, so the font has zero metrics and the text has no
    // area to draw, although a font is set.
    Core::RefPtr<BitmapFont> unloaded(TAV_NEW BitmapFont(Core::String("no_such_font"), FakeSheet("atlas.png", 256, 256)));
    Core::RefPtr<Text> zeroed = Place(TAV_NEW Text(Core::String("zero"), false), 0.0f, 0.0f);
    zeroed->SetFont(unloaded);
    RenderFrame();
    EXPECT_TRUE(renderer_->draws.empty());
}

TEST_F(TextTest, TextsOutsideTheViewAreCulledButHeadUpDisplayTextsNeverAre) {
    Core::RefPtr<Text> seen = Place(TAV_NEW Text(Core::String("seen"), false), 0.0f, 0.0f);
    Core::RefPtr<Text> away = Place(TAV_NEW Text(Core::String("away"), false), 100000.0f, 0.0f);
    Core::RefPtr<Text> hud = Place(TAV_NEW Text(Core::String("hud"), false), 100000.0f, 0.0f);
    for (Text* t : {seen.Get(), away.Get(), hud.Get()}) t->SetFont(font_);
    // The red values mark the texts in the captured draws. away gets no mark, as a draw of it
    // would already make the list one entry too long.
    seen->SetColor(Math::Color(0.1f, 1, 1, 1));
    hud->SetColor(Math::Color(0.3f, 1, 1, 1));
    hud->SetOpacity(0.5f);
    hud->SetHUDObject(true);
    RenderFrame();
    std::vector<float> drawn;
    for (const testing::CapturedDraw& draw : renderer_->draws) drawn.push_back(draw.color.r);
    // The exact comparison also fixes the order: the text in the scene comes first, the head-up
    // display text after it.
    EXPECT_EQ(drawn, (std::vector<float>{0.1f, 0.3f}));
    EXPECT_EQ(renderer_->draws.back().color.a, 0.5f) << "opacity is the alpha";
}

TEST_F(TextTest, ARecordRoundTripsAndAFontNameOutsideTheFontsFolderIsRefused) {
    Core::RefPtr<Text> text(TAV_NEW Text(Core::String("saved"), false));
    BitmapFont::Cache cache;
    text->SetFont(BitmapFont::Get(Core::String(), cache));
    text->SetColor(Math::Color(0.5f, 0.25f, 1.0f, 1.0f));
    text->SetOpacity(0.75f);
    const std::vector<std::uint8_t> stream = testing::SavedStream(text.Get());
    // Starts as true so that the check below passes only if LoadStream really reports success.
    bool failed = true;
    Core::RefPtr<Core::Object> loaded = testing::LoadStream(stream, &failed);
    ASSERT_FALSE(failed);
    // A borrowed pointer: loaded owns the object and has to outlive copy.
    Text* copy = dynamic_cast<Text*>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetText(), Core::String("saved"));
    EXPECT_EQ(copy->GetOpacity(), 0.75f);
    EXPECT_EQ(copy->GetColor().b, 1.0f);
    ASSERT_TRUE(copy->GetFont());
    EXPECT_EQ(copy->GetFont()->GetName(), BitmapFont::GetDefaultFontPath());

    Core::RefPtr<Text> outside(TAV_NEW Text(Core::String("evil"), false));
    outside->SetFont(Core::RefPtr<BitmapFont>(TAV_NEW BitmapFont(Core::String("/etc/passwd"), FakeSheet("a.png", 256, 256))));
    // failed is known to be false at this point, so a true value afterwards can only come from
    // this second load.
    testing::LoadStream(testing::SavedStream(outside.Get()), &failed);
    EXPECT_TRUE(failed);
}

TEST_F(TextTest, ACopyClonesTheMeshAndSharesFontAndEffect) {
    Core::RefPtr<Text> text(TAV_NEW Text(Core::String("copy"), false));
    text->SetFont(font_);
    Core::RefPtr<Text> copy(static_cast<Text*>(text->Clone()));
    EXPECT_EQ(copy->GetFont().Get(), font_.Get());
    // The effect is shared here, unlike in a tile map, whose clone gets one of its own.
    EXPECT_EQ(copy->GetEffect().Get(), text->GetEffect().Get());
    EXPECT_NE(copy->GetMesh().Get(), text->GetMesh().Get());
    EXPECT_EQ(copy->GetText(), Core::String("copy"));
}

}  // namespace
}  // namespace Engine

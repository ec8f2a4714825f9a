// The GUI graphics object: clipping and flipping quads into contexts, queueing, text layout, the
// image effect and the saved state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_Paths.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_Technique.h"

namespace GUI {
namespace {

using testing::FakeTexture;
using testing::GuiTest;

// One quad vertex: its screen position together with its texture coordinates.
struct Corner {
    float x, y, u, v;
};

// Pairs each position with its texture coordinates, which the context keeps in a flat array, two
// per vertex. The order is the context's own, which is what the flip test checks.
std::vector<Corner> CornersOf(const ImageRenderContext& context) {
    std::vector<Corner> out;
    for (int i = 0; i < 4; ++i)
        out.push_back({context.GetVertices()[i].x, context.GetVertices()[i].y, context.GetTextureCoordinates()[2 * i],
                       context.GetTextureCoordinates()[2 * i + 1]});
    return out;
}

struct FlipCase {
    const char* name;
    bool horizontal, vertical;
    // Texture coordinates at the vertices (left, bottom), (right, bottom), (right, top), (left, top).
    float uv[8];
};
// Lets the test framework print a failing case by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const FlipCase& c) { return out << c.name; }

class DrawImageInto : public GuiTest, public ::testing::WithParamInterface<FlipCase> {};

// A 100 x 20 quad sticking 50 pixels out of the clip's right edge keeps its inner 50 x 20 and the
// left half of the texture, u 0 ... 0.5; the flips then permute those corners.
TEST_P(DrawImageInto, ClipsToTheInnerHalfAndPermutesCornersForEachFlip) {
    // The clip ends at x 300 and the quad spans 250 to 350, so the cut falls at (300 - 250) / 100
    // = 0.5 of the texture. The flips are state of the graphics object and must be set before the
    // draw.
    graphics_->SetClip(NRectangle(0, 0, 300, 200));
    graphics_->SetFlipHorizontal(GetParam().horizontal);
    graphics_->SetFlipVertical(GetParam().vertical);
    ImageRenderContext context;
    graphics_->DrawImageInto(context, TRectangle(250, 10, 100, 20), FakeTexture("skin.png", 64, 64));
    ASSERT_TRUE(context.GetFlag());
    const std::vector<Corner> corners = CornersOf(context);
    // The positions are the same for each flip; a flip moves only texture coordinates between the
    // corners.
    const float xy[8] = {250, 10, 300, 10, 300, 30, 250, 30};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(corners[i].x, xy[2 * i]);
        EXPECT_FLOAT_EQ(corners[i].y, xy[2 * i + 1]);
        EXPECT_FLOAT_EQ(corners[i].u, GetParam().uv[2 * i]);
        EXPECT_FLOAT_EQ(corners[i].v, GetParam().uv[2 * i + 1]);
    }
}

// The digits in a name say which cut corner each vertex takes. For 1032, vertex 0 takes corner 1,
// (0.5, 0), and vertex 2 takes corner 3, (0, 1). Flipping comes after the cut, so a flipped quad
// mirrors the same left half of the texture instead of showing the right half.
INSTANTIATE_TEST_SUITE_P(
    Flips, DrawImageInto,
    ::testing::Values(
        // cut corners 0 ... 3: (0, 0), (0.5, 0), (0.5, 1), (0, 1)
        FlipCase{"None", false, false, {0, 0, 0.5f, 0, 0.5f, 1, 0, 1}},
        FlipCase{"HorizontalTakes1032", true, false, {0.5f, 0, 0, 0, 0, 1, 0.5f, 1}},
        FlipCase{"VerticalTakes3210", false, true, {0, 1, 0.5f, 1, 0.5f, 0, 0, 0}},
        FlipCase{"BothTake2301", true, true, {0.5f, 1, 0, 1, 0, 0, 0.5f, 0}}),
    [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

TEST_F(GuiTest, AFilledContextCarriesColourOpacityDepthTextureAndTheChosenEffect) {
    // The colour's alpha of 0.1 differs from the opacity of 0.6, so the check below can tell which
    // of them ends up in the context.
    graphics_->SetColor(Math::Color(0.25f, 0.5f, 0.75f, 0.1f));
    graphics_->SetOpacity(0.6f);
    graphics_->SetDepth(7.0f);
    const Core::RefPtr<Renderer::ITexture> texture = FakeTexture("skin.png", 32, 32);
    ImageRenderContext nearest, linear;
    graphics_->DrawImageInto(nearest, TRectangle(10, 10, 10, 10), texture);
    // The effect is chosen while the context is filled, so this changes the second context and
    // leaves the first with the nearest filter.
    graphics_->SetSmooth(true);
    graphics_->DrawImageInto(linear, TRectangle(10, 10, 10, 10), texture);
    // Alpha comes from the opacity, never from the colour.
    EXPECT_EQ(nearest.GetColor(), Math::Color(0.25f, 0.5f, 0.75f, 0.6f));
    EXPECT_EQ(nearest.GetDepth(), 7.0f);
    EXPECT_EQ(nearest.GetTexture(), texture);
    EXPECT_EQ(nearest.GetEffect().Get(), graphics_->GetImageEffect().Get());
    EXPECT_EQ(linear.GetEffect().Get(), graphics_->GetSmoothImageEffect().Get());
    // Each context sets the shared effect's filter to its own just before it is drawn.
    linear.Prepare();
    EXPECT_EQ(graphics_->GetSmoothImageEffect()->unitState->filter, Renderer::kFilterLinear);
    nearest.Prepare();
    EXPECT_EQ(graphics_->GetImageEffect()->unitState->filter, Renderer::kFilterNearest);
}

TEST_F(GuiTest, AQuadWhollyOutsideTheClipClearsTheFlagAndIsNotQueued) {
    graphics_->SetClip(NRectangle(0, 0, 100, 100));
    Core::RefPtr<ImageRenderContext> context(TAV_NEW ImageRenderContext());
    // The quad starts at x 150, past the clip's edge at 100. A context drawn outside keeps its
    // flag cleared, which is what QueueImage looks at afterwards.
    graphics_->DrawImageInto(*context, TRectangle(150, 0, 20, 20), FakeTexture("skin.png", 8, 8));
    EXPECT_FALSE(context->GetFlag());
    graphics_->QueueImage(context);
    // Lies beyond the opposite corner, spanning -50 to -30 on both axes, so the low edges of the
    // clip are tested too.
    graphics_->DrawImage(TRectangle(-50, -50, 20, 20), FakeTexture("skin.png", 8, 8));
    // A quad one pixel wide inside is still drawn.
    graphics_->DrawImage(TRectangle(99, 0, 20, 20), FakeTexture("skin.png", 8, 8));
    // Of the three quads just the last one counts: it spans x 99 to 119 and keeps the single
    // column from 99 to 100.
    EXPECT_EQ(queue_->GetScreenObjectCount(), 1u);
}

TEST_F(GuiTest, FillRectangleDrawsTheWhiteTextureInTheColour) {
    graphics_->SetColor(Math::Color(1, 0, 0, 1));
    graphics_->FillRectangle(NRectangle(5, 5, 10, 10));
    ASSERT_EQ(queue_->GetScreenObjectCount(), 1u);
    // Forgets the calls made so far, so the count below covers this drawing alone.
    renderer_->ClearCalls();
    queue_->DrawScreenObjects();
    EXPECT_EQ(renderer_->CountCalls("SetTexture(0,White.png)"), 1);
    EXPECT_EQ(renderer_->GetColor(), Math::Color(1, 0, 0, 1));
}

TEST_F(GuiTest, ResetRestoresEverythingButTheFont) {
    // The font is compared by pointer at the end, so its name need not lead to a font file.
    const Core::RefPtr<Engine::BitmapFont> font(TAV_NEW Engine::BitmapFont(Core::String("no such font"), FakeTexture("f.png", 256, 256)));
    graphics_->SetFont(font);
    // Each setter from here to Reset moves its field away from the default, so a field that Reset
    // forgot would show.
    graphics_->SetClip(NRectangle(1, 2, 3, 4));
    graphics_->SetColor(Math::Color(0, 0, 0, 0));
    graphics_->SetOpacity(0.5f);
    graphics_->SetDepth(3);
    graphics_->SetSmooth(true);
    graphics_->SetFlipHorizontal(true);
    graphics_->SetFlipVertical(true);
    graphics_->Reset();
    // The default clip is the whole 1280 x 768 screen, not an empty rectangle, which would cut
    // everything away.
    EXPECT_EQ(graphics_->GetClip(), NRectangle(0, 0, 1280, 768));
    EXPECT_EQ(graphics_->GetColor(), Math::Color(1, 1, 1, 1));
    EXPECT_EQ(graphics_->GetOpacity(), 1.0f);
    EXPECT_EQ(graphics_->GetDepth(), 0.0f);
    EXPECT_FALSE(graphics_->IsSmooth() || graphics_->GetFlipHorizontal() || graphics_->GetFlipVertical());
    EXPECT_EQ(graphics_->GetLineWidth(), 1);
    EXPECT_EQ(graphics_->GetLinePattern(), 0xAAAA);
    EXPECT_EQ(graphics_->GetFont(), font);
}

TEST(Graphics, ColorFromBytesDividesBy255) {
    const Math::Color c = ColorFromBytes(255, 128, 0, 255);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // 128 / 255 is 0.50196, not one half, so the byte 128 is slightly above the middle.
    EXPECT_NEAR(c.g, 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(Graphics, TheImageEffectHoldsItsStatesInOrder) {
    ImageEffect effect(Renderer::kFilterLinear);
    ASSERT_EQ(effect.GetTechniqueCount(), 1);
    // The effect has one technique, whose first pass holds the states. They are fetched by index
    // below, so adding or reordering states means changing this test.
    const Core::RefPtr<Renderer::Pass> pass = effect.GetTechnique(0)->GetPass(0);
    ASSERT_TRUE(pass);
    ASSERT_EQ(pass->GetStateCount(), 5);
    auto* unit = dynamic_cast<Renderer::TextureUnit0State*>(pass->GetState(0).Get());
    ASSERT_NE(unit, nullptr);
    // The effect's unitState is the very object held by the pass, so a filter set through it takes
    // effect when the pass is applied.
    EXPECT_EQ(unit, effect.unitState.Get());
    EXPECT_EQ(unit->environment, Renderer::kTextureModulate);
    EXPECT_EQ(unit->wrapS, Renderer::kWrapClampToEdge);
    EXPECT_EQ(unit->wrapT, Renderer::kWrapClampToEdge);
    EXPECT_TRUE(unit->enabled);
    auto* depth = dynamic_cast<Renderer::DepthBufferState*>(pass->GetState(1).Get());
    ASSERT_NE(depth, nullptr);
    // Depth is tested but not written: a quad can be hidden by what is already in the depth buffer
    // but hides nothing drawn later.
    EXPECT_TRUE(depth->testEnabled);
    EXPECT_FALSE(depth->writeEnabled);
    EXPECT_NE(dynamic_cast<Renderer::AlphaBlendingState*>(pass->GetState(2).Get()), nullptr);
    auto* alphaTest = dynamic_cast<Renderer::AlphaTestingState*>(pass->GetState(3).Get());
    ASSERT_NE(alphaTest, nullptr);
    // Drops the pixels whose alpha equals the reference value.
    EXPECT_EQ(alphaTest->function, Renderer::kCompareNotEqual);
    auto* lighting = dynamic_cast<Renderer::LightingState*>(pass->GetState(4).Get());
    ASSERT_NE(lighting, nullptr);
    EXPECT_FALSE(lighting->enabled);
    // Setting the effect's filter does not touch the texture unit by itself; ApplyFilter copies it
    // there.
    effect.filter = Renderer::kFilterNearest;
    effect.ApplyFilter();
    EXPECT_EQ(unit->filter, Renderer::kFilterNearest);
}

TEST(Graphics, TheNewestGraphicsObjectIsGlobalUntilItGoes) {
    // Also shows that no earlier test has left a graphics object behind.
    EXPECT_EQ(GetGraphics(), nullptr);
    {
        Graphics graphics(FakeTexture("White.png", 8, 8));
        EXPECT_EQ(GetGraphics(), &graphics);
    }
    EXPECT_EQ(GetGraphics(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Text

class DrawText : public GuiTest {
protected:
    // Uses the real font data with a fake texture: the layout needs glyph measures, not pixels.
    // The measures are read from the font, so the expected positions below are computed rather
    // than fixed numbers.
    void SetUp() override {
        GuiTest::SetUp();
        font_ = Core::RefPtr<Engine::BitmapFont>(
            TAV_NEW Engine::BitmapFont(GetFontPathFromName(Core::String("DefaultFont")), FakeTexture("font.png", 256, 256)));
        ASSERT_TRUE(font_->IsLoaded()) << "the default font beside the test";
        font_->GetGlyph('a', a_);
        font_->GetGlyph('b', b_);
        font_->GetGlyph(' ', space_);
    }

    // The left edge of glyph quad `quad`: vertex 4 * quad.
    float LeftOf(const Engine::StringRenderContext& c, int quad) const { return c.GetVertices()[4 * quad].x; }
    // Each glyph has four vertices and the first is its bottom-left corner, so its y is the quad's
    // bottom edge.
    float BottomOf(const Engine::StringRenderContext& c, int quad) const { return c.GetVertices()[4 * quad].y; }

    Core::RefPtr<Engine::BitmapFont> font_;
    Engine::Glyph a_, b_, space_;
};

// A glyph that does not start its line moves by its bearing and is offset by its rounded-up cell
// offset; a glyph advances the pen by its advance less its bearing.
TEST_F(DrawText, ATabAdvancesByFourSpaces) {
    Engine::StringRenderContext c;
    graphics_->DrawText(c, 100, 300, Core::String("a\tb"), font_);
    ASSERT_TRUE(c.GetFlag());
    // Two glyphs of four vertices each: the tab moves the pen but makes no quad.
    ASSERT_EQ(c.GetVertexCount(), 8);
    // The first glyph of a line is placed without its bearing and with its cell offset unrounded,
    // unlike the second one below.
    EXPECT_FLOAT_EQ(LeftOf(c, 0), 100 - a_.cellOffset);
    // Where the pen stands after the "a" and the tab, counted from x 100.
    const float pen = static_cast<float>(a_.advance - a_.bearing + 4 * space_.advance);
    EXPECT_FLOAT_EQ(LeftOf(c, 1), 100 + pen + b_.bearing - std::ceil(b_.cellOffset));
    EXPECT_EQ(BottomOf(c, 1), 300.0f);
    // Six indices make the two triangles of a quad. The second quad starts at index 6 with vertex
    // 4 and ends at index 11 with vertex 7.
    EXPECT_EQ(c.GetIndexCount(), 12);
    EXPECT_EQ(c.GetIndices()[6], 4);
    EXPECT_EQ(c.GetIndices()[11], 7);
}

TEST_F(DrawText, ANewlineStartsOneLineLowerAtTheStartingX) {
    Engine::StringRenderContext c;
    graphics_->DrawText(c, 100, 300, Core::String("a\nb"), font_);
    ASSERT_EQ(c.GetVertexCount(), 8);
    // The "b" starts a line here, so it follows the rule for a first glyph: no bearing and an
    // unrounded offset.
    EXPECT_FLOAT_EQ(LeftOf(c, 1), 100 - b_.cellOffset);
    // Lower means a smaller y. The line height is cut to whole pixels before it is subtracted.
    EXPECT_FLOAT_EQ(BottomOf(c, 1), 300 - std::trunc(font_->GetLineHeight()));
}

TEST_F(DrawText, GlyphsAreCutAtTheClipAndThoseCutAwaySkippedWhileThePenMoves) {
    const float cell = static_cast<float>(font_->GetCellSize());
    // The clip's right edge halves the first glyph's cell; the last glyph, eight spaces on, lies
    // wholly outside.
    const float left = 100 - a_.cellOffset;
    // The clip cuts the first glyph's cell at half its width, whatever the cell size of the font.
    graphics_->SetClip(NRectangle(0, 0, left + cell / 2, 768));
    Engine::StringRenderContext c;
    graphics_->DrawText(c, 100, 300, Core::String("a\t\tb"), font_);
    ASSERT_TRUE(c.GetFlag());
    // The "b" adds no vertices, so the buffers hold just the visible quads.
    ASSERT_EQ(c.GetVertexCount(), 4);
    // Vertex 1 is the bottom-right corner, which the cut moves to the clip's edge.
    EXPECT_FLOAT_EQ(c.GetVertices()[1].x, left + cell / 2);
    float uv[8];
    font_->GetGlyphTexCoords('a', uv);
    // Entry 2 is the u of vertex 1. Half the cell is left, so u stops midway between the glyph's
    // left edge, uv[0], and its right edge, uv[2].
    EXPECT_FLOAT_EQ(c.GetTextureCoordinates()[2], uv[0] + 0.5f * (uv[2] - uv[0]));
    // Text uses the same effect as images, here the unsmoothed one because smoothing was not
    // switched on.
    EXPECT_EQ(c.GetEffect().Get(), graphics_->GetImageEffect().Get());
    EXPECT_EQ(c.GetTexture(), font_->GetTexture());
}

TEST_F(DrawText, TextWhoseBoxMissesTheClipClearsTheFlagAndIsNotQueued) {
    graphics_->SetClip(NRectangle(0, 0, 50, 50));
    Core::RefPtr<Engine::StringRenderContext> c(TAV_NEW Engine::StringRenderContext());
    graphics_->DrawText(*c, 500, 500, Core::String("ab"), font_);
    EXPECT_FALSE(c->GetFlag());
    EXPECT_EQ(c->GetVertexCount(), 0);
    // QueueText looks at the flag, so a caller can queue a context without checking whether any
    // text was visible.
    graphics_->QueueText(c);
    EXPECT_EQ(queue_->GetScreenObjectCount(), 0u);
    // A null font is accepted and draws nothing.
    graphics_->DrawText(*c, 500, 500, Core::String("ab"), Core::RefPtr<Engine::BitmapFont>());
    EXPECT_FALSE(c->GetFlag());
}

// ---------------------------------------------------------------------------------------------
// The saved state

TEST_F(GuiTest, SaveThenLoadGivesTheSameFieldsAndTheFontBackByName) {
    // The values differ from the defaults and from one another, so fields stored in the wrong
    // order would be noticed.
    graphics_->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    graphics_->SetClip(NRectangle(5, 6, 70, 80));
    graphics_->SetDepth(12.5f);
    graphics_->SetOpacity(0.75f);
    graphics_->SetFlipVertical(true);
    graphics_->SetSmooth(true);
    // The font is saved by name, not by content, so it has to be one that can be found again on
    // loading.
    graphics_->SetFont(Engine::BitmapFont::Get(GetFontPathFromName(Core::String("DefaultFont"))));
    Core::MemoryFile file;
    graphics_->Save(file);

    Graphics loaded(FakeTexture("White.png", 8, 8));
    loaded.Load(file);
    ASSERT_FALSE(file.Fail());
    // Load must use up exactly what Save wrote; a leftover byte would shift whatever follows in a
    // longer file.
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(loaded.GetColor(), Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(loaded.GetClip(), NRectangle(5, 6, 70, 80));
    EXPECT_EQ(loaded.GetDepth(), 12.5f);
    EXPECT_EQ(loaded.GetOpacity(), 0.75f);
    EXPECT_TRUE(loaded.GetFlipVertical());
    EXPECT_FALSE(loaded.GetFlipHorizontal());
    EXPECT_TRUE(loaded.IsSmooth());
    EXPECT_EQ(loaded.GetLinePattern(), 0xAAAA);
    ASSERT_TRUE(loaded.GetFont());
    EXPECT_EQ(loaded.GetFont()->GetName(), GetFontPathFromName(Core::String("DefaultFont")));
    EXPECT_TRUE(loaded.GetFont()->IsLoaded());
}

// A graphics state whose font name is `name`.
std::vector<std::uint8_t> StateNaming(const char* name) {
    // Writes the record by hand in the order Load reads it, so a change to the saved layout has to
    // be repeated here. The ten floats are four for the colour, four for the clip, then depth and
    // opacity.
    Core::MemoryFile file;
    for (int i = 0; i < 10; ++i) file.WriteF32(0.5f);   // colour, clip, depth, opacity
    file.WriteI32(1);
    file.WriteU8(0xAA);
    file.WriteU8(0xAA);
    for (int i = 0; i < 4; ++i) file.WriteBool(false);
    Core::WriteString(file, Core::String(name));
    // Copies the bytes out, because the file and its buffer end with this function.
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

TEST_F(GuiTest, AFontNameThatLeavesTheFontsFolderOrAShortRecordFailsAndChangesNothing) {
    // Each name either climbs to the parent folder or contains a separator, forward or backward.
    for (const char* name : {"..", "../../etc/passwd", "/tmp/x", "Sub\\Font", "a/b"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = StateNaming(name);
        Core::MemoryFile file(bytes.data(), bytes.size());
        graphics_->Load(file);
        EXPECT_TRUE(file.Fail());
        // The name comes last in the record, so the colour and the clip of 0.5 values have been
        // read by the time it is refused. The old clip proves that Load assigns its fields only
        // after the whole record has passed.
        EXPECT_EQ(graphics_->GetClip(), NRectangle(0, 0, 1280, 768));
        EXPECT_FALSE(graphics_->GetFont());
    }
    const std::vector<std::uint8_t> bytes = StateNaming("");
    // Covers each cut from no bytes to one byte short. The record holds an opacity of 0.5, so
    // finding 1.0 shows that nothing was taken from the part that could be read.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Core::MemoryFile file(bytes.data(), length);
        graphics_->Load(file);
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(graphics_->GetOpacity(), 1.0f) << length;
    }
    // The counterpart: the same bytes uncut load without failure, so the failures above came from
    // the missing bytes and not from a bad record.
    Core::MemoryFile whole(bytes.data(), bytes.size());
    graphics_->Load(whole);
    EXPECT_FALSE(whole.Fail());
    EXPECT_EQ(graphics_->GetOpacity(), 0.5f);
}

}  // namespace
}  // namespace GUI

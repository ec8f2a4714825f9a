// The GUI drawn through the OpenGL renderer on a headless display, from the default content under
// Resources: one skin stretched to three sizes, text cut at a clip edge, the arrow cursor on the
// mouse point above everything, and a sampler of the other default skins. The frame is read back,
// checked at a few places and written as gui.png into $TAVRIN_SCREENSHOT_DIR (or the working
// directory) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Core_Path.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_Paths.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/OGLTestSupport.h"

namespace GUI {
namespace {

using Renderer::testing::Rgba;

Core::RefPtr<Renderer::ITexture> Image(const Core::String& path) {
    return Renderer::TextureOGL::Load(Core::ToNativePath(path.ToStd()).c_str(), true);
}

class GuiScreenshot : public Renderer::testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        queue_ = std::make_unique<Engine::RenderQueue>();
        queue_->SetRenderer(renderer_.Get());
        graphics_ = std::make_unique<Graphics>();
    }

    void TearDown() override {
        images_.clear();
        contexts_.clear();
        graphics_.reset();
        queue_.reset();
        RendererTest::TearDown();
    }

    // A skin image of `skin` in `state` at (x, y), w x h, drawn unclipped at `depth`.
    GuiImage& Place(const char* skin, int state, float x, float y, float w, float h, float depth = 1.0f,
                    const Math::Color& color = Math::Color(1, 1, 1, 1)) {
        Core::RefPtr<GuiImage> image(TAV_NEW GuiImage(GetSkinPathFromName(Core::String(skin)), Math::Vector2D(w, h)));
        EXPECT_GT(image->GetStateCount(), state) << skin;
        EXPECT_TRUE(SkinStatesFitTexture(image->GetStates(), image->GetTexture()->GetWidth(), image->GetTexture()->GetHeight()))
            << skin;
        image->SetState(state);
        image->SetPosition(Math::Vector2D(x, y));
        image->SetDepth(depth);
        image->SetModulationColor(color);
        image->Draw(NRectangle(0, 0, kWidth, kHeight));
        images_.push_back(image);
        return *image;
    }

    void Text(float x, float y, const char* text, const NRectangle& clip, const Math::Color& color, float depth = 2.0f) {
        Core::RefPtr<Engine::StringRenderContext> context(TAV_NEW Engine::StringRenderContext());
        graphics_->Reset();
        graphics_->SetClip(clip);
        graphics_->SetColor(color);
        graphics_->SetDepth(depth);
        graphics_->DrawText(*context, x, y, Core::String(text), font_);
        graphics_->QueueText(context);
        contexts_.push_back(Core::RefPtr<Core::Object>(context.Get()));
    }

    void Fill(const NRectangle& r, const Math::Color& color, float depth) {
        graphics_->Reset();
        graphics_->SetColor(color);
        graphics_->SetDepth(depth);
        graphics_->FillRectangle(r);
    }

    void Picture(const char* overlay, float x, float y, float size, float depth) {
        graphics_->Reset();
        graphics_->SetDepth(depth);
        graphics_->DrawImage(TRectangle(x, y, size, size), Image(GetOverlayPathFromName(Core::String(overlay))));
    }

    std::vector<std::uint8_t> Render(const std::string& name) {
        renderer_->Clear(Math::Color(0.09f, 0.10f, 0.13f, 1.0f), 1.0f, 0);
        queue_->DrawScreenObjects();
        const std::vector<std::uint8_t> pixels =
            Renderer::testing::ReadAndWriteScreenshot(*renderer_, kWidth, kHeight, name);
        return pixels;
    }

    Rgba At(const std::vector<std::uint8_t>& frame, int x, int y) const { return PixelOf(frame, kWidth, x, y); }

    std::unique_ptr<Engine::RenderQueue> queue_;
    std::unique_ptr<Graphics> graphics_;
    Core::RefPtr<Engine::BitmapFont> font_;
    std::vector<Core::RefPtr<GuiImage>> images_;
    std::vector<Core::RefPtr<Core::Object>> contexts_;
};

bool IsBackground(const Rgba& c) { return c.r < 40 && c.g < 40 && c.b < 50; }

TEST_F(GuiScreenshot, StretchedSkinsClippedTextAndTheCursorAboveEverything) {
    font_ = Engine::BitmapFont::Get(GetFontPathFromName(Core::String("DefaultFont")));
    ASSERT_TRUE(font_->IsLoaded());
    const Math::Color white(1, 1, 1, 1);
    const NRectangle screen(0, 0, kWidth, kHeight);

    // A form: caption, borders and the grey client picture, tinted by the active form colour.
    const Math::Color formBlue = ColorFromBytes(2, 106, 254, 255);
    const float fx = 40, fy = 380, fw = 560, fh = 350;
    Place("DefaultFormSkin", 0, fx, fy + fh - 32, fw, 32, 1, formBlue);
    Place("DefaultFormSkin", 1, fx, fy + 8, 8, fh - 40, 1, formBlue);
    Place("DefaultFormSkin", 2, fx + fw - 8, fy + 8, 8, fh - 40, 1, formBlue);
    Place("DefaultFormSkin", 3, fx, fy, fw, 8, 1, formBlue);
    Place("DefaultFormSkin", 6, fx + fw - 24, fy + fh - 26, 20, 20, 2);
    graphics_->Reset();
    graphics_->SetDepth(1.0f);
    graphics_->DrawImage(TRectangle(fx + 8, fy + 8, fw - 16, fh - 40), Image(GetImagePathFromName(Core::String("Gray.png"))));
    Text(fx + 12, fy + fh - 26, "Default skins", screen, white);

    // One skin at three sizes: the corners keep their pixels.
    const float bx[3] = {60, 150, 340}, bw[3] = {72, 170, 230}, bh[3] = {24, 48, 100};
    for (int i = 0; i < 3; ++i) Place("DefaultButtonSkin", 0, bx[i], 640 - bh[i], bw[i], bh[i], 2);
    Text(76, 622, "OK", screen, white, 3);
    Place("DefaultButtonSkin", 2, 60, 560, 100, 28, 2);
    Text(80, 565, "Hover", screen, white, 3);
    Place("DefaultButtonSkin", 1, 170, 560, 100, 28, 2);
    Text(186, 565, "Pressed", screen, white, 3);
    Place("DefaultButtonSkin", 3, 280, 560, 100, 28, 2);
    Text(296, 565, "Focused", screen, white, 3);
    Place("DefaultButtonSkin", 4, 390, 560, 100, 28, 2);
    Text(404, 565, "Disabled", screen, ColorFromBytes(172, 168, 153, 255), 3);

    // Text in a text box, cut by a clip whose right edge runs through the word "clipped".
    Place("DefaultTextBoxSkin", 0, 60, 500, 300, 30, 2);
    const NRectangle clip(60, 500, 232, 30);
    Text(68, 505, "Text cut here: clipped at the edge", clip, white, 3);
    Fill(NRectangle(clip.GetRight(), 494, 1, 42), Math::Color(1.0f, 0.3f, 0.3f, 1.0f), 3);

    // Check boxes and radio buttons in their ten states, a progress bar, a group box, a combo box,
    // a label and a picture box.
    for (int s = 0; s < 10; ++s) {
        Place("DefaultCheckBoxSkin", s, 60.0f + 22 * s, 470, 13, 13, 2);
        Place("DefaultRadioButtonSkin", s, 60.0f + 22 * s, 448, 13, 13, 2);
    }
    Place("DefaultProgressBarSkin", 0, 300, 440, 250, 24, 2);
    for (int b = 0; b < 9; ++b) Place("DefaultProgressBarSkin", 1, 301.0f + 16 * b, 441, 16, 22, 3);
    Place("DefaultComboBoxSkin", 0, 300, 470, 200, 22, 2);
    Place("DefaultComboBoxSkin", 1, 483, 472, 16, 18, 3);
    Picture("ComboDown.png", 483, 473, 16, 4);
    Text(306, 471, "Combo box", screen, white, 3);
    Place("DefaultGroupBoxSkin", 0, 60, 392, 240, 40, 2);
    const GuiImage& title = Place("DefaultGroupBoxSkin", 1, 60 + 4 + 60, 392, 240 - 4 - 4 - 63 + 1, 40, 2);
    (void)title;
    Text(64, 422, "Group", screen, white, 3);
    Place("DefaultLabelSkin", 0, 320, 396, 120, 26, 2);
    Text(328, 399, "Label", screen, white, 3);
    Place("DefaultPictureBoxSkin", 0, 460, 392, 110, 40, 2);

    // Scroll bars: vertical and horizontal, with their arrow overlays.
    const char* vertical = "DefaultVerticalScroolbarSkin";
    Place(vertical, 0, 620, 714, 16, 16, 2);
    Picture("Up.png", 620, 714, 16, 3);
    Place(vertical, 12, 620, 400, 16, 314, 2);
    Place(vertical, 16, 620, 560, 16, 90, 3);
    Place(vertical, 4, 620, 384, 16, 16, 2);
    Picture("Down.png", 620, 384, 16, 3);
    const char* horizontal = "DefaultHorizontalScroolbarSkin";
    Place(horizontal, 0, 660, 384, 16, 16, 2);
    Picture("Left.png", 660, 384, 16, 3);
    Place(horizontal, 12, 676, 384, 268, 16, 2);
    Place(horizontal, 18, 760, 384, 70, 16, 3);
    Place(horizontal, 4, 944, 384, 16, 16, 2);
    Picture("Right.png", 944, 384, 16, 3);

    // A caret, and the I-beam cursor over the text box.
    graphics_->Reset();
    graphics_->SetDepth(4);
    graphics_->DrawImage(TRectangle(1000, 600, 2, 20), Image(GetCursorPathFromName(Core::String("Caret.png"))));
    Core::RefPtr<Cursor> beam(TAV_NEW Cursor(GetCursorPathFromName(Core::String("EditCursor.png"))));
    beam->SetHotSpot(Math::Vector2D(0, 32));
    beam->Draw(Math::Vector2D(1040, 620), 0.0f);

    // The mouse point over the big button, with a cross-hair around it; the cursor comes last in
    // the queue's input but its depth puts it above the button, the cross-hair and the text.
    const int mx = 420, my = 590;
    Fill(NRectangle(mx - 14, my, 10, 1), Math::Color(1, 0.85f, 0.2f, 1), 50);
    Fill(NRectangle(mx + 4, my, 10, 1), Math::Color(1, 0.85f, 0.2f, 1), 50);
    Fill(NRectangle(mx, my + 4, 1, 10), Math::Color(1, 0.85f, 0.2f, 1), 50);
    Fill(NRectangle(mx, my - 14, 1, 10), Math::Color(1, 0.85f, 0.2f, 1), 50);
    Core::RefPtr<Cursor> arrow(TAV_NEW Cursor(GetCursorPathFromName(Core::String("Arrow.png"))));
    arrow->SetHotSpot(Math::Vector2D(0, 32));
    CursorManager manager;
    manager.SetCursor(arrow);
    arrow->Draw(Math::Vector2D(mx, my), 0.0f);
    Fill(NRectangle(mx - 40, my - 9, 80, 3), Math::Color(0.2f, 1, 0.4f, 1), 1e30f);

    const std::vector<std::uint8_t> frame = Render("gui");

    // Corners are fixed: the opaque inside of the bottom-left and top-right corner pieces (6 x 6,
    // rounded with a radius of 4, so from 2 pixels in) is the same in all three buttons.
    for (int i = 1; i < 3; ++i) {
        for (int dy = 2; dy < 6; ++dy) {
            for (int dx = 2; dx < 6; ++dx) {
                const int x0 = static_cast<int>(bx[0]), y0 = static_cast<int>(640 - bh[0]);
                const int xi = static_cast<int>(bx[i]), yi = static_cast<int>(640 - bh[i]);
                EXPECT_EQ(At(frame, xi + dx, yi + dy), At(frame, x0 + dx, y0 + dy)) << i << " " << dx << " " << dy;
                EXPECT_EQ(At(frame, xi + static_cast<int>(bw[i]) - 1 - dx, 639 - dy),
                          At(frame, x0 + static_cast<int>(bw[0]) - 1 - dx, 639 - dy));
            }
        }
    }
    // The clipped text leaves nothing right of the clip edge inside the box.
    int litLeft = 0, litRight = 0;
    for (int y = 502; y < 528; ++y) {
        for (int x = 240; x < 290; ++x) litLeft += At(frame, x, y).r > 150 ? 1 : 0;
        for (int x = 294; x < 356; ++x) litRight += At(frame, x, y).r > 150 ? 1 : 0;
    }
    EXPECT_GT(litLeft, 20);
    EXPECT_EQ(litRight, 0);
    // The arrow's tip is on the mouse point: the pixel just inside it (right and below) is the
    // cursor's fill, the pixel up and to the left is not the cursor; and the cursor covers the
    // green bar drawn at depth 1e30 where they cross.
    const Rgba tip = At(frame, mx + 2, my - 6);
    EXPECT_TRUE(tip.r > 200 && tip.g > 200 && tip.b > 200) << tip;
    const Rgba outside = At(frame, mx - 3, my + 3);
    EXPECT_FALSE(outside.r > 200 && outside.g > 200 && outside.b > 200) << outside;
    const Rgba crossing = At(frame, mx + 3, my - 8);
    EXPECT_TRUE(crossing.r > 200 && crossing.g > 200 && crossing.b > 200) << "the bar must lie under the cursor: " << crossing;
    const Rgba bar = At(frame, mx - 30, my - 8);
    EXPECT_TRUE(bar.g > 200 && bar.r < 100) << bar;
    EXPECT_TRUE(IsBackground(At(frame, 1200, 100)));
}

}  // namespace
}  // namespace GUI

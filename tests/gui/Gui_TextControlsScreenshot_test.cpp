// The text and list controls drawn through the OpenGL renderer on a headless display: a framed
// panel holding a text editor filled from a resource file, a list box with its scroll bar, and a
// combo box with its list dropped open. The frame is written as gui_text_controls.png into
// $TAVRIN_SCREENSHOT_DIR (or the working directory) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_ComboBox.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_ListBox.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_TextEdit.h"
#include "renderer/OGLTestSupport.h"

namespace GUI {
namespace {

class TextControlsScreenshot : public Renderer::testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        queue_ = std::make_unique<Engine::RenderQueue>();
        queue_->SetRenderer(renderer_.Get());
        hud_ = std::make_unique<HUD>();
        hud_->SetInput(feed_.mouse.Get(), feed_.keyboard.Get());
    }
    void TearDown() override {
        frame_.clear();
        panel_ = Core::RefPtr<Control>();
        hud_.reset();
        queue_.reset();
        RendererTest::TearDown();
    }

    void Step(float x, float y, bool left) {
        feed_.Frame(x, y, left);
        queue_->ClearScreenObjects();
        hud_->Update(1.0f / 60.0f);
    }

    std::unique_ptr<Engine::RenderQueue> queue_;
    testing::InputFeed feed_;
    std::unique_ptr<HUD> hud_;
    Core::RefPtr<Control> panel_;
    std::vector<Core::RefPtr<GuiImage>> frame_;
};

TEST_F(TextControlsScreenshot, AnEditorAListAndAnOpenComboBoxOnAPanel) {
    // The panel: a plain control whose frame is drawn with the form skin's caption and borders.
    const float px = 40, py = 60, pw = 900, ph = 640;
    panel_ = Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(px, py), Math::Vector2D(pw, ph)));
    hud_->AddForm(panel_);

    Core::RefPtr<TextEdit> edit(TAV_NEW TextEdit());
    edit->SetPosition(20, 40);
    edit->SetControlSize(Math::Vector2D(520, 540));
    edit->SetTextModulationColorValue(Math::Color(0, 0, 0, 1));
    panel_->AddChildControl(Core::RefPtr<Control>(edit.Get()));
    ASSERT_TRUE(edit->SetTextFromFile(Core::String("Animations\\manifest.txt")));

    Core::RefPtr<ListBox> list(TAV_NEW ListBox());
    list->SetPosition(570, 300);
    list->SetControlSize(Math::Vector2D(300, 150));
    list->SetTextModulationColorValue(Math::Color(0, 0, 0, 1));
    for (int i = 0; i < 16; ++i)
        list->AddItem(Core::RefPtr<ListItem>(TAV_NEW ListItem(Core::String("List item " + std::to_string(i)), {})));
    panel_->AddChildControl(Core::RefPtr<Control>(list.Get()));

    Core::RefPtr<ComboBox> combo(TAV_NEW ComboBox());
    combo->SetPosition(570, 560);
    combo->SetControlSize(Math::Vector2D(300, 15));
    combo->SetTextModulationColorValue(Math::Color(0, 0, 0, 1));
    for (const char* name : {"Crimson", "Amber", "Jade", "Cobalt", "Violet", "Slate", "Ivory", "Onyx", "Coral", "Teal"})
        combo->GetList()->AddItem(Core::RefPtr<ListItem>(TAV_NEW ListItem(Core::String(name), {})));
    combo->SetTextValue(Core::String("Amber"));
    panel_->AddChildControl(Core::RefPtr<Control>(combo.Get()));

    Step(0, 0, false);
    list->GetScrollBar()->SetValue(3);
    combo->Toggle(nullptr);
    for (int i = 0; i < 30; ++i) Step(0, 0, false);
    // The mouse over the third entry of the dropped list selects it (hover, no click).
    const NRectangle dropped = combo->GetList()->GetRectangle();
    const float hoverY = dropped.GetTop() - 2.5f * combo->GetList()->GetItemHeight();
    Step(700, hoverY + 1, false);
    Step(700, hoverY, false);
    Step(700, hoverY, false);
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(combo->GetList()->GetSelectedIndex(), 2u);
    EXPECT_EQ(combo->GetTextValue().ToStd(), "Amber");

    // The panel's frame, below every control.
    const Math::Color blue = ColorFromBytes(2, 106, 254, 255);
    const auto place = [this, blue](int state, float x, float y, float w, float h) {
        Core::RefPtr<GuiImage> image(TAV_NEW GuiImage(GetSkinPathFromName(Core::String("DefaultFormSkin")), Math::Vector2D(w, h)));
        image->SetState(state);
        image->SetPosition(Math::Vector2D(x, y));
        image->SetDepth(0.5f);
        image->SetModulationColor(blue);
        image->Draw(NRectangle(0, 0, kWidth, kHeight));
        frame_.push_back(image);
    };
    place(0, px, py + ph - 32, pw, 32);
    place(1, px, py + 8, 8, ph - 40);
    place(2, px + pw - 8, py + 8, 8, ph - 40);
    place(3, px, py, pw, 8);

    renderer_->Clear(Math::Color(0.09f, 0.10f, 0.13f, 1.0f), 1.0f, 0);
    hud_->Draw();
    const std::vector<std::uint8_t> pixels =
        Renderer::testing::ReadAndWriteScreenshot(*renderer_, kWidth, kHeight, "gui_text_controls");

    // Dark glyph pixels on the editor's light field, near its first line.
    int dark = 0;
    const int top = static_cast<int>(py + 40 + 540);
    for (int y = top - 16; y < top; ++y)
        for (int x = static_cast<int>(px + 22); x < static_cast<int>(px + 300); ++x) {
            const Renderer::testing::Rgba c = PixelOf(pixels, kWidth, x, y);
            dark += (c.r < 90 && c.g < 90 && c.b < 90) ? 1 : 0;
        }
    EXPECT_GT(dark, 30);
    // The highlight of the hovered entry: the list's selection blue.
    const Renderer::testing::Rgba highlight = PixelOf(pixels, kWidth, 640, static_cast<int>(hoverY));
    EXPECT_TRUE(highlight.b > 150 && highlight.r < 120) << highlight;
}

}  // namespace
}  // namespace GUI

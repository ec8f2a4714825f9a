// The GUI gallery: a generated form (its look and children built in code, their texts and values
// given by its script's Initialize_GalleryForm) holding every button-and-form control, drawn
// through the OpenGL renderer on a headless display and kept as gallery.png in
// $TAVRIN_SCREENSHOT_DIR (or the working directory) for a person to look at. Beside it, the
// draws that need real textures: the picture inside a picture box's frame and a composite
// control's drop-down arrow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "GuiControlsTestSupport.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Button.h"
#include "gui/Gui_CheckBox.h"
#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_GroupBox.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Label.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_PictureBox.h"
#include "gui/Gui_ProgressBar.h"
#include "gui/Gui_ScriptClasses.h"
#include "renderer/OGLTestSupport.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

using Renderer::testing::Rgba;

template <class T>
Core::RefPtr<T> Make(Control& parent, float x, float y, float w, float h) {
    Core::RefPtr<T> control(TAV_NEW T());
    control->SetPositionValue(Math::Vector2D(x, y));
    if (w > 0) control->SetControlSize(Math::Vector2D(w, h));
    parent.AddChildControl(Core::RefPtr<Control>(control.Get()));
    return control;
}

// A generated form: the look and the children in code, the rest from its script.
class GalleryForm : public Form {
public:
    GalleryForm() {
        if (IsHudLoading()) return;
        SetPositionValue(Math::Vector2D(140, 120));
        SetControlSize(Math::Vector2D(620, 480));
        SetSkinValue(Core::String("DefaultFormSkin"));
        SetTextValue(Core::String("GUI gallery"));
        SetFontValue(Core::String("DefaultFont"));
        SetNameValue(Core::String("Gallery"));
        SetCloseButtonVisibleValue(true);
        SetCaptionHeightValue(32);
        ok = Make<Button>(*this, 20, 20, 100, 30);
        cancel = Make<Button>(*this, 140, 20, 100, 30);
        check1 = Make<CheckBox>(*this, 24, 380, 0, 0);
        check2 = Make<CheckBox>(*this, 24, 350, 0, 0);
        group = Make<GroupBox>(*this, 20, 180, 260, 130);
        for (int i = 0; i < 3; ++i) {
            radios[i] = Make<RadioButton>(*group, 16, 80.0f - 30.0f * static_cast<float>(i), 0, 0);
            labels[i] = Make<Label>(*group, 40, 78.0f - 30.0f * static_cast<float>(i), 0, 0);
            const char* names[] = {"First", "Second", "Third"};
            labels[i]->SetTextValue(Core::String(names[i]));
        }
        bar = Make<ProgressBar>(*this, 20, 110, 560, 24);
        picture = Make<PictureBox>(*this, 320, 180, 260, 200);
        caption = Make<Label>(*this, 48, 410, 0, 0);
        note = Make<Label>(*this, 20, 140, 0, 0);
        Make<Label>(*this, 48, 381, 0, 0)->SetTextValue(Core::String("Checked"));
        Make<Label>(*this, 48, 351, 0, 0)->SetTextValue(Core::String("Not checked"));
        ran = RunFormScript("GalleryForm.lua", "Initialize_GalleryForm");
        SetVisibleValue(true);
        SetEnabledValue(true);
        SetOpacityValue(1.0f);
    }

    Core::RefPtr<Button> ok, cancel;
    Core::RefPtr<CheckBox> check1, check2;
    Core::RefPtr<GroupBox> group;
    Core::RefPtr<RadioButton> radios[3];
    Core::RefPtr<Label> labels[3];
    Core::RefPtr<ProgressBar> bar;
    Core::RefPtr<PictureBox> picture;
    Core::RefPtr<Label> caption, note;
    bool ran = false;
};

class Gallery : public Renderer::testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        queue_ = std::make_unique<Engine::RenderQueue>();
        queue_->SetRenderer(renderer_.Get());
        hud_ = std::make_unique<HUD>();
        hud_->SetInput(feed_.mouse.Get(), feed_.keyboard.Get());
        InitScripting();
        L = GetMainLuaState();
        ASSERT_EQ(LuaTest::RunFileInMain(LuaTest::LibraryScript()), "");
        RegisterGuiScriptClasses(L);
    }

    void TearDown() override {
        hud_.reset();
        ShutdownScripting();
        queue_.reset();
        RendererTest::TearDown();
    }

    void Step(float x, float y, bool left) {
        queue_->ClearScreenObjects();
        feed_.Frame(x, y, left);
        hud_->Update(0.016f);
    }

    std::vector<std::uint8_t> Render(const std::string& name) {
        renderer_->Clear(Math::Color(0.09f, 0.10f, 0.13f, 1.0f), 1.0f, 0);
        hud_->Draw();
        const std::vector<std::uint8_t> pixels =
            Renderer::testing::ReadAndWriteScreenshot(*renderer_, kWidth, kHeight, name);
        return pixels;
    }

    Rgba At(const std::vector<std::uint8_t>& frame, int x, int y) const { return PixelOf(frame, kWidth, x, y); }

    std::unique_ptr<Engine::RenderQueue> queue_;
    std::unique_ptr<HUD> hud_;
    testing::InputFeed feed_;
    lua_State* L = nullptr;
};

TEST_F(Gallery, TheGalleryFormShowsEveryControlInTheDefaultSkins) {
    ASSERT_EQ(LuaTest::RunFileInMain(LuaTest::SourceDir() + "/tests/gui/scripts/GalleryForm.lua"), "");
    Core::RefPtr<GalleryForm> form(TAV_NEW GalleryForm());
    ASSERT_TRUE(form->ran);
    hud_->AddForm(Core::RefPtr<Control>(form.Get()));
    // The mouse rests on the OK button, which shows its hover state under the arrow cursor.
    for (int frame = 0; frame < 3; ++frame) Step(230, 152, false);
    const std::vector<std::uint8_t> frame = Render("gallery");

    EXPECT_EQ(form->ok->GetVisualState(), Button::kHover);
    EXPECT_EQ(form->cancel->GetVisualState(), Button::kDisabled);
    EXPECT_TRUE(form->check1->IsChecked());
    EXPECT_TRUE(form->radios[0]->IsChecked());   // the first of the group, after the first update
    EXPECT_EQ(form->bar->GetFilledCount(), 21);   // ceil(558 / 16) = 35 blocks, 60 % of them
    EXPECT_EQ(form->group->GetText(), Core::String("Choose one"));

    // The caption strip is the active form's blue; the close button lies in its top-right corner;
    // the client area shows the grey picture; outside the form is the background.
    const Rgba caption = At(frame, 400, 120 + 480 - 4);
    EXPECT_TRUE(caption.b > 150 && caption.b > caption.r + 60) << caption;
    const Rgba close = At(frame, 140 + 620 - 2 - 10, 120 + 480 - 2 - 10);
    EXPECT_FALSE(close == caption) << close;
    const Rgba client = At(frame, 300, 480);
    EXPECT_TRUE(client.r > 40 && client.b > client.r) << client;   // the grey-blue picture
    const Rgba outside = At(frame, 1200, 60);
    EXPECT_TRUE(outside.r < 40 && outside.g < 40 && outside.b < 50) << outside;
    // A filled block of the progress bar differs from its empty end.
    EXPECT_FALSE(At(frame, 140 + 8 + 20 + 40, 120 + 8 + 110 + 12) == At(frame, 140 + 8 + 20 + 540, 120 + 8 + 110 + 12));
}

TEST_F(Gallery, APictureBoxPutsItsPictureInsideTheFramesBordersEvenWithoutTheFrame) {
    Core::RefPtr<PictureBox> box(TAV_NEW PictureBox());
    box->SetPositionValue(Math::Vector2D(100, 100));
    box->SetControlSize(Math::Vector2D(120, 80));
    box->SetPicture(GetImagePathFromName(Core::String("Gray.png")));
    ASSERT_TRUE(box->GetPicture());
    hud_->AddForm(Core::RefPtr<Control>(box.Get()));
    for (bool onlyPicture : {false, true}) {
        SCOPED_TRACE(onlyPicture);
        box->SetShowOnlyPicture(onlyPicture);
        // The HUD lays the controls out after their updates: the size set above counts from the
        // second frame.
        Step(0, 0, false);
        Step(0, 0, false);
        const auto& context = *box->GetPictureContext();
        ASSERT_TRUE(context.GetFlag());
        const GuiImage& frame = *box->GetSkinImage();
        const Math::Vector3* v = context.GetVertices();
        EXPECT_GT(frame.GetLeftWidth(), 0.0f);
        EXPECT_FLOAT_EQ(v[0].x, 100 + frame.GetLeftWidth());
        EXPECT_FLOAT_EQ(v[0].y, 100 + frame.GetBottomHeight());
        EXPECT_FLOAT_EQ(v[2].x, 220 - frame.GetRightWidth());
        EXPECT_FLOAT_EQ(v[2].y, 180 - frame.GetTopHeight());
        EXPECT_FLOAT_EQ(context.GetDepth(), box->GetDepth() + 0.1f);
    }
}

TEST_F(Gallery, AComposedButtonDrawsASquareArrowNoLargerThanItsImageCentredOnIt) {
    Core::RefPtr<Control> form(TAV_NEW Control(Math::Vector2D(0, 0), Math::Vector2D(400, 400)));
    Core::RefPtr<Button> plain(TAV_NEW Button());
    Core::RefPtr<Button> arrow(TAV_NEW Button());
    arrow->SetFocusToParent(true);
    arrow->SetPositionValue(Math::Vector2D(100, 100));
    arrow->SetControlSize(Math::Vector2D(80, 60));
    form->AddChildControl(Core::RefPtr<Control>(plain.Get()));
    form->AddChildControl(Core::RefPtr<Control>(arrow.Get()));
    hud_->AddForm(form);
    Step(390, 390, false);
    EXPECT_FALSE(plain->GetArrowContext()->GetTexture());
    const auto& context = *arrow->GetArrowContext();
    ASSERT_TRUE(context.GetFlag());
    ASSERT_TRUE(context.GetTexture());
    const float side = std::min(60.0f, static_cast<float>(context.GetTexture()->GetWidth()));
    const Math::Vector3* v = context.GetVertices();
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, side);
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, side);
    EXPECT_FLOAT_EQ((v[0].x + v[2].x) * 0.5f, 140.0f);
    EXPECT_FLOAT_EQ((v[0].y + v[2].y) * 0.5f, 130.0f);
}

}  // namespace
}  // namespace GUI

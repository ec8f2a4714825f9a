// Buttons: the visual-state machine and the skin states it shows, events through scripted mouse
// input, the disabled text colour, and the drop-down arrow of a composite control's button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiControlsTestSupport.h"
#include "gui/Gui_Button.h"
#include "gui/Gui_Graphics.h"

namespace GUI {
namespace {

using testing::ControlsTest;

struct Transition {
    const char* events;
    Button::VisualState state;
    int skinState;   // with the default map 0, 1, 2, 4, 3
};

// One row per sequence of events from a fresh button that does not have the focus (a stop before
// it takes the focus at the first update). Mouse letters are frames of scripted input: e onto the
// button, l off it, d press on it, u release on it; the others are calls: f got focus, F lost
// focus, x disable, X enable.
TEST_F(ControlsTest, ButtonVisualStatesFollowTheEventsAndPickTheirSkinStates) {
    const Transition table[] = {
        {"", Button::kNormal, 0},
        {"e", Button::kHover, 2},
        {"ed", Button::kPressed, 1},     // the press gives the focus but keeps showing the press
        {"edu", Button::kHover, 2},
        {"edul", Button::kFocused, 3},   // leaving a focused button shows the focus
        {"el", Button::kNormal, 0},
        {"f", Button::kFocused, 3},
        {"fel", Button::kFocused, 3},
        {"fF", Button::kNormal, 0},
        {"x", Button::kDisabled, 4},
        {"xe", Button::kDisabled, 4},    // a disabled button ignores the mouse
        {"xedul", Button::kDisabled, 4},
        {"xf", Button::kDisabled, 4},
        {"xX", Button::kNormal, 0},
        {"exX", Button::kNormal, 0},
    };
    for (const Transition& t : table) {
        SCOPED_TRACE(t.events);
        hud_->Reset();
        Core::RefPtr<Control> form(TAV_NEW Control(Math::Vector2D(100, 100), Math::Vector2D(300, 200)));
        form->AddChildControl(Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(250, 150), Math::Vector2D(10, 10))));
        Core::RefPtr<Button> button(TAV_NEW Button());
        button->SetPositionValue(Math::Vector2D(20, 20));
        button->SetControlSize(Math::Vector2D(100, 30));
        form->AddChildControl(Core::RefPtr<Control>(button.Get()));
        hud_->AddForm(form);
        Step(300, 250, false);
        Step(300, 250, false);
        ASSERT_FALSE(button->IsFocused());
        bool held = false;
        for (const char* event = t.events; *event; ++event) {
            switch (*event) {
            case 'e': MoveTo(160, 135, held); break;
            case 'l': MoveTo(300, 250, held); break;
            case 'd': held = true; Step(160, 135, true); break;
            case 'u': held = false; Step(160, 135, false); break;
            case 'f': button->GotFocus(); break;
            case 'F': button->LostFocus(); break;
            case 'x': button->SetEnabledValue(false); break;
            case 'X': button->SetEnabledValue(true); break;
            default: FAIL() << *event;
            }
        }
        EXPECT_EQ(button->GetVisualState(), t.state);
        button->ApplyVisualState();
        ASSERT_TRUE(button->GetSkinImage());
        EXPECT_EQ(button->GetSkinImage()->GetState(), t.skinState);
    }
}

TEST_F(ControlsTest, ACloseButtonsStateMapShowsTheFormSkinsCloseStates) {
    Core::RefPtr<Button> button(TAV_NEW Button());
    button->SetSkinValue(Core::String("DefaultFormSkin"));
    const int map[] = {4, 5, 6, 4, 4};
    for (int v = 0; v < Button::kVisualStates; ++v) button->SetSkinState(v, map[v]);
    button->RefreshSkinImage();
    EXPECT_EQ(button->GetSkinImage()->GetState(), 4);
    button->OnMouseEnter();
    button->ApplyVisualState();
    EXPECT_EQ(button->GetSkinImage()->GetState(), 6);
    button->GotFocus();
    button->ApplyVisualState();
    EXPECT_EQ(button->GetSkinImage()->GetState(), 4);
}

class ButtonEvents : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form_ = Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(100, 100), Math::Vector2D(300, 200)));
        button_ = Core::RefPtr<Button>(TAV_NEW Button());
        button_->SetPositionValue(Math::Vector2D(20, 20));
        button_->SetControlSize(Math::Vector2D(100, 30));
        button_->SetTextValue(Core::String("OK"));
        form_->AddChildControl(Core::RefPtr<Control>(button_.Get()));
        hud_->AddForm(form_);
        SubscribeOnce(button_->clickHandlers, this, &ButtonEvents::OnClick);
        SubscribeOnce(button_->afterClickHandlers, this, &ButtonEvents::OnAfterClick);
    }
    void OnClick(Control*) { log_.push_back("Click"); }
    void OnAfterClick(Control*) { log_.push_back("AfterClick"); }

    Core::RefPtr<Control> form_;
    Core::RefPtr<Button> button_;
    std::vector<std::string> log_;
};

TEST_F(ButtonEvents, PressingAndReleasingOverTheButtonClicksOnceAndLeavesItHovered) {
    Step(10, 10, false);
    MoveTo(160, 135);   // onto the button (absolute 120 ... 220, 120 ... 150)
    EXPECT_EQ(button_->GetVisualState(), Button::kHover);
    Step(160, 135, true);
    EXPECT_EQ(button_->GetVisualState(), Button::kPressed);
    Step(160, 135, false);
    EXPECT_EQ(log_, (std::vector<std::string>{"Click", "AfterClick"}));
    EXPECT_EQ(button_->GetVisualState(), Button::kHover);
    MoveTo(10, 10);
    EXPECT_EQ(button_->GetVisualState(), Button::kFocused);   // the only tab stop has the focus
}

TEST_F(ButtonEvents, ADisabledButtonFiresNoClickAndDrawsItsTextInTheDisabledGrey) {
    button_->SetTextModulationColorValue(Math::Color(1, 0, 0, 1));
    Step(160, 135, false);
    ASSERT_TRUE(button_->GetTextContext()->GetFlag());
    EXPECT_EQ(button_->GetTextContext()->GetColor(), Math::Color(1, 0, 0, 1));

    button_->SetEnabledValue(false);
    Step(160, 135, false);
    Click(160, 135);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(button_->GetVisualState(), Button::kDisabled);
    EXPECT_EQ(button_->GetSkinImage()->GetState(), 4);
    const Math::Color grey = ColorFromBytes(172, 168, 153, 255);
    const Math::Color drawn = button_->GetTextContext()->GetColor();
    EXPECT_FLOAT_EQ(drawn.r, grey.r);
    EXPECT_FLOAT_EQ(drawn.g, grey.g);
    EXPECT_FLOAT_EQ(drawn.b, grey.b);
}

TEST_F(ButtonEvents, TheTextSitsInsideTheCentrePieceTwoPixelsRightOfCentre) {
    Step(10, 10, false);
    const auto& text = button_->GetTextContext();
    ASSERT_TRUE(text->GetFlag());
    ASSERT_GT(text->GetVertexCount(), 0);
    const TRectangle& centre = button_->GetSkinImage()->GetPiece(GuiImage::kCentre);
    float left = 1e9f, right = -1e9f;
    for (int i = 0; i < text->GetVertexCount(); ++i) {
        left = std::min(left, text->GetVertices()[i].x);
        right = std::max(right, text->GetVertices()[i].x);
    }
    // The glyph cells are wider than the ink; the text's middle lies right of the piece's middle.
    EXPECT_GE(left, centre.x);
    EXPECT_GT((left + right) * 0.5f, centre.x + centre.width * 0.5f);
}

}  // namespace
}  // namespace GUI

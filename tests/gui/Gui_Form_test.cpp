// Forms: geometry of the client area and the close button, the close button closing its form,
// dragging by the caption, the modal gate with its attention blink, SetModal, the close-button
// rule, and the form script runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "GuiControlsTestSupport.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_ProgressBar.h"
#include "gui/Gui_ScriptClasses.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

using testing::ControlsTest;

// A form that logs the events it receives.
class LoggingForm : public Form {
public:
    explicit LoggingForm(std::vector<std::string>& log) : log_(log) {}
    // Each override logs first and then calls the base, so the form behaves like a plain Form
    // while the test sees which events reach it.
    void OnClick() override {
        log_.push_back("Click");
        Form::OnClick();
    }
    void OnMouseEnter() override {
        log_.push_back("Enter");
        Form::OnMouseEnter();
    }
    void OnMouseDown(const MouseEventArgs& args) override {
        log_.push_back("Down");
        Form::OnMouseDown(args);
    }
    void OnMouseUp(const MouseEventArgs& args) override {
        log_.push_back("Up");
        Form::OnMouseUp(args);
    }

private:
    std::vector<std::string>& log_;
};

TEST_F(ControlsTest, AFormsClientAreaAndCloseButtonFollowItsBorders) {
    Core::RefPtr<Form> form(TAV_NEW Form());
    form->SetPositionValue(Math::Vector2D(100, 100));
    EXPECT_EQ(form->GetControlSize(), Math::Vector2D(256, 256));
    // The origin is the position plus the left and bottom borders, 100 + 8. The caption is taken
    // off at the top, because y grows upwards.
    EXPECT_EQ(form->GetClientRectangle(), NRectangle(108, 108, 240, 216));   // 256 - 8 - 8, 256 - 32 - 8
    const Button& close = *form->GetCloseButton();
    // The close button is child 0, so controls added by a caller start at index 1. The script
    // tests below rely on this.
    EXPECT_EQ(form->GetControl(0), &close);
    EXPECT_EQ(close.GetControlSize(), Math::Vector2D(20, 20));
    EXPECT_EQ(close.GetAbsolutePosition(), Math::Vector2D(334, 334));   // 100 + 256 - 2 - 20
    EXPECT_EQ(close.GetName(), Core::String("CloseCloseClose"));
    EXPECT_FALSE(close.IsTabStop());
    // The button spans y 334 to 354, above the client area's top at 108 + 216 = 324. A clip to
    // that area would hide it.
    EXPECT_EQ(close.GetClipMode(), kClipToParent);
    EXPECT_EQ(close.GetSkinImage()->GetState(), 4);

    // caption height -> close button side: caption - 2, within 2 ... 20
    const float cases[][2] = {{10, 8}, {60, 20}, {22, 20}, {3, 2}, {0, 2}};
    // Traced: 10 gives 8; 60 gives 58, capped at 20; 22 gives 20 exactly; 3 gives 1 and 0 gives
    // -2, both raised to 2. The corner's outer edge stays at 100 + 256 - 2 = 354, so a side of 8
    // puts the button at 346.
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        form->SetCaptionHeightValue(c[0]);
        EXPECT_EQ(close.GetControlSize(), Math::Vector2D(c[1], c[1]));
        // Still two pixels inside the top-right corner.
        EXPECT_EQ(close.GetAbsolutePosition(), Math::Vector2D(354 - c[1], 354 - c[1]));
        EXPECT_EQ(form->GetCaptionImage()->GetHeight(), c[0]);
        // The caption hangs from the form's top edge at 356, so a lower caption moves its bottom
        // edge up.
        EXPECT_EQ(form->GetCaptionImage()->GetPosition(), Math::Vector2D(100, 356 - c[0]));
    }
    // Puts the caption back to 32 so that the left border is the one change: x becomes 100 + 12 =
    // 112 and the width 256 - 12 - 8 = 236.
    form->SetCaptionHeightValue(32);
    form->SetLeftBorderWidthValue(12);
    EXPECT_EQ(form->GetClientRectangle(), NRectangle(112, 108, 236, 216));
    form->SetControlSize(Math::Vector2D(300, 200));
    // 100 + 300 - 2 - 20 = 378 across and 100 + 200 - 2 - 20 = 278 up: resizing the form lays the
    // button out again at once.
    EXPECT_EQ(close.GetAbsolutePosition(), Math::Vector2D(378, 278));
    // The right border strip starts at 100 + 300 - 8 = 392, just above the bottom border.
    EXPECT_EQ(form->GetRightImage()->GetPosition(), Math::Vector2D(392, 108));
}

TEST_F(ControlsTest, TheCloseButtonClosesTheFormAtTheEndOfThatUpdate) {
    Core::RefPtr<Form> form(TAV_NEW Form());
    form->SetPositionValue(Math::Vector2D(100, 100));
    hud_->AddForm(Core::RefPtr<Control>(form.Get()));
    // (344, 344) is the middle of the 20 x 20 button at (334, 334). The first frame only hovers,
    // the second presses, and the release makes the click.
    Step(344, 344, false);
    Step(344, 344, true);
    // A press alone must not close the form.
    EXPECT_TRUE(form->IsRegistered());
    Step(344, 344, false);   // the click
    EXPECT_FALSE(form->IsRegistered());
    EXPECT_FALSE(form->GetCloseButton()->IsRegistered());
    // Closing unregisters the form within the click's own update. The HUD's form list and hovered
    // control are checked after one more update.
    Step(344, 344, false);
    EXPECT_TRUE(hud_->GetForms().empty());
    EXPECT_EQ(hud_->GetHoveredControl(), nullptr);
}

TEST_F(ControlsTest, DraggingTheCaptionMovesTheFormAndAPressInTheClientAreaDoesNot) {
    Core::RefPtr<Form> form(TAV_NEW Form());
    form->SetPositionValue(Math::Vector2D(100, 100));
    hud_->AddForm(Core::RefPtr<Control>(form.Get()));
    Step(150, 340, false);   // on the caption (324 ... 356)
    Step(150, 340, true);
    EXPECT_TRUE(form->IsDragging());
    // The mouse travels from (150, 340) to (200, 310), a total of (50, -30), which takes the form
    // from (100, 100) to (150, 70). The button follows to 150 + 256 - 22 = 384 and 70 + 256 - 22 =
    // 304.
    Step(170, 330, true);
    Step(200, 310, true);
    Step(200, 310, false);
    EXPECT_FALSE(form->IsDragging());
    EXPECT_EQ(form->GetPosition(), Math::Vector2D(150, 70));
    EXPECT_EQ(form->GetCloseButton()->GetAbsolutePosition(), Math::Vector2D(384, 304));

    Step(200, 150, false);   // the client area
    Step(200, 150, true);
    EXPECT_FALSE(form->IsDragging());
    Step(260, 200, true);
    Step(260, 200, false);
    EXPECT_EQ(form->GetPosition(), Math::Vector2D(150, 70));

    // The caption now spans y 294 to 326, so the press at 310 would start a drag on a normal form.
    // With only its controls shown, the form has no caption to grab.
    form->SetShowOnlyControlsValue(true);
    Step(200, 310, false);
    Step(200, 310, true);
    Step(260, 330, true);
    Step(260, 330, false);
    EXPECT_EQ(form->GetPosition(), Math::Vector2D(150, 70));
}

TEST_F(ControlsTest, AClickOnAnotherFormWhileOneIsModalMakesTheModalFormBlinkOnce) {
    std::vector<std::string> log;
    Core::RefPtr<Form> modal(TAV_NEW Form());
    modal->SetPositionValue(Math::Vector2D(100, 100));
    Core::RefPtr<Form> other(TAV_NEW LoggingForm(log));
    other->SetPositionValue(Math::Vector2D(600, 100));
    hud_->AddForm(Core::RefPtr<Control>(modal.Get()));
    hud_->AddForm(Core::RefPtr<Control>(other.Get()));
    modal->SetModal(true);
    EXPECT_EQ(hud_->GetModalForm(), modal.Get());
    EXPECT_EQ(hud_->GetActiveForm(), modal.Get());
    // A sixteenth of a second is exact in binary, so the timer sums carry no rounding error: 13 *
    // 0.0625 is exactly 0.8125.
    const float dt = 0.0625f;
    // The point lies on the other form, which spans x 600 to 856. These unpressed frames let the
    // state settle before the first press.
    Step(700, 200, false, dt);
    Step(700, 200, false, dt);
    ASSERT_EQ(modal->GetFrameColor(), modal->GetModulationColor());

    // The blink timer passes 0.1 every second frame and toggles; the blink ends once its total
    // passes 0.8 (the 13th frame, 0.8125 s). I inactive colour, M active colour.
    const char* expected = "IMMIIMMIIMMIM";
    std::string seen;
    // Frame 0 turns the frame inactive with the timer at 0.0625; frame 1 reaches 0.125 and toggles
    // to active, frame 3 toggles back, and so on up to frame 11. In frame 12 no toggle is due, but
    // the total of 0.8125 ends the blink and restores the active colour, hence the final M.
    for (int frame = 0; frame < 13; ++frame) {
        // The press at frame 4 must not restart the blink: a restart would shift the pattern and
        // push its end past frame 12.
        const bool pressed = frame == 0 || frame == 4;   // the second press falls in the blink
        Step(700, 200, pressed, dt);
        seen += modal->GetFrameColor() == modal->GetInactiveModulationColor() ? 'I' : 'M';
        EXPECT_EQ(modal->IsBlinking(), frame < 12) << frame;
    }
    EXPECT_EQ(seen, expected);
    // The form under the mouse gets no enter, down, up or click while another is modal. The
    // message after << is evaluated only on failure, so front() is not called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    Step(700, 200, false, dt);
    EXPECT_EQ(modal->GetFrameColor(), modal->GetModulationColor());
}

TEST_F(ControlsTest, SetModalOnASecondFormTakesTheModalStateFromTheFirst) {
    Core::RefPtr<Form> first(TAV_NEW Form()), second(TAV_NEW Form());
    hud_->AddForm(Core::RefPtr<Control>(first.Get()));
    hud_->AddForm(Core::RefPtr<Control>(second.Get()));
    first->SetModal(true);
    second->SetModal(true);
    EXPECT_FALSE(first->IsModal());
    EXPECT_TRUE(second->IsModal());
    EXPECT_EQ(hud_->GetModalForm(), second.Get());
    EXPECT_EQ(hud_->GetActiveForm(), second.Get());
    // Becoming modal also asks the HUD to bring the form to the front.
    EXPECT_EQ(hud_->GetPendingFrontForm(), second.Get());
    // Giving up the modal state does not hand it back to the first form: afterwards no form is
    // modal or active.
    second->SetModal(false);
    EXPECT_EQ(hud_->GetModalForm(), nullptr);
    EXPECT_EQ(hud_->GetActiveForm(), nullptr);
}

TEST_F(ControlsTest, AModalFormReleasedBeforeItWasAddedLeavesNoHudPointerBehind) {
    Core::RefPtr<Form> form(TAV_NEW Form());
    // SetModal tells the HUD about the form even though AddForm was not called, so the HUD does
    // not yet keep it alive.
    form->SetModal(true);
    EXPECT_EQ(hud_->GetModalForm(), form.Get());
    // Drops the last reference. The form's destruction must clear the modal, active and
    // pending-front pointers, or the update below would use a deleted form.
    form.Release();
    EXPECT_EQ(hud_->GetModalForm(), nullptr);
    EXPECT_EQ(hud_->GetActiveForm(), nullptr);
    EXPECT_EQ(hud_->GetPendingFrontForm(), nullptr);
    Step(10, 10, false);
}

TEST_F(ControlsTest, TheCursorIsDrawnAtTheHudsMouseNotTheLiveOne) {
    Core::RefPtr<Form> form(TAV_NEW Form());
    form->SetPositionValue(Math::Vector2D(100, 100));
    hud_->AddForm(Core::RefPtr<Control>(form.Get()));
    MoveTo(200, 150);
    // Uses a different point from the MoveTo above, so a cursor left at the earlier position would
    // be seen. The quad's bottom is 160 - 32 = 128.
    Step(210, 160, false);
    ASSERT_TRUE(hud_->GetCursorManager()->GetCursor());
    const Math::Vector3* v = hud_->GetCursorManager()->GetCursor()->GetContext()->GetVertices();
    // The arrow hangs from its hot spot (0, 32) on the mouse point.
    EXPECT_EQ(v[0].x, 210.0f);
    EXPECT_EQ(v[0].y, 128.0f);
    EXPECT_EQ(v[2].y, 160.0f);
}

TEST_F(ControlsTest, AFormThatIsNoLongerActiveTakesTheFocusFromItsChildren) {
    Core::RefPtr<Form> first(TAV_NEW Form()), second(TAV_NEW Form());
    first->SetPositionValue(Math::Vector2D(100, 100));
    second->SetPositionValue(Math::Vector2D(600, 100));
    // One focusable child per form, so that the focus has somewhere to go when its form is
    // activated.
    Core::RefPtr<Button> a(TAV_NEW Button()), b(TAV_NEW Button());
    first->AddChildControl(Core::RefPtr<Control>(a.Get()));
    second->AddChildControl(Core::RefPtr<Control>(b.Get()));
    hud_->AddForm(Core::RefPtr<Control>(first.Get()));
    hud_->AddForm(Core::RefPtr<Control>(second.Get()));
    MoveTo(150, 150);
    Click(150, 150);   // the first form's client area
    EXPECT_EQ(hud_->GetActiveForm(), first.Get());
    EXPECT_TRUE(a->IsFocused());
    MoveTo(700, 150);
    Click(700, 150);
    EXPECT_EQ(hud_->GetActiveForm(), second.Get());
    EXPECT_FALSE(a->IsFocused());
    EXPECT_EQ(a->GetVisualState(), Button::kNormal);
    // -1 means that no child holds the form's tab position, so the focus is dropped in the form's
    // own record as well as in the button.
    EXPECT_EQ(first->GetCurrentTab(), -1);
    EXPECT_EQ(first->GetFrameColor(), first->GetInactiveModulationColor());
    EXPECT_EQ(second->GetFrameColor(), second->GetModulationColor());
}

TEST_F(ControlsTest, TheCloseButtonShowsOnlyOnAVisibleFormThatWantsIt) {
    Core::RefPtr<Form> form(TAV_NEW Form());
    const Button& close = *form->GetCloseButton();
    form->SetVisibleValue(false);
    EXPECT_FALSE(close.IsVisible());
    form->SetVisibleValue(true);
    EXPECT_TRUE(close.IsVisible());
    // The wish for a close button is stored apart from the form's visibility. Hiding and showing
    // the form must not bring back a button that was switched off.
    form->SetCloseButtonVisibleValue(false);
    form->SetVisibleValue(false);
    form->SetVisibleValue(true);
    EXPECT_FALSE(close.IsVisible());
    form->SetCloseButtonVisibleValue(true);
    EXPECT_TRUE(close.IsVisible());
    // Showing only the controls hides the close button even though it is wanted and the form is
    // visible.
    form->SetShowOnlyControlsValue(true);
    EXPECT_FALSE(close.IsVisible());
}

// ---------------------------------------------------------------------------------------------
// The form script

class FormScript : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before L is used.
        if (HasFatalFailure()) return;
        queue_ = std::make_unique<Engine::RenderQueue>();
        hud_ = std::make_unique<HUD>(std::make_unique<Graphics>(testing::FakeTexture("White.png", 8, 8)));
        RegisterGuiScriptClasses(L);
        form_ = Core::RefPtr<Form>(TAV_NEW Form());
        for (const char* name : {"First", "Second", "Third"}) {
            Core::RefPtr<Control> child(TAV_NEW ProgressBar());
            child->SetNameValue(Core::String(name));
            form_->AddChildControl(child);
        }
    }
    // Releases things in the reverse order of SetUp: the form before the HUD, the HUD before the
    // queue, and the script state last.
    void TearDown() override {
        form_.Release();
        hud_.reset();
        queue_.reset();
        LuaTest::ScriptingTest::TearDown();
    }

    // Initialised with the fixture object, so the renderer exists before SetUp creates the render
    // queue.
    Core::RefPtr<Renderer::FakeRenderer> renderer_{TAV_NEW Renderer::FakeRenderer(1280, 768)};
    std::unique_ptr<Engine::RenderQueue> queue_;
    std::unique_ptr<HUD> hud_;
    Core::RefPtr<Form> form_;
};

TEST_F(FormScript, TheInitialiserReceivesTheChildrenButTheCloseButtonInTheOrderAdded) {
    // RunLua gives an empty string on success and the error text otherwise. The script returns
    // three values on purpose, which RunFormScript has to discard.
    ASSERT_EQ(LuaTest::RunLua(L, R"(
        function Initialize_TestForm(...)
            seen = {}
            for i = 1, select('#', ...) do
                local control = select(i, ...)
                seen[#seen + 1] = control:GetName()
            end
            local bar = ...
            bar:SetValue(40)
            return 1, 2, 3
        end)"), "");
    const int top = lua_gettop(L);
    EXPECT_TRUE(form_->RunFormScript("TestForm.lua", "Initialize_TestForm"));
    EXPECT_EQ(lua_gettop(L), top);
    // The list is also the assert's message, so a failure shows the names received. The close
    // button, child 0, must not be among them.
    EXPECT_EQ(LuaTest::RunLua(L, "assert(table.concat(seen, ',') == 'First,Second,Third', table.concat(seen, ','))"), "");
    // Index 1 is "First", the first argument the script got. The value 40 shows that the script
    // worked on the real control.
    EXPECT_EQ(static_cast<ProgressBar*>(form_->GetControl(1))->GetValue(), 40.0f);
}

TEST_F(FormScript, AMissingOrFailingScriptLeavesTheStackAsItWasAndReportsFailure) {
    ASSERT_EQ(LuaTest::RunLua(L, "function Initialize_Broken(a) error('broken form') end"), "");
    lua_pushinteger(L, 7);   // something of the caller's on the stack
    const int top = lua_gettop(L);
    EXPECT_FALSE(form_->RunFormScript("NoSuchForm.lua", "Initialize_NoSuchForm"));
    EXPECT_EQ(lua_gettop(L), top);
    // The function exists but raises an error, so here it is the error message that must be taken
    // off the stack.
    EXPECT_FALSE(form_->RunFormScript("Broken.lua", "Initialize_Broken"));
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_FALSE(form_->RunFormScript("../../../etc/passwd", "Initialize_Elsewhere"));
    EXPECT_EQ(lua_gettop(L), top);
    // A leak of a single slot per failed call would show here as 100 extra entries.
    for (int i = 0; i < 100; ++i) form_->RunFormScript("NoSuchForm.lua", "Initialize_NoSuchForm");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua_tointeger(L, -1), 7);
    // The close button and the three children from SetUp: failed scripts add and remove nothing.
    EXPECT_EQ(form_->GetControlsCount(), 4);
}

TEST_F(FormScript, TheFormTableServesAFormClassThatRegistersIt) {
    LuaBinding<Form>::Register(L);
    hud_->AddForm(Core::RefPtr<Control>(form_.Get()));
    // A caption of 10 gives a close button 8 wide, as in the geometry test. UpdatePosition must be
    // nil, because the form table does not offer it to scripts.
    ASSERT_EQ(LuaTest::RunLua(L, R"(
        local form = HUD.Get():GetForm(0)
        form:SetCaptionHeight(10)
        assert(form:GetCaptionHeight() == 10)
        assert(form:GetControl(0):GetWidth() == 8)
        form:SetCloseButtonVisible(false) assert(form:GetCloseButtonVisible() == false)
        form:SetModal(true) assert(form:GetModal())
        form:SetPosition(5, 6) assert(form:GetPositionX() == 5)
        assert(form.UpdatePosition == nil)
        form:Close()
    )"), "");
    // No update has run since the script called Close, so the form is still the HUD's modal form.
    EXPECT_EQ(hud_->GetModalForm(), form_.Get());
    EXPECT_FALSE(form_->GetCloseButton()->IsVisible());
}

}  // namespace
}  // namespace GUI

// Check boxes and radio buttons: clicks through scripted mouse input, value-changed events, the
// radio group of one parent, the first enabled radio button checked after the first update, and
// the ten skin states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiControlsTestSupport.h"
#include "gui/Gui_CheckBox.h"
#include "gui/Gui_Form.h"

namespace GUI {
namespace {

using testing::ControlsTest;

class CheckBoxes : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form_ = Core::RefPtr<Form>(TAV_NEW Form());
        form_->SetPositionValue(Math::Vector2D(100, 100));
        hud_->AddForm(Core::RefPtr<Control>(form_.Get()));
    }

    template <class T>
    Core::RefPtr<T> Add(Control& parent, const char* name, float x, float y) {
        Core::RefPtr<T> control(TAV_NEW T());
        control->SetNameValue(Core::String(name));
        control->SetPositionValue(Math::Vector2D(x, y));
        SubscribeOnce(control->valueChangedHandlers, this, &CheckBoxes::OnValueChanged);
        parent.AddChildControl(Core::RefPtr<Control>(control.Get()));
        return control;
    }
    void OnValueChanged(Control* sender) { changes_.push_back(sender->GetName().ToStd()); }
    // Clicks the control at client position (x, y) of the form (client origin (108, 108)).
    void ClickAt(float x, float y) {
        Step(108 + x + 5, 108 + y + 5, false);
        Click(108 + x + 5, 108 + y + 5);
    }

    Core::RefPtr<Form> form_;
    std::vector<std::string> changes_;
};

TEST_F(CheckBoxes, AClickTogglesACheckBoxAndRaisesValueChangedButSetCheckedDoesNot) {
    Core::RefPtr<CheckBox> box = Add<CheckBox>(*form_, "Box", 30, 30);
    EXPECT_EQ(box->GetControlSize(), Math::Vector2D(13, 13));
    // The box's image lies where the box is on screen, not at its position in the form.
    box->SetPositionValue(Math::Vector2D(20, 20));
    EXPECT_EQ(box->GetSkinImage()->GetPosition(), Math::Vector2D(128, 128));
    ClickAt(20, 20);
    EXPECT_TRUE(box->IsChecked());
    ClickAt(20, 20);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(changes_, (std::vector<std::string>{"Box", "Box"}));
    box->SetChecked(true);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(changes_.size(), 2u);

    box->SetEnabledValue(false);
    ClickAt(20, 20);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(changes_.size(), 2u);
    EXPECT_EQ(box->GetSkinImage()->GetState(), 7);   // disabled and checked
}

TEST_F(CheckBoxes, RadioButtonsOfOneParentFormAGroupAndEachParentItsOwn) {
    Core::RefPtr<RadioButton> a = Add<RadioButton>(*form_, "A", 10, 10);
    Core::RefPtr<RadioButton> b = Add<RadioButton>(*form_, "B", 40, 10);
    Core::RefPtr<RadioButton> c = Add<RadioButton>(*form_, "C", 70, 10);
    Core::RefPtr<Control> group(TAV_NEW Control(Math::Vector2D(10, 100), Math::Vector2D(100, 60)));
    form_->AddChildControl(group);
    Core::RefPtr<RadioButton> d = Add<RadioButton>(*group, "D", 5, 5);
    Step(0, 0, false);
    // The first update checks the first radio button of each group, without a click.
    EXPECT_TRUE(a->IsChecked());
    EXPECT_TRUE(d->IsChecked());
    changes_.clear();

    ClickAt(70, 10);
    EXPECT_TRUE(c->IsChecked());
    EXPECT_FALSE(a->IsChecked());
    EXPECT_FALSE(b->IsChecked());
    EXPECT_TRUE(d->IsChecked());
    EXPECT_EQ(changes_, (std::vector<std::string>{"C"}));

    ClickAt(70, 10);   // a checked radio button stays checked, silently
    EXPECT_TRUE(c->IsChecked());
    EXPECT_EQ(changes_.size(), 1u);
    c->SetChecked(false);   // unchecking raises nothing
    EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(CheckBoxes, TheFirstEnabledRadioButtonIsCheckedAfterTheFirstUpdate) {
    Core::RefPtr<RadioButton> a = Add<RadioButton>(*form_, "A", 10, 10);
    Core::RefPtr<RadioButton> b = Add<RadioButton>(*form_, "B", 40, 10);
    Core::RefPtr<RadioButton> c = Add<RadioButton>(*form_, "C", 70, 10);
    a->SetEnabledValue(false);
    EXPECT_FALSE(b->IsChecked());
    Step(0, 0, false);
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    EXPECT_FALSE(c->IsChecked());
}

TEST_F(CheckBoxes, TheSkinStateShowsTheLookAndTheCheck) {
    Core::RefPtr<CheckBox> box = Add<CheckBox>(*form_, "Box", 20, 20);
    Core::RefPtr<CheckBox> other = Add<CheckBox>(*form_, "Other", 60, 20);
    const auto state = [&box] { return box->GetSkinImage()->GetState(); };
    Step(0, 0, false);   // the first tab stop, the close button being none, takes the focus
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(state(), 0);
    MoveTo(133, 133);   // over it
    EXPECT_EQ(state(), 3);
    Step(133, 133, true);
    EXPECT_EQ(state(), 4);
    Step(133, 133, false);   // checked, mouse over
    EXPECT_EQ(state(), 8);
    MoveTo(0, 0);   // left while focused
    EXPECT_EQ(state(), 5);
    Step(173, 133, false);
    Click(173, 133);   // the other box takes the focus
    EXPECT_EQ(state(), 6);
}

}  // namespace
}  // namespace GUI

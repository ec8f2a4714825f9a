/*
 * Turns mouse, focus and enabled events into one of five looks, and adds the checked flag to pick
 * the skin image's state. Event methods choose the look through SetLook, which also refreshes the
 * picture after checked_ has changed. A click toggles a check box, while a radio button goes
 * through SetChecked, which also clears its siblings. The image keeps its own position, size,
 * colour and opacity, so the overrides copy each change to it. The script tables at the end give
 * both classes the same two functions.
 */
#include "gui/Gui_CheckBox.h"

#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_ScriptFaces.h"
#include "script/Lua_Converters.h"

namespace GUI {
namespace {

constexpr float kBoxSide = 13.0f;

// Handlers may change the list while it runs: the count taken at the start leaves added ones for
// the next event, and the second size test stops the loop if the list has shrunk.
void FireList(EventList& list, Control* sender) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) list[i]->Invoke(sender);
}

// Needs both tables, the point first and the size second; with fewer than two arguments the
// default place and size stay.
void ApplyScriptPlace(Control& control, lua_State* L) {
    if (lua_gettop(L) < 2) return;
    control.SetPositionValue(LuaToPoint2D(L, 1));
    control.SetControlSize(LuaToSize(L, 2));
}

}  // namespace

// Saved games and levels create objects by these names, so they must stay equal to what
// GetClassName returns.
TAV_REGISTER_CLASS(CheckBox, "GUI::CheckBox", &CheckBox::Create)
TAV_REGISTER_CLASS(RadioButton, "GUI::RadioButton", &RadioButton::Create)

CheckControl::CheckControl(const char* skinName) : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    // While the HUD loads, no image is made and skinImage_ stays null until Load supplies it. This
    // is why the methods below test it.
    if (IsHudLoading()) return;
    checked_ = false;
    // Set directly: no resize event while the image does not exist.
    width_ = height_ = kBoxSide;
    skinName_ = Core::String(skinName);
    skinImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(skinName_), Math::Vector2D(kBoxSide, kBoxSide)));
    skinImage_->SetPosition(Math::Vector2D());
    UpdateLayout();
    look_ = focused_ ? kLookFocused : kLookNormal;
    skinImage_->SetState(SkinStateOf(look_, checked_));
}

CheckControl::~CheckControl() = default;

// The look is stored even without an image. Passing the current look_ redraws it for a changed
// flag: look 3 with checked_ true gives state 3 + 5 = 8.
void CheckControl::SetLook(int look) {
    look_ = look;
    if (skinImage_) skinImage_->SetState(SkinStateOf(look_, checked_));
}

void CheckControl::ShowRestingLook() {
    SetLook(focused_ ? kLookFocused : IsEffectivelyEnabled() ? kLookNormal : kLookDisabled);
}

void CheckControl::OnValueChanged() { FireList(valueChangedHandlers, this); }

// The image lies at the control's place on screen (a child's position is relative).
void CheckControl::SetPositionValue(const Math::Vector2D& position) {
    // The base call comes first so that the absolute position is read after the new relative one
    // has been given.
    Control::SetPositionValue(position);
    if (skinImage_) skinImage_->SetPosition(GetAbsolutePosition());
}

// The image holds a screen position and does not follow the control by itself, so it is placed
// anew here although no new relative position is given.
void CheckControl::UpdatePositionValue() {
    if (skinImage_) skinImage_->SetPosition(GetAbsolutePosition());
    Control::UpdatePositionValue();
}

void CheckControl::SetVisibleValue(bool visible) {
    Control::SetVisibleValue(visible);
    if (skinImage_) skinImage_->SetVisible(visible);
}

void CheckControl::SetModulationColorValue(const Math::Color& color) {
    Control::SetModulationColorValue(color);
    if (skinImage_) skinImage_->SetModulationColor(color);
}

// A disabled box swallows this event and the four below, so the base class does not get them.
void CheckControl::OnSpareEvent() {
    if (IsEffectivelyEnabled()) Control::OnSpareEvent();
}

void CheckControl::OnAfterClick() {
    if (IsEffectivelyEnabled()) Control::OnAfterClick();
}

void CheckControl::OnAfterDoubleClick() {
    if (IsEffectivelyEnabled()) Control::OnAfterDoubleClick();
}

void CheckControl::OnMouseHover() {
    if (IsEffectivelyEnabled()) Control::OnMouseHover();
}

void CheckControl::OnMouseMove(const MouseEventArgs& args) {
    if (IsEffectivelyEnabled()) Control::OnMouseMove(args);
}

void CheckControl::OnMouseEnter() {
    if (!IsEffectivelyEnabled()) return;
    SetLook(kLookMouseOver);
    Control::OnMouseEnter();
}

void CheckControl::OnMouseLeave() {
    if (!IsEffectivelyEnabled()) return;
    // No disabled look is needed here, since the guard above has already returned for a disabled
    // box.
    SetLook(focused_ ? kLookFocused : kLookNormal);
    Control::OnMouseLeave();
}

void CheckControl::OnMouseUp(const MouseEventArgs& args) {
    if (!IsEffectivelyEnabled()) return;
    // Release goes to the mouse-over look even with the focus; OnMouseLeave brings back the
    // focused or normal one.
    SetLook(kLookMouseOver);
    Control::OnMouseUp(args);
}

void CheckControl::OnMouseDown(const MouseEventArgs& args) {
    if (!IsEffectivelyEnabled()) return;
    SetLook(kLookPressed);
    Control::OnMouseDown(args);
}

void CheckControl::OnResize() {
    if (skinImage_) {
        skinImage_->SetWidth(width_);
        skinImage_->SetHeight(height_);
    }
    Control::OnResize();
}

void CheckControl::ApplySkin() {
    if (!skinImage_) return;
    // Rebuild hands back another image, which replaces the old one and is then put at the
    // control's place again.
    skinImage_ = GuiImage::Rebuild(*skinImage_, GetSkinPathFromName(skinName_));
    skinImage_->SetPosition(GetAbsolutePosition());
}

void CheckControl::Draw(float) {
    if (!IsEffectivelyVisible() || !skinImage_) return;
    // Copied at each draw, so a changed depth_ needs no override of its own.
    skinImage_->SetDepth(depth_);
    skinImage_->Draw(clippedRectangle_);
}

void CheckControl::OnEnabledChanged() { SetLook(IsEffectivelyEnabled() ? kLookNormal : kLookDisabled); }

void CheckControl::OnOpacityChanged() {
    if (skinImage_) skinImage_->SetOpacity(GetEffectiveOpacity());
}

void CheckControl::GotFocus() {
    if (!IsEffectivelyEnabled()) return;
    Control::GotFocus();
    // Set after the base call, so the focused look wins over a look set during that call.
    SetLook(kLookFocused);
}

void CheckControl::LostFocus() {
    if (!IsEffectivelyEnabled()) return;
    Control::LostFocus();
    SetLook(kLookNormal);
}

void CheckControl::Save(Core::File& file) {
    Control::Save(file);
    file.WriteObject(skinImage_.Get());
    // The look is not written; Load works it out from the image's state.
    file.WriteBool(checked_);
}

void CheckControl::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    // Read into locals first: a failed read leaves the image and the flag as they were, though the
    // control's own record is loaded by then.
    const Core::RefPtr<GuiImage> image(Core::ReadObjectAs<GuiImage>(file));
    bool checked = false;
    file.ReadBool(checked);
    if (file.Fail()) return;
    skinImage_ = image;
    checked_ = checked;
    // The remainder strips the checked offset: state 8 gives look 3, and so does state 3. Without
    // an image the look is normal.
    look_ = skinImage_ ? skinImage_->GetState() % kCheckedOffset : kLookNormal;
}

// ---------------------------------------------------------------------------------------------
// Check box

Core::Object* CheckBox::Create() { return TAV_NEW CheckBox(); }

CheckBox::CheckBox() : CheckControl("DefaultCheckBoxSkin") {}

// The delegated constructor has finished first, so placing and sizing reach an image that exists,
// unless the HUD is loading.
CheckBox::CheckBox(lua_State* L) : CheckBox() { ApplyScriptPlace(*this, L); }

void CheckBox::SetChecked(bool checked) {
    checked_ = checked;
    ShowRestingLook();
}

void CheckBox::OnClick() {
    if (!IsEffectivelyEnabled()) return;
    // Flag and picture change before the events, so handlers read the new value. The look is kept:
    // mouse over goes from state 3 to 8.
    checked_ = !checked_;
    SetLook(look_);
    OnValueChanged();
    Control::OnClick();
}

// ---------------------------------------------------------------------------------------------
// Radio button

Core::Object* RadioButton::Create() { return TAV_NEW RadioButton(); }

RadioButton::RadioButton() : CheckControl("DefaultRadioButtonSkin") {}

RadioButton::RadioButton(lua_State* L) : RadioButton() { ApplyScriptPlace(*this, L); }

// A group is every radio button with the same parent; one without a parent has no group.
void RadioButton::SetChecked(bool checked) {
    // The flag is set before the event, so a handler that checks this button again lands in the
    // else branch and raises nothing. Handlers run before the siblings are cleared and may still
    // find another button checked.
    if (!checked_ && checked) {
        checked_ = true;
        OnValueChanged();
        if (parent_) {
            // A copy: a value-changed handler may change the parent's children.
            const ChildList siblings = parent_->GetChildren();
            for (const Core::RefPtr<Control>& sibling : siblings) {
                auto* other = dynamic_cast<RadioButton*>(sibling.Get());
                // Passing false takes the other button's else branch, so it raises no event and
                // does not walk the group again.
                if (other && other != this && other->checked_) other->SetChecked(false);
            }
        }
    } else {
        // Unchecking leaves the siblings alone, so a group can end up with no button checked.
        checked_ = checked;
    }
    SetLook(focused_ ? kLookFocused : !IsEffectivelyEnabled() ? kLookDisabled : kLookNormal);
}

void RadioButton::OnClick() {
    if (!IsEffectivelyEnabled()) return;
    // On a button already checked this raises no value-changed event, but the click handlers below
    // still run.
    SetChecked(true);
    Control::OnClick();
}

// ---------------------------------------------------------------------------------------------
// Script methods

int CheckControlScript::LuaSetChecked(CheckControl& self, lua_State* L) {
    // Lua's own truth rule applies: false and nil uncheck, while 0 checks. Without an argument
    // nothing changes.
    if (lua_gettop(L) >= 1) self.SetChecked(lua_toboolean(L, 1) != 0);
    return 0;
}

int CheckControlScript::LuaGetChecked(CheckControl& self, lua_State* L) {
    lua_pushboolean(L, self.checked_ ? 1 : 0);
    return 1;
}

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::CheckBox>::className = "CheckBox";
template <>
const LuaTableBase LuaBinding<GUI::CheckBox>::tableBase = LuaInheritTable<GUI::CheckBox, GUI::Control>(nullptr, nullptr);
// Scripts call the methods by these names. The null pair ends the table, so new entries go before
// it.
template <>
const MethodRecord<GUI::CheckBox> LuaBinding<GUI::CheckBox>::methods[] = {
    {"SetChecked", &LuaBaseFunction<GUI::CheckBox, GUI::CheckControl, &GUI::CheckControlScript::LuaSetChecked>},
    {"GetChecked", &LuaBaseFunction<GUI::CheckBox, GUI::CheckControl, &GUI::CheckControlScript::LuaGetChecked>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<GUI::RadioButton>::className = "RadioButton";
template <>
const LuaTableBase LuaBinding<GUI::RadioButton>::tableBase = LuaInheritTable<GUI::RadioButton, GUI::Control>(nullptr, nullptr);
template <>
const MethodRecord<GUI::RadioButton> LuaBinding<GUI::RadioButton>::methods[] = {
    {"SetChecked", &LuaBaseFunction<GUI::RadioButton, GUI::CheckControl, &GUI::CheckControlScript::LuaSetChecked>},
    {"GetChecked", &LuaBaseFunction<GUI::RadioButton, GUI::CheckControl, &GUI::CheckControlScript::LuaGetChecked>},
    {nullptr, nullptr},
};

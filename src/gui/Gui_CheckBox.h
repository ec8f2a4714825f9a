#pragma once
// Check boxes and radio buttons: a 13 x 13 skinned box that a click turns on and off (a radio
// button: only on, and turning it on turns off every other radio button of the same parent).
// Both show their state through ten skin states and raise value changed when a click changes
// them; their caption, if any, is the control's text, which they do not draw.
//
// Skin states:         unchecked  checked
//   focused                0         5
//   normal                 1         6
//   disabled               2         7
//   mouse over             3         8
//   pressed                4         9
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "script/Lua_Binding.h"

namespace GUI {

// The layout and behaviour the two classes share.
class CheckControl : public Control {
    friend struct CheckControlScript;   // its script methods
public:
    enum Look : int { kLookFocused = 0, kLookNormal = 1, kLookDisabled = 2, kLookMouseOver = 3, kLookPressed = 4 };
    static constexpr int kCheckedOffset = 5;

    ~CheckControl() override;

    // The control record, the skin image, the checked flag.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    bool IsChecked() const { return checked_; }
    virtual void SetChecked(bool checked) = 0;
    const Core::RefPtr<GuiImage>& GetSkinImage() const { return skinImage_; }
    // The skin state for a look and the checked flag.
    static int SkinStateOf(int look, bool checked) { return look + (checked ? kCheckedOffset : 0); }

    // Called with the control when a click changes it, in subscription order.
    EventList valueChangedHandlers;
    virtual void OnValueChanged();

    void SetPositionValue(const Math::Vector2D& position) override;
    void SetVisibleValue(bool visible) override;
    void SetModulationColorValue(const Math::Color& color) override;
    void OnSpareEvent() override;
    void OnAfterClick() override;
    void OnAfterDoubleClick() override;
    void OnMouseEnter() override;
    void OnMouseHover() override;
    void OnMouseLeave() override;
    void OnMouseMove(const MouseEventArgs& args) override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void ApplySkin() override;
    void Draw(float dt) override;
    void UpdatePositionValue() override;
    void OnEnabledChanged() override;
    void OnOpacityChanged() override;
    void GotFocus() override;
    void LostFocus() override;

protected:
    // 64 x 64 at (0, 0); unless the HUD is loading: 13 x 13 with the skin of `skinName`.
    explicit CheckControl(const char* skinName);
    void SetLook(int look);
    // Focused when focused, else normal when enabled, else disabled.
    void ShowRestingLook();

    Core::RefPtr<GuiImage> skinImage_;
    bool checked_ = false;
    int look_ = kLookNormal;
};

class CheckBox : public CheckControl {
public:
    CheckBox();
    // A script's CheckBox.new: the same box; with a point and a size table, placed and sized.
    explicit CheckBox(lua_State* L);

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::CheckBox"; }
    std::size_t GetSize() const override { return sizeof(CheckBox); }

    // No value-changed event.
    void SetChecked(bool checked) override;
    // Only while enabled: toggles, raises value changed, then the click handlers.
    void OnClick() override;
};

class RadioButton : public CheckControl {
public:
    RadioButton();
    explicit RadioButton(lua_State* L);

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::RadioButton"; }
    std::size_t GetSize() const override { return sizeof(RadioButton); }

    // Checking an unchecked button raises value changed and unchecks the other radio buttons of
    // the same parent (without events); anything else only stores the value.
    void SetChecked(bool checked) override;
    // Only while enabled: checks, then the click handlers.
    void OnClick() override;

    int GetRadioState() const override { return checked_ ? 1 : 0; }
    void CheckRadio() override { SetChecked(true); }
};

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::CheckBox>::className;
template <>
const MethodRecord<GUI::CheckBox> LuaBinding<GUI::CheckBox>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::CheckBox>::tableBase;
template <>
const char* const LuaBinding<GUI::RadioButton>::className;
template <>
const MethodRecord<GUI::RadioButton> LuaBinding<GUI::RadioButton>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::RadioButton>::tableBase;

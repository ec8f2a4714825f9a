#pragma once
// A text box, a small drop-down button and a list box in drop-down mode. The button opens and
// closes the list; the list slides down from behind the box at 780 pixels a second, revealed by a
// clip that ends at the button's bottom, selects the item under the mouse as the mouse moves
// (raising the combo box's selection-changed event, the text unchanged), and a click or Enter
// takes the selected name into the text box and closes it. Escape, losing the focus and a press
// of the left or right button anywhere outside the combo box's parts close it in one frame.
//
// The box is the user data of its list and its button; they hold it through the box's parts
// handle, a weak one, since the box holds them.
//
// States: closed, opening (open and sliding), open, closing (one update). GetTextValue answers
// the text the box shows.
//
// The drop-down button is made by name ("GUI::Button") when that class is registered; otherwise
// it is a plain control that the combo box draws itself with the skin's button frames and the
// drop-down arrow.
#include <cstdint>

#include "core/Core_File.h"
#include "core/Core_WeakTarget.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_ImageRenderContext.h"
#include "gui/Gui_ListBox.h"
#include "gui/Gui_TextBox.h"

namespace GUI {

class ComboBox : public Control {
    friend struct ComboBoxScript;   // its script methods
public:
    static constexpr float kSlideSpeed = 780.0f;  // pixels a second
    static constexpr int kDropLines = 8;

    ComboBox();
    // A script's ComboBox.new(): the same parts as the default constructor.
    explicit ComboBox(lua_State* L);
    ~ComboBox() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::ComboBox"; }
    std::size_t GetSize() const override { return sizeof(ComboBox); }

    // After the control record: the drop clip, the text box, the list and the button (references,
    // each a child of the combo box), the drop height and the two flags. Loading installs the
    // part handlers once each.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetTextValue(const Core::String& text) override;
    Core::String GetTextValue() const override;
    void SetModulationColorValue(const Math::Color& color) override;
    void OnResize() override;
    void ApplySkin() override;
    void OnFontChanged() override;
    void OnTopLevelPressed() override;
    void OnUpdate(float dt) override;
    void Draw(float dt) override;
    void UpdatePositionValue() override;
    void GotFocus() override;
    void LostFocus() override;
    void FocusNext() override {}
    void ApplyFocus() override {}
    void FocusFirst() override {}

    bool IsOpen() const { return open_; }
    bool IsSliding() const { return sliding_; }
    float GetDropHeight() const { return dropHeight_; }
    const NRectangle& GetDropClipRectangle() const { return dropClip_; }
    const Core::RefPtr<TextBox>& GetTextBox() const { return textBox_; }
    const Core::RefPtr<ListBox>& GetList() const { return list_; }
    const Core::RefPtr<Control>& GetButton() const { return button_; }

    // The part handlers.
    void Toggle(Control* sender);
    void Pick(Control* sender);
    void Forward(ListBox* sender, unsigned int index);
    void Close();

    // Called with (this combo box, index) when the list's mouse selection changes.
    TwoParamEventList<Control*> selectionChangedHandlers;

private:
    void Build();
    void SubscribeParts();
    bool OwnsHover(const Control* hovered) const;

    NRectangle dropClip_;
    Core::RefPtr<TextBox> textBox_;
    Core::RefPtr<ListBox> list_;
    Core::RefPtr<Control> button_;
    float dropHeight_ = 0.0f;
    bool open_ = false;
    bool sliding_ = false;
    // What the parts' user data holds the box by; cut when the box goes.
    Core::WeakTarget partsHandle_;
};

}  // namespace GUI

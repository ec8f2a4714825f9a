/*
 * Assembles a text box, a button and a list box into a drop-down control. The button, the list,
 * the keys and a loss of focus change the flags open_ and sliding_; OnUpdate turns these into the
 * list's position, clip and visibility on the next frame. The text shown lives in the text box and
 * the selection in the list, and the two meet when an item is picked or Enter is pressed. Build
 * makes the parts and Load takes them from a record, and both end by connecting the handlers. Most
 * script functions hand their arguments straight to the list's.
 */
#include "gui/Gui_ComboBox.h"

#include "gui/Gui_Button.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "core/Core_Path.h"
#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_ScriptClasses.h"
#include "gui/Gui_ScriptFaces.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "renderer/Internal_TextureOGL.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

constexpr int kKeyEnter = 9;
constexpr int kKeyEscape = 22;
constexpr const char* kSkin = "DefaultComboBoxSkin";
// Frames of the combo box skin: the button's normal, pressed, hovered and disabled looks (1 to 4),
// the list's frame, and the list's scroll bar from frame 6 on.
constexpr std::uint32_t kListFrame = 5;

}  // namespace

TAV_REGISTER_CLASS(ComboBox, "GUI::ComboBox", &ComboBox::Create)

Core::Object* ComboBox::Create() { return TAV_NEW ComboBox(); }

ComboBox::ComboBox() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    // While the HUD loads, the parts stay null until Load installs them, so the methods below test
    // for them.
    if (!IsHudLoading()) Build();
}

ComboBox::ComboBox(lua_State*) : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) { Build(); }

// Someone else may still hold a part when the box goes; cutting the handle keeps that part's user
// data from leading to a destroyed box.
ComboBox::~ComboBox() { partsHandle_.CutWeakReferences(); }

void ComboBox::Build() {
    // The font comes first because the heights below derive from its line height. OnFontChanged
    // returns early as long as the parts do not exist.
    SetFontValue(Core::String("DefaultFont"));
    // Without a font a line counts as 16 pixels. That gives a box 16 high, a list of 8 * 16 = 128
    // and a button of 16 - 4 = 12.
    const float h = font_ ? std::max(font_->GetLineHeight(), 1.0f) : 16.0f;
    if (h > 10.0f) {
        // Set directly, since OnResize does nothing before the parts exist. With a line of 10
        // pixels or less the box keeps its first height.
        height_ = h;
        UpdateLayout();
    }
    const Core::String skin(kSkin);
    dropHeight_ = kDropLines * h;

    list_ = Core::RefPtr<ListBox>(TAV_NEW ListBox());
    list_->SetSkinValue(skin);
    list_->SetSkinFrame(kListFrame);
    list_->SetPosition(0.0f, 0.0f);
    list_->SetControlSize(Math::Vector2D(200.0f, kDropLines * h));
    list_->SetSelectOnHover(true);
    // OnUpdate handles Enter for the whole box, so the list must not turn the same key into a
    // click of its own.
    list_->SetClickOnEnter(false);
    // The dropped list lies outside the box, so its parent's clip must not hide it.
    list_->SetClipMode(kClipNone);

    // Kept as a Button while its looks are set, since button_ is a plain Control. The focused look
    // shares frame 1 with the normal one.
    Core::RefPtr<Button> button(TAV_NEW Button());
    button->SetPosition(183.0f, 2.0f);
    button->SetControlSize(Math::Vector2D(16.0f, h - 4.0f));
    button->SetSkinValue(skin);
    button->SetNormalSkinState(1);
    button->SetPressedSkinState(2);
    button->SetHoverSkinState(3);
    button->SetDisabledSkinState(4);
    button->SetFocusedSkinState(1);
    button->SetClickOnEnter(false);
    button->RefreshSkinImage();
    button_ = button;

    textBox_ = Core::RefPtr<TextBox>(TAV_NEW TextBox());
    textBox_->SetPosition(0.0f, 0.0f);
    textBox_->SetControlSize(Math::Vector2D(width_, height_));
    textBox_->SetFontValue(Core::String("DefaultFont"));
    textBox_->SetSkinValue(skin);
    // Keeps the text clear of the button: 200 - 16 = 184. OnResize works it out again from the
    // real width.
    textBox_->SetTextWidthLimit(200.0f - button_->GetWidth());

    for (Control* part : {static_cast<Control*>(list_.Get()), static_cast<Control*>(textBox_.Get()), button_.Get()}) {
        AddChildControl(Core::RefPtr<Control>(part));
        // The focus belongs to the box as a whole; GotFocus and LostFocus pass it on to the parts.
        part->SetFocusToParent(true);
    }
    SubscribeParts();
    open_ = sliding_ = false;
    list_->SetVisibleValue(false);
}

// Runs after Build and after Load. SubscribeOnce keeps a handler that is already in a part's list
// from being added twice.
void ComboBox::SubscribeParts() {
    if (list_) {
        list_->SetUserDataWeak(this, partsHandle_);
        SubscribeOnce(list_->clickHandlers, this, &ComboBox::Pick);
        SubscribeOnce(list_->selectionChangedHandlers, this, &ComboBox::Forward);
    }
    if (button_) {
        button_->SetUserDataWeak(this, partsHandle_);
        SubscribeOnce(button_->clickHandlers, this, &ComboBox::Toggle);
    }
}

// --- the parts' handlers ---

void ComboBox::Toggle(Control*) {
    // A click while the list is still opening turns it round: open_ becomes false, sliding_ stays
    // true, and the next update closes it.
    sliding_ = true;
    open_ = !open_;
}

void ComboBox::Pick(Control*) {
    // The name must be in the text box before closing; moving over the items changes the selection
    // but not the text.
    if (list_) SetTextValue(list_->GetSelectedString());
    Close();
}

// Passes the event on with the combo box as the sender in place of the list. Handlers may change
// the event list: added ones wait for the next event, and a shrunken list ends the loop early.
void ComboBox::Forward(ListBox*, unsigned int index) {
    const std::size_t count = selectionChangedHandlers.size();
    for (std::size_t i = 0; i < count && i < selectionChangedHandlers.size(); ++i) selectionChangedHandlers[i]->Invoke(this, index);
}

// Setting sliding_ sends the next OnUpdate through its closing branch, which hides the list and
// clears the flag. On a closed box this just parks the list again.
void ComboBox::Close() {
    open_ = false;
    sliding_ = true;
}

// --- overrides ---

void ComboBox::SetTextValue(const Core::String& text) {
    if (textBox_) textBox_->SetTextValue(text);
}

// Before the text box exists, the control's own text_ answers.
Core::String ComboBox::GetTextValue() const { return textBox_ ? textBox_->GetTextValue() : text_; }

void ComboBox::SetModulationColorValue(const Math::Color& color) {
    Control::SetModulationColorValue(color);
    if (textBox_) textBox_->SetModulationColorValue(color);
    if (list_) list_->SetModulationColorValue(color);
    if (button_) button_->SetModulationColorValue(color);
}

void ComboBox::OnResize() {
    if (!font_ || !textBox_ || !list_ || !button_) return;
    const float h = std::max(font_->GetLineHeight(), 1.0f);
    dropHeight_ = kDropLines * h;
    // A height asked for by the caller does not last: the box is one text line high.
    height_ = h;
    list_->SetPosition(0.0f, 0.0f);
    list_->SetControlSize(Math::Vector2D(width_, kDropLines * h));
    // The button is 16 wide with one pixel to its right: a width of 200 puts it at 183, as in
    // Build.
    button_->SetPosition(width_ - 17.0f, 2.0f);
    button_->SetControlSize(Math::Vector2D(16.0f, h - 4.0f));
    textBox_->SetPosition(0.0f, 0.0f);
    textBox_->SetControlSize(Math::Vector2D(width_, h));
    textBox_->SetTextWidthLimit(width_ - button_->GetWidth());
    // Gives the unchanged position again, so that the position code runs after the parts have been
    // laid out anew.
    SetPositionValue(position_);
}

void ComboBox::ApplySkin() {
    if (list_) list_->SetSkinValue(skinName_);
    if (button_) button_->SetSkinValue(skinName_);
    if (textBox_) textBox_->SetSkinValue(skinName_);
}

void ComboBox::OnFontChanged() {
    if (!textBox_ || !list_) return;
    textBox_->SetFontValue(fontName_);
    list_->SetFontValue(fontName_);
    // The line height may differ now, and every height in the layout comes from it.
    OnResize();
}

void ComboBox::OnTopLevelPressed() { Close(); }

void ComboBox::UpdatePositionValue() { Control::UpdatePositionValue(); }

void ComboBox::GotFocus() {
    if (!IsEffectivelyEnabled()) return;
    for (Control* part : {static_cast<Control*>(list_.Get()), static_cast<Control*>(textBox_.Get()), button_.Get()})
        if (part) part->GotFocus();
    Control::GotFocus();
}

void ComboBox::LostFocus() {
    if (!IsEffectivelyEnabled()) return;
    for (Control* part : {static_cast<Control*>(list_.Get()), static_cast<Control*>(textBox_.Get()), button_.Get()})
        if (part) part->LostFocus();
    Control::LostFocus();
    // Tested so that a box already closed does not start another closing pass.
    if (open_) Close();
}

// A direct child of the list counts as part of the box, so pressing it does not close the list.
// Hovering nothing counts as outside.
bool ComboBox::OwnsHover(const Control* hovered) const {
    if (!hovered) return false;
    if (hovered == this || hovered == list_.Get() || hovered == button_.Get() || hovered == textBox_.Get()) return true;
    return list_ && hovered->GetParent() == list_.Get();
}

void ComboBox::OnUpdate(float dt) {
    if (!list_ || !button_ || !textBox_) return;
    // Without a HUD, mouse or keyboard the input steps are skipped, but the list still moves.
    const HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    const Input::KeyboardImp* keyboard = hud ? hud->GetKeyboard() : nullptr;
    // 1. A press outside every part closes the list.
    if (IsEffectivelyEnabled() && open_ && hud && !OwnsHover(hud->GetHoveredControl()) && mouse &&
        (mouse->IsTriggered(0) || mouse->IsTriggered(2)))
        LostFocus();
    // 2. Keys.
    if (focused_ && keyboard) {
        if (keyboard->IsTriggered(kKeyEnter)) {
            SetTextValue(list_->GetSelectedString());
            Close();
        } else if (keyboard->IsTriggered(kKeyEscape)) {
            // Escape closes without touching the text; Enter takes over the selected name first.
            Close();
        }
    }
    // 3. The list's place and the clip that reveals it.
    Math::Vector2D l = list_->GetPosition();
    const Math::Vector2D b = button_->GetPosition();
    // List and button positions are relative to the box, while the clip is in screen coordinates;
    // adding a converts them.
    const Math::Vector2D a = GetAbsolutePosition();
    // Opening moves the list towards smaller y, which is down. With the button at y 2, a drop
    // height of 128 and dt 0.1, y goes from 2 to -76 and the clip is 78 high. The next step would
    // give -154, is held at -126, shows all 128 and ends the slide.
    if (open_ && sliding_) {
        l.y -= dt * kSlideSpeed;
        if (l.y < b.y - dropHeight_) {
            l.y = b.y - dropHeight_;
            sliding_ = false;
        }
        dropClip_ = NRectangle(a.x + l.x, a.y + l.y, width_, b.y - l.y);
        list_->SetClipRectangle(dropClip_);
        list_->SetPositionValue(l);
    } else if (!sliding_) {
        // At rest the clip keeps its size and its corner follows the box, so an open list stays
        // visible when the box is moved.
        dropClip_.SetX(a.x + l.x);
        dropClip_.SetY(a.y + l.y);
        list_->SetClipRectangle(dropClip_);
    } else {
        // Closing takes one update: the list goes back to the button's y, where the next opening
        // starts, and with both flags false it is hidden below.
        sliding_ = false;
        list_->SetPositionValue(Math::Vector2D(l.x, b.y));
    }
    // 4. Shown while open or moving.
    list_->SetVisibleValue(open_ || sliding_);
}

void ComboBox::Draw(float) {
    if (!IsEffectivelyVisible()) return;
    // The parts get the text colour at each draw of a visible box, so a change shows without an
    // override for it.
    if (textBox_) textBox_->SetTextModulationColorValue(textModulationColor_);
    if (list_) list_->SetTextModulationColorValue(textModulationColor_);
}

// --- the record ---

void ComboBox::Save(Core::File& file) {
    Control::Save(file);
    WriteRectangle(file, dropClip_);
    // Load reads the parts in this same order and accepts them only as children, which the control
    // record before them must have restored.
    file.WriteObject(textBox_.Get());
    file.WriteObject(list_.Get());
    file.WriteObject(button_.Get());
    file.WriteF32(dropHeight_);
    file.WriteBool(open_);
    file.WriteBool(sliding_);
}

void ComboBox::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    // All values go into locals, and the members below change after every check has passed. The
    // base record is already loaded by then.
    NRectangle clip;
    ReadRectangle(file, clip);
    const Core::RefPtr<TextBox> textBox(Core::ReadObjectAs<TextBox>(file));
    const Core::RefPtr<ListBox> list(Core::ReadObjectAs<ListBox>(file));
    const Core::RefPtr<Control> button(Core::ReadObjectAs<Control>(file));
    float dropHeight = 0.0f;
    file.ReadF32(dropHeight);
    bool open = false, sliding = false;
    file.ReadBool(open);
    file.ReadBool(sliding);
    if (file.Fail()) return;
    // A null reference fails too, so a record must name all three parts.
    const auto isChild = [this](const Control* control) {
        return control && std::any_of(children_.begin(), children_.end(),
                                      [control](const Core::RefPtr<Control>& c) { return c.Get() == control; });
    };
    // The button is read as a plain Control, which would also accept the list, hence the
    // comparison. Non-finite numbers are refused because they would spread into the list's
    // position and clip.
    const bool sound = isChild(textBox.Get()) && isChild(list.Get()) && isChild(button.Get()) && button != list &&
                       std::isfinite(dropHeight) && std::isfinite(clip.GetX()) && std::isfinite(clip.GetY()) &&
                       std::isfinite(clip.GetWidth()) && std::isfinite(clip.GetHeight());
    if (!sound) {
        file.SetFailed();
        return;
    }
    dropClip_ = clip;
    textBox_ = textBox;
    list_ = list;
    button_ = button;
    dropHeight_ = dropHeight;
    open_ = open;
    sliding_ = sliding;
    // Must follow the assignments, since it connects whatever parts the members hold.
    SubscribeParts();
}

// --- script methods ---

int ComboBoxScript::LuaSetText(ComboBox& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    std::size_t length = 0;
    const char* text = LuaMethodArgs::CheckedText(L, 1, &length);
    // The length goes along, so a zero byte inside the Lua string does not cut the text short.
    self.SetTextValue(Core::String(text, length));
    return 0;
}

int ComboBoxScript::LuaGetText(ComboBox& self, lua_State* L) {
    const Core::String text = self.GetTextValue();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int ComboBoxScript::LuaAddItem(ComboBox& self, lua_State* L) {
    // The list's function works on the same Lua stack, so arguments and results are its own.
    // Without a list the script gets no result.
    return self.list_ ? ListBoxScript::LuaAddItem(*self.list_, L) : 0;
}
int ComboBoxScript::LuaRemoveItem(ComboBox& self, lua_State* L) {
    return self.list_ ? ListBoxScript::LuaRemoveItem(*self.list_, L) : 0;
}
int ComboBoxScript::LuaClearItems(ComboBox& self, lua_State* L) {
    if (self.list_) self.list_->ClearItems();
    // The text box keeps its own copy of a picked name, so it has to be emptied separately.
    self.SetTextValue(Core::String());
    (void)L;
    return 0;
}
int ComboBoxScript::LuaGetItem(ComboBox& self, lua_State* L) {
    return self.list_ ? ListBoxScript::LuaGetItem(*self.list_, L) : 0;
}
int ComboBoxScript::LuaGetItemsCount(ComboBox& self, lua_State* L) {
    return self.list_ ? ListBoxScript::LuaGetItemsCount(*self.list_, L) : 0;
}
// May differ from GetText: hovering changes the selection at once, but the text waits for a click
// or Enter.
int ComboBoxScript::LuaGetSelectedString(ComboBox& self, lua_State* L) {
    return self.list_ ? ListBoxScript::LuaGetSelectedString(*self.list_, L) : 0;
}
int ComboBoxScript::LuaGetSelectedData(ComboBox& self, lua_State* L) {
    return self.list_ ? ListBoxScript::LuaGetSelectedData(*self.list_, L) : 0;
}
int ComboBoxScript::LuaGetSelectedIndex(ComboBox& self, lua_State* L) {
    return self.list_ ? ListBoxScript::LuaGetSelectedIndex(*self.list_, L) : 0;
}

}  // namespace GUI

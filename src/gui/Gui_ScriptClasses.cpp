/*
 * Gives Lua scripts their hold on the GUI: it registers the script tables, converts script values
 * to controls and back, and implements the script methods of Control and HUD. A script call is
 * matched by name to a record in the method tables at the end, where the control classes shown
 * also inherit Control's records. The function it reaches unpacks the Lua arguments, uses the
 * object's setters or fields, and returns how many results it pushed. Setters are guarded by Has,
 * so a call without the argument changes nothing.
 */
#include "gui/Gui_ScriptClasses.h"

#include "gui/Gui_ControlMethods.h"

#include <cmath>

#include "gui/Gui_Button.h"
#include "gui/Gui_CheckBox.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_GroupBox.h"
#include "gui/Gui_Label.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_PictureBox.h"
#include "gui/Gui_ProgressBar.h"
#include "gui/Gui_ScriptFaces.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

using namespace LuaMethodArgs;

// The length is passed explicitly, so text with zero bytes inside reaches Lua whole. The constant
// 1 lets a getter return this call directly as its result count.
int PushText(lua_State* L, const Core::String& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// A null control becomes zero results rather than an error, so a script that assigns the result of
// GetParent, GetControl or GetForm reads nil when there is nothing to return.
int PushControl(lua_State* L, Control* control) {
    if (!control) return 0;
    return control->PushToLua(L);
}

// A plain Lua function without a self object, unlike the HUDScript methods. The instance is looked
// up on each call, so a script that asks before the HUD exists gets nothing and can ask again
// later.
int HudGet(lua_State* L) {
    HUD* hud = HUD::GetInstance();
    if (!hud) return 0;
    return LuaBinding<HUD>::Push(L, hud);
}

}  // namespace

// A live object is returned at once. A value whose object is gone gets its own error, which
// carries the class name found by LuaToEngineObject, so it is told apart from an argument of the
// wrong type. The null returns only follow calls that raise, which is why LuaSetUserData uses the
// result without a test.
Core::Object* LuaToAttachable(lua_State* L, int index) {
    Core::Object* object = nullptr;
    const char* className = nullptr;
    switch (LuaToEngineObject(L, index, &object, &className)) {
        case LuaEngineValue::kLive: return object;
        case LuaEngineValue::kGone: LuaArgGoneError(L, index, className, false); return nullptr;
        case LuaEngineValue::kNone: break;
    }
    LuaArgTypeError(L, index, "object");
    return nullptr;
}

// Tries one class binding after another; a null from one falls through to the next, and a hit is
// converted from the derived class to Control*. ListItem is not in the chain because its script
// table has no Control base. No error is raised here: LuaAddControl and LuaAddForm turn a null
// into their own argument error.
Control* LuaToControl(lua_State* L, int index) {
    if (Control* control = LuaBinding<Control>::To(L, index)) return control;
    if (Control* control = LuaBinding<Button>::To(L, index)) return control;
    if (Control* control = LuaBinding<Form>::To(L, index)) return control;
    if (Control* control = LuaBinding<ProgressBar>::To(L, index)) return control;
    if (Control* control = LuaBinding<CheckBox>::To(L, index)) return control;
    if (Control* control = LuaBinding<RadioButton>::To(L, index)) return control;
    if (Control* control = LuaBinding<PictureBox>::To(L, index)) return control;
    if (Control* control = LuaBinding<GroupBox>::To(L, index)) return control;
    if (Control* control = LuaBinding<Label>::To(L, index)) return control;
    if (Control* control = LuaBinding<ScrollBar>::To(L, index)) return control;
    if (Control* control = LuaBinding<TextBox>::To(L, index)) return control;
    if (Control* control = LuaBinding<TextEdit>::To(L, index)) return control;
    if (Control* control = LuaBinding<ListBox>::To(L, index)) return control;
    if (Control* control = LuaBinding<ComboBox>::To(L, index)) return control;
    // A class of its own derived from a control (a game's form) is a control too.
    return LuaToDerived<Control>(L, index);
}

// Control is registered ahead of the classes whose tableBase inherits from it. HUD has to be
// registered before the last four statements, which fetch its table by global name.
void RegisterGuiScriptClasses(lua_State* L) {
    RegisterGuiLibrary(L);
    LuaBinding<Control>::Register(L);
    LuaBinding<HUD>::Register(L);
    // "Form" is left to the form classes that include its table.
    LuaBinding<Button>::Register(L);
    LuaBinding<ProgressBar>::Register(L);
    LuaBinding<CheckBox>::Register(L);
    LuaBinding<RadioButton>::Register(L);
    LuaBinding<PictureBox>::Register(L);
    LuaBinding<GroupBox>::Register(L);
    LuaBinding<Label>::Register(L);
    LuaBinding<ScrollBar>::Register(L);
    LuaBinding<TextBox>::Register(L);
    LuaBinding<TextEdit>::Register(L);
    LuaBinding<ListItem>::Register(L);
    LuaBinding<ListBox>::Register(L);
    LuaBinding<ComboBox>::Register(L);
    // The table is at the top of the stack, then at -2 once the function is pushed. lua_setfield
    // pops the function and lua_pop the table, so the stack ends at the height it had before. Were
    // the global still nil, lua_setfield would raise an error.
    lua_getglobal(L, "HUD");
    lua_pushcfunction(L, &HudGet);
    lua_setfield(L, -2, "Get");
    lua_pop(L, 1);
}


// Takes either one point table or two numbers. SetPosition(10, 20) passes (10, 20);
// SetPosition(10) is neither form and leaves the position alone.
int ControlScript::LuaSetPosition(Control& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    if (lua_istable(L, 1)) self.SetPositionValue(LuaToPoint2D(L, 1));
    else if (Has(L, 2)) self.SetPositionValue(Math::Vector2D(Number(L, 1), Number(L, 2)));
    return 0;
}

// Replaces one coordinate but still goes through SetPositionValue, so it takes the same path as
// SetPosition. From position (5, 7), SetPositionX(12) passes (12, 7).
int ControlScript::LuaSetPositionX(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetPositionValue(Math::Vector2D(Number(L, 1), self.position_.y));
    return 0;
}

// The counterpart for y: from (5, 7), SetPositionY(3) passes (5, 3).
int ControlScript::LuaSetPositionY(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetPositionValue(Math::Vector2D(self.position_.x, Number(L, 1)));
    return 0;
}

int ControlScript::LuaGetPosition(Control& self, lua_State* L) {
    LuaPushPoint2D(L, self.position_);
    return 1;
}

int ControlScript::LuaGetPositionX(Control& self, lua_State* L) { return PushNumber(L, self.position_.x); }

int ControlScript::LuaGetPositionY(Control& self, lua_State* L) { return PushNumber(L, self.position_.y); }

// Uses the control's own setter rather than writing width_, the field LuaGetWidth reads back;
// height works the same way.
int ControlScript::LuaSetWidth(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetWidth(Number(L, 1));
    return 0;
}

int ControlScript::LuaSetHeight(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetHeight(Number(L, 1));
    return 0;
}

int ControlScript::LuaGetWidth(Control& self, lua_State* L) { return PushNumber(L, self.width_); }

int ControlScript::LuaGetHeight(Control& self, lua_State* L) { return PushNumber(L, self.height_); }

// Takes a size table only, with no two-number form as in SetPosition. LuaToSize reads a missing
// field as 0, so {Width = 40} passes (40, 0), and a plain number passes (0, 0).
int ControlScript::LuaSetControlSize(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetControlSize(LuaToSize(L, 1));
    return 0;
}

// LuaPushSize returns a stack index, not a count, so its result must not be returned in place of
// the 1.
int ControlScript::LuaGetControlSize(Control& self, lua_State* L) {
    LuaPushSize(L, self.width_, self.height_);
    return 1;
}

int ControlScript::LuaSetSkin(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetSkinValue(Text(L, 1));
    return 0;
}

int ControlScript::LuaGetSkin(Control& self, lua_State* L) { return PushText(L, self.skinName_); }

int ControlScript::LuaSetText(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetTextValue(Text(L, 1));
    return 0;
}

// Asks GetTextValue instead of reading a field. Scripts holding a TextBox, TextEdit or ComboBox do
// not arrive here, since those tables bring their own "GetText" and "SetText".
int ControlScript::LuaGetText(Control& self, lua_State* L) { return PushText(L, self.GetTextValue()); }

int ControlScript::LuaSetVisible(Control& self, lua_State* L) {
    // In Lua only nil and false are false, so SetVisible(0) and SetVisible("") both pass true.
    if (Has(L, 1)) self.SetVisibleValue(lua_toboolean(L, 1) != 0);
    return 0;
}

// Answers the effective state rather than the value last given to SetVisible, so a script may not
// read back what it set.
int ControlScript::LuaGetVisible(Control& self, lua_State* L) { return PushBool(L, self.IsEffectivelyVisible()); }

// Font names from scripts name fonts of the fonts folder only.
int ControlScript::LuaSetFont(Control& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Core::String name = Text(L, 1);
    // A name that fails the test is dropped without an error, and the control keeps its current
    // font.
    if (IsPlainName(name)) self.SetFontValue(name);
    return 0;
}

int ControlScript::LuaGetFont(Control& self, lua_State* L) { return PushText(L, self.fontName_); }

int ControlScript::LuaSetModulationColor(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetModulationColorValue(LuaToColor(L, 1));
    return 0;
}

int ControlScript::LuaGetModulationColor(Control& self, lua_State* L) {
    LuaPushColor(L, self.modulationColor_);
    return 1;
}

// Writes the field directly, whereas the control's general modulation colour goes through
// SetModulationColorValue.
int ControlScript::LuaSetTextModulationColor(Control& self, lua_State* L) {
    if (Has(L, 1)) self.textModulationColor_ = LuaToColor(L, 1);
    return 0;
}

int ControlScript::LuaGetTextModulationColor(Control& self, lua_State* L) {
    LuaPushColor(L, self.textModulationColor_);
    return 1;
}

int ControlScript::LuaSetOpacity(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetOpacityValue(Number(L, 1));
    return 0;
}

// The effective opacity, which can differ from the number a script passed to SetOpacity.
int ControlScript::LuaGetOpacity(Control& self, lua_State* L) { return PushNumber(L, self.GetEffectiveOpacity()); }

int ControlScript::LuaSetEnabled(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetEnabledValue(lua_toboolean(L, 1) != 0);
    return 0;
}

// The effective state, as with GetVisible; it can differ from the flag passed to SetEnabled.
int ControlScript::LuaGetEnabled(Control& self, lua_State* L) { return PushBool(L, self.IsEffectivelyEnabled()); }

// Stored as given: nothing here checks whether another control already has the name.
int ControlScript::LuaSetName(Control& self, lua_State* L) {
    if (Has(L, 1)) self.name_ = Text(L, 1);
    return 0;
}

int ControlScript::LuaGetName(Control& self, lua_State* L) { return PushText(L, self.name_); }

int ControlScript::LuaSetTabStop(Control& self, lua_State* L) {
    if (Has(L, 1)) self.SetTabStopValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int ControlScript::LuaGetTabStop(Control& self, lua_State* L) { return PushBool(L, self.tabStop_); }

int ControlScript::LuaSetTabIndex(Control& self, lua_State* L) {
    // Goes through LuaNumberToInt because a bare C++ cast to int is undefined for NaN and for
    // values outside int's range.
    if (Has(L, 1)) self.tabIndex_ = LuaNumberToInt(Number(L, 1));
    return 0;
}

int ControlScript::LuaGetTabIndex(Control& self, lua_State* L) {
    lua_pushinteger(L, self.tabIndex_);
    return 1;
}

// Only hands the control to the HUD's queue; nothing is deleted here while a script method is
// still running on it. Without a HUD the call does nothing.
int ControlScript::LuaDestroy(Control& self, lua_State*) {
    if (HUD* hud = HUD::GetInstance()) hud->QueueDestroy((&self));
    return 0;
}

// The script receives its own copy, so changing that rectangle does not move or resize the
// control.
int ControlScript::LuaGetRectangle(Control& self, lua_State* L) {
    return LuaBinding<NRectangle>::Push(L, self.rectangle_);
}

int ControlScript::LuaGetClientRectangle(Control& self, lua_State* L) {
    return LuaBinding<NRectangle>::Push(L, self.clientRectangle_);
}

int ControlScript::LuaGetFocused(Control& self, lua_State* L) { return PushBool(L, self.focused_); }

// Any script-visible object can be attached; nil detaches.
int ControlScript::LuaSetUserData(Control& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Nil has to be handled before LuaToAttachable, which would reject it as a wrong type. A call
    // with no argument at all has already returned above and detaches nothing.
    if (lua_isnil(L, 1)) {
        self.userData_.Reset();
        return 0;
    }
    // The conversion runs first, so when it raises an error the object attached earlier stays in
    // place.
    self.userData_.Set(LuaToAttachable(L, 1));
    return 0;
}

// Nothing once the attached object is gone.
int ControlScript::LuaGetUserData(Control& self, lua_State* L) {
    Core::Object* data = self.userData_.Get();
    return data ? data->PushToLua(L) : 0;
}

// A missing argument is ignored, but one that is not a control raises an error. The script value
// does not own the control, so the child is handed over in a RefPtr.
int ControlScript::LuaAddControl(Control& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    Control* child = LuaToControl(L, 1);
    if (!child) return LuaArgTypeError(L, 1, "Control");
    self.AddChildControl(Core::RefPtr<Control>(child));
    return 0;
}

int ControlScript::LuaGetControl(Control& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName wanted = NumberOrNameArg(L, 1);
    if (wanted.isNumber) {
        const double index = wanted.number;
        // Indices start at 0. The negated comparison also rejects NaN, and the range is checked as
        // a double before the cast. With 3 children, 2.7 gives child 2, while 3 and -0.5 give
        // nothing.
        if (!(index >= 0.0) || index >= static_cast<double>(self.children_.size())) return 0;
        return PushControl(L, self.children_[static_cast<std::size_t>(index)].Get());
    }
    return PushControl(L, self.FindControl(wanted.name));
}

int ControlScript::LuaGetParent(Control& self, lua_State* L) { return PushControl(L, self.parent_); }

int ControlScript::LuaGetControlsCount(Control& self, lua_State* L) {
    // One more than the highest index GetControl accepts: a count of 3 means indices 0 to 2.
    lua_pushinteger(L, static_cast<lua_Integer>(self.children_.size()));
    return 1;
}

int ControlScript::LuaUpdatePosition(Control& self, lua_State*) {
    self.UpdatePositionValue();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// HUD

int HUDScript::LuaShowCursor(HUD& self, lua_State* L) {
    if (Has(L, 1)) self.showCursor_ = lua_toboolean(L, 1) != 0;
    return 0;
}

int HUDScript::LuaIsCursorVisible(HUD& self, lua_State* L) { return PushBool(L, self.showCursor_); }

// Accepts a control of any class, not just a Form, since the argument is read with LuaToControl.
int HUDScript::LuaAddForm(HUD& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    Control* form = LuaToControl(L, 1);
    if (!form) return LuaArgTypeError(L, 1, "Control");
    self.AddForm(Core::RefPtr<Control>(form));
    return 0;
}

int HUDScript::LuaGetForm(HUD& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName wanted = NumberOrNameArg(L, 1);
    if (wanted.isNumber) {
        // Truncates before the range check, unlike GetControl. With 2 forms, 1.9 gives form 1 and
        // 2 gives nothing, but -0.5 becomes negative zero, which passes the >= 0 test and gives
        // form 0.
        const double index = std::trunc(wanted.number);
        if (!(index >= 0.0) || index >= static_cast<double>(self.forms_.size())) return 0;
        return PushControl(L, self.forms_[static_cast<std::size_t>(index)].Get());
    }
    return PushControl(L, self.FindForm(wanted.name));
}

int HUDScript::LuaIsLoading(HUD& self, lua_State* L) { return PushBool(L, self.loading_); }

}  // namespace GUI

using GUI::Control;
using GUI::HUD;
using GUI::ScrollBar;
using GUI::TextBox;
using GUI::TextEdit;
using GUI::ListItem;
using GUI::ListBox;
using GUI::ComboBox;

// Constructing from a script yields null, so HUD.Get is how a script reaches the one instance.
template <>
HUD* LuaConstruct<HUD>(lua_State*) {
    return nullptr;
}

template <>
const char* const LuaBinding<Control>::className = "Control";
// The strings are the names scripts call, so renaming one breaks the scripts that use it. The
// classes below that name Control in their tableBase offer these methods too. The null pair ends
// the list and has to stay last.
template <>
const MethodRecord<Control> LuaBinding<Control>::methods[] = {
    {"SetPosition", &GUI::ControlScript::LuaSetPosition},
    {"SetPositionX", &GUI::ControlScript::LuaSetPositionX},
    {"SetPositionY", &GUI::ControlScript::LuaSetPositionY},
    {"GetPosition", &GUI::ControlScript::LuaGetPosition},
    {"GetPositionX", &GUI::ControlScript::LuaGetPositionX},
    {"GetPositionY", &GUI::ControlScript::LuaGetPositionY},
    {"SetWidth", &GUI::ControlScript::LuaSetWidth},
    {"GetWidth", &GUI::ControlScript::LuaGetWidth},
    {"SetHeight", &GUI::ControlScript::LuaSetHeight},
    {"GetHeight", &GUI::ControlScript::LuaGetHeight},
    {"SetControlSize", &GUI::ControlScript::LuaSetControlSize},
    {"GetControlSize", &GUI::ControlScript::LuaGetControlSize},
    {"SetSkin", &GUI::ControlScript::LuaSetSkin},
    {"GetSkin", &GUI::ControlScript::LuaGetSkin},
    {"SetText", &GUI::ControlScript::LuaSetText},
    {"GetText", &GUI::ControlScript::LuaGetText},
    {"SetVisible", &GUI::ControlScript::LuaSetVisible},
    {"GetVisible", &GUI::ControlScript::LuaGetVisible},
    {"SetFont", &GUI::ControlScript::LuaSetFont},
    {"GetFont", &GUI::ControlScript::LuaGetFont},
    {"SetModulationColor", &GUI::ControlScript::LuaSetModulationColor},
    {"GetModulationColor", &GUI::ControlScript::LuaGetModulationColor},
    {"SetTextModulationColor", &GUI::ControlScript::LuaSetTextModulationColor},
    {"GetTextModulationColor", &GUI::ControlScript::LuaGetTextModulationColor},
    {"SetOpacity", &GUI::ControlScript::LuaSetOpacity},
    {"GetOpacity", &GUI::ControlScript::LuaGetOpacity},
    {"SetEnabled", &GUI::ControlScript::LuaSetEnabled},
    {"GetEnabled", &GUI::ControlScript::LuaGetEnabled},
    {"SetName", &GUI::ControlScript::LuaSetName},
    {"GetName", &GUI::ControlScript::LuaGetName},
    {"SetTabStop", &GUI::ControlScript::LuaSetTabStop},
    {"GetTabStop", &GUI::ControlScript::LuaGetTabStop},
    {"SetTabIndex", &GUI::ControlScript::LuaSetTabIndex},
    {"GetTabIndex", &GUI::ControlScript::LuaGetTabIndex},
    {"Destroy", &GUI::ControlScript::LuaDestroy},
    {"GetRectangle", &GUI::ControlScript::LuaGetRectangle},
    {"GetClientRectangle", &GUI::ControlScript::LuaGetClientRectangle},
    {"GetFocused", &GUI::ControlScript::LuaGetFocused},
    {"SetUserData", &GUI::ControlScript::LuaSetUserData},
    {"GetUserData", &GUI::ControlScript::LuaGetUserData},
    {"AddControl", &GUI::ControlScript::LuaAddControl},
    {"GetControl", &GUI::ControlScript::LuaGetControl},
    {"GetParent", &GUI::ControlScript::LuaGetParent},
    {"GetControlsCount", &GUI::ControlScript::LuaGetControlsCount},
    {"UpdatePosition", &GUI::ControlScript::LuaUpdatePosition},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<ScrollBar>::className = "ScrollBar";
// Makes Control the base of this table, so scripts can call SetPosition, SetVisible and the rest
// on a scroll bar. The header declares the specialization, as C++ requires before any use that
// would otherwise instantiate the template's general tableBase.
template <>
const LuaTableBase LuaBinding<ScrollBar>::tableBase = LuaInheritTable<ScrollBar, Control>(nullptr, nullptr);
// Lists only what a scroll bar adds; the methods shared by controls come from the base table.
template <>
const MethodRecord<ScrollBar> LuaBinding<ScrollBar>::methods[] = {
    {"SetSmallChange", &GUI::ScrollBarScript::LuaSetSmallChange},
    {"SetLargeChange", &GUI::ScrollBarScript::LuaSetLargeChange},
    {"SetMinimum", &GUI::ScrollBarScript::LuaSetMinimum},
    {"SetMaximum", &GUI::ScrollBarScript::LuaSetMaximum},
    {"GetSmallChange", &GUI::ScrollBarScript::LuaGetSmallChange},
    {"GetLargeChange", &GUI::ScrollBarScript::LuaGetLargeChange},
    {"GetMinimum", &GUI::ScrollBarScript::LuaGetMinimum},
    {"GetMaximum", &GUI::ScrollBarScript::LuaGetMaximum},
    {"GetValue", &GUI::ScrollBarScript::LuaGetValue},
    {"SetValue", &GUI::ScrollBarScript::LuaSetValue},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<TextBox>::className = "TextBox";
// The Control base supplies everything except the two text methods below.
template <>
const LuaTableBase LuaBinding<TextBox>::tableBase = LuaInheritTable<TextBox, Control>(nullptr, nullptr);
// Its own "SetText" and "GetText" take the inherited places.
template <>
const MethodRecord<TextBox> LuaBinding<TextBox>::methods[] = {
    {"SetText", &GUI::TextBoxScript::LuaSetText},
    {"GetText", &GUI::TextBoxScript::LuaGetText},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<TextEdit>::className = "TextEdit";
// As for TextBox, position, size, visibility and the other common methods come from Control.
template <>
const LuaTableBase LuaBinding<TextEdit>::tableBase = LuaInheritTable<TextEdit, Control>(nullptr, nullptr);
// Its own "SetText" and "GetText" take the inherited places.
template <>
const MethodRecord<TextEdit> LuaBinding<TextEdit>::methods[] = {
    {"SetText", &GUI::TextEditScript::LuaSetText},
    {"GetText", &GUI::TextEditScript::LuaGetText},
    {"SetTextFromFile", &GUI::TextEditScript::LuaSetTextFromFile},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<ListItem>::className = "ListItem";
// There is no tableBase for this class, so its "GetName" and "SetName" are its own functions and
// none of Control's methods apply to an item.
template <>
const MethodRecord<ListItem> LuaBinding<ListItem>::methods[] = {
    {"GetName", &GUI::ListItemScript::LuaGetName},
    {"SetName", &GUI::ListItemScript::LuaSetName},
    {"GetData", &GUI::ListItemScript::LuaGetData},
    {"SetData", &GUI::ListItemScript::LuaSetData},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<ListBox>::className = "ListBox";
// Only "SetVisible" is replaced; "GetVisible" still comes from Control and answers the effective
// visibility.
template <>
const LuaTableBase LuaBinding<ListBox>::tableBase = LuaInheritTable<ListBox, Control>(nullptr, nullptr);
// Its own "SetVisible" takes the inherited place.
template <>
const MethodRecord<ListBox> LuaBinding<ListBox>::methods[] = {
    {"SetVisible", &GUI::ListBoxScript::LuaSetVisible},
    {"AddItem", &GUI::ListBoxScript::LuaAddItem},
    {"RemoveItem", &GUI::ListBoxScript::LuaRemoveItem},
    {"ClearItems", &GUI::ListBoxScript::LuaClearItems},
    {"GetItem", &GUI::ListBoxScript::LuaGetItem},
    {"GetItemsCount", &GUI::ListBoxScript::LuaGetItemsCount},
    {"GetSelectedString", &GUI::ListBoxScript::LuaGetSelectedString},
    {"GetSelectedData", &GUI::ListBoxScript::LuaGetSelectedData},
    {"GetSelectedIndex", &GUI::ListBoxScript::LuaGetSelectedIndex},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<ComboBox>::className = "ComboBox";
// Unlike ListBox, this class has no "SetVisible" of its own, so Control's serves it.
template <>
const LuaTableBase LuaBinding<ComboBox>::tableBase = LuaInheritTable<ComboBox, Control>(nullptr, nullptr);
// Its own "SetText" and "GetText" take the inherited places.
template <>
const MethodRecord<ComboBox> LuaBinding<ComboBox>::methods[] = {
    {"SetText", &GUI::ComboBoxScript::LuaSetText},
    {"GetText", &GUI::ComboBoxScript::LuaGetText},
    {"AddItem", &GUI::ComboBoxScript::LuaAddItem},
    {"RemoveItem", &GUI::ComboBoxScript::LuaRemoveItem},
    {"ClearItems", &GUI::ComboBoxScript::LuaClearItems},
    {"GetItem", &GUI::ComboBoxScript::LuaGetItem},
    {"GetItemsCount", &GUI::ComboBoxScript::LuaGetItemsCount},
    {"GetSelectedString", &GUI::ComboBoxScript::LuaGetSelectedString},
    {"GetSelectedData", &GUI::ComboBoxScript::LuaGetSelectedData},
    {"GetSelectedIndex", &GUI::ComboBoxScript::LuaGetSelectedIndex},
    {nullptr, nullptr},
};

// RegisterGuiScriptClasses looks up the global "HUD" to add Get to it, so this string and that one
// have to stay equal.
template <>
const char* const LuaBinding<HUD>::className = "HUD";
// The HUD has no Control base here, so control methods such as SetPosition are not offered on it.
// "Get" is absent because it takes no HUD object and is added during registration.
template <>
const MethodRecord<HUD> LuaBinding<HUD>::methods[] = {
    {"ShowCursor", &GUI::HUDScript::LuaShowCursor},
    {"IsCursorVisible", &GUI::HUDScript::LuaIsCursorVisible},
    {"AddForm", &GUI::HUDScript::LuaAddForm},
    {"GetForm", &GUI::HUDScript::LuaGetForm},
    {"IsLoading", &GUI::HUDScript::LuaIsLoading},
    {nullptr, nullptr},
};


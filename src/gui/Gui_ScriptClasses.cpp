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
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

using namespace LuaMethodArgs;

int PushText(lua_State* L, const Core::String& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int PushControl(lua_State* L, Control* control) {
    if (!control) return 0;
    return control->PushToLua(L);
}

int HudGet(lua_State* L) {
    HUD* hud = HUD::GetInstance();
    if (!hud) return 0;
    return LuaBinding<HUD>::Push(L, hud);
}

}  // namespace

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
    lua_getglobal(L, "HUD");
    lua_pushcfunction(L, &HudGet);
    lua_setfield(L, -2, "Get");
    lua_pop(L, 1);
}

// The one place a control becomes a script value.
int Control::PushToLua(lua_State* L) { return LuaBinding<Control>::Push(L, this); }
int ScrollBar::PushToLua(lua_State* L) { return LuaBinding<ScrollBar>::Push(L, this); }
int TextBox::PushToLua(lua_State* L) { return LuaBinding<TextBox>::Push(L, this); }
int TextEdit::PushToLua(lua_State* L) { return LuaBinding<TextEdit>::Push(L, this); }
int ListItem::PushToLua(lua_State* L) { return LuaBinding<ListItem>::Push(L, this); }
int ListBox::PushToLua(lua_State* L) { return LuaBinding<ListBox>::Push(L, this); }
int ComboBox::PushToLua(lua_State* L) { return LuaBinding<ComboBox>::Push(L, this); }

int Control::LuaSetPosition(lua_State* L) {
    if (!Has(L, 1)) return 0;
    if (lua_istable(L, 1)) SetPositionValue(LuaToPoint2D(L, 1));
    else if (Has(L, 2)) SetPositionValue(Math::Vector2D(Number(L, 1), Number(L, 2)));
    return 0;
}

int Control::LuaSetPositionX(lua_State* L) {
    if (Has(L, 1)) SetPositionValue(Math::Vector2D(Number(L, 1), position_.y));
    return 0;
}

int Control::LuaSetPositionY(lua_State* L) {
    if (Has(L, 1)) SetPositionValue(Math::Vector2D(position_.x, Number(L, 1)));
    return 0;
}

int Control::LuaGetPosition(lua_State* L) {
    LuaPushPoint2D(L, position_);
    return 1;
}

int Control::LuaGetPositionX(lua_State* L) { return PushNumber(L, position_.x); }
int Control::LuaGetPositionY(lua_State* L) { return PushNumber(L, position_.y); }

int Control::LuaSetWidth(lua_State* L) {
    if (Has(L, 1)) SetWidth(Number(L, 1));
    return 0;
}

int Control::LuaSetHeight(lua_State* L) {
    if (Has(L, 1)) SetHeight(Number(L, 1));
    return 0;
}

int Control::LuaGetWidth(lua_State* L) { return PushNumber(L, width_); }
int Control::LuaGetHeight(lua_State* L) { return PushNumber(L, height_); }

int Control::LuaSetControlSize(lua_State* L) {
    if (Has(L, 1)) SetControlSize(LuaToSize(L, 1));
    return 0;
}

int Control::LuaGetControlSize(lua_State* L) {
    LuaPushSize(L, width_, height_);
    return 1;
}

int Control::LuaSetSkin(lua_State* L) {
    if (Has(L, 1)) SetSkinValue(Text(L, 1));
    return 0;
}

int Control::LuaGetSkin(lua_State* L) { return PushText(L, skinName_); }

int Control::LuaSetText(lua_State* L) {
    if (Has(L, 1)) SetTextValue(Text(L, 1));
    return 0;
}

int Control::LuaGetText(lua_State* L) { return PushText(L, GetTextValue()); }

int Control::LuaSetVisible(lua_State* L) {
    if (Has(L, 1)) SetVisibleValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int Control::LuaGetVisible(lua_State* L) { return PushBool(L, IsEffectivelyVisible()); }

// Font names from scripts name fonts of the fonts folder only.
int Control::LuaSetFont(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const Core::String name = Text(L, 1);
    if (IsPlainName(name)) SetFontValue(name);
    return 0;
}

int Control::LuaGetFont(lua_State* L) { return PushText(L, fontName_); }

int Control::LuaSetModulationColor(lua_State* L) {
    if (Has(L, 1)) SetModulationColorValue(LuaToColor(L, 1));
    return 0;
}

int Control::LuaGetModulationColor(lua_State* L) {
    LuaPushColor(L, modulationColor_);
    return 1;
}

int Control::LuaSetTextModulationColor(lua_State* L) {
    if (Has(L, 1)) textModulationColor_ = LuaToColor(L, 1);
    return 0;
}

int Control::LuaGetTextModulationColor(lua_State* L) {
    LuaPushColor(L, textModulationColor_);
    return 1;
}

int Control::LuaSetOpacity(lua_State* L) {
    if (Has(L, 1)) SetOpacityValue(Number(L, 1));
    return 0;
}

int Control::LuaGetOpacity(lua_State* L) { return PushNumber(L, GetEffectiveOpacity()); }

int Control::LuaSetEnabled(lua_State* L) {
    if (Has(L, 1)) SetEnabledValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int Control::LuaGetEnabled(lua_State* L) { return PushBool(L, IsEffectivelyEnabled()); }

int Control::LuaSetName(lua_State* L) {
    if (Has(L, 1)) name_ = Text(L, 1);
    return 0;
}

int Control::LuaGetName(lua_State* L) { return PushText(L, name_); }

int Control::LuaSetTabStop(lua_State* L) {
    if (Has(L, 1)) SetTabStopValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int Control::LuaGetTabStop(lua_State* L) { return PushBool(L, tabStop_); }

int Control::LuaSetTabIndex(lua_State* L) {
    if (Has(L, 1)) tabIndex_ = LuaNumberToInt(Number(L, 1));
    return 0;
}

int Control::LuaGetTabIndex(lua_State* L) {
    lua_pushinteger(L, tabIndex_);
    return 1;
}

int Control::LuaDestroy(lua_State*) {
    if (HUD* hud = HUD::GetInstance()) hud->QueueDestroy(this);
    return 0;
}

int Control::LuaGetRectangle(lua_State* L) { return LuaBinding<NRectangle>::Push(L, rectangle_); }
int Control::LuaGetClientRectangle(lua_State* L) { return LuaBinding<NRectangle>::Push(L, clientRectangle_); }
int Control::LuaGetFocused(lua_State* L) { return PushBool(L, focused_); }

// Any script-visible object can be attached; nil detaches.
int Control::LuaSetUserData(lua_State* L) {
    if (!Has(L, 1)) return 0;
    if (lua_isnil(L, 1)) {
        userData_.Reset();
        return 0;
    }
    userData_.Set(LuaToAttachable(L, 1));
    return 0;
}

// Nothing once the attached object is gone.
int Control::LuaGetUserData(lua_State* L) {
    Core::Object* data = userData_.Get();
    return data ? data->PushToLua(L) : 0;
}

int Control::LuaAddControl(lua_State* L) {
    if (!Has(L, 1)) return 0;
    Control* child = LuaToControl(L, 1);
    if (!child) return LuaArgTypeError(L, 1, "Control");
    AddChildControl(Core::RefPtr<Control>(child));
    return 0;
}

int Control::LuaGetControl(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName wanted = NumberOrNameArg(L, 1);
    if (wanted.isNumber) {
        const double index = wanted.number;
        if (!(index >= 0.0) || index >= static_cast<double>(children_.size())) return 0;
        return PushControl(L, children_[static_cast<std::size_t>(index)].Get());
    }
    return PushControl(L, FindControl(wanted.name));
}

int Control::LuaGetParent(lua_State* L) { return PushControl(L, parent_); }

int Control::LuaGetControlsCount(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(children_.size()));
    return 1;
}

int Control::LuaUpdatePosition(lua_State*) {
    UpdatePositionValue();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// HUD

int HUD::LuaShowCursor(lua_State* L) {
    if (Has(L, 1)) showCursor_ = lua_toboolean(L, 1) != 0;
    return 0;
}

int HUD::LuaIsCursorVisible(lua_State* L) { return PushBool(L, showCursor_); }

int HUD::LuaAddForm(lua_State* L) {
    if (!Has(L, 1)) return 0;
    Control* form = LuaToControl(L, 1);
    if (!form) return LuaArgTypeError(L, 1, "Control");
    AddForm(Core::RefPtr<Control>(form));
    return 0;
}

int HUD::LuaGetForm(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName wanted = NumberOrNameArg(L, 1);
    if (wanted.isNumber) {
        const double index = std::trunc(wanted.number);
        if (!(index >= 0.0) || index >= static_cast<double>(forms_.size())) return 0;
        return PushControl(L, forms_[static_cast<std::size_t>(index)].Get());
    }
    return PushControl(L, FindForm(wanted.name));
}

int HUD::LuaIsLoading(lua_State* L) { return PushBool(L, loading_); }

}  // namespace GUI

using GUI::Control;
using GUI::HUD;
using GUI::ScrollBar;
using GUI::TextBox;
using GUI::TextEdit;
using GUI::ListItem;
using GUI::ListBox;
using GUI::ComboBox;



template <>
HUD* LuaConstruct<HUD>(lua_State*) {
    return nullptr;
}

template <>
const char* const LuaBinding<Control>::className = "Control";
template <>
const MethodRecord<Control> LuaBinding<Control>::methods[] = {
    {"SetPosition", LuaMemberMethod<Control, &Control::LuaSetPosition>},
    {"SetPositionX", LuaMemberMethod<Control, &Control::LuaSetPositionX>},
    {"SetPositionY", LuaMemberMethod<Control, &Control::LuaSetPositionY>},
    {"GetPosition", LuaMemberMethod<Control, &Control::LuaGetPosition>},
    {"GetPositionX", LuaMemberMethod<Control, &Control::LuaGetPositionX>},
    {"GetPositionY", LuaMemberMethod<Control, &Control::LuaGetPositionY>},
    {"SetWidth", LuaMemberMethod<Control, &Control::LuaSetWidth>},
    {"GetWidth", LuaMemberMethod<Control, &Control::LuaGetWidth>},
    {"SetHeight", LuaMemberMethod<Control, &Control::LuaSetHeight>},
    {"GetHeight", LuaMemberMethod<Control, &Control::LuaGetHeight>},
    {"SetControlSize", LuaMemberMethod<Control, &Control::LuaSetControlSize>},
    {"GetControlSize", LuaMemberMethod<Control, &Control::LuaGetControlSize>},
    {"SetSkin", LuaMemberMethod<Control, &Control::LuaSetSkin>},
    {"GetSkin", LuaMemberMethod<Control, &Control::LuaGetSkin>},
    {"SetText", LuaMemberMethod<Control, &Control::LuaSetText>},
    {"GetText", LuaMemberMethod<Control, &Control::LuaGetText>},
    {"SetVisible", LuaMemberMethod<Control, &Control::LuaSetVisible>},
    {"GetVisible", LuaMemberMethod<Control, &Control::LuaGetVisible>},
    {"SetFont", LuaMemberMethod<Control, &Control::LuaSetFont>},
    {"GetFont", LuaMemberMethod<Control, &Control::LuaGetFont>},
    {"SetModulationColor", LuaMemberMethod<Control, &Control::LuaSetModulationColor>},
    {"GetModulationColor", LuaMemberMethod<Control, &Control::LuaGetModulationColor>},
    {"SetTextModulationColor", LuaMemberMethod<Control, &Control::LuaSetTextModulationColor>},
    {"GetTextModulationColor", LuaMemberMethod<Control, &Control::LuaGetTextModulationColor>},
    {"SetOpacity", LuaMemberMethod<Control, &Control::LuaSetOpacity>},
    {"GetOpacity", LuaMemberMethod<Control, &Control::LuaGetOpacity>},
    {"SetEnabled", LuaMemberMethod<Control, &Control::LuaSetEnabled>},
    {"GetEnabled", LuaMemberMethod<Control, &Control::LuaGetEnabled>},
    {"SetName", LuaMemberMethod<Control, &Control::LuaSetName>},
    {"GetName", LuaMemberMethod<Control, &Control::LuaGetName>},
    {"SetTabStop", LuaMemberMethod<Control, &Control::LuaSetTabStop>},
    {"GetTabStop", LuaMemberMethod<Control, &Control::LuaGetTabStop>},
    {"SetTabIndex", LuaMemberMethod<Control, &Control::LuaSetTabIndex>},
    {"GetTabIndex", LuaMemberMethod<Control, &Control::LuaGetTabIndex>},
    {"Destroy", LuaMemberMethod<Control, &Control::LuaDestroy>},
    {"GetRectangle", LuaMemberMethod<Control, &Control::LuaGetRectangle>},
    {"GetClientRectangle", LuaMemberMethod<Control, &Control::LuaGetClientRectangle>},
    {"GetFocused", LuaMemberMethod<Control, &Control::LuaGetFocused>},
    {"SetUserData", LuaMemberMethod<Control, &Control::LuaSetUserData>},
    {"GetUserData", LuaMemberMethod<Control, &Control::LuaGetUserData>},
    {"AddControl", LuaMemberMethod<Control, &Control::LuaAddControl>},
    {"GetControl", LuaMemberMethod<Control, &Control::LuaGetControl>},
    {"GetParent", LuaMemberMethod<Control, &Control::LuaGetParent>},
    {"GetControlsCount", LuaMemberMethod<Control, &Control::LuaGetControlsCount>},
    {"UpdatePosition", LuaMemberMethod<Control, &Control::LuaUpdatePosition>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<ScrollBar>::className = "ScrollBar";
template <>
const LuaTableBase LuaBinding<ScrollBar>::tableBase = LuaInheritTable<ScrollBar, Control>(nullptr, nullptr);
template <>
const MethodRecord<ScrollBar> LuaBinding<ScrollBar>::methods[] = {
    {"SetSmallChange", LuaMemberMethod<ScrollBar, &ScrollBar::LuaSetSmallChange>},
    {"SetLargeChange", LuaMemberMethod<ScrollBar, &ScrollBar::LuaSetLargeChange>},
    {"SetMinimum", LuaMemberMethod<ScrollBar, &ScrollBar::LuaSetMinimum>},
    {"SetMaximum", LuaMemberMethod<ScrollBar, &ScrollBar::LuaSetMaximum>},
    {"GetSmallChange", LuaMemberMethod<ScrollBar, &ScrollBar::LuaGetSmallChange>},
    {"GetLargeChange", LuaMemberMethod<ScrollBar, &ScrollBar::LuaGetLargeChange>},
    {"GetMinimum", LuaMemberMethod<ScrollBar, &ScrollBar::LuaGetMinimum>},
    {"GetMaximum", LuaMemberMethod<ScrollBar, &ScrollBar::LuaGetMaximum>},
    {"GetValue", LuaMemberMethod<ScrollBar, &ScrollBar::LuaGetValue>},
    {"SetValue", LuaMemberMethod<ScrollBar, &ScrollBar::LuaSetValue>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<TextBox>::className = "TextBox";
template <>
const LuaTableBase LuaBinding<TextBox>::tableBase = LuaInheritTable<TextBox, Control>(nullptr, nullptr);
// Its own "SetText" and "GetText" take the inherited places.
template <>
const MethodRecord<TextBox> LuaBinding<TextBox>::methods[] = {
    {"SetText", LuaMemberMethod<TextBox, &TextBox::LuaSetText>},
    {"GetText", LuaMemberMethod<TextBox, &TextBox::LuaGetText>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<TextEdit>::className = "TextEdit";
template <>
const LuaTableBase LuaBinding<TextEdit>::tableBase = LuaInheritTable<TextEdit, Control>(nullptr, nullptr);
// Its own "SetText" and "GetText" take the inherited places.
template <>
const MethodRecord<TextEdit> LuaBinding<TextEdit>::methods[] = {
    {"SetText", LuaMemberMethod<TextEdit, &TextEdit::LuaSetText>},
    {"GetText", LuaMemberMethod<TextEdit, &TextEdit::LuaGetText>},
    {"SetTextFromFile", LuaMemberMethod<TextEdit, &TextEdit::LuaSetTextFromFile>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<ListItem>::className = "ListItem";
template <>
const MethodRecord<ListItem> LuaBinding<ListItem>::methods[] = {
    {"GetName", LuaMemberMethod<ListItem, &ListItem::LuaGetName>},
    {"SetName", LuaMemberMethod<ListItem, &ListItem::LuaSetName>},
    {"GetData", LuaMemberMethod<ListItem, &ListItem::LuaGetData>},
    {"SetData", LuaMemberMethod<ListItem, &ListItem::LuaSetData>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<ListBox>::className = "ListBox";
template <>
const LuaTableBase LuaBinding<ListBox>::tableBase = LuaInheritTable<ListBox, Control>(nullptr, nullptr);
// Its own "SetVisible" takes the inherited place.
template <>
const MethodRecord<ListBox> LuaBinding<ListBox>::methods[] = {
    {"SetVisible", LuaMemberMethod<ListBox, &ListBox::LuaSetVisible>},
    {"AddItem", LuaMemberMethod<ListBox, &ListBox::LuaAddItem>},
    {"RemoveItem", LuaMemberMethod<ListBox, &ListBox::LuaRemoveItem>},
    {"ClearItems", LuaMemberMethod<ListBox, &ListBox::LuaClearItems>},
    {"GetItem", LuaMemberMethod<ListBox, &ListBox::LuaGetItem>},
    {"GetItemsCount", LuaMemberMethod<ListBox, &ListBox::LuaGetItemsCount>},
    {"GetSelectedString", LuaMemberMethod<ListBox, &ListBox::LuaGetSelectedString>},
    {"GetSelectedData", LuaMemberMethod<ListBox, &ListBox::LuaGetSelectedData>},
    {"GetSelectedIndex", LuaMemberMethod<ListBox, &ListBox::LuaGetSelectedIndex>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<ComboBox>::className = "ComboBox";
template <>
const LuaTableBase LuaBinding<ComboBox>::tableBase = LuaInheritTable<ComboBox, Control>(nullptr, nullptr);
// Its own "SetText" and "GetText" take the inherited places.
template <>
const MethodRecord<ComboBox> LuaBinding<ComboBox>::methods[] = {
    {"SetText", LuaMemberMethod<ComboBox, &ComboBox::LuaSetText>},
    {"GetText", LuaMemberMethod<ComboBox, &ComboBox::LuaGetText>},
    {"AddItem", LuaMemberMethod<ComboBox, &ComboBox::LuaAddItem>},
    {"RemoveItem", LuaMemberMethod<ComboBox, &ComboBox::LuaRemoveItem>},
    {"ClearItems", LuaMemberMethod<ComboBox, &ComboBox::LuaClearItems>},
    {"GetItem", LuaMemberMethod<ComboBox, &ComboBox::LuaGetItem>},
    {"GetItemsCount", LuaMemberMethod<ComboBox, &ComboBox::LuaGetItemsCount>},
    {"GetSelectedString", LuaMemberMethod<ComboBox, &ComboBox::LuaGetSelectedString>},
    {"GetSelectedData", LuaMemberMethod<ComboBox, &ComboBox::LuaGetSelectedData>},
    {"GetSelectedIndex", LuaMemberMethod<ComboBox, &ComboBox::LuaGetSelectedIndex>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<HUD>::className = "HUD";
template <>
const MethodRecord<HUD> LuaBinding<HUD>::methods[] = {
    {"ShowCursor", LuaMemberMethod<HUD, &HUD::LuaShowCursor>},
    {"IsCursorVisible", LuaMemberMethod<HUD, &HUD::LuaIsCursorVisible>},
    {"AddForm", LuaMemberMethod<HUD, &HUD::LuaAddForm>},
    {"GetForm", LuaMemberMethod<HUD, &HUD::LuaGetForm>},
    {"IsLoading", LuaMemberMethod<HUD, &HUD::LuaIsLoading>},
    {nullptr, nullptr},
};


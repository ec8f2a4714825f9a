#pragma once
// The script classes "Control" and "HUD". A control reaches scripts as a value of its own class
// that names it without owning it (Core::Object::PushToLua finds the class's binding); the HUD's table
// also holds the library function HUD.Get, which pushes the singleton, or nothing without one.
// Scripts cannot make a HUD: HUD.new gives nil.
#include "gui/Gui_Control.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_ScrollBar.h"
#include "gui/Gui_TextBox.h"
#include "gui/Gui_TextEdit.h"
#include "gui/Gui_ListBox.h"
#include "gui/Gui_ComboBox.h"
#include "script/Lua_Binding.h"

namespace GUI {

// Registers "Control", "HUD" (with HUD.Get), the control classes "Button", "ProgressBar",
// "CheckBox", "RadioButton", "PictureBox", "GroupBox", "Label", "ScrollBar", "TextBox", "TextEdit",
// "ListItem", "ListBox", "ComboBox" and, through the GUI library, "NRectangle". The "Form" table is
// registered by the form classes that use it.
void RegisterGuiScriptClasses(lua_State* L);

// The control at `index` when it is a script value of any control class; null otherwise.
Control* LuaToControl(lua_State* L, int index);
// The object of any script-visible class at `index`, to attach as user data or item data; raises
// the argument error for anything else and for a value whose object is gone.
Core::Object* LuaToAttachable(lua_State* L, int index);

}  // namespace GUI

template <>
GUI::HUD* LuaConstruct<GUI::HUD>(lua_State* L);
template <>
const char* const LuaBinding<GUI::HUD>::className;
template <>
const MethodRecord<GUI::HUD> LuaBinding<GUI::HUD>::methods[];
template <>
const char* const LuaBinding<GUI::ScrollBar>::className;
template <>
const MethodRecord<GUI::ScrollBar> LuaBinding<GUI::ScrollBar>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::ScrollBar>::tableBase;
template <>
const char* const LuaBinding<GUI::TextBox>::className;
template <>
const MethodRecord<GUI::TextBox> LuaBinding<GUI::TextBox>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::TextBox>::tableBase;
template <>
const char* const LuaBinding<GUI::TextEdit>::className;
template <>
const MethodRecord<GUI::TextEdit> LuaBinding<GUI::TextEdit>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::TextEdit>::tableBase;
template <>
const char* const LuaBinding<GUI::ListItem>::className;
template <>
const MethodRecord<GUI::ListItem> LuaBinding<GUI::ListItem>::methods[];
template <>
const char* const LuaBinding<GUI::ListBox>::className;
template <>
const MethodRecord<GUI::ListBox> LuaBinding<GUI::ListBox>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::ListBox>::tableBase;
template <>
const char* const LuaBinding<GUI::ComboBox>::className;
template <>
const MethodRecord<GUI::ComboBox> LuaBinding<GUI::ComboBox>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::ComboBox>::tableBase;

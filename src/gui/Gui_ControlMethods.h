#pragma once
// The control's script methods as records of a derived class's table: every control class's
// script table starts with these. A class that takes "SetText", "GetText" or "SetVisible" over
// names its own member in the record's place (the _WITH forms), so no name repeats in a table.
#include "gui/Gui_Control.h"
#include "script/Lua_Binding.h"

// Every control method except UpdatePosition (forms leave that one out).
#define GUI_CONTROL_SCRIPT_METHODS_NO_UPDATE(T) \
    GUI_CONTROL_SCRIPT_METHODS_NO_UPDATE_WITH(T, GUI::Control::LuaSetText, GUI::Control::LuaGetText, GUI::Control::LuaSetVisible)

#define GUI_CONTROL_SCRIPT_METHODS_NO_UPDATE_WITH(T, SetTextMember, GetTextMember, SetVisibleMember) \
    {"SetPosition", LuaMemberMethod<T, &GUI::Control::LuaSetPosition>},                           \
    {"SetPositionX", LuaMemberMethod<T, &GUI::Control::LuaSetPositionX>},                         \
    {"SetPositionY", LuaMemberMethod<T, &GUI::Control::LuaSetPositionY>},                         \
    {"GetPosition", LuaMemberMethod<T, &GUI::Control::LuaGetPosition>},                           \
    {"GetPositionX", LuaMemberMethod<T, &GUI::Control::LuaGetPositionX>},                         \
    {"GetPositionY", LuaMemberMethod<T, &GUI::Control::LuaGetPositionY>},                         \
    {"SetWidth", LuaMemberMethod<T, &GUI::Control::LuaSetWidth>},                                 \
    {"GetWidth", LuaMemberMethod<T, &GUI::Control::LuaGetWidth>},                                 \
    {"SetHeight", LuaMemberMethod<T, &GUI::Control::LuaSetHeight>},                               \
    {"GetHeight", LuaMemberMethod<T, &GUI::Control::LuaGetHeight>},                               \
    {"SetControlSize", LuaMemberMethod<T, &GUI::Control::LuaSetControlSize>},                     \
    {"GetControlSize", LuaMemberMethod<T, &GUI::Control::LuaGetControlSize>},                     \
    {"SetSkin", LuaMemberMethod<T, &GUI::Control::LuaSetSkin>},                                   \
    {"GetSkin", LuaMemberMethod<T, &GUI::Control::LuaGetSkin>},                                   \
    {"SetText", LuaMemberMethod<T, &SetTextMember>},                                              \
    {"GetText", LuaMemberMethod<T, &GetTextMember>},                                              \
    {"SetVisible", LuaMemberMethod<T, &SetVisibleMember>},                                        \
    {"GetVisible", LuaMemberMethod<T, &GUI::Control::LuaGetVisible>},                             \
    {"SetFont", LuaMemberMethod<T, &GUI::Control::LuaSetFont>},                                   \
    {"GetFont", LuaMemberMethod<T, &GUI::Control::LuaGetFont>},                                   \
    {"SetModulationColor", LuaMemberMethod<T, &GUI::Control::LuaSetModulationColor>},             \
    {"GetModulationColor", LuaMemberMethod<T, &GUI::Control::LuaGetModulationColor>},             \
    {"SetTextModulationColor", LuaMemberMethod<T, &GUI::Control::LuaSetTextModulationColor>},     \
    {"GetTextModulationColor", LuaMemberMethod<T, &GUI::Control::LuaGetTextModulationColor>},     \
    {"SetOpacity", LuaMemberMethod<T, &GUI::Control::LuaSetOpacity>},                             \
    {"GetOpacity", LuaMemberMethod<T, &GUI::Control::LuaGetOpacity>},                             \
    {"SetEnabled", LuaMemberMethod<T, &GUI::Control::LuaSetEnabled>},                             \
    {"GetEnabled", LuaMemberMethod<T, &GUI::Control::LuaGetEnabled>},                             \
    {"SetName", LuaMemberMethod<T, &GUI::Control::LuaSetName>},                                   \
    {"GetName", LuaMemberMethod<T, &GUI::Control::LuaGetName>},                                   \
    {"SetTabStop", LuaMemberMethod<T, &GUI::Control::LuaSetTabStop>},                             \
    {"GetTabStop", LuaMemberMethod<T, &GUI::Control::LuaGetTabStop>},                             \
    {"SetTabIndex", LuaMemberMethod<T, &GUI::Control::LuaSetTabIndex>},                           \
    {"GetTabIndex", LuaMemberMethod<T, &GUI::Control::LuaGetTabIndex>},                           \
    {"Destroy", LuaMemberMethod<T, &GUI::Control::LuaDestroy>},                                   \
    {"GetRectangle", LuaMemberMethod<T, &GUI::Control::LuaGetRectangle>},                         \
    {"GetClientRectangle", LuaMemberMethod<T, &GUI::Control::LuaGetClientRectangle>},             \
    {"GetFocused", LuaMemberMethod<T, &GUI::Control::LuaGetFocused>},                             \
    {"SetUserData", LuaMemberMethod<T, &GUI::Control::LuaSetUserData>},                           \
    {"GetUserData", LuaMemberMethod<T, &GUI::Control::LuaGetUserData>},                           \
    {"AddControl", LuaMemberMethod<T, &GUI::Control::LuaAddControl>},                             \
    {"GetControl", LuaMemberMethod<T, &GUI::Control::LuaGetControl>},                             \
    {"GetParent", LuaMemberMethod<T, &GUI::Control::LuaGetParent>},                               \
    {"GetControlsCount", LuaMemberMethod<T, &GUI::Control::LuaGetControlsCount>}

#define GUI_CONTROL_SCRIPT_METHODS(T) \
    GUI_CONTROL_SCRIPT_METHODS_WITH(T, GUI::Control::LuaSetText, GUI::Control::LuaGetText, GUI::Control::LuaSetVisible)

#define GUI_CONTROL_SCRIPT_METHODS_WITH(T, SetTextMember, GetTextMember, SetVisibleMember)      \
    GUI_CONTROL_SCRIPT_METHODS_NO_UPDATE_WITH(T, SetTextMember, GetTextMember, SetVisibleMember), \
    {"UpdatePosition", LuaMemberMethod<T, &GUI::Control::LuaUpdatePosition>}

namespace GUI {

// Whether the HUD is reading a saved GUI: constructors then build no default parts, as Load
// supplies them.
bool IsHudLoading();

// Whether a picture path read from a saved file names a file inside the install's Resources
// folder (pictures are saved as full paths).
bool IsSavedPicturePathAccepted(const Core::String& path);

// Where a passive control (picture box, group box, label) draws: its rectangle on screen cut by
// its clipped rectangle; empty when nothing is left.
NRectangle PassiveDrawClip(const Control& control);

}  // namespace GUI

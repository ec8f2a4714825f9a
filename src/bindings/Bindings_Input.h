#pragma once
// The script classes "KeyboardImp" and "MouseImp".
//
// A keyboard or mouse a script makes with `new` is a fresh device in playback mode with cleared
// records, not the one the application polls; nothing in the engine takes such a device from a
// script, so it belongs to its script values (they hold its references) and goes with them.
// Devices are counted: every value, however made, holds a reference.
#include "script/Lua_Binding.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

template <>
Input::KeyboardImp* LuaConstruct<Input::KeyboardImp>(lua_State* L);
template <>
Input::MouseImp* LuaConstruct<Input::MouseImp>(lua_State* L);

template <>
const char* const LuaBinding<Input::KeyboardImp>::className;
template <>
const MethodRecord<Input::KeyboardImp> LuaBinding<Input::KeyboardImp>::methods[];
template <>
const char* const LuaBinding<Input::MouseImp>::className;
template <>
const MethodRecord<Input::MouseImp> LuaBinding<Input::MouseImp>::methods[];

extern template class LuaBinding<Input::KeyboardImp>;
extern template class LuaBinding<Input::MouseImp>;

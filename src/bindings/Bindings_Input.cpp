/*
 * Answers scripts' questions about keyboard and mouse state. A script call arrives through the
 * method tables at the end and reaches a small function that is given the device and the Lua
 * state. Where a key or button is needed it is taken from index 1, then the device is asked and
 * its answer pushed. The return value is the number of results pushed, so returning 0 makes the
 * call give nothing in Lua.
 */
#include "bindings/Bindings_Input.h"

using Input::KeyboardImp;
using Input::MouseImp;

namespace {

// The key or button argument at index 1, read as an integer; false (no results) when missing.
bool IntegerArgument(lua_State* L, int& value) {
    // The count is tested first because lua_isnumber also fails for an index past the top, which
    // would turn a missing argument into the type error below.
    if (lua_gettop(L) < 1) return false;
    // lua_isnumber also accepts a string that converts to a number, so "65" is read as 65. An
    // explicit nil counts as an argument and raises the error.
    if (!lua_isnumber(L, 1)) LuaArgTypeError(L, 1, "number");
    value = LuaNumberToInt(lua_tonumber(L, 1));
    return true;
}

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

// A test of one key or button: no results without the argument.
template <class Device>
int TestArgument(lua_State* L, const Device& device, bool (Device::*test)(int) const) {
    // Both devices pass a pointer to one of their const tests, so the rule for a missing argument
    // is kept in one place.
    int which = 0;
    if (!IntegerArgument(L, which)) return 0;
    return PushBool(L, (device.*test)(which));
}

// KeyboardImp

int KeyboardIsPressed(KeyboardImp& self, lua_State* L) { return TestArgument(L, self, &KeyboardImp::IsPressed); }
int KeyboardIsTriggered(KeyboardImp& self, lua_State* L) { return TestArgument(L, self, &KeyboardImp::IsTriggered); }
int KeyboardIsDown(KeyboardImp& self, lua_State* L) { return TestArgument(L, self, &KeyboardImp::IsDown); }
int KeyboardIsUp(KeyboardImp& self, lua_State* L) { return TestArgument(L, self, &KeyboardImp::IsUp); }

int KeyboardAnyKey(KeyboardImp& self, lua_State* L) { return PushBool(L, self.AnyKey()); }

int KeyboardGetPressed(KeyboardImp& self, lua_State* L) {
    int key = 0;
    // No key gives no results, which a script sees as nil. It can't be confused with a key number,
    // as even 0 is true in Lua.
    if (!self.GetPressed(key)) return 0;
    lua_pushinteger(L, key);
    return 1;
}

int KeyboardGetTriggered(KeyboardImp& self, lua_State* L) {
    int key = 0;
    if (!self.GetTriggered(key)) return 0;
    lua_pushinteger(L, key);
    return 1;
}

int KeyboardGetKeyAsChar(KeyboardImp& self, lua_State* L) {
    int key = 0;
    if (!IntegerArgument(L, key)) return 0;
    // The character goes to the script as a number, not as a one-character string.
    lua_pushinteger(L, self.KeyToChar(key));
    return 1;
}

// MouseImp

int MouseGetPosition(MouseImp& self, lua_State* L) {
    LuaPushPoint2D(L, self.GetPositionVector());
    return 1;
}

int MouseGetPositionX(MouseImp& self, lua_State* L) {
    lua_pushinteger(L, self.GetX());
    return 1;
}

int MouseGetPositionY(MouseImp& self, lua_State* L) {
    lua_pushinteger(L, self.GetY());
    return 1;
}

int MouseIsInWindow(MouseImp& self, lua_State* L) { return PushBool(L, self.IsInWindow()); }
int MouseIsMoved(MouseImp& self, lua_State* L) { return PushBool(L, self.IsMoved()); }
int MouseIsCursorVisible(MouseImp& self, lua_State* L) { return PushBool(L, self.IsCursorVisible()); }
int MouseIsPressed(MouseImp& self, lua_State* L) { return TestArgument(L, self, &MouseImp::IsPressed); }
int MouseIsTriggered(MouseImp& self, lua_State* L) { return TestArgument(L, self, &MouseImp::IsTriggered); }
int MouseIsDown(MouseImp& self, lua_State* L) { return TestArgument(L, self, &MouseImp::IsDown); }
int MouseIsUp(MouseImp& self, lua_State* L) { return TestArgument(L, self, &MouseImp::IsUp); }

}  // namespace

// Script-made devices never read the hardware: playback mode, shown only what is injected.
template <>
KeyboardImp* LuaConstruct<KeyboardImp>(lua_State*) {
    return TAV_NEW KeyboardImp(KeyboardImp::kPlayback);
}

template <>
MouseImp* LuaConstruct<MouseImp>(lua_State*) {
    return TAV_NEW MouseImp(MouseImp::kPlayback);
}

template <>
const char* const LuaBinding<KeyboardImp>::className = "KeyboardImp";
// The pair of null pointers ends the table, which carries no length, so new methods go before it.
template <>
const MethodRecord<KeyboardImp> LuaBinding<KeyboardImp>::methods[] = {
    {"IsPressed", KeyboardIsPressed},
    {"IsTriggered", KeyboardIsTriggered},
    {"IsDown", KeyboardIsDown},
    {"IsUp", KeyboardIsUp},
    {"AnyKey", KeyboardAnyKey},
    {"GetPressed", KeyboardGetPressed},
    {"GetTriggered", KeyboardGetTriggered},
    {"GetKeyAsChar", KeyboardGetKeyAsChar},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<MouseImp>::className = "MouseImp";
template <>
const MethodRecord<MouseImp> LuaBinding<MouseImp>::methods[] = {
    {"GetPosition", MouseGetPosition},
    {"GetPositionX", MouseGetPositionX},
    {"GetPositionY", MouseGetPositionY},
    {"IsInWindow", MouseIsInWindow},
    {"IsMoved", MouseIsMoved},
    {"IsPressed", MouseIsPressed},
    {"IsTriggered", MouseIsTriggered},
    {"IsDown", MouseIsDown},
    {"IsUp", MouseIsUp},
    {"IsCursorVisible", MouseIsCursorVisible},
    {nullptr, nullptr},
};

// The header declares these two extern, so files that include it link against the code
// instantiated here.
template class LuaBinding<KeyboardImp>;
template class LuaBinding<MouseImp>;

#pragma once
// The argument readers and result pushers of script methods. A method's own arguments start at
// stack index 1 (the object has been removed); setters do nothing when an argument is missing
// (`Has`), numbers are read strictly (a non-number raises the argument error numbered as the
// script wrote it), flags by Lua truthiness, integers truncated toward zero; an argument that is a
// number or a name takes exactly those two types.
#include <cstddef>
#include <cstdint>

#include <lua.hpp>

#include "core/Core_String.h"
#include "script/Lua_Binding.h"
#include "script/Lua_Converters.h"

namespace LuaMethodArgs {

inline bool Has(lua_State* L, int count) { return lua_gettop(L) >= count; }

inline float Number(lua_State* L, int index) {
    if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
    return static_cast<float>(lua_tonumber(L, index));
}

// The full double, for callers that keep more than a float's precision.
inline double Number64(lua_State* L, int index) {
    if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
    return lua_tonumber(L, index);
}

inline std::int32_t Integer(lua_State* L, int index) {
    if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
    return LuaNumberToInt(lua_tonumber(L, index));
}

inline bool Flag(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

// A string (or a number, which Lua reads as one); anything else raises the argument error.
inline const char* CheckedText(lua_State* L, int index, std::size_t* length) {
    if (!lua_isstring(L, index)) LuaArgTypeError(L, index, "string");
    return lua_tolstring(L, index, length);
}

inline Core::String Text(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = CheckedText(L, index, &length);
    return Core::String(text, length);
}

// An argument that selects by index or by name: a number is an index, a string a name, and any
// other value (a table, a flag, nil) raises the argument error rather than selecting nothing.
struct NumberOrName {
    bool isNumber;
    double number;
    Core::String name;
};

inline NumberOrName NumberOrNameArg(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TNUMBER) return NumberOrName{true, lua_tonumber(L, index), Core::String()};
    if (type != LUA_TSTRING) LuaArgTypeError(L, index, "number or string");
    return NumberOrName{false, 0.0, Text(L, index)};
}

// The forms of the table arguments, as the argument errors name them.
constexpr const char* kPointForm = "point {X = x, Y = y}";
constexpr const char* kVectorForm = "vector {X = x, Y = y}";
constexpr const char* kPointOrNumbersForm = "point {X = x, Y = y} or two numbers x, y";
constexpr const char* kColorForm = "colour {R = r, G = g, B = b, A = a}";

// A table argument: anything else at `index` (a value or none) raises the argument error naming
// `form`, so that a point written as two numbers or a string is never read as (0, 0).
inline void CheckTable(lua_State* L, int index, const char* form) {
    if (!lua_istable(L, index)) LuaArgTypeError(L, index, form);
}

// At least `count` arguments: the first one missing raises the argument error naming `form`,
// the form of the whole call ("picture, columns, rows, delay..."), where doing nothing would hide
// the mistake.
inline void CheckCount(lua_State* L, int count, const char* form) {
    if (lua_gettop(L) < count) LuaArgTypeError(L, lua_gettop(L) + 1, form);
}

inline int PushNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
    return 1;
}

inline int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

}  // namespace LuaMethodArgs

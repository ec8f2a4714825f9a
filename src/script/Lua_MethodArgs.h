#pragma once
// The argument readers and result pushers of script methods. A method's own arguments start at
// stack index 1 (the object has been removed); setters do nothing when an argument is missing
// (`Has`), numbers are read strictly (a non-number raises the argument error numbered as the
// script wrote it), flags by Lua truthiness, integers truncated toward zero.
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

inline std::int32_t Integer(lua_State* L, int index) {
    if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
    return LuaNumberToInt(lua_tonumber(L, index));
}

inline bool Flag(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

inline Core::String Text(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return Core::String(text, length);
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

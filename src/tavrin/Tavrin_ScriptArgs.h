#pragma once
// Argument readers shared by the framework's script methods: numbers are read strictly (a value
// that is not a number raises the Lua library's argument error in the calling script), integers
// are truncated toward zero with their low 32 bits kept, flags are Lua truthiness.
#include <cmath>
#include <cstdint>

#include <lua.hpp>

#include "math/Math_Color.h"
#include "script/Lua_MethodArgs.h"

namespace Tavrin {

inline std::int32_t ScriptNumberToInt32(double value) {
    if (!std::isfinite(value)) return 0;
    const double truncated = std::trunc(value);
    if (truncated >= 9.2e18 || truncated <= -9.2e18) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(truncated))));
}

inline std::int32_t CheckScriptInt32(lua_State* L, int index) {
    return ScriptNumberToInt32(LuaMethodArgs::Number64(L, index));
}
inline float CheckScriptFloat(lua_State* L, int index) { return LuaMethodArgs::Number(L, index); }
inline bool ScriptFlag(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

// The colour of the table at `index`: R, G, B and A in this order, each a number (a missing or
// other field raises a Lua error before anything is stored).
inline Math::Color CheckScriptColor(lua_State* L, int index) {
    if (index < 0) index = lua_gettop(L) + index + 1;
    luaL_checktype(L, index, LUA_TTABLE);
    float parts[4] = {};
    const char* names[4] = {"R", "G", "B", "A"};
    for (int i = 0; i < 4; ++i) {
        lua_getfield(L, index, names[i]);
        if (!lua_isnumber(L, -1)) luaL_error(L, "colour field %s: number expected, got %s", names[i], luaL_typename(L, -1));
        parts[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return Math::Color(parts[0], parts[1], parts[2], parts[3]);
}

}  // namespace Tavrin

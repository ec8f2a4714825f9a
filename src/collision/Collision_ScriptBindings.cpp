/*
 * Turns Lua stack values into engine integers and points, leaving the stack height unchanged; both
 * integer readers share one modulus helper.
 */
#include "collision/Collision_ScriptBindings.h"

#include <cmath>

namespace Collision2D {

namespace {

double LowBits(lua_State* L, int index, double modulus) {
    const double value = lua_isnumber(L, index) ? lua_tonumber(L, index) : 0.0;
    if (!std::isfinite(value)) return 0.0;
    double low = std::fmod(std::trunc(value), modulus);
    // fmod keeps the sign, so -1 with modulus 256 becomes 255; casting a negative double to
    // unsigned would be undefined.
    if (low < 0.0) low += modulus;
    return low;
}

float NumberField(lua_State* L, int table, const char* name) {
    lua_getfield(L, table, name);
    const float value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

}  // namespace

std::uint32_t LuaNumberLow32(lua_State* L, int index) {
    return static_cast<std::uint32_t>(LowBits(L, index, 4294967296.0));
}

std::uint8_t LuaNumberLow8(lua_State* L, int index) { return static_cast<std::uint8_t>(LowBits(L, index, 256.0)); }

Math::Vector2D LuaReadPointTable(lua_State* L, int index) {
    // NumberField pushes onto the stack, which would shift a relative index; with three values, -1
    // becomes 3. Pseudo-indices stay unchanged.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    if (!lua_istable(L, index)) return Math::Vector2D();
    lua_checkstack(L, 2);
    const float x = NumberField(L, index, "X");
    const float y = NumberField(L, index, "Y");
    return Math::Vector2D(x, y);
}

}  // namespace Collision2D

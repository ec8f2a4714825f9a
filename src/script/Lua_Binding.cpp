#include "script/Lua_Binding.h"

#include <cstring>

namespace {

// Registry key of the environment table shared by every owning userdata.
const char kOwnershipMarkerKey = 0;

}  // namespace

void LuaPushOwnershipMarker(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnershipMarkerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnershipMarkerKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool LuaIsOwnedValue(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return false;
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    lua_checkstack(L, 2);
    lua_getfenv(L, index);
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnershipMarkerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool owned = lua_istable(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return owned;
}

int LuaArgTypeError(lua_State* L, int index, const char* expected) {
    // The binding removed the object, so a colon call's first argument sits at index 1 and a
    // dot call's, which counts the object, at 2.
    int shown = index + 1;
    const char* function = "?";
    lua_Debug frame;
    if (lua_getstack(L, 0, &frame) && lua_getinfo(L, "n", &frame)) {
        if (frame.namewhat && std::strcmp(frame.namewhat, "method") == 0) shown = index;
        if (frame.name) function = frame.name;
    }
    return luaL_error(L, "bad argument #%d to '%s' (%s expected, got %s)", shown, function, expected,
                      luaL_typename(L, index));
}

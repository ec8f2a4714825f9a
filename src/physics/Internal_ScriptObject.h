#pragma once
// Script values of physics objects: a pointer-sized userdata holding the object's address, with
// the metatable registered under the class's script name. Reading one back checks that metatable
// first, so a number, a table or another class's object is never taken for an address.
#include <lua.hpp>

namespace Physics2D {

// Pushes a value that refers to `object` without owning it; nil for null. Until the script class
// is registered the value has no metatable.
inline int PushScriptObject(lua_State* L, void* object, const char* scriptName) {
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    void** slot = static_cast<void**>(lua_newuserdata(L, sizeof(void*)));
    *slot = object;
    luaL_getmetatable(L, scriptName);
    lua_setmetatable(L, -2);
    return 1;
}

// True when the value at `index` is a userdata whose metatable is the one registered as
// `scriptName` (never when no such metatable exists).
inline bool IsScriptObjectOf(lua_State* L, int index, const char* scriptName) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    luaL_getmetatable(L, scriptName);
    const bool same = !lua_isnil(L, -1) && lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

// The object of class T held by the value at `index`, or null unless the value carries the
// metatable `scriptName` and still holds an object.
template <class T>
T* ToScriptObject(lua_State* L, int index, const char* scriptName) {
    if (!IsScriptObjectOf(L, index, scriptName)) return nullptr;
    return *static_cast<T**>(lua_touserdata(L, index));
}

}  // namespace Physics2D

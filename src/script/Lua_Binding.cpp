#include "script/Lua_Binding.h"

#include <cstring>
#include <unordered_set>

namespace {

// The argument number the script wrote: the binding removed the object, so a colon call's first
// argument sits at index 1 and a dot call's, which counts the object, at 2.
int ShownArgument(lua_State* L, int index, const char** function) {
    int shown = index + 1;
    *function = "?";
    lua_Debug frame;
    if (lua_getstack(L, 0, &frame) && lua_getinfo(L, "n", &frame)) {
        if (frame.namewhat && std::strcmp(frame.namewhat, "method") == 0) shown = index;
        if (frame.name) *function = frame.name;
    }
    return shown;
}

std::unordered_set<const LuaValueClass*>& ValueClasses() {
    static std::unordered_set<const LuaValueClass*> classes;
    return classes;
}

}  // namespace

void LuaEnterValueClass(const LuaValueClass* valueClass) { ValueClasses().insert(valueClass); }

int LuaCollectValue(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_objlen(L, 1) != sizeof(LuaValueBlock)) return 0;
    auto* block = static_cast<LuaValueBlock*>(lua_touserdata(L, 1));
    if (ValueClasses().count(block->valueClass) == 0) return 0;
    block->valueClass->release(block);
    return 0;
}

LuaEngineValue LuaToEngineObject(lua_State* L, int index, Core::Object** object, const char** className) {
    *object = nullptr;
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(LuaValueBlock)) return LuaEngineValue::kNone;
    const auto* block = static_cast<const LuaValueBlock*>(lua_touserdata(L, index));
    // Only a value made by the binding carries an entered class; a script cannot forge one.
    if (ValueClasses().count(block->valueClass) == 0 || !block->object) return LuaEngineValue::kNone;
    if (className) *className = *block->valueClass->className;
    if (block->anchor && !block->anchor->IsAlive()) return LuaEngineValue::kGone;
    *object = block->valueClass->asObject(block->object);
    return *object ? LuaEngineValue::kLive : LuaEngineValue::kNone;
}

int LuaArgGoneError(lua_State* L, int index, const char* className, bool receiver) {
    if (receiver) return luaL_argerror(L, index, lua_pushfstring(L, "the %s no longer exists", className));
    const char* function = nullptr;
    const int shown = ShownArgument(L, index, &function);
    return luaL_error(L, "bad argument #%d to '%s' (the %s no longer exists)", shown, function, className);
}

int LuaArgTypeError(lua_State* L, int index, const char* expected) {
    const char* function = nullptr;
    const int shown = ShownArgument(L, index, &function);
    return luaL_error(L, "bad argument #%d to '%s' (%s expected, got %s)", shown, function, expected,
                      luaL_typename(L, index));
}

#pragma once
// The script method `Clone` shared by the sprite, text, tile-map (and later sound, camera and
// particle) tables: the object's own Clone makes the copy (which calls its "OnClone"); a copy with
// a script gets "self" and runs the source's compiled chunk, so its top-level code runs bound to
// the copy; then the copy goes to the caller. The copy belongs to no layer until a script adds it:
// like an object the script made with `new`, it belongs to its value meanwhile where the class's
// values own what scripts make (sprites, texts, tile maps), so a copy no one adds is freed.
#include <lua.hpp>

#include "script/Lua_Binding.h"
#include "script/Lua_ScriptEngine.h"

namespace Tavrin {

template <class T>
int CloneForScript(T& self, lua_State* L) {
    T* copy = static_cast<T*>(self.Clone());
    if (!copy) return 0;
    LuaScript* script = copy->GetScriptEngine();
    LuaScript* source = self.GetScriptEngine();
    if (script && script->GetThread()) {
        lua_State* thread = script->GetThread();
        copy->PushToLua(thread);
        lua_setfield(thread, LUA_GLOBALSINDEX, "self");
        if (source) script->RunChunkOf(*source);
    }
    return LuaBinding<T>::PushFresh(L, copy);
}

}  // namespace Tavrin

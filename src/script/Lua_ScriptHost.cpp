/*
 * Keeps one script pointer and passes thread, self, run and call requests on to that script, so
 * callers need not test for a missing or detached one themselves.
 */
#include "script/Lua_ScriptHost.h"

#include <lua.hpp>

#include "core/Core_Object.h"
#include "script/Lua_ScriptEngine.h"

lua_State* ScriptHost::GetThread() const { return script_ ? script_->GetThread() : nullptr; }

bool ScriptHost::CanRun() const { return script_ && script_->GetThread() && !script_->IsSuspended(); }

bool ScriptHost::Ensure() {
    // Without a main state CreateScript answers null, so a later Ensure tries again. A script that
    // was detached is kept, not replaced, and the answer is then false.
    if (!script_) script_ = CreateScript();
    return GetThread() != nullptr;
}

void ScriptHost::SetSelf(Core::Object& owner) {
    lua_State* thread = GetThread();
    if (!thread) return;
    // Outside a call from Lua no free stack slots are promised, so room is reserved before the
    // owner is pushed.
    lua_checkstack(thread, LUA_MINSTACK);
    owner.PushToLua(thread);
    lua_setfield(thread, LUA_GLOBALSINDEX, "self");
}

int ScriptHost::RunChunkOrFile(const LuaScript* chunkSource, const char* path) {
    if (!script_) return kScriptDetached;
    return chunkSource ? script_->RunChunkOf(*chunkSource) : script_->Run(path);
}

bool ScriptHost::Call(const char* function, int argumentCount, const std::string& where) const {
    return CallScriptFunction(GetThread(), function, argumentCount, where);
}

ScriptCallResult ScriptHost::CallForResults(const char* function, int argumentCount, int resultCount,
                                            const std::string& where) const {
    return CallScriptFunctionForResults(GetThread(), function, argumentCount, resultCount, where);
}

void ScriptHost::Destroy() {
    LuaScript* script = script_;
    script_ = nullptr;
    DestroyScript(script);
}

#pragma once
// The script of one scripted object (a game object, a level, a particle emitter): the LuaScript it
// owns, whether that script may take a call, running a chunk in it with "self" set to the owner,
// and calling its global functions. Every call goes through the two calls of Lua_ScriptCalls.h, so
// an error a script raises is reported once, whichever object's script it was.
// The host owns its script from Ensure until Destroy or its own end. It is never copied: a copy of
// its owner makes a script of its own.
#include <string>

#include "script/Lua_ScriptCalls.h"

struct lua_State;
class LuaScript;

namespace Core {
class Object;
}

class ScriptHost {
public:
    ScriptHost() = default;
    ~ScriptHost() { Destroy(); }
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    LuaScript* Get() const { return script_; }
    // The script's thread; null without a script or once the main state is gone.
    lua_State* GetThread() const;
    // The script exists, has a thread and is not parked in a wait: only then does it take the
    // owner's callbacks.
    bool CanRun() const;

    // Makes the script when there is none. True when there is one with a thread.
    bool Ensure();
    // The global "self" of the script's thread becomes `owner`. Needs a script with a thread.
    void SetSelf(Core::Object& owner);
    // Runs the kept chunk of `chunkSource` when one is given, else the file at `path`; Lua's status
    // as LuaScript::Run answers it. Needs a script with a thread.
    int RunChunkOrFile(const LuaScript* chunkSource, const char* path);

    // The global `function` with the `argumentCount` values on top of the thread's stack, no
    // results (CallScriptFunction); `where` names the script in a report. Nothing without a script.
    bool Call(const char* function, int argumentCount, const std::string& where) const;
    // The same for `resultCount` results (CallScriptFunctionForResults).
    ScriptCallResult CallForResults(const char* function, int argumentCount, int resultCount,
                                    const std::string& where) const;

    // Destroys the script. The field is cleared first: destroying it may reach the owner again.
    void Destroy();

private:
    LuaScript* script_ = nullptr;
};

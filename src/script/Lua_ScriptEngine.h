#pragma once
// The Lua host: one main state, and a script (a thread of it with private globals) per scripted
// object. Script threads are anchored in the registry, not on the main stack, and released when
// their script is destroyed.
#include <cstddef>
#include <string>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"

struct lua_State;

// Run, RunChunkOf and Load answer Lua's status codes (0 success, LUA_YIELD when the chunk waits,
// LUA_ERR* otherwise) and this one for a script whose main state has been closed.
constexpr int kScriptDetached = -1;

class LuaScript : public Core::Object {
public:
    enum State : int { kNotStarted = 0, kRunning = 1, kWaitingForTime = 3, kWaitingForFrames = 4 };

    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;
    ~LuaScript() override;

    std::size_t GetSize() const override { return sizeof(LuaScript); }

    // Stores the name, loads the file and runs its main chunk in this script's thread. A file that
    // cannot be loaded shows "Script Error" and posts quit; the chunk is then not run. A null name
    // does nothing and answers 0.
    int Run(const char* fileName);
    // Loads and keeps the compiled chunk, leaving the function on the thread's stack. Source text
    // only: a precompiled chunk file is refused like a file with a syntax error.
    int Load(const char* fileName);
    using Core::Object::Load;
    // Runs another script's kept chunk without reading any file; this script's file name stays empty.
    int RunChunkOf(const LuaScript& other);

    bool IsSuspended() const { return state_ != kRunning; }
    int GetState() const { return state_; }
    lua_State* GetThread() const { return thread_; }
    const Core::String& GetFileName() const { return fileName_; }
    const std::vector<char>& GetChunk() const { return chunk_; }
    float GetCurrentTime() const { return currentTime_; }
    float GetWakeUpTime() const { return wakeUpTime_; }
    int GetFramesToWait() const { return framesToWait_; }

    // Called by the Script library's waits, from this script's own thread.
    void WaitFrames(int frames);
    void WaitUntil(float time);
    void WaitSeconds(float seconds);

private:
    friend LuaScript* CreateScript();
    friend void DestroyScript(LuaScript* script);
    friend void ShutdownScripting();

    explicit LuaScript(lua_State* main);
    // Forgets the thread without touching Lua (the main state is gone or going).
    void Detach() {
        thread_ = nullptr;
        threadRef_ = kNoRef;
        state_ = kNotStarted;
    }
    // Releases the thread's anchor and its map entry in the main state.
    void ReleaseThread();
    int Resume();

    static constexpr int kNoRef = -2;

    lua_State* thread_ = nullptr;
    int threadRef_ = kNoRef;
    float currentTime_ = 0.0f;   // nothing advances it
    float wakeUpTime_ = 0.0f;
    int framesToWait_ = 0;
    int state_ = kNotStarted;
    std::vector<char> chunk_;
    Core::String fileName_;
};

// Makes the main state with every standard library and the Script library. A state that is still
// open is shut down first, so no state is leaked.
void InitScripting();
// Closes the main state and detaches every script: a detached script never touches Lua again, and
// its owner still destroys it with DestroyScript. The script list is emptied.
void ShutdownScripting();
// The main state, or null outside InitScripting / ShutdownScripting.
lua_State* GetMainLuaState();

// A new script appended to the script list; null when there is no main state.
LuaScript* CreateScript();
// Releases the script's thread, takes it off the list and deletes it. Null does nothing.
void DestroyScript(LuaScript* script);
// The first listed script run from exactly this path, or null. Clones have no path.
LuaScript* FindScriptByName(const char* fullPath);
// The listed script whose thread this is, or null (the main state, a coroutine a script made).
LuaScript* FindScriptByThread(lua_State* thread);
// The listed scripts in creation order.
const std::vector<LuaScript*>& GetScripts();

// The engine's one way to tell of an error a script raised where no script can catch it (a chunk,
// a callback, a forwarded method): "where: text" through the reporter (Core_Report.h) and to the
// script-error listener (Lua_ScriptCalls.h), unless an open ScriptErrorBatch already reported
// `where`.
void ReportScriptError(const char* where, const char* text);

// Compiles a source file and writes its chunk to `destination`. False when either path is null,
// the source does not load or the destination cannot be written; nothing is left on the stack.
bool CompileScriptFile(const char* source, const char* destination);

// Loads a Lua source file as a function on top of `L` (chunk name "@" and its ScriptFileName); on
// failure the error text is on top instead. Precompiled chunks are refused: Lua 5.1 does not
// verify bytecode.
int LoadScriptSource(lua_State* L, const char* path);

// A script file's name as a developer knows it and as errors name it: the path from the
// executable's folder ("Resources/Scripts/MyLevel.lua") for a file under it, else the whole path;
// with "/" between the folders either way.
std::string ScriptFileName(const char* path);

// The folder that Script.Run and Script.Compile resolve names in: the executable folder followed
// by Resources/Scripts.
std::string GetScriptFolder();

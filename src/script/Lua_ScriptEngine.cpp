#include "script/Lua_ScriptEngine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <lua.hpp>

#include "core/Core_ContentFault.h"
#include "core/Core_Path.h"
#include "core/Core_Report.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Paths.h"
#include "pal/PAL_Window.h"
#include "script/Lua_Converters.h"
#include "script/Lua_ScriptCalls.h"

namespace {

// The status the program ends with when a script it needs cannot be read.
constexpr int kScriptFailureExitStatus = 1;

lua_State* g_main = nullptr;
std::vector<LuaScript*> g_scripts;

// Threads whose script was destroyed while the thread was still executing (a script destroying
// its own object from one of its callbacks): their anchors are released once they have returned.
struct PendingThread {
    lua_State* thread;
    int ref;
};
std::vector<PendingThread> g_pendingThreads;

void Report(const char* where, const char* text) { ReportScriptError(where, text); }

// Appends dumped chunk bytes to the vector passed as `data`.
int ChunkWriter(lua_State*, const void* bytes, std::size_t size, void* data) {
    auto* buffer = static_cast<std::vector<char>*>(data);
    const char* begin = static_cast<const char*>(bytes);
    buffer->insert(buffer->end(), begin, begin + size);
    return 0;
}

// Hands a whole chunk to lua_load in one piece.
struct ChunkSource {
    const std::vector<char>* chunk;
    bool given;
};

const char* ChunkReader(lua_State*, void* data, std::size_t* size) {
    auto* source = static_cast<ChunkSource*>(data);
    if (source->given || source->chunk->empty()) {
        *size = 0;
        return nullptr;
    }
    source->given = true;
    *size = source->chunk->size();
    return source->chunk->data();
}

// A thread is executing when it has an active call and is not parked in a yield.
bool IsExecuting(lua_State* thread) {
    lua_Debug frame;
    return lua_status(thread) == 0 && lua_getstack(thread, 0, &frame) != 0;
}

void ReleasePendingThreads() {
    if (!g_main) return;
    auto done = std::remove_if(g_pendingThreads.begin(), g_pendingThreads.end(), [](const PendingThread& pending) {
        if (IsExecuting(pending.thread)) return false;
        luaL_unref(g_main, LUA_REGISTRYINDEX, pending.ref);
        return true;
    });
    g_pendingThreads.erase(done, g_pendingThreads.end());
}

LuaScript* FindScriptOfThread(lua_State* thread) {
    for (LuaScript* script : g_scripts)
        if (script->GetThread() == thread) return script;
    return nullptr;
}

// The script whose thread is running this call; a Lua error for any other thread (the main
// state, or a coroutine a script made).
LuaScript* CallingScript(lua_State* L, const char* function) {
    LuaScript* script = FindScriptOfThread(L);
    if (!script) luaL_error(L, "Script.%s must be called from a script's own thread", function);
    return script;
}

int ScriptWaitFrame(lua_State* L) {
    const int frames = LuaNumberToInt(luaL_checknumber(L, 1));
    CallingScript(L, "WaitFrame")->WaitFrames(frames);
    return lua_yield(L, 1);
}

int ScriptWaitTime(lua_State* L) {
    const float time = static_cast<float>(luaL_checknumber(L, 1));
    CallingScript(L, "WaitTime")->WaitUntil(time);
    return lua_yield(L, 1);
}

int ScriptWaitSeconds(lua_State* L) {
    const float seconds = static_cast<float>(luaL_checknumber(L, 1));
    CallingScript(L, "WaitSeconds")->WaitSeconds(seconds);
    return lua_yield(L, 1);
}

// A name from a script, resolved inside the script folder; empty when it would leave it.
std::string ContainedScriptPath(const char* name) { return Core::JoinContained(GetScriptFolder(), name); }

int ScriptCompile(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const char* source = luaL_checkstring(L, 1);
    const char* destination = luaL_checkstring(L, 2);
    const std::string sourcePath = ContainedScriptPath(source);
    const std::string destinationPath = ContainedScriptPath(destination);
    if (sourcePath.empty() || destinationPath.empty()) {
        Report("Script.Compile", "paths must stay inside the script folder");
        return 0;
    }
    CompileScriptFile(sourcePath.c_str(), destinationPath.c_str());
    return 0;
}

int ScriptRun(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const char* name = luaL_checkstring(L, 1);
    const std::string path = ContainedScriptPath(name);
    if (path.empty()) {
        Report("Script.Run", "paths must stay inside the script folder");
        return 0;
    }
    lua_State* main = g_main;
    if (!main) return 0;
    const int top = lua_gettop(main);
    int status = LoadScriptSource(main, path.c_str());
    if (status == 0) status = lua_pcall(main, 0, LUA_MULTRET, 0);
    if (status != 0) Report("Script.Run", lua_tostring(main, -1));
    // Results and errors never stay on the main stack.
    lua_settop(main, top);
    return 0;
}

int ScriptObjectFunction(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TUSERDATA);
    return 0;
}

const luaL_Reg kScriptLibrary[] = {
    {"WaitFrame", ScriptWaitFrame},
    {"WaitTime", ScriptWaitTime},
    {"WaitSeconds", ScriptWaitSeconds},
    {"Compile", ScriptCompile},
    {"Run", ScriptRun},
    {"ObjectFunction", ScriptObjectFunction},
    {nullptr, nullptr},
};

}  // namespace

namespace {

ScriptErrorListener& ErrorListener() {
    static ScriptErrorListener listener;
    return listener;
}

// The outermost batch open on the (main) thread, or null.
ScriptErrorBatch* g_errorBatch = nullptr;

}  // namespace

ScriptErrorBatch::ScriptErrorBatch() : outermost_(g_errorBatch == nullptr) {
    if (outermost_) g_errorBatch = this;
}

ScriptErrorBatch::~ScriptErrorBatch() {
    if (outermost_) g_errorBatch = nullptr;
}

bool ScriptErrorBatch::Admits(const std::string& place) {
    if (!g_errorBatch) return true;
    std::vector<std::string>& reported = g_errorBatch->reported_;
    if (std::find(reported.begin(), reported.end(), place) != reported.end()) return false;
    reported.push_back(place);
    return true;
}

namespace {

// The file and line an error names at its head ("Resources/Scripts/MyLevel.lua:64"), or the whole
// text when it names none.
std::string ErrorLocation(const std::string& text) {
    for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        std::size_t end = colon + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end > colon + 1 && end < text.size() && text[end] == ':') return text.substr(0, end);
    }
    return text;
}

// The places reported since the repeats were last written out, each with its first text and
// how many times it was reported.
struct RepeatedPlace {
    std::string where;
    std::string location;
    int count;
};
std::vector<RepeatedPlace> g_reportedPlaces;

ScriptFaultRecord* g_faultRecord = nullptr;

// True the first time a place is reported; false (and counted) for the same place again.
bool FirstReportOf(const std::string& where, const std::string& text) {
    const std::string location = ErrorLocation(text);
    for (RepeatedPlace& place : g_reportedPlaces) {
        if (place.where == where && place.location == location) {
            ++place.count;
            return false;
        }
    }
    g_reportedPlaces.push_back({where, location, 1});
    return true;
}

}  // namespace

void ReportScriptError(const char* where, const char* text) {
    const std::string place = where ? where : "script";
    const std::string message = text ? text : "(no message)";
    if (!ScriptErrorBatch::Admits(place)) return;
    if (FirstReportOf(place, message)) Core::Report(Core::Severity::kError, "script", place + ": " + message);
    ScriptFaultRecord::Note(place + ": " + message);
    if (const ScriptErrorListener& listener = ErrorListener()) listener(place, message);
}

void ReportRepeatedScriptErrors() {
    std::vector<RepeatedPlace> places;
    places.swap(g_reportedPlaces);
    for (const RepeatedPlace& place : places) {
        if (place.count < 2) continue;
        Core::Report(Core::Severity::kError, "script",
                     place.where + ": " + place.location + ": the same error " + std::to_string(place.count) + " times in all");
    }
}

ScriptFaultRecord::ScriptFaultRecord() : outer_(g_faultRecord) { g_faultRecord = this; }

ScriptFaultRecord::~ScriptFaultRecord() { g_faultRecord = outer_; }

bool ScriptFaultRecord::Note(const std::string& fault, bool unreadable) {
    if (!g_faultRecord) return false;
    g_faultRecord->faults_.push_back(fault);
    g_faultRecord->unreadable_ = g_faultRecord->unreadable_ || unreadable;
    return true;
}

ScriptErrorListener SetScriptErrorListener(ScriptErrorListener listener) {
    ScriptErrorListener previous = std::move(ErrorListener());
    ErrorListener() = std::move(listener);
    return previous;
}

// The one protected call of every script function the engine calls by name.
ScriptCallResult CallScriptFunctionForResults(lua_State* thread, const char* function, int argumentCount,
                                              int resultCount, const std::string& where, NotAFunction notAFunction) {
    if (!thread || !function) return ScriptCallResult::kMissing;
    const int base = lua_gettop(thread) - argumentCount;
    lua_getfield(thread, LUA_GLOBALSINDEX, function);
    if (notAFunction == NotAFunction::kSkip && !lua_isfunction(thread, -1)) {
        lua_settop(thread, base);
        return ScriptCallResult::kMissing;
    }
    lua_insert(thread, base + 1);
    if (lua_pcall(thread, argumentCount, resultCount, 0) != 0) {
        const std::string place = where.empty() ? std::string(function) : where + ": " + function;
        ReportScriptError(place.c_str(), lua_tostring(thread, -1));
        lua_settop(thread, base);
        return ScriptCallResult::kFailed;
    }
    return ScriptCallResult::kRan;
}

bool CallScriptFunction(lua_State* thread, const char* function, int argumentCount, const std::string& where) {
    return CallScriptFunctionForResults(thread, function, argumentCount, 0, where) != ScriptCallResult::kFailed;
}

LuaScript::LuaScript(lua_State* main) {
    lua_checkstack(main, 4);
    thread_ = lua_newthread(main);
    lua_checkstack(thread_, 4);
    // Private globals whose missing names fall back to the shared globals.
    lua_newtable(thread_);
    lua_newtable(thread_);
    lua_pushvalue(thread_, LUA_GLOBALSINDEX);
    lua_setfield(thread_, -2, "__index");
    lua_setmetatable(thread_, -2);
    lua_replace(thread_, LUA_GLOBALSINDEX);
    // The registry keeps the thread alive; the main stack stays as it was.
    threadRef_ = luaL_ref(main, LUA_REGISTRYINDEX);
}

LuaScript::~LuaScript() = default;

void LuaScript::ReleaseThread() {
    if (thread_ && g_main && threadRef_ != kNoRef) {
        if (IsExecuting(thread_)) g_pendingThreads.push_back({thread_, threadRef_});
        else luaL_unref(g_main, LUA_REGISTRYINDEX, threadRef_);
    }
    Detach();
}

int LuaScript::Load(const char* fileName) {
    if (!fileName) return 0;
    if (!thread_) return kScriptDetached;
    const int status = LoadScriptSource(thread_, fileName);
    if (status != 0) {
        const char* text = lua_tostring(thread_, -1);
        const std::string name = ScriptFileName(fileName);
        const std::string what = status == LUA_ERRFILE ? Core::MissingOr(fileName, "cannot be read")
                                                       : std::string("is damaged: ") + (text ? text : "?");
        Core::ReportContentFault(name, what);
        // A script the game cannot read ends it, as a failure; what it was read for may say so in
        // its own box.
        if (!ScriptFaultRecord::Note(name + " " + what, true))
            Core::Report(Core::Severity::kFatal, "Script Error", name + " " + what);
        PAL::PostQuit(kScriptFailureExitStatus);
        lua_pop(thread_, 1);
        return status;
    }
    std::vector<char> dumped;
    lua_dump(thread_, ChunkWriter, &dumped);
    chunk_.swap(dumped);
    return 0;
}

int LuaScript::Resume() {
    state_ = kRunning;
    const int status = lua_resume(thread_, 0);
    if (status != 0 && status != LUA_YIELD) Report(fileName_.empty() ? "script" : fileName_.c_str(), lua_tostring(thread_, -1));
    // What the chunk returned or yielded is not used; the thread's stack starts empty for callbacks.
    lua_settop(thread_, 0);
    return status;
}

int LuaScript::Run(const char* fileName) {
    if (!fileName) return 0;
    if (!thread_) return kScriptDetached;
    fileName_ = fileName;
    // A thread parked in a wait would take a new chunk as the wait's results.
    if (lua_status(thread_) == LUA_YIELD) {
        Report(fileName, "the script is waiting and cannot run another chunk");
        return LUA_ERRRUN;
    }
    const int status = Load(fileName);
    state_ = kRunning;
    if (status != 0) return status;
    return Resume();
}

int LuaScript::RunChunkOf(const LuaScript& other) {
    if (!thread_) return kScriptDetached;
    if (other.chunk_.empty() || lua_status(thread_) == LUA_YIELD) return LUA_ERRRUN;
    std::vector<char> chunk = other.chunk_;
    ChunkSource source{&chunk, false};
    const int status = lua_load(thread_, ChunkReader, &source, "loaded_chunk");
    if (status != 0) {
        Report("loaded_chunk", lua_tostring(thread_, -1));
        lua_pop(thread_, 1);
        return status;
    }
    chunk_.swap(chunk);
    return Resume();
}

void LuaScript::WaitFrames(int frames) {
    framesToWait_ = frames;
    state_ = kWaitingForFrames;
}

void LuaScript::WaitUntil(float time) {
    wakeUpTime_ = time;
    state_ = kWaitingForTime;
}

void LuaScript::WaitSeconds(float seconds) {
    wakeUpTime_ = currentTime_ + seconds;
    state_ = kWaitingForTime;
}

void InitScripting() {
    if (g_main) ShutdownScripting();
    ReportRepeatedScriptErrors();
    // A script that cannot be read ends the game, and the player is told in a box.
    PAL::ShowFatalReportsInMessageBoxes();
    g_main = luaL_newstate();
    if (!g_main) return;
    luaL_openlibs(g_main);
    luaL_register(g_main, "Script", kScriptLibrary);
    lua_pop(g_main, 1);
}

void ShutdownScripting() {
    lua_State* main = g_main;
    g_main = nullptr;
    for (LuaScript* script : g_scripts) script->Detach();
    g_scripts.clear();
    g_pendingThreads.clear();
    if (main) lua_close(main);
    ReportRepeatedScriptErrors();
}

lua_State* GetMainLuaState() { return g_main; }

LuaScript* CreateScript() {
    if (!g_main) return nullptr;
    ReleasePendingThreads();
    LuaScript* script = TAV_NEW LuaScript(g_main);
    g_scripts.push_back(script);
    return script;
}

void DestroyScript(LuaScript* script) {
    if (!script) return;
    auto listed = std::find(g_scripts.begin(), g_scripts.end(), script);
    if (listed != g_scripts.end()) g_scripts.erase(listed);
    script->ReleaseThread();
    delete script;
    ReleasePendingThreads();
}

LuaScript* FindScriptByName(const char* fullPath) {
    if (!fullPath) return nullptr;
    for (LuaScript* script : g_scripts)
        if (!script->GetFileName().empty() && script->GetFileName() == fullPath) return script;
    return nullptr;
}

LuaScript* FindScriptByThread(lua_State* thread) { return thread ? FindScriptOfThread(thread) : nullptr; }

const std::vector<LuaScript*>& GetScripts() { return g_scripts; }

bool CompileScriptFile(const char* source, const char* destination) {
    if (!source || !destination || !g_main) return false;
    lua_State* main = g_main;
    const int top = lua_gettop(main);
    if (LoadScriptSource(main, source) != 0) {
        Report("Script.Compile", lua_tostring(main, -1));
        lua_settop(main, top);
        return false;
    }
    std::vector<char> chunk;
    lua_dump(main, ChunkWriter, &chunk);
    lua_settop(main, top);
    std::FILE* file = std::fopen(Core::ToNativePath(destination).c_str(), "wb");
    if (!file) {
        Report("Script.Compile", std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

int LoadScriptSource(lua_State* L, const char* path) {
    const std::string native = Core::ResolvePath(path);
    std::FILE* file = std::fopen(native.c_str(), "rb");
    const std::string name = ScriptFileName(path);
    if (!file) {
        lua_pushfstring(L, "cannot open %s: %s", name.c_str(), std::strerror(errno));
        return LUA_ERRFILE;
    }
    std::string text;
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0) text.append(block, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        lua_pushfstring(L, "cannot read %s", name.c_str());
        return LUA_ERRFILE;
    }
    // A first line starting with '#' is skipped as the stand-alone interpreter does; its newline
    // stays so that line numbers hold.
    std::size_t start = 0;
    if (!text.empty() && text[0] == '#') start = std::min(text.find('\n'), text.size());
    const std::size_t first = start < text.size() && text[start] == '\n' ? start + 1 : start;
    if (first < text.size() && text[first] == LUA_SIGNATURE[0]) {
        lua_pushfstring(L, "%s: precompiled chunks are not loaded", name.c_str());
        return LUA_ERRSYNTAX;
    }
    const std::string chunkName = "@" + name;
    return luaL_loadbuffer(L, text.data() + start, text.size() - start, chunkName.c_str());
}

std::string ScriptFileName(const char* path) {
    std::string name = Core::ToNativePath(path ? path : "");
    const std::string folder = Core::ToNativePath(PAL::GetExecutableDirectory());
    if (!folder.empty() && name.size() > folder.size() + 1 && name.compare(0, folder.size(), folder) == 0 &&
        name[folder.size()] == '/') {
        name.erase(0, folder.size());
        name.erase(0, name.find_first_not_of('/'));
    }
    return name;
}

std::string GetScriptFolder() {
    const char* executableFolder = PAL::GetExecutableDirectory();
    const std::string base = (executableFolder && *executableFolder) ? executableFolder : ".";
    return Core::ToNativePath(base + "/Resources/Scripts");
}

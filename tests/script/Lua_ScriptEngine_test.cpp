/*
 * Runs scripts through the script host and checks what they leave behind: globals, thread and main
 * stacks, registry, reported errors, message boxes and written files. Results are mostly read by
 * running Lua assertions in a script's thread or in the main state, where an empty string means
 * success. The fixture opens a fresh main state for each test, and at the end destroys the scripts
 * still listed and shuts scripting down. A test that replaces the main state must therefore fetch
 * L again, and must itself destroy the scripts that were detached by the change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "core/Core_Path.h"
#include "core/Core_Report.h"
#include "pal/PAL_Window.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"

namespace {

using LuaTest::RunLua;

class ScriptHost : public LuaTest::ScriptingTest {};

// Counts the registry's entries of whatever key type. lua_next takes the key and pushes the next
// pair, so only the value is popped in the loop; at the end it pushes nothing, and the stack is as
// it was.
int RegistrySize(lua_State* L) {
    int size = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        ++size;
        lua_pop(L, 1);
    }
    return size;
}

// Binary mode keeps the bytes as they are, which matters for compiled chunks. A file that cannot
// be opened gives an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hears every script error reported while it lives: the places the listener is told of and the
// messages that reach the reporter (in place of the standard error stream).
class HeardScriptErrors {
public:
    // Both hooks capture this and push into the vectors. The vectors are declared before the saved
    // hooks, so they already exist when the initializers install the new ones.
    HeardScriptErrors()
        : previousListener_(SetScriptErrorListener(
              [this](const std::string& where, const std::string&) { places.push_back(where); })),
          previousCapture_(Core::SetReportCapture([this](Core::Severity, const std::string&, const std::string& message) {
              reported.push_back(message);
          })) {}
    // Puts the earlier hooks back in the reverse order of installing. Without this, later errors
    // would be pushed into a destroyed object.
    ~HeardScriptErrors() {
        Core::SetReportCapture(std::move(previousCapture_));
        SetScriptErrorListener(std::move(previousListener_));
    }
    // A copy would put the earlier hooks back a second time, while the installed ones would still
    // point at the first object.
    HeardScriptErrors(const HeardScriptErrors&) = delete;
    HeardScriptErrors& operator=(const HeardScriptErrors&) = delete;

    std::vector<std::string> places;
    std::vector<std::string> reported;

private:
    ScriptErrorListener previousListener_;
    Core::ReportCapture previousCapture_;
};

// PumpMessages returns false when it meets a quit message, so this loops until a call finds none
// left.
void DrainQuitMessages() {
    while (!PAL::PumpMessages()) {
    }
}

TEST_F(ScriptHost, ScriptsKeepTheirGlobalsPrivateAndShareTheEngineGlobals) {
    // Set in the main state before the scripts run, because both read Shared while their chunks
    // load.
    ASSERT_EQ(RunLua(L, "Shared = 'engine'"), "");
    LuaScript* a = ScriptFrom("a.lua", "OnlyA = 1 SeenByA = Shared");
    LuaScript* b = ScriptFrom("b.lua", "OnlyB = 2 SeenByB = Shared");

    EXPECT_EQ(RunLua(a->GetThread(), "assert(OnlyA == 1 and OnlyB == nil and SeenByA == 'engine')"), "");
    EXPECT_EQ(RunLua(b->GetThread(), "assert(OnlyB == 2 and OnlyA == nil and SeenByB == 'engine')"), "");
    // Engine libraries and the library script's constructors are shared.
    for (LuaScript* script : {a, b})
        EXPECT_EQ(RunLua(script->GetThread(), "assert(type(Script.WaitFrame) == 'function' and CreatePoint().className == 'Point2D')"), "");
    // The separation holds the other way too: what a script sets does not appear in the main
    // state.
    EXPECT_EQ(RunLua(L, "assert(OnlyA == nil and OnlyB == nil)"), "");
}

TEST_F(ScriptHost, CloneRunsTheChunkAfterTheFileIsDeletedAndIsNeverFoundByName) {
    const std::string path = File("clone.lua", "Runs = (Runs or 0) + 1 Marker = 'ran'");
    LuaScript* source = CreateScript();
    ASSERT_EQ(source->Run(path.c_str()), 0);
    // With the file gone, the clone can only run from the chunk kept in the source script.
    ASSERT_EQ(std::remove(path.c_str()), 0);

    LuaScript* clone = CreateScript();
    ASSERT_EQ(clone->RunChunkOf(*source), 0);
    // Runs is 1 because the clone starts with globals of its own; had it shared the source's, the
    // second run would have made it 2.
    EXPECT_EQ(RunLua(clone->GetThread(), "assert(Marker == 'ran' and Runs == 1)"), "");
    EXPECT_TRUE(clone->GetFileName().empty());
    EXPECT_EQ(clone->GetChunk(), source->GetChunk());
    EXPECT_EQ(FindScriptByName(path.c_str()), source);

    // The clone keeps its own copy of the chunk, so it can be cloned after its source is gone.
    DestroyScript(source);
    EXPECT_EQ(FindScriptByName(path.c_str()), nullptr);
    LuaScript* second = CreateScript();
    EXPECT_EQ(second->RunChunkOf(*clone), 0);
    EXPECT_EQ(RunLua(second->GetThread(), "assert(Marker == 'ran')"), "");
    // The clones have empty file names, so a plain comparison of names would return one of them
    // here.
    EXPECT_EQ(FindScriptByName(""), nullptr);
}

TEST_F(ScriptHost, CloningAScriptWithoutAChunkRunsNothing) {
    LuaScript* empty = CreateScript();
    LuaScript* clone = CreateScript();
    // There is nothing to run, so the call fails with a status and leaves neither a running state
    // nor values on the thread's stack.
    EXPECT_EQ(clone->RunChunkOf(*empty), LUA_ERRRUN);
    EXPECT_FALSE(clone->GetState() == LuaScript::kRunning);
    EXPECT_EQ(lua_gettop(clone->GetThread()), 0);
}

TEST_F(ScriptHost, AScriptThatFailsToLoadShowsScriptErrorAndPostsQuit) {
    struct Case {
        const char* file;
        std::string content;
        bool exists;
        const char* expected;  // part of the box text
    };
    const Case cases[] = {
        {"syntax.lua", "x = = 1", true, "syntax.lua:1:"},
        {"shebang.lua", "#!/usr/bin/lua\nx = = 1", true, "shebang.lua:2:"},
        {"missing.lua", "", false, "missing.lua is missing"},
        {"compiled.lua", std::string("\x1bLua\x51\x00\x01\x04\x08\x04\x08\x00", 12), true, "precompiled chunks are not loaded"},
        {"compiled_after_shebang.lua", "#!x\n\x1bLua\x51", true, "precompiled chunks are not loaded"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        LuaTest::MessageBoxCapture capture;
        // A quit message left from before would make the check below pass without the script
        // having posted one.
        DrainQuitMessages();
        const std::string path = test.exists ? File(test.file, test.content) : folder_ + "/" + test.file;
        LuaScript* script = CreateScript();
        EXPECT_NE(script->Run(path.c_str()), 0);
        ASSERT_EQ(capture.boxes.size(), 1u);
        EXPECT_EQ(capture.boxes[0].caption, "Script Error");
        EXPECT_EQ(capture.boxes[0].kind, PAL::kMessageBoxError);
        EXPECT_EQ(capture.boxes[0].buttons, std::vector<int>{PAL::kButtonOK});
        EXPECT_NE(capture.boxes[0].text.find(test.expected), std::string::npos) << capture.boxes[0].text;
        // The first call meets the quit message and the second finds none, so exactly one was
        // posted for the failure.
        EXPECT_FALSE(PAL::PumpMessages()) << "the quit message was posted";
        EXPECT_TRUE(PAL::PumpMessages());
        EXPECT_EQ(lua_gettop(script->GetThread()), 0);
        // A failed load keeps no chunk, so such a script cannot serve as the source of a clone.
        EXPECT_TRUE(script->GetChunk().empty());
        DestroyScript(script);
    }
}

TEST_F(ScriptHost, ErrorsWhileRunningAreReportedByStatusAndLeaveTheThreadEmpty) {
    LuaScript* script = CreateScript();
    const std::string path = File("raises.lua", "Before = true error('oops') After = true");
    // An error while running comes back as a status; what the chunk did before the error stays, so
    // Before is set and After is not.
    EXPECT_EQ(script->Run(path.c_str()), LUA_ERRRUN);
    EXPECT_EQ(lua_gettop(script->GetThread()), 0);
    EXPECT_FALSE(script->IsSuspended());
    EXPECT_EQ(RunLua(script->GetThread(), "assert(Before and not After)"), "");
}

// A failed call is reported as "<where>: <function>: <text>"; a missing function is no failure.
// The same place failing again is counted, not written again, until the repeats are written out
// with their count. Inside a batch a place is reported the first time only (a nested batch adds
// to the outer one), while every call still runs and fails by its result. The listener hears
// every report the batches let through.
TEST_F(ScriptHost, FailedCallsAreReportedOnceEachAndOncePerPlaceInABatch) {
    LuaScript* script = ScriptFrom("fails.lua",
                                   "Calls = 0\n"
                                   "function Fails(n) Calls = Calls + 1 error('failure ' .. n) end\n"
                                   "function Other() error('other failure') end\n");
    lua_State* thread = script->GetThread();
    // Pushes n as the one argument and leaves the clean-up to CallScriptFunction, also when the
    // function is missing; the stack check at the end of the test relies on that.
    const auto call = [thread](const char* function, int n) {
        lua_pushnumber(thread, n);
        return CallScriptFunction(thread, function, 1, "fails.lua");
    };
    HeardScriptErrors heard;
    EXPECT_TRUE(call("Missing", 0));
    EXPECT_TRUE(heard.reported.empty());
    EXPECT_FALSE(call("Fails", 1));
    EXPECT_FALSE(call("Fails", 2));
    {
        const ScriptErrorBatch batch;
        for (int n = 3; n <= 5; ++n) EXPECT_FALSE(call("Fails", n));
        {
            const ScriptErrorBatch inner;
            EXPECT_FALSE(call("Fails", 6));
            EXPECT_FALSE(call("Other", 0));
        }
        EXPECT_FALSE(call("Other", 0));
    }
    EXPECT_FALSE(call("Fails", 7));

    // Heard: 1 and 2 outside; 3 and the first Other inside the batch; 7 after it.
    const std::vector<std::string> places = {"fails.lua: Fails", "fails.lua: Fails", "fails.lua: Fails",
                                             "fails.lua: Other", "fails.lua: Fails"};
    EXPECT_EQ(heard.places, places);
    // Written: the first of each place; then, written out, Fails's four (1, 2, 3 and 7).
    ReportRepeatedScriptErrors();
    // Other was reported once, so it has no repeats to write out and the third message belongs to
    // Fails.
    ASSERT_EQ(heard.reported.size(), 3u);
    EXPECT_EQ(heard.reported[0].rfind("fails.lua: Fails: ", 0), 0u) << heard.reported[0];
    EXPECT_NE(heard.reported[0].find("fails.lua:2: failure 1"), std::string::npos) << heard.reported[0];
    EXPECT_EQ(heard.reported[1].rfind("fails.lua: Other: ", 0), 0u) << heard.reported[1];
    EXPECT_NE(heard.reported[1].find("other failure"), std::string::npos) << heard.reported[1];
    EXPECT_EQ(heard.reported[2].rfind("fails.lua: Fails: ", 0), 0u) << heard.reported[2];
    EXPECT_NE(heard.reported[2].find("fails.lua:2: the same error 4 times in all"), std::string::npos)
        << heard.reported[2];
    // Written out, they are forgotten: the next failure is written again.
    EXPECT_FALSE(call("Fails", 8));
    ASSERT_EQ(heard.reported.size(), 4u);
    EXPECT_NE(heard.reported[3].find("failure 8"), std::string::npos) << heard.reported[3];
    EXPECT_EQ(lua_gettop(thread), 0);
    // Fails ran for 1 and 2, for 3 to 6 inside the batches, and for 7 and 8 after them, which
    // makes 8: a batch holds back reports, not calls.
    EXPECT_EQ(RunLua(thread, "assert(Calls == 8)"), "");
}

TEST_F(ScriptHost, TenThousandScriptsLeaveTheMainStackAndRegistryAsTheyWere) {
    LuaScript* source = ScriptFrom("tiny.lua", "Value = 1");
    // The registry's free list of references appears with the first release.
    DestroyScript(CreateScript());
    // A full collection before measuring keeps garbage from the set-up out of the starting
    // figures.
    lua_gc(L, LUA_GCCOLLECT, 0);
    const int top = lua_gettop(L);
    const int registry = RegistrySize(L);
    const int kilobytes = lua_gc(L, LUA_GCCOUNT, 0);

    for (int i = 0; i < 10000; ++i) {
        LuaScript* script = CreateScript();
        ASSERT_NE(script, nullptr) << i;
        ASSERT_EQ(script->RunChunkOf(*source), 0) << i;
        DestroyScript(script);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(RegistrySize(L), registry);
    // An allowance of 64 kilobytes over 10000 scripts is under 7 bytes for each, so keeping even a
    // small object per script would exceed it.
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), kilobytes + 64) << "released threads are collected";
    EXPECT_EQ(GetScripts().size(), 1u);
}

TEST_F(ScriptHost, WaitsSuspendTheScriptAndRecordWhatItWaitsFor) {
    struct Case {
        const char* code;
        int state;
        int frames;
        float wakeUp;
    };
    // A frame count loses its fraction, so 3.7 waits for 3 frames and sets no wake-up time. Both
    // timed waits share one state, and here the wake-up time equals the seconds asked for.
    const Case cases[] = {
        {"Script.WaitFrame(3.7) After = true", LuaScript::kWaitingForFrames, 3, 0.0f},
        {"Script.WaitTime(2.5) After = true", LuaScript::kWaitingForTime, 0, 2.5f},
        {"Script.WaitSeconds(1.5) After = true", LuaScript::kWaitingForTime, 0, 1.5f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        LuaScript* script = CreateScript();
        // A script that waits makes Run return LUA_YIELD, which is neither success nor an error,
        // so callers must not treat every non-zero status as a failure.
        EXPECT_EQ(script->Run(File("wait.lua", test.code).c_str()), LUA_YIELD);
        EXPECT_TRUE(script->IsSuspended());
        EXPECT_EQ(script->GetState(), test.state);
        EXPECT_EQ(script->GetFramesToWait(), test.frames);
        EXPECT_FLOAT_EQ(script->GetWakeUpTime(), test.wakeUp);
        EXPECT_EQ(RunLua(script->GetThread(), "assert(After == nil)"), "");
        // A waiting thread cannot start another chunk.
        EXPECT_EQ(script->Run(File("again.lua", "Again = true").c_str()), LUA_ERRRUN);
        DestroyScript(script);
    }
}

TEST_F(ScriptHost, AWaitWithAWrongArgumentRaisesAnErrorInTheScript) {
    LuaScript* script = CreateScript();
    // The argument is checked before the script yields, so the result is an error and not a wait.
    EXPECT_EQ(script->Run(File("badwait.lua", "Script.WaitFrame('soon')").c_str()), LUA_ERRRUN);
    EXPECT_FALSE(script->IsSuspended());
}

TEST_F(ScriptHost, AWaitOutsideAScriptsOwnThreadRaisesALuaError) {
    // The main state, as library scripts and Script.Run use it.
    EXPECT_NE(RunLua(L, "Script.WaitFrame(1)").find("own thread"), std::string::npos);
    // A coroutine a script made.
    LuaScript* script = ScriptFrom("co.lua",
                                   "local co = coroutine.create(function() Script.WaitSeconds(1) end)\n"
                                   "Ok, Message = coroutine.resume(co)");
    // The error stays inside the coroutine, where resume returns it as false and a message; the
    // script itself runs to its end and is not left waiting.
    EXPECT_EQ(RunLua(script->GetThread(), "assert(Ok == false and Message:find('own thread'))"), "");
    EXPECT_FALSE(script->IsSuspended());
}

TEST_F(ScriptHost, ScriptRunStaysInsideTheScriptFolderAndLeavesNothingOnTheMainStack) {
    const std::string scripts = GetScriptFolder();
    ASSERT_EQ(std::system(("mkdir -p '" + scripts + "/Sub'").c_str()), 0);
    // The three returned values are there to be dropped: any left on the main stack would show in
    // the checks of its top.
    LuaTest::WriteFile(scripts + "/RunTarget.lua", "RunCount = (RunCount or 0) + 1 return 1, 2, 3");
    LuaTest::WriteFile(scripts + "/Sub/Nested.lua", "NestedRan = true");
    LuaTest::WriteFile(scripts + "/Failing.lua", "error('boom')");
    // The file really exists one level above the script folder. Otherwise a path that leaves the
    // folder would fail merely because nothing was there, and the test would prove nothing.
    LuaTest::WriteFile(scripts + "/../Outside.lua", "Escaped = true");

    struct Case {
        const char* call;
        int runCount;
    };
    // The runCount is the total so far, not the runs of one call: it goes to 1, then 2, and stays
    // at 2 while the other calls fail or are refused.
    const Case cases[] = {
        {"Script.Run('RunTarget.lua')", 1},
        {"Script.Run('runtarget.LUA')", 2},   // names match regardless of case
        {"Script.Run('Failing.lua')", 2},
        {"Script.Run('Missing.lua')", 2},
        {"Script.Run('../Outside.lua')", 2},
        {"Script.Run('Sub/../../Outside.lua')", 2},
        {"Script.Run('/etc/passwd')", 2},
        {"Script.Run()", 2},
    };
    const int top = lua_gettop(L);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.call);
        // A failing, missing or refused file raises no error in the calling script, and neither
        // does a call without arguments; an argument of the wrong type does, as checked after the
        // loop.
        EXPECT_EQ(RunLua(L, test.call), "");
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(RunLua(L, "assert(RunCount == " + std::to_string(test.runCount) + " and Escaped == nil)"), "");
    }
    // After the C++ and Lua escapes the path is Sub\Nested.lua, so a backslash also works as a
    // folder separator.
    EXPECT_EQ(RunLua(L, "Script.Run('Sub\\\\Nested.lua') assert(NestedRan)"), "");
    EXPECT_NE(RunLua(L, "Script.Run({})"), "");

    // From a script's thread the file still runs in the main state.
    ScriptFrom("runner.lua", "Script.Run('RunTarget.lua')");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(RunLua(L, "assert(RunCount == 3)"), "");
}

TEST_F(ScriptHost, ScriptCompileWritesChunksOnlyInsideTheScriptFolder) {
    const std::string scripts = GetScriptFolder();
    ASSERT_EQ(std::system(("mkdir -p '" + scripts + "'").c_str()), 0);
    LuaTest::WriteFile(scripts + "/Source.lua", "Compiled = true");
    LuaTest::WriteFile(scripts + "/Broken.lua", "x = = 1");
    // The script folder is not made fresh for this test, so files from an earlier run are removed
    // first; an old one would upset the checks that nothing was written.
    for (const char* name : {"One.out", "Compiled.out", "Broken.out"}) std::remove((scripts + "/" + name).c_str());
    std::remove((scripts + "/../Escaped.out").c_str());
    const int top = lua_gettop(L);

    EXPECT_EQ(RunLua(L, "Script.Compile('Source.lua')"), "");
    EXPECT_FALSE(Core::FileExists(scripts + "/One.out"));

    EXPECT_EQ(RunLua(L, "Script.Compile('Source.lua', 'Compiled.out')"), "");
    // LUA_SIGNATURE is the four-byte mark that opens a precompiled Lua chunk, so comparing it
    // shows that the output is no copy of the source text.
    EXPECT_EQ(ReadWholeFile(scripts + "/Compiled.out").compare(0, 4, LUA_SIGNATURE), 0);

    EXPECT_EQ(RunLua(L, "Script.Compile('Source.lua', '../Escaped.out')"), "");
    EXPECT_FALSE(Core::FileExists(scripts + "/../Escaped.out"));
    // A source that does not parse leaves no output file, and the calling script gets no Lua
    // error.
    EXPECT_EQ(RunLua(L, "Script.Compile('Broken.lua', 'Broken.out')"), "");
    EXPECT_FALSE(Core::FileExists(scripts + "/Broken.out"));
    EXPECT_EQ(lua_gettop(L), top);

    // What Compile writes is a precompiled chunk, which the loaders refuse.
    EXPECT_EQ(RunLua(L, "Script.Run('Compiled.out') assert(Compiled == nil)"), "");
    // Called directly, the function tells of failure by returning false, here for a folder that
    // does not exist and for a null source path.
    EXPECT_FALSE(CompileScriptFile((scripts + "/Source.lua").c_str(), (folder_ + "/no/such/folder.out").c_str()));
    EXPECT_FALSE(CompileScriptFile(nullptr, "x"));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptHost, ObjectFunctionChecksItsArguments) {
    // io.stdout serves as a ready-made userdata; a number or nothing in its place is refused, and
    // so is a table as the name.
    EXPECT_EQ(RunLua(L, "Script.ObjectFunction('Name', io.stdout)"), "");
    EXPECT_NE(RunLua(L, "Script.ObjectFunction('Name')"), "");
    EXPECT_NE(RunLua(L, "Script.ObjectFunction('Name', 5)"), "");
    EXPECT_NE(RunLua(L, "Script.ObjectFunction({}, io.stdout)"), "");
}

TEST_F(ScriptHost, ShutdownDetachesScriptsThatTheirOwnersStillDestroy) {
    LuaScript* held = ScriptFrom("held.lua", "X = 1");
    // The path is copied while the script is still attached, since it is used again after the
    // shut-down.
    const std::string path = held->GetFileName().ToStd();
    ShutdownScripting();
    EXPECT_EQ(GetMainLuaState(), nullptr);
    EXPECT_TRUE(GetScripts().empty());
    EXPECT_EQ(CreateScript(), nullptr);
    // A detached script has no thread but can still be asked: it counts as suspended, and Run
    // answers kScriptDetached without running anything.
    EXPECT_EQ(held->GetThread(), nullptr);
    EXPECT_TRUE(held->IsSuspended());
    EXPECT_EQ(held->Run(path.c_str()), kScriptDetached);
    EXPECT_EQ(FindScriptByName(path.c_str()), nullptr);
    DestroyScript(held);   // the owner's release after shut-down deletes it once

    InitScripting();
    // The old L belongs to the closed state, so it is fetched again before use.
    L = GetMainLuaState();
    EXPECT_EQ(RunLua(L, "assert(X == nil)"), "");
}

int g_finalized = 0;
int CountFinalized(lua_State*) {
    ++g_finalized;
    return 0;
}

TEST_F(ScriptHost, InitScriptingTwiceReplacesTheStateWithoutLeakingIt) {
    LuaScript* old = ScriptFrom("old.lua", "X = 1");
    // A value whose finalizer runs only when its state is closed (LeakSanitizer sees the rest).
    lua_register(L, "CountFinalized", CountFinalized);
    // In Lua 5.1 a table's __gc is ignored, so newproxy(true) is used to get a userdata with a
    // metatable of its own. The global Kept holds it, which keeps an ordinary collection from
    // finalizing it early.
    ASSERT_EQ(LuaTest::RunLua(L, "Kept = newproxy(true) getmetatable(Kept).__gc = CountFinalized Y = 2"), "");
    g_finalized = 0;
    InitScripting();
    EXPECT_EQ(g_finalized, 1) << "the old state was closed";
    L = GetMainLuaState();
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(LuaTest::RunLua(L, "assert(Y == nil and Kept == nil and CountFinalized == nil)"), "");
    EXPECT_EQ(old->GetThread(), nullptr);
    EXPECT_TRUE(GetScripts().empty());
    // The detached script is no longer listed, so TearDown would not find it and the test must
    // destroy it here.
    DestroyScript(old);
}

// Destroys the script whose thread is making the call, then collects at once, so that a thread
// nothing held any more would be freed while still running.
int DestroyCallingScript(lua_State* L) {
    DestroyScript(FindScriptByThread(L));
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

TEST_F(ScriptHost, AScriptDestroyedFromItsOwnCallbackKeepsItsThreadUntilTheCallReturns) {
    lua_register(L, "DestroySelf", DestroyCallingScript);
    // After DestroySelf, Update goes on to allocate 200 tables and collects again, which would
    // disturb a thread whose memory had been given back. Done is set last, so 200 shows that the
    // function reached its end.
    LuaScript* script = ScriptFrom("self.lua",
                                   "function Update()\n"
                                   "  DestroySelf()\n"
                                   "  local t = {} for i = 1, 200 do t[i] = { i } end\n"
                                   "  collectgarbage()\n"
                                   "  Done = #t\n"
                                   "end");
    // The thread is fetched beforehand because the script must not be used once Update has
    // destroyed it.
    lua_State* thread = script->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "Update");
    ASSERT_EQ(lua_pcall(thread, 0, 0, 0), 0);
    EXPECT_TRUE(GetScripts().empty());
    // LUA_GLOBALSINDEX on this thread gives the script's own globals, which are still readable
    // here because the thread has not been released yet.
    lua_getfield(thread, LUA_GLOBALSINDEX, "Done");
    EXPECT_EQ(lua_tointeger(thread, -1), 200);
    lua_pop(thread, 1);
    // The next script operation releases the finished thread.
    DestroyScript(CreateScript());
    // Once released, the thread can be freed by this collection, so it must not be touched from
    // here on.
    lua_gc(L, LUA_GCCOLLECT, 0);
}

}  // namespace

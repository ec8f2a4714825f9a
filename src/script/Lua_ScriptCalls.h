#pragma once
// Calling a script's named function where no script can catch what it raises (an object's,
// a level's or an emitter's hooks), and hearing what such calls report.
#include <functional>
#include <string>
#include <vector>

struct lua_State;

// Calls the global function `function` of `thread` with the `argumentCount` values on top of its
// stack (no results; the stack ends where it began without them). A missing function is not an
// error. An error the function raises is reported once through ReportScriptError as
// "<where>: <function>: <text>" (`where` empty: "<function>: <text>"). False only for that error.
bool CallScriptFunction(lua_State* thread, const char* function, int argumentCount, const std::string& where);

// What a call for results came to.
enum class ScriptCallResult { kRan, kMissing, kFailed };
// A global that is not a function: skipped (a hook the script does not define), or called all the
// same, so that Lua's own error for it is reported like any other (a call a script asked for).
enum class NotAFunction { kSkip, kCall };
// As CallScriptFunction, but on kRan exactly `resultCount` results stand where the arguments began.
// kMissing (skipped, not reported) and kFailed (reported once, as above) leave the stack where it
// began without the arguments.
ScriptCallResult CallScriptFunctionForResults(lua_State* thread, const char* function, int argumentCount,
                                              int resultCount, const std::string& where,
                                              NotAFunction notAFunction = NotAFunction::kSkip);

using ScriptErrorListener = std::function<void(const std::string& where, const std::string& text)>;
// Replaces the listener that hears every ReportScriptError (an empty one removes it) and returns
// the one it replaced; the report still goes to the standard error stream. Tests use it.
ScriptErrorListener SetScriptErrorListener(ScriptErrorListener listener);

// A failing place reported again and again (an "Update" that raises at every frame) is written
// out once: ReportScriptError counts each later report of the same place (its "where" and the
// file and line the error names) without writing it, and ReportRepeatedScriptErrors writes one
// line more for each such place, with its count, and forgets them all. The game calls it as a
// level ends; starting or shutting down scripting does it too. The listener hears every report.
void ReportRepeatedScriptErrors();

// What went wrong in scripts while a piece of work ran that the player is told of in one message
// (the game making a level): each ReportScriptError, and each script file that could not be
// loaded, is noted as "where: text" in the innermost open record as well. While a record is
// open, a script file that cannot be loaded shows no box of its own (it still ends the program):
// the record's owner says it in its one message. Main thread only, like scripts.
class ScriptFaultRecord {
public:
    ScriptFaultRecord();
    ~ScriptFaultRecord();
    ScriptFaultRecord(const ScriptFaultRecord&) = delete;
    ScriptFaultRecord& operator=(const ScriptFaultRecord&) = delete;

    const std::vector<std::string>& Faults() const { return faults_; }
    // Whether a script file could not be loaded while the record was open.
    bool Unreadable() const { return unreadable_; }

    // Notes `fault` in the innermost open record; false when none is open. `unreadable`: the fault
    // is a script file that could not be loaded.
    static bool Note(const std::string& fault, bool unreadable = false);

private:
    ScriptFaultRecord* outer_;
    std::vector<std::string> faults_;
    bool unreadable_ = false;
};

// A loop that calls the same script functions of one object many times in a row (a particle
// system aiming every particle it emits, a warm-up running many ticks) reports a failing function
// the first time only, so that one fault is one report. While a batch lives on the stack,
// ReportScriptError drops a report whose place ("<where>: <function>") the batch has already
// reported; a batch opened inside another adds to the outer one. Scripts run on the main thread
// only, and so do batches.
class ScriptErrorBatch {
public:
    ScriptErrorBatch();
    ~ScriptErrorBatch();
    ScriptErrorBatch(const ScriptErrorBatch&) = delete;
    ScriptErrorBatch& operator=(const ScriptErrorBatch&) = delete;

    // True when a report from `place` is to be made: no batch is open, or the open one has not
    // reported that place yet (it is then remembered).
    static bool Admits(const std::string& place);

private:
    bool outermost_;
    std::vector<std::string> reported_;
};

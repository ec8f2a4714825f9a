#pragma once
// The one reporter that framework and engine code tell their failures to: a failed save, a form
// script that did not run, a level that could not be made. Content files have their own
// once-per-file naming (Core_ContentFault.h) and scripts their listener (Lua_ScriptCalls.h); both
// end here too. An error a script raises to its own caller stays a Lua error: only the script can
// handle that one.
//
// By default a report is one line on the standard error stream, the message as given. A fatal
// report (the program cannot go on) is shown to the player instead, through the alert the
// platform layer installs (a message box titled with the source); without one it is a line too.
// A capture, when set, takes every report in place of the default: tests set it to see what was
// reported, and nothing reaches the stream or a box meanwhile. Any thread may report.
#include <functional>
#include <string>

namespace Core {

enum class Severity {
    kWarning,   // something was skipped or replaced; the program goes on as before
    kError,     // an operation failed and had no effect
    kFatal,     // the program cannot go on; shown to the player
};

// `source` names who reports (for a fatal report, the box's title); `message` is the whole
// sentence, as the stream shows it.
void Report(Severity severity, const std::string& source, const std::string& message);

using ReportCapture = std::function<void(Severity severity, const std::string& source, const std::string& message)>;
// Replaces the capture (an empty one restores the default) and returns the one it replaced.
ReportCapture SetReportCapture(ReportCapture capture);

using ReportAlert = std::function<void(const std::string& title, const std::string& message)>;
// How the default shows a fatal report to the player; the platform layer sets it
// (PAL::ShowFatalReportsInMessageBoxes). Returns the one it replaced.
ReportAlert SetReportAlert(ReportAlert alert);

}  // namespace Core

#pragma once
// The one place that names content the game could not use: a picture, sound, map, collision or
// script file that is missing, cannot be read or is damaged. Loaders go on as their own rules say
// (a placeholder picture, a silent sound, a level that fails); this only says so.
//
// Each file is named once per run on the standard error stream, whatever asks for it again (a
// level restarted, an object cloned, a sound asked for every frame), so a fault is seen without
// flooding the stream. A listener, when set, hears every report, repeated or not: tests use it.
// Any thread may report.
#include <functional>
#include <string>

namespace Core {

// Names `path` with `what` went wrong ("is missing", "is damaged", ... as a sentence's end).
void ReportContentFault(const std::string& path, const std::string& what);

// "is missing" when no file is there, else `damaged`: the common ending of a report for a file
// that a reader refused.
std::string MissingOr(const std::string& path, const char* damaged);

using ContentFaultListener = std::function<void(const std::string& path, const std::string& what)>;
// Replaces the listener (an empty one removes it) and returns the one it replaced.
ContentFaultListener SetContentFaultListener(ContentFaultListener listener);

// Forgets which files were named, so that each is named again on its next fault.
void ForgetReportedContentFaults();

}  // namespace Core

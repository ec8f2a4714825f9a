#include "core/Core_Report.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace Core {

namespace {

struct Reporter {
    std::mutex mutex;
    ReportCapture capture;
    ReportAlert alert;
};

Reporter& State() {
    static Reporter reporter;
    return reporter;
}

// Puts `hook` in the reporter's slot and hands back the one it replaces.
template <class Hook>
Hook Replace(Hook Reporter::*slot, Hook hook) {
    Reporter& reporter = State();
    const std::lock_guard<std::mutex> lock(reporter.mutex);
    Hook previous = std::move(reporter.*slot);
    reporter.*slot = std::move(hook);
    return previous;
}

}  // namespace

void Report(Severity severity, const std::string& source, const std::string& message) {
    Reporter& reporter = State();
    ReportCapture capture;
    ReportAlert alert;
    {
        // Copies, so that a capture or an alert may itself report or replace the hooks.
        const std::lock_guard<std::mutex> lock(reporter.mutex);
        capture = reporter.capture;
        alert = reporter.alert;
    }
    if (capture) {
        capture(severity, source, message);
        return;
    }
    if (severity == Severity::kFatal && alert) {
        alert(source, message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

ReportCapture SetReportCapture(ReportCapture capture) { return Replace(&Reporter::capture, std::move(capture)); }

ReportAlert SetReportAlert(ReportAlert alert) { return Replace(&Reporter::alert, std::move(alert)); }

}  // namespace Core

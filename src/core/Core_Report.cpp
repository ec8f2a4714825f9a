#include "core/Core_Report.h"

#include <cstdio>
#include <mutex>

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

ReportCapture SetReportCapture(ReportCapture capture) {
    Reporter& reporter = State();
    const std::lock_guard<std::mutex> lock(reporter.mutex);
    ReportCapture previous = std::move(reporter.capture);
    reporter.capture = std::move(capture);
    return previous;
}

ReportAlert SetReportAlert(ReportAlert alert) {
    Reporter& reporter = State();
    const std::lock_guard<std::mutex> lock(reporter.mutex);
    ReportAlert previous = std::move(reporter.alert);
    reporter.alert = std::move(alert);
    return previous;
}

}  // namespace Core

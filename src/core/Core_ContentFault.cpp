/*
 * Sends a content fault to the report stream the first time its path appears and to the listener
 * at each call. The set of named paths and the listener share one mutex.
 */
#include "core/Core_ContentFault.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "core/Core_Path.h"
#include "core/Core_Report.h"

namespace Core {
namespace {

struct Reports {
    std::mutex mutex;
    std::set<std::string> named;
    ContentFaultListener listener;
};

Reports& State() {
    // Built on first use, which C++ makes thread-safe, so reports work even during static
    // initialisation.
    static Reports reports;
    return reports;
}

}  // namespace

void ReportContentFault(const std::string& path, const std::string& what) {
    Reports& reports = State();
    ContentFaultListener listener;
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(reports.mutex);
        first = reports.named.insert(path).second;
        // Copied under the lock and called after its release, so a listener may itself report or
        // replace the listener without deadlock.
        listener = reports.listener;
    }
    if (first) Report(Severity::kWarning, "content", "Content file " + (path.empty() ? std::string("(no name)") : path) + " " + what + ".");
    if (listener) listener(path, what);
}

std::string MissingOr(const std::string& path, const char* damaged) {
    // An empty path counts as missing without a look at the disk.
    return !path.empty() && FileExists(path) ? std::string(damaged) : std::string("is missing");
}

ContentFaultListener SetContentFaultListener(ContentFaultListener listener) {
    Reports& reports = State();
    const std::lock_guard<std::mutex> lock(reports.mutex);
    ContentFaultListener previous = std::move(reports.listener);
    reports.listener = std::move(listener);
    return previous;
}

void ForgetReportedContentFaults() {
    Reports& reports = State();
    const std::lock_guard<std::mutex> lock(reports.mutex);
    reports.named.clear();
}

}  // namespace Core

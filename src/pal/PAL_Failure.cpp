/*
 * Ends the process with a message box when a checked call has failed. RecordApiCall must run just
 * before the call: it notes what is being called and clears the thread's last error, errno and
 * SDL's error text, so that nothing stale is reported. CheckApiCall then takes the first of these
 * that is set, with SDL before errno, builds the report and exits. The call record is shared by
 * the process, while the last error belongs to each thread.
 */
#include "pal/PAL_Failure.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pal/PAL_MessageBox.h"

namespace PAL {
namespace {

// The record of the call being checked: process-wide, used on the main thread only.
struct ApiCallRecord {
    std::string operation;
    std::string enclosingFunction;
    std::string file;
    int line = 0;
};

ApiCallRecord& Record() {
    static ApiCallRecord record;
    return record;
}

struct LastError {
    int code = 0;
    std::string text;
};

thread_local LastError t_lastError;

}  // namespace

void RecordApiCall(const char* operation, const char* enclosingFunction, int line, const char* file) {
    ApiCallRecord& record = Record();
    record.operation = operation ? operation : "";
    record.enclosingFunction = enclosingFunction ? enclosingFunction : "";
    record.file = file ? file : "";
    record.line = line + 1;
    t_lastError = LastError{};
    errno = 0;
    SDL_ClearError();
}

void SetLastError(int code, const char* text) {
    t_lastError.code = code;
    t_lastError.text = text ? text : "";
}

int GetLastError() { return t_lastError.code; }

std::string FormatFailureReport(int code, const char* errorText) {
    static const char kFormat[] =
        "The \"%s\" function failed with error %d: %s\nEnclosing Function: %s\nFile: %s\nLine: %d";
    const ApiCallRecord& record = Record();
    const char* text = errorText ? errorText : "";
    // The first pass only measures the text. The second needs one byte more for the terminator,
    // which the resize then cuts off.
    const int length = std::snprintf(nullptr, 0, kFormat, record.operation.c_str(), code, text,
                                     record.enclosingFunction.c_str(), record.file.c_str(), record.line);
    if (length <= 0) return std::string();
    std::string report(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&report[0], report.size(), kFormat, record.operation.c_str(), code, text,
                  record.enclosingFunction.c_str(), record.file.c_str(), record.line);
    report.resize(static_cast<std::size_t>(length));
    return report;
}

// Where the system keeps just the low 8 bits of a status, 256 would read as 0, so it becomes 1;
// 257 passes unchanged and reads as 1.
int ExitStatusForCode(int code) { return (code & 0xFF) != 0 ? code : 1; }

void CheckApiCall(bool failed) {
    if (!failed) return;
    // Saved first, because the string copy and the SDL call below may change errno.
    const int savedErrno = errno;
    int code = t_lastError.code;
    std::string text = t_lastError.text;
    if (code == 0) {
        const char* sdlError = SDL_GetError();
        if (sdlError && sdlError[0] != '\0') {
            code = 1;
            text = sdlError;
        } else if (savedErrno != 0) {
            code = savedErrno;
            text = std::strerror(savedErrno);
        } else {
            code = 1;
            text = "Unknown error";
        }
    } else if (text.empty()) {
        // A code set without a text is looked up as an errno value.
        text = std::strerror(code);
    }
    const std::string report = FormatFailureReport(code, text.c_str());
    MessageBox("Error", report.c_str(), kMessageBoxError, kButtonOK);
    std::exit(ExitStatusForCode(code));
}

}  // namespace PAL

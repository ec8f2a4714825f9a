#pragma once
// Reporting of failed operating-system and rendering-context calls.
//
// A checked call is wrapped like this:
//     PAL::RecordApiCall("SDL_GL_MakeCurrent", "PAL::Window::Destory", __LINE__, "PAL_Window");
//     PAL::CheckApiCall(SDL_GL_MakeCurrent(window, nullptr) != 0);
// A failure shows the "Error" message box with the operation, its error code and text, and where
// it happened, and then ends the process with the error code.
#include <string>

namespace PAL {

// Stores the operation about to be called and where (the call stands on the line after the
// record, so the stored line is `line` + 1), and clears the calling thread's last error.
void RecordApiCall(const char* operation, const char* enclosingFunction, int line, const char* file);

// Reports and exits when `failed`. Every real failure carries a non-zero code: the one set with
// SetLastError, else 1 with SDL's error text, else errno with its text, else 1.
void CheckApiCall(bool failed);

// The calling thread's last error, for layers that know a better code or text than errno or SDL.
void SetLastError(int code, const char* text = nullptr);
int GetLastError();

// The report's text for the recorded call: "The \"%s\" function failed with error %d: %s\n..."
std::string FormatFailureReport(int code, const char* errorText);

// The process exit status for an error code: the code itself, or 1 when its low byte would
// read as success.
int ExitStatusForCode(int code);

}  // namespace PAL

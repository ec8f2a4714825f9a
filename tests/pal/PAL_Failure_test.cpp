// The failure report around checked calls: its exact text, its code and the process exit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pal/PAL_Failure.h"
#include "pal/PAL_MessageBox.h"

namespace {

// Answers the "Error" box by writing what it shows to standard error, so the parent test sees it.
void AnswerBoxesOnStandardError() {
    // The death tests install this hook inside the child process, so it never replaces the message
    // box of the parent test run.
    PAL::SetMessageBoxHook([](const PAL::MessageBoxRequest& request) {
        // The "|end" marker lets a test match the full text, since anything added after the line
        // number would break the match. A box without buttons prints -1 instead of reading an
        // empty list.
        std::fprintf(stderr, "[box kind %d, %zu button(s) %d] %s|%s|end\n", request.kind, request.buttons.size(),
                     request.buttons.empty() ? -1 : request.buttons[0], request.caption.c_str(), request.text.c_str());
        return 0;
    });
}

// Builds the report separately from the code under test. The line passed here is the one to be
// printed, so callers give the recorded line plus one.
std::string Expected(const char* operation, int code, const char* text, const char* function, const char* file,
                     int line) {
    return std::string("The \"") + operation + "\" function failed with error " + std::to_string(code) + ": " + text +
           "\nEnclosing Function: " + function + "\nFile: " + file + "\nLine: " + std::to_string(line);
}

TEST(FailureReport, TextFollowsTheFormatWithTheLineAfterTheRecord) {
    PAL::RecordApiCall("SDL_GL_MakeCurrent", "PAL::Window::Destory", 41, "PAL_Window");
    EXPECT_EQ(PAL::FormatFailureReport(5, "Input/output error"),
              Expected("SDL_GL_MakeCurrent", 5, "Input/output error", "PAL::Window::Destory", "PAL_Window", 42));
}

TEST(FailureReport, LongNamesAreKeptWhole) {
    // Together the three strings hold 6000 characters, so a report cut to a smaller fixed buffer
    // would not match.
    const std::string operation(3000, 'o');
    const std::string function(1000, 'f');
    const std::string text(2000, 't');
    PAL::RecordApiCall(operation.c_str(), function.c_str(), 7, "File");
    EXPECT_EQ(PAL::FormatFailureReport(12, text.c_str()),
              Expected(operation.c_str(), 12, text.c_str(), function.c_str(), "File", 8));
}

TEST(FailureReport, CallThatDidNotFailReturns) {
    PAL::RecordApiCall("open", "Test", 1, "Test");
    // A pending error alone must not end the process; only the flag given to CheckApiCall decides.
    // SUCCEED is reached only if the call returns.
    PAL::SetLastError(9, "ignored");
    PAL::CheckApiCall(false);
    SUCCEED();
}

TEST(FailureReport, RecordClearsTheLastError) {
    PAL::SetLastError(4, "old");
    PAL::RecordApiCall("open", "Test", 1, "Test");
    EXPECT_EQ(PAL::GetLastError(), 0);
}

TEST(FailureReport, ExitStatusIsNeverSuccess) {
    EXPECT_EQ(PAL::ExitStatusForCode(2), 2);
    EXPECT_EQ(PAL::ExitStatusForCode(1), 1);
    // The system keeps just the low 8 bits of an exit status, so 256 and 512 would both arrive as
    // 0 and look like success. They become 1, as does 0 itself.
    EXPECT_EQ(PAL::ExitStatusForCode(256), 1);
    EXPECT_EQ(PAL::ExitStatusForCode(512), 1);
    EXPECT_EQ(PAL::ExitStatusForCode(0), 1);
}

TEST(FailureReportDeathTest, FailedCallShowsTheErrorBoxAndExitsWithItsCode) {
    const std::string text = Expected("SDL_GL_MakeCurrent", 7, "Argument list too long", "PAL::Window::Destory",
                                      "PAL_Window", 101);
    // The block runs in a child process while the parent checks its exit status and standard
    // error. The error is set after the record because recording clears it. The final _Exit(100)
    // gives a status that cannot match if CheckApiCall returns.
    EXPECT_EXIT(
        {
            AnswerBoxesOnStandardError();
            PAL::RecordApiCall("SDL_GL_MakeCurrent", "PAL::Window::Destory", 100, "PAL_Window");
            PAL::SetLastError(7, "Argument list too long");
            PAL::CheckApiCall(true);
            std::_Exit(100);   // not reached
        },
        ::testing::ExitedWithCode(7), ::testing::HasSubstr("[box kind 3, 1 button(s) 32] Error|" + text + "|end"));
}

TEST(FailureReportDeathTest, SystemCallFailureReportsErrno) {
    const std::string text = Expected("fopen", ENOENT, std::strerror(ENOENT), "LoadThing", "Test_File", 11);
    EXPECT_EXIT(
        {
            AnswerBoxesOnStandardError();
            PAL::RecordApiCall("fopen", "LoadThing", 10, "Test_File");
            std::FILE* file = std::fopen("/no/such/folder/anywhere", "rb");
            PAL::CheckApiCall(file == nullptr);
            std::_Exit(100);
        },
        ::testing::ExitedWithCode(ENOENT), ::testing::HasSubstr("Error|" + text + "|end"));
}

TEST(FailureReportDeathTest, SdlFailureReportsCodeOneWithSdlText) {
    // SDL gives a text but no number, hence the code 1. One SDL error is set before the record and
    // another after it, and only the later one may appear in the report.
    const std::string text = Expected("SDL_CreateWindow", 1, "No video driver", "Make", "Test_Window", 21);
    EXPECT_EXIT(
        {
            AnswerBoxesOnStandardError();
            SDL_SetError("stale text from before");
            PAL::RecordApiCall("SDL_CreateWindow", "Make", 20, "Test_Window");
            SDL_SetError("No video driver");
            PAL::CheckApiCall(true);
            std::_Exit(100);
        },
        ::testing::ExitedWithCode(1), ::testing::HasSubstr("Error|" + text + "|end"));
}

// A failure with no code of its own still ends the process with a failing status.
TEST(FailureReportDeathTest, FailureWithoutAnyCodeStillExits) {
    // Both the SDL text and errno are filled before the record and nothing is set after it.
    // Expecting "Unknown error" with code 1 therefore shows that neither old value survives the
    // record.
    const std::string text = Expected("Thing", 1, "Unknown error", "Make", "Test", 31);
    EXPECT_EXIT(
        {
            AnswerBoxesOnStandardError();
            SDL_SetError("stale text from before");
            errno = EINVAL;
            PAL::RecordApiCall("Thing", "Make", 30, "Test");
            PAL::CheckApiCall(true);
            std::_Exit(100);
        },
        ::testing::ExitedWithCode(1), ::testing::HasSubstr("Error|" + text + "|end"));
}

}  // namespace

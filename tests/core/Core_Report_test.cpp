// The reporter: a line on the error stream by default, a fatal report shown through the alert,
// and a capture that takes every report in place of both.
#include "core/Core_Report.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/Core_ContentFault.h"

namespace {

// One report as the capture received it, with the strings copied because the hook gets them only
// by reference.
struct Heard {
    Core::Severity severity;
    std::string source;
    std::string message;
};

// Captures every report for the test's length and restores the hooks it found.
class Reports : public ::testing::Test {
protected:
    // Installing an alert hands back the previous one, which is kept for TearDown. With the
    // recording alert in place, a fatal report in a test ends up in alerts_.
    void SetUp() override {
        previousAlert_ = Core::SetReportAlert([this](const std::string& title, const std::string& message) {
            alerts_.push_back(title + "|" + message);
        });
    }
    // Both hooks hold a pointer to this fixture, so they must be gone before it is destroyed. The
    // list of reported content files outlives a test too: without clearing it, a file reported in
    // one test would stay silent in the next.
    void TearDown() override {
        Core::SetReportCapture(nullptr);
        Core::SetReportAlert(std::move(previousAlert_));
        Core::ForgetReportedContentFaults();
    }
    // Capturing is opt-in: a test that does not call this sees the default path, with lines on the
    // stream and fatal reports in alerts_.
    void Capture() {
        Core::SetReportCapture([this](Core::Severity severity, const std::string& source, const std::string& message) {
            heard_.push_back({severity, source, message});
        });
    }
    std::vector<Heard> heard_;
    std::vector<std::string> alerts_;
    Core::ReportAlert previousAlert_;
};

TEST_F(Reports, ATestCapturesEveryReportAndNothingReachesTheStreamOrABox) {
    Capture();
    ::testing::internal::CaptureStderr();
    Core::Report(Core::Severity::kError, "saved game", "Saving the game to x failed; the previous save is kept.");
    Core::Report(Core::Severity::kWarning, "gui", "w");
    // Without a capture a fatal report would go to the alert, so the empty alerts_ below shows
    // that the capture took its place.
    Core::Report(Core::Severity::kFatal, "Script Error", "The level factory made no level.");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(alerts_.empty());
    ASSERT_EQ(heard_.size(), 3u);
    EXPECT_EQ(heard_[0].severity, Core::Severity::kError);
    EXPECT_EQ(heard_[0].source, "saved game");
    EXPECT_EQ(heard_[0].message, "Saving the game to x failed; the previous save is kept.");
    EXPECT_EQ(heard_[1].severity, Core::Severity::kWarning);
    EXPECT_EQ(heard_[2].severity, Core::Severity::kFatal);
    EXPECT_EQ(heard_[2].source, "Script Error");
}

TEST_F(Reports, ByDefaultAReportIsItsMessageOnOneLine) {
    ::testing::internal::CaptureStderr();
    Core::Report(Core::Severity::kError, "replay", "Writing the replay r failed; the previous one is kept.");
    Core::Report(Core::Severity::kWarning, "gui", "CreateSize: error");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Writing the replay r failed; the previous one is kept.\nCreateSize: error\n");
    EXPECT_TRUE(alerts_.empty());
}

TEST_F(Reports, AFatalReportIsShownThroughTheAlertTitledWithItsSource) {
    ::testing::internal::CaptureStderr();
    Core::Report(Core::Severity::kFatal, "Script Error", "bad.lua:3: unexpected symbol");
    // The alert replaces the line on the stream; a fatal report does not go to both.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0], "Script Error|bad.lua:3: unexpected symbol");

    // With no alert installed it is a line like any other.
    Core::SetReportAlert(nullptr);
    ::testing::internal::CaptureStderr();
    Core::Report(Core::Severity::kFatal, "Script Error", "no box");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no box\n");
}

TEST_F(Reports, RemovingTheCaptureRestoresTheStream) {
    Capture();
    Core::Report(Core::Severity::kError, "a", "captured");
    // Passing nullptr removes the hook and returns the one that was installed, so the result here
    // is not empty.
    const Core::ReportCapture mine = Core::SetReportCapture(nullptr);
    EXPECT_TRUE(static_cast<bool>(mine));
    ::testing::internal::CaptureStderr();
    Core::Report(Core::Severity::kError, "a", "written");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "written\n");
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].message, "captured");
}

TEST_F(Reports, AContentFaultIsReportedOncePerFileAsAWarning) {
    Capture();
    Core::ReportContentFault("Resources/Sounds/gone.ogg", "is missing");
    // The same path again adds nothing, so heard_ stays at one entry. The message joins path and
    // reason and adds the final full stop itself, which is why the reason is passed without one.
    Core::ReportContentFault("Resources/Sounds/gone.ogg", "is missing");
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].severity, Core::Severity::kWarning);
    EXPECT_EQ(heard_[0].message, "Content file Resources/Sounds/gone.ogg is missing.");
}

TEST_F(Reports, ACaptureMayReportFromInsideItselfAndFromAnyThread) {
    int depth = 0;
    // The hook is swapped from within its own call. That works only if Report holds no plain mutex
    // during the call and keeps the running function alive until it returns.
    Core::SetReportCapture([&](Core::Severity, const std::string&, const std::string& message) {
        heard_.push_back({Core::Severity::kError, "", message});
        // The first report takes depth from 0 to 1 and removes the capture, so the later "after"
        // goes to the stream and heard_ stays at one entry.
        if (depth++ == 0) Core::SetReportCapture(nullptr);   // replacing itself while it runs
    });
    std::thread worker([] { Core::Report(Core::Severity::kError, "thread", "from a thread"); });
    // Joining before heard_ is read orders the worker's push_back before the reads here, so the
    // vector needs no lock.
    worker.join();
    ::testing::internal::CaptureStderr();
    Core::Report(Core::Severity::kError, "main", "after");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after\n");
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].message, "from a thread");
}

}  // namespace

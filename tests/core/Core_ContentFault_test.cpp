// The one reporter of content faults: each file named once on the standard error stream, every
// report heard by a listener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Core_ContentFault.h"

namespace {

// Overlapping matches count too, since the search resumes one character after each hit: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class ContentFaults : public ::testing::Test {
protected:
    // Forgetting comes first because a file already named by an earlier test in this process would
    // not be written again. The listener captures this, so it must not outlive the fixture.
    void SetUp() override {
        Core::ForgetReportedContentFaults();
        previous_ = Core::SetContentFaultListener(
            [this](const std::string& path, const std::string& what) { heard_.emplace_back(path, what); });
    }
    // Puts the earlier listener back before heard_ is destroyed, then clears the names this test
    // reported.
    void TearDown() override {
        Core::SetContentFaultListener(std::move(previous_));
        Core::ForgetReportedContentFaults();
    }
    std::vector<std::pair<std::string, std::string>> heard_;
    Core::ContentFaultListener previous_;
};

TEST_F(ContentFaults, AFileIsNamedOnceOnTheErrorStreamAndTheListenerHearsEveryReport) {
    ::testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) Core::ReportContentFault("Resources/Sounds/gone.ogg", "is missing");
    Core::ReportContentFault("Resources/Animations/torn.png", "is damaged");
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(written, "Resources/Sounds/gone.ogg"), 1u) << written;
    // Matching up to the full stop pins the wording as well: path, space, reason, period.
    EXPECT_EQ(Count(written, "Resources/Animations/torn.png is damaged."), 1u) << written;
    ASSERT_EQ(heard_.size(), 4u);
    EXPECT_EQ(heard_[0].first, "Resources/Sounds/gone.ogg");
    EXPECT_EQ(heard_[0].second, "is missing");
    // The three repeats of the missing sound fill entries 0 to 2, so the torn file is entry 3.
    EXPECT_EQ(heard_[3].first, "Resources/Animations/torn.png");
}

TEST_F(ContentFaults, AForgottenFileIsNamedAgain) {
    ::testing::internal::CaptureStderr();
    Core::ReportContentFault("a.png", "is missing");
    // Without this call the second report would add no line and the count would stay at 1.
    Core::ForgetReportedContentFaults();
    Core::ReportContentFault("a.png", "is missing");
    EXPECT_EQ(Count(::testing::internal::GetCapturedStderr(), "a.png"), 2u);
}

TEST_F(ContentFaults, MissingOrTellsAMissingFileFromOneThatIsThere) {
    // mkstemp replaces the six X characters in place and creates the file, so the name must be a
    // writable array.
    char name[] = "/tmp/tavrin_fault_XXXXXX";
    const int descriptor = mkstemp(name);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    EXPECT_EQ(Core::MissingOr(name, "is damaged"), "is damaged");
    std::remove(name);
    EXPECT_EQ(Core::MissingOr(name, "is damaged"), "is missing");
    EXPECT_EQ(Core::MissingOr("", "is damaged"), "is missing");
}

// Sounds are opened on the game's thread and decoded on the streaming thread: reports from several
// threads at once still name each file once.
TEST_F(ContentFaults, ReportsFromSeveralThreadsNameEachFileOnce) {
    // An empty listener replaces the fixture's, which appends to heard_ without a lock. The
    // returned one is dropped, as previous_ still holds what TearDown restores.
    Core::SetContentFaultListener(Core::ContentFaultListener());
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            // Each thread reports every one of the ten names 20 times, so 80 reports of a file
            // must end as one mention.
            for (int i = 0; i < 200; ++i) Core::ReportContentFault("file" + std::to_string(i % 10) + ".wav", "is missing");
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::string written = ::testing::internal::GetCapturedStderr();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Count(written, "file" + std::to_string(i) + ".wav"), 1u) << i;
}

}  // namespace

// The executable's folder and name, attribute tests and directory listing on a scratch folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pal/PAL_Paths.h"

namespace {

// readlink writes no terminating zero, so the string is built from the returned length. A failed
// call gives an empty string, which the caller has to check before cutting it up.
std::string ExecutablePath() {
    char buffer[8192];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

// A scratch folder: Scratch/Sub/ and Scratch/File.txt.
class PathsTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart. Within one process
    // every test gets the same name, so mkdir fails here if an earlier test left its folder
    // behind.
    void SetUp() override {
        root_ = ::testing::TempDir() + "pal_paths_" + std::to_string(getpid());
        ASSERT_EQ(mkdir(root_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((root_ + "/Sub").c_str(), 0755), 0);
        std::FILE* file = std::fopen((root_ + "/File.txt").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // rmdir removes only empty folders, so the file and Sub go before the root. A test that adds
    // an entry must remove it itself.
    void TearDown() override {
        std::remove((root_ + "/File.txt").c_str());
        rmdir((root_ + "/Sub").c_str());
        rmdir(root_.c_str());
    }
    std::string root_;
};

// For /build/pal_paths_test the folder is "/build", without the trailing separator. The name is
// fixed text, so renaming the test binary breaks this test.
TEST(ExecutablePaths, SplitTheExecutablePathAtItsLastSeparator) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    const std::size_t slash = path.rfind('/');
    EXPECT_EQ(std::string(PAL::GetExecutableDirectory()), path.substr(0, slash));
    EXPECT_EQ(std::string(PAL::GetExecutableName()), "pal_paths_test");
}

// The pointers are compared, not the text: a repeated call hands back the same address, and the
// name must not share the folder's buffer.
TEST(ExecutablePaths, ResultsLiveInProcessWideBuffers) {
    const char* first = PAL::GetExecutableDirectory();
    const char* second = PAL::GetExecutableDirectory();
    EXPECT_EQ(first, second);
    EXPECT_NE(static_cast<const void*>(PAL::GetExecutableName()), static_cast<const void*>(first));
}

TEST_F(PathsTest, AttributeTestsTellFoldersFilesAndMissingPaths) {
    const struct {
        std::string path;
        bool exists;
        bool directory;
    } cases[] = {
        {root_, true, true},
        {root_ + "/Sub", true, true},
        {root_ + "\\Sub", true, true},
        {root_ + "\\sub", true, true},
        {root_ + "/File.txt", true, false},
        {root_ + "\\FILE.TXT", true, false},
        {root_ + "/Missing", false, false},
        {root_ + "/Missing/Deeper", false, false},
        {"", false, false},
    };
    // Backslashes and wrong case must still find the entry on a case-sensitive file system, while
    // an empty path counts as missing, not as the current folder.
    for (const auto& c : cases) {
        EXPECT_EQ(PAL::FileExists(c.path), c.exists) << c.path;
        EXPECT_EQ(PAL::IsDirectory(c.path), c.directory) << c.path;
        EXPECT_FALSE(PAL::IsSystemFile(c.path)) << c.path;
    }
}

TEST_F(PathsTest, ListingAppendsEveryEntryIncludingDotsAfterWhatWasThere) {
    std::vector<std::string> names = {"kept"};
    PAL::ListDirectory(root_, names);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "kept");
    std::vector<std::string> listed(names.begin() + 1, names.end());
    // The order of a listing is not fixed, so the new names are sorted before they are compared.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", "File.txt", "Sub"}));
}

TEST_F(PathsTest, ListingTakesBackslashPathsInAnyCase) {
    std::vector<std::string> names;
    PAL::ListDirectory(root_ + "\\SUB", names);
    std::sort(names.begin(), names.end());
    // Sub is empty, so only the two dot entries may come back; File.txt here would mean the root
    // was listed.
    EXPECT_EQ(names, (std::vector<std::string>{".", ".."}));
}

TEST_F(PathsTest, ListingOfAMissingFolderOrAFileAppendsNothing) {
    std::vector<std::string> names = {"kept"};
    PAL::ListDirectory(root_ + "/Missing", names);
    PAL::ListDirectory(root_ + "/File.txt", names);
    PAL::ListDirectory("", names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept"}));
}

}  // namespace

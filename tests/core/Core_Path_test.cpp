/*
 * Checks path conversion, case-insensitive lookup and containment, mostly against a real directory
 * tree. Each PathTest case gets a fresh folder under /tmp holding Resources/Fonts/DefaultFont.fbf,
 * and the tests spell that one path in different ways and compare the answer with its name on
 * disk. The ContainedNames cases work on names alone and set up no folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Core_Path.h"

namespace {

class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tavrin_path_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_EQ(mkdir((root_ + "/Resources").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root_ + "/Resources/Fonts").c_str(), 0700), 0);
        std::FILE* f = std::fopen((root_ + "/Resources/Fonts/DefaultFont.fbf").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    void TearDown() override {
        // rmdir removes only empty directories, so the file goes first and the folders follow from
        // the inside out. A test that creates another file here must delete it itself.
        std::remove((root_ + "/Resources/Fonts/DefaultFont.fbf").c_str());
        rmdir((root_ + "/Resources/Fonts").c_str());
        rmdir((root_ + "/Resources").c_str());
        rmdir(root_.c_str());
    }
    std::string root_;
};

TEST_F(PathTest, BackslashesBecomeSlashes) {
    EXPECT_EQ(Core::ToNativePath("Resources\\Scripts\\Library"), "Resources/Scripts/Library");
    EXPECT_EQ(Core::ToNativePath("a/b"), "a/b");
}

TEST_F(PathTest, MissingNamesResolveCaseInsensitivelyInsideTheirFolder) {
    const std::string exact = root_ + "/Resources/Fonts/DefaultFont.fbf";
    EXPECT_EQ(Core::ResolvePath(root_ + "\\Resources\\Fonts\\DefaultFont.fbf"), exact);
    EXPECT_EQ(Core::ResolvePath(root_ + "\\resources\\FONTS\\defaultfont.FBF"), exact);
    EXPECT_TRUE(Core::FileExists(root_ + "\\RESOURCES\\fonts\\DefaultFont.fbf"));
    // A new file in an existing folder keeps its own name, with the folder's case resolved.
    EXPECT_EQ(Core::ResolvePath(root_ + "/resources/fonts/New.fbf"), root_ + "/Resources/Fonts/New.fbf");
}

TEST_F(PathTest, MissingPathsAreNotDirectories) {
    EXPECT_TRUE(Core::IsDirectory(root_ + "/Resources"));
    EXPECT_TRUE(Core::IsDirectory(root_ + "\\resources\\fonts"));
    EXPECT_FALSE(Core::IsDirectory(root_ + "/Resources/Fonts/DefaultFont.fbf"));
    EXPECT_FALSE(Core::IsDirectory(root_ + "/NoSuchFolder"));
    EXPECT_FALSE(Core::FileExists(root_ + "/NoSuchFile"));
}

// A content file: an existing file (not a folder) inside the folder, named relative to the base
// or absolutely, with backslashes and in another case inside the folder; nothing else.
TEST_F(PathTest, ContainedFilesAreExistingFilesInsideTheirFolder) {
    // The folder is written with a backslash while the expected result has slashes, so a found
    // file must come back in native form with its case as on disk.
    const std::string folder = root_ + "\\Resources";
    const std::string file = root_ + "/Resources/Fonts/DefaultFont.fbf";
    struct Case {
        const char* path;
        bool found;
    };
    const Case cases[] = {
        {"Resources\\Fonts\\DefaultFont.fbf", true},
        {"Resources/fonts/DEFAULTFONT.FBF", true},
        {"Resources\\Fonts", false},                              // a folder
        {"Resources\\Fonts\\Missing.fbf", false},
        {"Resources\\..\\Resources\\Fonts\\DefaultFont.fbf", false},   // climbs out and back
        {"Resources\\Fonts\\..\\Fonts\\DefaultFont.fbf", false},
        {"Other\\Fonts\\DefaultFont.fbf", false},
        {"Resources", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A refused path gives an empty string; there is no separate error value.
        EXPECT_EQ(Core::ContainedFile(root_, folder, c.path), c.found ? file : std::string()) << c.path;
    }
    EXPECT_EQ(Core::ContainedFile("/elsewhere", folder, file), file);   // absolute: the base is not used
    // The 33 bytes are the 31 of an existing file's name, then a NUL and an 'x'. A check that
    // stopped at the NUL, as C file calls do, would see the valid name and accept it.
    EXPECT_EQ(Core::ContainedFile(root_, folder, std::string("Resources\\Fonts\\DefaultFont.fbf\0x", 33)), "");
}

TEST(ContainedNames, OnlyRelativeNamesThatStayInsideTheirFolder) {
    struct Case {
        const char* name;
        bool contained;
    } cases[] = {
        {"Level1.lua", true},      {"Sub\\Level1.lua", true}, {"Sub/Level1.lua", true},
        {"..\\secret", false},     {"../secret", false},      {"a/../../b", false},
        {"/etc/passwd", false},    {"\\root", false},         {"C:\\Windows", false},
        {"", false},               {"a//b", false},           {"a\\", false},
        {"..", false},             {"...", true},
    };
    // Dots are judged by whole components: ".." is refused, while "..." is an ordinary name.
    for (const Case& c : cases) EXPECT_EQ(Core::IsContainedName(c.name), c.contained) << c.name;
    // The explicit length keeps the embedded NUL; without it the string would end after "a".
    EXPECT_FALSE(Core::IsContainedName(std::string("a\0b", 3)));
    EXPECT_EQ(Core::JoinContained("Saves", "slot1"), "Saves/slot1");
    // A separator already at the end of the folder is not doubled, and backslashes inside the name
    // become slashes.
    EXPECT_EQ(Core::JoinContained("Saves\\", "a\\b"), "Saves/a/b");
    EXPECT_EQ(Core::JoinContained("Saves", "..\\x"), "");
}

}  // namespace

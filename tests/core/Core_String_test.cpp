/*
 * Checks the string class's trimming, splitting, erasing, substrings, suffix tests and
 * conversions, largely through small tables of inputs and expected results. Ranges that do not fit
 * give an unchanged or empty string and never a partial result. The cases share only two constant
 * separator sets, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Core_String.h"

namespace {

using Core::CharSet;
using Core::String;

const CharSet kBlanks{'\t', ' '};
const CharSet kComma{','};

TEST(String, TrimRightRemovesOnlyTheTrailingRun) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"ab \t \t", "ab"}, {"a b", "a b"}, {"   ", ""}, {"", ""}, {" a", " a"}, {"a \tb\t", "a \tb"}};
    for (const Case& c : cases) {
        String s(c.in);
        EXPECT_EQ(s.TrimRight(kBlanks), c.out) << '"' << c.in << '"';
    }
    // An empty set matches no character, so even trailing blanks stay.
    String unchanged("x  ");
    EXPECT_EQ(unchanged.TrimRight(CharSet{}), "x  ");
}

TEST(String, SplitNeverMakesEmptyElements) {
    // The stale element shows that Split replaces what the vector held instead of appending to it.
    std::vector<String> out{"stale"};
    String("a,,b,").Split(kComma, out, false);
    EXPECT_EQ(out, (std::vector<String>{"a", "b"}));
    String("a,,b,").Split(kComma, out, true);
    // With true, each separator becomes an element of its own, giving five here, and the two
    // adjacent commas still have no empty element between them.
    EXPECT_EQ(out, (std::vector<String>{"a", ",", ",", "b", ","}));
    String("").Split(kComma, out, true);
    EXPECT_TRUE(out.empty());
    String("abc").Split(CharSet{}, out, false);
    EXPECT_TRUE(out.empty());
}

TEST(String, EraseActsOnlyOnAWholeRangeInside) {
    struct Case {
        std::size_t start, count;
        const char* out;
    } cases[] = {{2, 3, "abf"}, {4, 3, "abcdef"}, {0, 0, "abcdef"}, {6, 1, "abcdef"}, {0, 6, ""}, {5, 1, "abcde"},
                 {1, static_cast<std::size_t>(-1), "abcdef"}};
    // {4, 3} asks for bytes 4 to 6 of a six-byte string, so nothing is erased, not even the tail
    // "ef". In the last row 1 + size_t(-1) wraps to 0, which a check of start + count against the
    // size would let through.
    for (const Case& c : cases) {
        String s("abcdef");
        EXPECT_EQ(s.Erase(c.start, c.count), c.out) << c.start << "," << c.count;
    }
}

TEST(String, SubstringsAreEmptyOutsideTheRange) {
    const String s("abcdef");
    EXPECT_EQ(s.Substring(1, 3), "bcd");
    EXPECT_EQ(s.Substring(0, 0), "");
    EXPECT_EQ(s.Substring(4, 3), "");
    EXPECT_EQ(s.Substring(2, static_cast<std::size_t>(-1)), "");
    EXPECT_EQ(s.SubstringFrom(6), "");
    EXPECT_EQ(s.SubstringFrom(4), "ef");
    EXPECT_EQ(String().Substring(0, 1), "");
}

TEST(String, EndsWithAndNewline) {
    EXPECT_TRUE(String("image.png").EndsWith(".png"));
    EXPECT_FALSE(String("image.png").EndsWith(".PNG"));
    EXPECT_TRUE(String("x").EndsWith(""));
    EXPECT_FALSE(String("g").EndsWith("png"));
    EXPECT_TRUE(String("\n").IsNewline());
    EXPECT_FALSE(String("\n\n").IsNewline());
    EXPECT_FALSE(String("").IsNewline());
}

TEST(String, FileNameIsThePartAfterTheLastBackslash) {
    EXPECT_EQ(String::GetFileName("Resources\\Fonts\\Default.fbf"), "Default.fbf");
    EXPECT_EQ(String::GetFileName("plain.txt"), "plain.txt");
    EXPECT_EQ(String::GetFileName("folder\\"), "");
    EXPECT_EQ(String::GetFileName("a/b/c"), "a/b/c");   // forward slashes are not separators here
}

TEST(String, FromDoubleHasSixteenDigitsAndNoExponent) {
    EXPECT_EQ(String::FromDouble(0.5), "0.5000000000000000");
    EXPECT_EQ(String::FromDouble(-2.0), "-2.0000000000000000");
    const String huge = String::FromDouble(1e300);   // longer than any fixed buffer would hold
    // 1e300 has 301 digits before the point, then the point and 16 decimals: 318 characters.
    EXPECT_EQ(huge.size(), 301u + 1u + 16u);
    EXPECT_EQ(huge.find('e'), String::npos);
}

TEST(String, ToWideKeepsEveryByte) {
    const std::u16string wide = String("A\xE9z").ToWide();
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0], u'A');
    // Widening through a signed char would give 0xFFE9, so the byte must be taken as unsigned
    // first.
    EXPECT_EQ(wide[1], char16_t{0xE9});
    EXPECT_EQ(wide[2], u'z');
}

}  // namespace

// The fixed-layout text cursor both tile-map readers share: numbers at the 32-bit limits, numbers
// past them, fields past their width, and every truncation of a small text.
#include "core/Core_TextCursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(TextCursor, WholeNumbersReadAsAtoiWithinThirtyTwoBits) {
    struct Case {
        const char* field;
        bool read;
        std::int32_t value;   // when read
    };
    const Case cases[] = {
        {"0", true, 0},
        {"", true, 0},                       // no digits: 0
        {"abc", true, 0},
        {"  \t42", true, 42},                // leading blanks
        {"+7", true, 7},
        {"-7", true, -7},
        {"32px", true, 32},                  // digits up to the first other character
        {"- 5", true, 0},                    // a sign must touch its digits
        {"2147483647", true, 2147483647},    // the largest int32
        {"-2147483648", true, -2147483647 - 1},
        {"0000000000000000000042", true, 42},   // leading zeros never count towards the limit
        {"2147483648", false, 0},            // one past the largest
        {"-2147483649", false, 0},           // one past the smallest
        {"99999999999", false, 0},
        {"99999999999999999999999", false, 0},  // far past 64 bits too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::int32_t value = 12345;
        EXPECT_EQ(Core::ParseTextInteger(c.field, value), c.read);
        EXPECT_EQ(value, c.read ? c.value : 12345);   // a refused number leaves the value alone
    }
}

TEST(TextCursor, RealNumbersReadAsAtofInTheCLocale) {
    struct Case {
        const char* field;
        float value;
    };
    const Case cases[] = {
        {"0.5", 0.5f}, {" -0.25", -0.25f}, {"+.125", 0.125f}, {"2", 2.0f}, {"1e1", 10.0f}, {"", 0.0f}, {"x1", 0.0f},
        {"0,5", 0.0f},   // a comma is no decimal separator here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(Core::ParseTextDecimal(c.field), c.value);
    }
}

TEST(TextCursor, AFieldEndsAtItsTerminatorWithinItsWidth) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t width;
        bool read;
        std::string field;
        bool atEnd;   // after the field
    };
    const Case cases[] = {
        {"terminator last in the width", "12345678901\n", 12, true, "12345678901", true},
        {"terminator one past the width", "123456789012\n", 12, false, "", false},
        {"no terminator before the end", "123", 12, false, "", false},
        {"empty text", "", 12, false, "", true},
        {"width 0", "\n", 0, false, "", false},
        {"empty field", "\nrest", 12, true, "", false},
        {"either terminator", "7 8\n", 12, true, "7", false},
        {"NUL is no terminator", std::string("1\0\n", 3), 12, true, std::string("1\0", 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Core::TextCursor cursor(c.text.data(), c.text.size());
        std::string field = "unchanged";
        EXPECT_EQ(cursor.Field(c.width, " \n", field), c.read);
        if (c.read) {
            EXPECT_EQ(field, c.field);
        }
        EXPECT_EQ(cursor.AtEnd(), c.atEnd);
    }
}

TEST(TextCursor, AnIntegerFieldPastThirtyTwoBitsFails) {
    const std::string text = "2147483647\n2147483648\n";
    Core::TextCursor cursor(text.data(), text.size());
    std::int32_t value = 0;
    EXPECT_TRUE(cursor.Integer(12, "\n", value));
    EXPECT_EQ(value, 2147483647);
    EXPECT_FALSE(cursor.Integer(12, "\n", value));
    EXPECT_EQ(value, 2147483647);
}

TEST(TextCursor, SkipsStopAtTheEndWithoutMoving) {
    const std::string text = "abc\ndef";
    Core::TextCursor cursor(text.data(), text.size());
    EXPECT_FALSE(cursor.Skip(8));
    EXPECT_TRUE(cursor.SkipLine());
    EXPECT_FALSE(cursor.SkipLine());   // no line feed after "def"
    EXPECT_FALSE(cursor.Skip(4));
    EXPECT_TRUE(cursor.Skip(3));
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_TRUE(cursor.Skip(0));
    EXPECT_FALSE(cursor.Skip(1));
    EXPECT_FALSE(cursor.SkipLine());
}

TEST(TextCursor, ACarriageReturnGoesOnlyBeforeALineFeed) {
    const std::string text = "1\r\n2\r3\r";
    Core::TextCursor cursor(text.data(), text.size());
    std::string field;
    ASSERT_TRUE(cursor.Field(12, "\n", field));
    EXPECT_EQ(field, "1");
    ASSERT_TRUE(cursor.Skip(4));   // "2\r3\r": the lone returns stay
    EXPECT_TRUE(cursor.AtEnd());
}

TEST(TextCursor, EveryTruncationOfAFieldListFailsInsideTheText) {
    // A header line, a number and a list: every shorter text fails at some read, never past its end.
    const std::string text = "Head\nN: 3\nV: 1 -2 3\n";
    const auto readAll = [](Core::TextCursor& cursor) {
        std::int32_t count = 0, value = 0;
        if (!cursor.SkipLine() || !cursor.Skip(3) || !cursor.Integer(12, "\n", count) || !cursor.Skip(3)) return false;
        for (std::int32_t i = 0; i < count; ++i)
            if (!cursor.Integer(12, " \n", value)) return false;
        return cursor.AtEnd();
    };
    Core::TextCursor whole(text.data(), text.size());
    EXPECT_TRUE(readAll(whole));
    for (std::size_t length = 0; length < text.size(); ++length) {
        Core::TextCursor cursor(text.data(), length);
        EXPECT_FALSE(readAll(cursor)) << length;
    }
}

TEST(TextCursor, NoTextIsAnEmptyText) {
    Core::TextCursor cursor(nullptr, 5);
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_FALSE(cursor.Skip(1));
}

}  // namespace

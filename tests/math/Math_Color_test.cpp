/*
 * Checks colour comparison, the absence of clamping, and the 16-byte stored form, written as r, g,
 * b, a with one write per channel. A failed read must leave the target colour unchanged.
 */
#include "math/Math_Color.h"

#include <gtest/gtest.h>

#include "core/Core_File.h"
#include "math/MathTestSupport.h"

using Math::Color;

TEST(Color, InequalityNoticesAChangeInAnyChannel) {
    const Color base(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(base != Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(base != Color(0.0f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(base != Color(0.1f, 0.0f, 0.3f, 0.4f));
    EXPECT_TRUE(base != Color(0.1f, 0.2f, 0.0f, 0.4f));
    EXPECT_TRUE(base != Color(0.1f, 0.2f, 0.3f, 0.0f));
}

TEST(Color, NothingClampsTheChannels) {
    const Color bright(2.0f, -1.0f, 0.5f, 3.0f);
    EXPECT_EQ(bright.r, 2.0f);
    EXPECT_EQ(bright.g, -1.0f);
    EXPECT_EQ(bright.a, 3.0f);
}

TEST(ColorFile, WritesRGBAAsFourFourByteLittleEndianFloats) {
    MathTest::RecordingFile file;
    Math::WriteColor(file, Color(1.0f, 0.5f, 0.25f, MathTest::NegativeZero()));
    EXPECT_EQ(file.Bytes(), MathTest::LittleEndian({1.0f, 0.5f, 0.25f, MathTest::NegativeZero()}));
    EXPECT_EQ(file.writeSizes, (std::vector<std::size_t>{4, 4, 4, 4}));
}

TEST(ColorFile, RoundTripIsBitExact) {
    Core::MemoryFile file;
    Math::WriteColor(file, Color(MathTest::PayloadNaN(), MathTest::NegativeZero(), 0.75f, 1.0f));
    ASSERT_EQ(file.GetSize(), 16u);
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    Color read;
    EXPECT_FALSE(Math::ReadColor(reader, read).Fail());
    // Compared as bits, because a NaN is unequal to itself and negative zero equals zero.
    EXPECT_EQ(MathTest::Bits(read.r), 0x7FC12345u);
    EXPECT_EQ(MathTest::Bits(read.g), 0x80000000u);
    EXPECT_EQ(read.b, 0.75f);
    EXPECT_EQ(read.a, 1.0f);
}

TEST(ColorFile, TruncatedReadFailsAndKeepsTheColor) {
    const std::vector<std::uint8_t> bytes = MathTest::LittleEndian({0.1f, 0.2f, 0.3f, 0.4f});
    // Tries each length from 0 to 15 bytes. From 12 bytes on, three channels are complete and only
    // the last is cut, so a reader that stored channels as they arrived would fail here.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        Core::MemoryFile file(bytes.data(), size);
        Color color(1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_TRUE(Math::ReadColor(file, color).Fail());
        // Goes through operator!=, so this check relies on the inequality test above covering each
        // channel.
        EXPECT_FALSE(color != Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

/*
 * Fixes the byte layout and the end-of-buffer rules of the little-endian helpers. ExpectRoundTrip
 * sends one value and its bytes through LoadLE, StoreLE and ByteReader, so the three can't drift
 * apart. The later tests cover ByteReader and ByteWriter at the end of their buffers, where a
 * refused access must leave the caller's data as it was.
 */
#include "core/Core_ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One value per width and kind, with the bytes a file holds for it (lowest byte first).
template <class T>
struct Case {
    T value;
    Bytes bytes;
};

// The size assertion comes first because LoadLE gets only a pointer and can't notice a list
// shorter than T. When it fails, only this helper returns and the calling test goes on with its
// next value.
template <class T>
void ExpectRoundTrip(const Case<T>& c) {
    // The unary plus promotes 8-bit values to int, so the trace prints a number and not a
    // character.
    SCOPED_TRACE(testing::Message() << "value " << +c.value);
    ASSERT_EQ(c.bytes.size(), sizeof(T));
    EXPECT_EQ(Core::LoadLE<T>(c.bytes.data()), c.value);
    Bytes out(sizeof(T), 0xAA);
    Core::StoreLE<T>(out.data(), c.value);
    EXPECT_EQ(out, c.bytes);

    Core::ByteReader reader(c.bytes.data(), c.bytes.size());
    T read{};
    EXPECT_TRUE(reader.ReadLE(read));
    EXPECT_EQ(read, c.value);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FALSE(reader.Fail());
}

TEST(ByteOrder, UnsignedOfEveryWidthLowestByteFirst) {
    ExpectRoundTrip<std::uint8_t>({0xAB, {0xAB}});
    ExpectRoundTrip<std::uint16_t>({0x1234, {0x34, 0x12}});
    ExpectRoundTrip<std::uint16_t>({0xFFFF, {0xFF, 0xFF}});
    ExpectRoundTrip<std::uint32_t>({0x12345678u, {0x78, 0x56, 0x34, 0x12}});
    // The top byte 0x80 lands on bit 31, which catches assembly done in signed arithmetic.
    ExpectRoundTrip<std::uint32_t>({0x80000001u, {0x01, 0x00, 0x00, 0x80}});
    ExpectRoundTrip<std::uint64_t>({0x0102030405060708ull, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}});
}

TEST(ByteOrder, SignedValuesAreTwosComplement) {
    ExpectRoundTrip<std::int8_t>({-1, {0xFF}});
    ExpectRoundTrip<std::int16_t>({-2, {0xFE, 0xFF}});
    ExpectRoundTrip<std::int16_t>({std::numeric_limits<std::int16_t>::min(), {0x00, 0x80}});
    ExpectRoundTrip<std::int32_t>({-1, {0xFF, 0xFF, 0xFF, 0xFF}});
    ExpectRoundTrip<std::int32_t>({-256, {0x00, 0xFF, 0xFF, 0xFF}});   // -256 = 0xFFFFFF00
    ExpectRoundTrip<std::int32_t>({std::numeric_limits<std::int32_t>::min(), {0x00, 0x00, 0x00, 0x80}});
    ExpectRoundTrip<std::int64_t>({-2, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
}

TEST(ByteOrder, FloatsKeepTheirIeeeBits) {
    ExpectRoundTrip<float>({1.0f, {0x00, 0x00, 0x80, 0x3F}});      // 0x3F800000
    // -2.5 is -1.25 * 2: the sign bit, an exponent field of 128 and the fraction 0x200000 combine
    // to 0xC0200000.
    ExpectRoundTrip<float>({-2.5f, {0x00, 0x00, 0x20, 0xC0}});     // 0xC0200000
    ExpectRoundTrip<double>({1.0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}});  // 0x3FF0000000000000
    ExpectRoundTrip<double>({-0.5, {0, 0, 0, 0, 0, 0, 0xE0, 0xBF}});  // 0xBFE0000000000000

    // A NaN's payload and the sign of zero survive, which a value conversion would not promise.
    const Bytes nan = {0x01, 0x00, 0xC0, 0x7F};
    Bytes out(4);
    // The comparison is made on bytes because a NaN never equals itself, and because -0.0f == 0.0f
    // would hide a lost sign.
    Core::StoreLE(out.data(), Core::LoadLE<float>(nan.data()));
    EXPECT_EQ(out, nan);
    Core::StoreLE(out.data(), -0.0f);
    EXPECT_EQ(out, (Bytes{0x00, 0x00, 0x00, 0x80}));
}

TEST(ByteReader, ReadsFieldsInOrder) {
    // The fields take 1 + 2 + 4 + 4 = 11 bytes with no padding, so the later ones start at the odd
    // offsets 1, 3 and 7 and reads can't rely on alignment.
    const Bytes bytes = {0x01, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F};
    Core::ByteReader reader(bytes.data(), bytes.size());
    std::uint8_t a = 0;
    std::uint16_t b = 0;
    std::int32_t c = 0;
    float d = 0;
    EXPECT_TRUE(reader.ReadLE(a) && reader.ReadLE(b) && reader.ReadLE(c) && reader.ReadLE(d));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(reader.Position(), bytes.size());
}

TEST(ByteReader, ReadPastTheEndFailsAndKeepsTheValue) {
    const Bytes bytes = {0x11, 0x22, 0x33};
    // Each size from 0 to 3 is too short for the four-byte read. Sizes 1 to 3 also show that
    // failure sticks, since a single byte would still fit there.
    for (std::size_t size = 0; size < 4; ++size) {
        SCOPED_TRACE(size);
        Core::ByteReader reader(bytes.data(), size);
        std::uint32_t value = 0xDEADBEEFu;
        EXPECT_FALSE(reader.ReadLE(value));
        EXPECT_EQ(value, 0xDEADBEEFu);
        EXPECT_TRUE(reader.Fail());
        EXPECT_EQ(reader.Position(), 0u);
        // Failure sticks: a smaller field that would fit reads nothing afterwards.
        std::uint8_t byte = 0x5A;
        EXPECT_FALSE(reader.ReadLE(byte));
        EXPECT_EQ(byte, 0x5A);
    }
}

TEST(ByteReader, SkipAndPeekStayInsideTheBuffer) {
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04};
    Core::ByteReader reader(bytes.data(), bytes.size());
    std::uint16_t value = 0;
    EXPECT_TRUE(reader.PeekLE(2, value));
    EXPECT_EQ(value, 0x0403);
    EXPECT_FALSE(reader.PeekLE(3, value));
    // Adding the field's 2 bytes to this offset wraps round to 1, which would pass a check written
    // as offset + size <= length.
    EXPECT_FALSE(reader.PeekLE(std::numeric_limits<std::size_t>::max(), value));
    EXPECT_EQ(value, 0x0403);
    EXPECT_FALSE(reader.Fail());   // a peek never fails the reader
    EXPECT_TRUE(reader.Skip(3));
    // One byte is left after the first skip. Unlike a refused peek, a refused skip fails the
    // reader.
    EXPECT_FALSE(reader.Skip(2));
    EXPECT_TRUE(reader.Fail());
}

TEST(ByteReader, RawBytesComeAsTheyStandAndOnlyWhenAllAreThere) {
    const Bytes bytes = {0x10, 'f', 'm', 't', ' ', 0x20};
    Core::ByteReader reader(bytes.data(), bytes.size());
    EXPECT_TRUE(reader.Skip(1));
    char id[4] = {};
    EXPECT_TRUE(reader.ReadBytes(id, sizeof id));
    EXPECT_EQ(std::string(id, sizeof id), "fmt ");
    char rest[2] = {'x', 'y'};
    // The remaining 0x20 must not be copied either: a raw read is all or nothing.
    EXPECT_FALSE(reader.ReadBytes(rest, sizeof rest));   // one byte left
    EXPECT_EQ(rest[0], 'x');
    EXPECT_EQ(rest[1], 'y');
    EXPECT_EQ(reader.Position(), 5u);
    EXPECT_TRUE(reader.Fail());
}

TEST(ByteWriter, WritesFieldsAndRefusesWhatDoesNotFit) {
    // The first two writes use 2 + 4 = 6 of the 7 bytes. The last one stays 0xAA, which shows that
    // a refused write doesn't store its low byte first.
    Bytes buffer(7, 0xAA);
    Core::ByteWriter writer(buffer.data(), buffer.size());
    EXPECT_TRUE(writer.WriteLE<std::int16_t>(-2));
    EXPECT_TRUE(writer.WriteLE<std::uint32_t>(0x04030201u));
    EXPECT_FALSE(writer.WriteLE<std::uint16_t>(0x0605));   // one byte left
    EXPECT_TRUE(writer.Fail());
    EXPECT_EQ(buffer, (Bytes{0xFE, 0xFF, 0x01, 0x02, 0x03, 0x04, 0xAA}));
}

}  // namespace

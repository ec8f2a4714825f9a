// The checks made on an image file's own claims before the decoder sees it: PNG chunks and image
// size against the file's length, JPEG size against the file's length.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pal/PAL_Icon.h"
#include "pal/PAL_ImageChecks.h"
#include "pal/PalTestIcon.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBig32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk with the length it claims (not necessarily its own) and a CRC of 0: the checks never
// read CRCs.
void PutChunk(Bytes& out, const char* type, const Bytes& data, std::uint32_t claimed) {
    PutBig32(out, claimed);
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, 0);
}
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutChunk(out, type, data, static_cast<std::uint32_t>(data.size()));
}

Bytes Header(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8, std::uint8_t colorType = 6) {
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {depth, colorType, 0, 0, 0});
    return header;
}

const Bytes kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The zlib stream of a 2 x 2 RGBA image's 18 filtered bytes (Python's zlib.compress, level 9).
const Bytes kSmallStream = {0x78, 0xDA, 0x63, 0x60, 0x64, 0x62, 0xFE, 0xCF, 0xC2, 0xCA, 0xD6, 0xC0, 0xC0,
                            0xCE, 0xC1, 0xC9, 0xC0, 0xC5, 0xCD, 0xE3, 0x00, 0x00, 0x15, 0x5B, 0x02, 0x0E};

Bytes Png(const Bytes& header, const Bytes& stream, std::uint32_t streamClaim) {
    Bytes png = kSignature;
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", stream, streamClaim);
    PutChunk(png, "IEND", {});
    return png;
}

void WriteToVector(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool Holds(const Bytes& file) { return PAL::PngHoldsItsImage(file.data(), file.size()); }

TEST(ImageChecks, AWrittenPngHoldsItsImageAndEveryCutOfItDoesNot) {
    std::vector<std::uint8_t> rgba(64 * 48 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    Bytes png;
    ASSERT_NE(stbi_write_png_to_func(&WriteToVector, &png, 64, 48, 4, rgba.data(), 64 * 4), 0);
    EXPECT_TRUE(Holds(png));
    for (std::size_t length = 0; length < png.size(); ++length)
        EXPECT_FALSE(PAL::PngHoldsItsImage(png.data(), length)) << length;
}

TEST(ImageChecks, DamagedPngsAreRefusedBeforeTheDecoderSeesThem) {
    const std::uint32_t ownLength = static_cast<std::uint32_t>(kSmallStream.size());
    EXPECT_TRUE(Holds(Png(Header(2, 2), kSmallStream, ownLength)));
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes afterEnd = Png(Header(2, 2), kSmallStream, ownLength);
    afterEnd.insert(afterEnd.end() - 12, 3, 0);   // three stray bytes before IEND
    Bytes shortHeader = Header(2, 2);
    shortHeader.pop_back();
    Bytes withoutSignature = Png(Header(2, 2), kSmallStream, ownLength);
    withoutSignature.erase(withoutSignature.begin());
    Bytes headerSecond = kSignature;
    PutChunk(headerSecond, "IDAT", kSmallStream);
    PutChunk(headerSecond, "IHDR", Header(2, 2));
    PutChunk(headerSecond, "IEND", {});
    const std::vector<Case> cases = {
        // A data chunk that claims 922 MB in a file of a hundred bytes: the decoder would make
        // room for all of it before finding the file short.
        {"chunk longer than the file", Png(Header(2, 2), kSmallStream, 0x37000000u)},
        {"chunk of the largest length", Png(Header(2, 2), kSmallStream, 0xFFFFFFFFu)},
        {"a million pixels from 26 bytes", Png(Header(1024, 1024), kSmallStream, ownLength)},
        {"a 16-bit image of 2^23 x 2", Png(Header(1u << 23, 2, 16), kSmallStream, ownLength)},
        {"no pixels", Png(Header(0, 2), kSmallStream, ownLength)},
        {"depth 3", Png(Header(2, 2, 3), kSmallStream, ownLength)},
        {"colour type 5", Png(Header(2, 2, 8, 5), kSmallStream, ownLength)},
        {"header of 12 bytes", Png(shortHeader, kSmallStream, ownLength)},
        {"header not first", headerSecond},
        {"no signature", withoutSignature},
        {"bytes that make no chunk before the end", afterEnd},
    };
    for (const Case& test : cases) EXPECT_FALSE(Holds(test.file)) << test.name;
}

// The 105-byte icon a fuzzer found: one PNG entry whose data chunk claims 922 MB. It is refused,
// and the good entry beside it still decodes.
TEST(ImageChecks, TheIconWhosePngClaimsAGigabyteIsRefused) {
    const Bytes entry = Png(Header(2, 2), kSmallStream, 0x37000000u);
    const Bytes icon = PalTest::MakeIco({{2, 2, 32, entry}});
    ASSERT_EQ(icon.size(), 105u);
    PAL::IconImage image;
    EXPECT_FALSE(PAL::DecodeIcon(icon.data(), icon.size(), PAL::kDefaultIconSize, image));
    const Bytes good = Png(Header(2, 2), kSmallStream, static_cast<std::uint32_t>(kSmallStream.size()));
    const Bytes both = PalTest::MakeIco({{2, 2, 32, entry}, {2, 2, 24, good}});
    ASSERT_TRUE(PAL::DecodeIcon(both.data(), both.size(), PAL::kDefaultIconSize, image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.rgba.size(), 16u);
}

// Every 8 x 8 block costs a JPEG at least a bit: 512 pixels per byte of file at most.
TEST(ImageChecks, AJpegMayNotClaimMorePixelsThanItsBytesCanCode) {
    EXPECT_TRUE(PAL::JpegHoldsItsImage(100, 64, 64));        // 4,096 pixels, 51,200 allowed
    EXPECT_TRUE(PAL::JpegHoldsItsImage(2, 32, 32));          // 1,024 pixels, exactly the bound
    EXPECT_FALSE(PAL::JpegHoldsItsImage(2, 33, 32));
    EXPECT_FALSE(PAL::JpegHoldsItsImage(1000, 16384, 16384));
    EXPECT_FALSE(PAL::JpegHoldsItsImage(1000, 0, 16));
}

}  // namespace

// The .ico reader on icons built in memory: bitmap depths, masks, PNG entries, entry choice and
// damaged files.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstring>
#include <vector>

#include "pal/PAL_Icon.h"
#include "pal/PalTestIcon.h"

namespace {

using PalTest::Dib;
using PalTest::MakeDib;
using PalTest::MakeIco;

// Pixels are stored row by row from the top, four bytes each in the order red, green, blue, alpha.
// In an image 3 wide, pixel (2, 1) starts at (1 * 3 + 2) * 4 = 20. Nothing is range-checked, so x
// and y must lie inside the decoded image.
std::vector<std::uint8_t> Pixel(const PAL::IconImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

bool Decode(const std::vector<std::uint8_t>& file, PAL::IconImage& image) {
    return PAL::DecodeIcon(file.data(), file.size(), PAL::kDefaultIconSize, image);
}

TEST(IconReader, ThirtyTwoBitEntryKeepsItsAlphaTopRowFirst) {
    Dib dib;
    dib.width = 3;
    dib.height = 2;
    // Each value is alpha, red, green, blue from the high byte down, listed from the top row.
    // Index 3 is thus the first pixel of the second row, and a reader that left the rows bottom-up
    // would swap the two.
    dib.pixels = {0xFF112233u, 0x80445566u, 0x00778899u, 0xFFAABBCCu, 0xFFDDEEFFu, 0x10010203u};
    PAL::IconImage image;
    ASSERT_TRUE(Decode(MakeIco({{3, 2, 32, MakeDib(dib)}}), image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0xFF}));
    EXPECT_EQ(Pixel(image, 1, 0), (std::vector<std::uint8_t>{0x44, 0x55, 0x66, 0x80}));
    // A fully transparent pixel keeps its colour, because the other alpha values show that the
    // channel is in use.
    EXPECT_EQ(Pixel(image, 2, 0), (std::vector<std::uint8_t>{0x77, 0x88, 0x99, 0x00}));
    EXPECT_EQ(Pixel(image, 0, 1), (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC, 0xFF}));
    EXPECT_EQ(Pixel(image, 2, 1), (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x10}));
}

TEST(IconReader, ThirtyTwoBitEntryWithoutAlphaUsesTheMask) {
    Dib dib;
    dib.width = dib.height = 2;
    // With alpha zero in all four pixels the icon would be invisible if the channel were believed.
    // The mask decides instead, making indexes 1 and 2, which are pixels (1, 0) and (0, 1),
    // transparent and the rest opaque.
    dib.pixels = {0x00102030u, 0x00405060u, 0x00708090u, 0x00A0B0C0u};
    dib.transparent = {false, true, true, false};
    PAL::IconImage image;
    ASSERT_TRUE(Decode(MakeIco({{2, 2, 32, MakeDib(dib)}}), image));
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0xFF}));
    EXPECT_EQ(Pixel(image, 1, 0)[3], 0);
    EXPECT_EQ(Pixel(image, 0, 1)[3], 0);
    EXPECT_EQ(Pixel(image, 1, 1), (std::vector<std::uint8_t>{0xA0, 0xB0, 0xC0, 0xFF}));
}

TEST(IconReader, PaletteAndTrueColourEntriesTakeTransparencyFromTheMask) {
    for (int bitCount : {1, 4, 8, 24}) {
        Dib dib;
        dib.bitCount = bitCount;
        // Rows are padded to 4 bytes: 9 pixels take 2 bytes at 1 bit, 5 at 4 bits, 9 at 8 bits and
        // 27 at 24 bits, stored as 4, 8, 12 and 28. A mask row of 9 bits takes 4.
        dib.width = 9;   // odd widths exercise the row padding of pixels and mask
        dib.height = 3;
        // Three colours are fewer than 4 or 8 bits can address, so the reader must honour the
        // stored palette length. One bit can only select two, hence the resize.
        if (bitCount <= 8) dib.palette = {0x000000u, 0xFF0000u, 0x00FF00u};
        if (bitCount == 1) dib.palette.resize(2);
        for (int i = 0; i < dib.width * dib.height; ++i) {
            const std::uint32_t index = static_cast<std::uint32_t>(i % (bitCount == 1 ? 2 : 3));
            const std::uint32_t rgb = index == 1 ? 0xFF0000u : index == 2 ? 0x00FF00u : 0u;
            // Palette depths store the index and 24-bit entries store the colour itself, so both
            // kinds should decode to the same picture.
            dib.pixels.push_back(bitCount <= 8 ? index : rgb);
            dib.transparent.push_back(i % 4 == 0);
        }
        PAL::IconImage image;
        ASSERT_TRUE(Decode(MakeIco({{9, 3, bitCount, MakeDib(dib)}}), image)) << bitCount;
        ASSERT_EQ(image.rgba.size(), 9u * 3u * 4u);
        for (int i = 0; i < 27; ++i) {
            const std::vector<std::uint8_t> p = Pixel(image, i % 9, i / 9);
            // Repeats the pattern used for building. Pixel 4 at 8 bits has index 4 % 3 = 1, so it
            // is red, and 4 % 4 = 0, so it is transparent: the mask changes alpha but not colour.
            const int index = i % (bitCount == 1 ? 2 : 3);
            EXPECT_EQ(p[0], index == 1 ? 0xFF : 0) << bitCount << " pixel " << i;
            EXPECT_EQ(p[1], index == 2 ? 0xFF : 0) << bitCount << " pixel " << i;
            EXPECT_EQ(p[3], i % 4 == 0 ? 0 : 0xFF) << bitCount << " pixel " << i;
        }
    }
}

// Callback for the PNG writer. It appends, so the output stays whole even if it arrives in several
// pieces.
void WriteToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

TEST(IconReader, PngEntryIsDecoded) {
    const std::uint8_t rgba[2 * 2 * 4] = {1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0, 10, 11, 12, 64};
    std::vector<std::uint8_t> png;
    // The last argument is the row stride, 2 pixels of 4 bytes. The writer returns 0 on failure.
    ASSERT_NE(stbi_write_png_to_func(&WriteToVector, &png, 2, 2, 4, rgba, 8), 0);
    PAL::IconImage image;
    // The PNG bytes take the place of the bitmap in the entry, so the reader has to recognise them
    // from the content.
    ASSERT_TRUE(Decode(MakeIco({{2, 2, 32, png}}), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(0, std::memcmp(image.rgba.data(), rgba, sizeof rgba));
}

// Entries tagged by their blue channel; the reader takes the one nearest 32 x 32, then the
// deepest colour.
TEST(IconReader, ChoosesTheEntryNearestTheDefaultSize) {
    auto entry = [](int side, int bitCount, std::uint8_t tag) {
        Dib dib;
        dib.width = dib.height = side;
        dib.bitCount = bitCount;
        // The tag sits in the lowest byte, which is blue. The 32-bit form also needs a non-zero
        // alpha, while 24-bit pixels have none.
        dib.pixels.assign(static_cast<std::size_t>(side * side), bitCount == 32 ? 0xFF000000u | tag : tag);
        return PalTest::IcoEntry{side, side, bitCount, MakeDib(dib)};
    };
    PAL::IconImage image;
    // Two entries match 32 x 32 exactly, and the 32-bit one with tag 4 wins over the 24-bit one
    // with tag 3 although it is listed last.
    ASSERT_TRUE(Decode(MakeIco({entry(16, 32, 1), entry(48, 32, 2), entry(32, 24, 3), entry(32, 32, 4)}), image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(Pixel(image, 0, 0)[2], 4);
    // 16 and 48 are both 16 away from 32, and the tie goes to the 16-pixel entry.
    ASSERT_TRUE(Decode(MakeIco({entry(16, 32, 1), entry(48, 32, 2)}), image));
    EXPECT_EQ(image.width, 16);
}

TEST(IconReader, FallsBackWhenTheBestEntryIsDamaged) {
    std::vector<std::uint8_t> damaged = MakeDib([] {
        Dib dib;
        dib.width = dib.height = 32;
        dib.pixels.assign(32 * 32, 0xFF000000u);
        return dib;
    }());
    // Offset 16 of the bitmap header is its compression field. The directory still describes a
    // perfect 32 x 32 match, so the fault shows only once the image is read and the next entry has
    // to be tried.
    damaged[16] = 3;   // compressed bitmaps are not read
    std::vector<std::uint8_t> good = PalTest::MakeBitmapIcon(16, 16, 9);
    // Drops the 6-byte directory and the 16-byte entry, leaving the bare image for MakeIco to wrap
    // again.
    const std::vector<std::uint8_t> goodImage(good.begin() + 22, good.end());
    PAL::IconImage image;
    ASSERT_TRUE(Decode(MakeIco({{32, 32, 32, damaged}, {16, 16, 32, goodImage}}), image));
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(Pixel(image, 0, 0)[2], 9);
}

// The directory has one byte for each side, which cannot hold 256, so 0 stands for it. Reading the
// last pixel shows that the full image was decoded.
TEST(IconReader, DirectorySizeZeroMeans256) {
    const std::vector<std::uint8_t> big = PalTest::MakeBitmapIcon(256, 256, 5);
    PAL::IconImage image;
    ASSERT_TRUE(Decode(big, image));
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 256);
    EXPECT_EQ(Pixel(image, 255, 255), (std::vector<std::uint8_t>{255, 255, 5, 255}));
}

// Offsets into the one-entry icon MakeBitmapIcon builds: directory at 0, entry at 6, image at 22.
TEST(IconReader, RefusesDamagedFiles) {
    const std::vector<std::uint8_t> good = PalTest::MakeBitmapIcon(4, 4, 1);
    PAL::IconImage image;
    // The undamaged icon must decode first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(Decode(good, image));

    struct Damage {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    // Numbers are little-endian. Width is at 22 + 4 = 26 and height at 22 + 8 = 30, where the
    // height counts colour and mask rows together, so 4 rows are stored as 8. Width 0x0101 is 257,
    // one over the limit; height 0x0204 is 516, or 258 rows; 0xFFFFFFF8 is -8, a top-down bitmap.
    const Damage damages[] = {
        {"reserved word", 0, {1}},
        {"cursor type", 2, {2}},
        {"no entries", 4, {0, 0}},
        {"more entries than bytes", 4, {0xFF, 0xFF}},
        {"size past the end", 14, {0xFF, 0xFF, 0, 0}},
        {"offset past the end", 18, {0xFF, 0xFF, 0, 0}},
        {"offset and size wrapping", 14, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"short bitmap header", 22, {39, 0, 0, 0}},
        {"bitmap header past the entry", 22, {0xFF, 0xFF, 0, 0}},
        {"zero width", 26, {0, 0, 0, 0}},
        {"negative width", 26, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"too wide", 26, {0x01, 0x01, 0, 0}},
        {"odd doubled height", 30, {7, 0, 0, 0}},
        {"top-down height", 30, {0xF8, 0xFF, 0xFF, 0xFF}},
        {"too tall", 30, {0x04, 0x02, 0, 0}},
        {"16-bit colour", 36, {16, 0}},
        {"compressed", 38, {1, 0, 0, 0}},
    };
    for (const Damage& damage : damages) {
        // Each case starts from a fresh copy, so one damage never adds to another. The bytes are
        // overwritten in place and the file keeps its length.
        std::vector<std::uint8_t> file = good;
        std::copy(damage.bytes.begin(), damage.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(damage.at));
        EXPECT_FALSE(Decode(file, image)) << damage.what;
    }
    const std::size_t maskBytes = 4 * 4;   // four rows of one padded 4-byte word
    // With 22 bytes of directory and entry, a 40-byte header and 64 bytes of pixels, the cuts run
    // from 0 to 125.
    for (std::size_t cut = 0; cut < good.size() - maskBytes; ++cut) {
        // Every cut short of the mask loses pixel data; a 32-bit entry may lose its mask only.
        std::vector<std::uint8_t> file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Decode(file, image)) << "cut at " << cut;
    }
    EXPECT_FALSE(PAL::DecodeIcon(nullptr, 0, 32, image));
}

TEST(IconReader, PaletteEntryWithoutItsMaskIsRefused) {
    Dib dib;
    dib.bitCount = 8;
    dib.width = dib.height = 4;
    dib.palette = {0xFFFFFFu};
    dib.pixels.assign(16, 0);
    // An 8-bit entry has no alpha of its own, so without the mask its transparency is unknown and
    // the entry is refused.
    dib.withMask = false;
    PAL::IconImage image;
    EXPECT_FALSE(Decode(MakeIco({{4, 4, 8, MakeDib(dib)}}), image));
}

TEST(IconReader, PaletteIndexBeyondTheUsedColoursReadsBlack) {
    Dib dib;
    dib.bitCount = 8;
    dib.width = dib.height = 1;
    dib.palette = {0xFFFFFFu};
    // Index 200 points far past the single stored colour. It must give opaque black, neither
    // failing the icon nor reading beyond the palette.
    dib.pixels = {200};
    PAL::IconImage image;
    ASSERT_TRUE(Decode(MakeIco({{1, 1, 8, MakeDib(dib)}}), image));
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<std::uint8_t>{0, 0, 0, 255}));
}

}  // namespace

/*
 * Image bytes are built from the inside out: a Dib describes the picture, MakeDib turns it into a
 * header, palette, pixel rows and mask, and MakeIco puts a directory in front of one or more such
 * images. PutU16 and PutU32 append the multi-byte fields to a growing vector, so the order of the
 * calls is the file layout. MakeBitmapIcon runs the whole path for a single generated picture.
 * MakeIco copies image bytes unexamined, so a test may pair an entry with a size, depth or content
 * that disagrees with its image.
 */
#pragma once
// Builds .ico files in memory for the icon reader's and the window's tests.
#include <cstdint>
#include <vector>

namespace PalTest {

// Low byte first, whatever the host's byte order; bits above 16 are dropped.
inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFFu);
    PutU16(out, value >> 16);
}

// A bitmap image: pixels top row first, 0xAARRGGBB for 24/32 bits, palette indexes otherwise.
struct Dib {
    int width = 0;
    int height = 0;
    int bitCount = 32;
    std::vector<std::uint32_t> palette;   // 0x00RRGGBB
    std::vector<std::uint32_t> pixels;
    std::vector<bool> transparent;        // the mask, top row first; empty = all opaque
    bool withMask = true;
};

// Needs width * height pixels, and as many mask flags unless that vector is empty.
inline std::vector<std::uint8_t> MakeDib(const Dib& dib) {
    std::vector<std::uint8_t> out;
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(dib.width));
    // An icon's header counts the colour rows and the mask rows together, so 32 rows are stated as
    // 64, even when withMask is false.
    PutU32(out, static_cast<std::uint32_t>(dib.height * 2));
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint32_t>(dib.bitCount));
    PutU32(out, 0);   // uncompressed
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(dib.palette.size()));
    PutU32(out, 0);
    for (std::uint32_t color : dib.palette) PutU32(out, color);
    // Rows are padded to whole 4-byte units: 5 pixels of 4 bits are 20 bits, (20 + 31) / 32 * 4 =
    // 4 bytes.
    const std::size_t stride = (static_cast<std::size_t>(dib.width) * dib.bitCount + 31) / 32 * 4;
    // Rows are stored bottom first, while the Dib holds them top first.
    for (int row = dib.height - 1; row >= 0; --row) {
        std::vector<std::uint8_t> line(stride, 0);
        for (int x = 0; x < dib.width; ++x) {
            const std::uint32_t p = dib.pixels[static_cast<std::size_t>(row * dib.width + x)];
            if (dib.bitCount >= 24) {
                const std::size_t at = static_cast<std::size_t>(x) * (dib.bitCount / 8);
                line[at] = static_cast<std::uint8_t>(p);
                line[at + 1] = static_cast<std::uint8_t>(p >> 8);
                line[at + 2] = static_cast<std::uint8_t>(p >> 16);
                if (dib.bitCount == 32) line[at + 3] = static_cast<std::uint8_t>(p >> 24);
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * dib.bitCount;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. An index too large for bitCount would spill into its neighbour.
                line[bit / 8] |= static_cast<std::uint8_t>(p << (8 - dib.bitCount - bit % 8));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    if (!dib.withMask) return out;
    // One bit per pixel, padded like the colour rows; a set bit means transparent.
    const std::size_t maskStride = (static_cast<std::size_t>(dib.width) + 31) / 32 * 4;
    for (int row = dib.height - 1; row >= 0; --row) {
        std::vector<std::uint8_t> line(maskStride, 0);
        for (int x = 0; x < dib.width; ++x)
            if (!dib.transparent.empty() && dib.transparent[static_cast<std::size_t>(row * dib.width + x)])
                line[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

struct IcoEntry {
    int width;      // as the directory states it; 256 is written as 0
    int height;
    int bitCount;
    std::vector<std::uint8_t> image;
};

inline std::vector<std::uint8_t> MakeIco(const std::vector<IcoEntry>& entries) {
    std::vector<std::uint8_t> out;
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint32_t>(entries.size()));
    // Images follow the 6-byte header and the 16-byte entries: with two entries the first starts
    // at 38, the second at 38 plus the first one's size.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const IcoEntry& entry : entries) {
        out.push_back(static_cast<std::uint8_t>(entry.width & 0xFF));
        out.push_back(static_cast<std::uint8_t>(entry.height & 0xFF));
        out.push_back(0);
        out.push_back(0);
        PutU16(out, 1);
        PutU16(out, static_cast<std::uint32_t>(entry.bitCount));
        PutU32(out, static_cast<std::uint32_t>(entry.image.size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(entry.image.size());
    }
    for (const IcoEntry& entry : entries) out.insert(out.end(), entry.image.begin(), entry.image.end());
    return out;
}

// A square 32-bit icon whose pixel (x, y) is opaque with red x, green y, blue `tag`.
inline std::vector<std::uint8_t> MakeBitmapIcon(int side, int directorySide, std::uint8_t tag) {
    // The default empty mask is still written, as all zeros. Sides up to 256 keep x and y within
    // their colour bytes.
    Dib dib;
    dib.width = dib.height = side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            dib.pixels.push_back(0xFF000000u | (static_cast<std::uint32_t>(x) << 16) |
                                 (static_cast<std::uint32_t>(y) << 8) | tag);
    return MakeIco({{directorySide, directorySide, 32, MakeDib(dib)}});
}

}  // namespace PalTest

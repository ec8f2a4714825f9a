/*
 * Decodes an icon file held in memory into one RGBA image with the top row first. DecodeIcon reads
 * the directory, ranks its entries by how close they are to the preferred side, and tries them in
 * that order until one decodes. DecodeEntry cuts out the bytes of an entry and chooses the PNG or
 * the bitmap decoder by the signature. The caller's image is written only after an entry has
 * decoded completely.
 */
#include "pal/PAL_Icon.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "core/Core_ByteOrder.h"
#include "pal/PAL_ImageChecks.h"

namespace PAL {
namespace {

constexpr std::size_t kDirectoryEntrySize = 16;
// The smallest header accepted. A longer one is stepped over by the size it states.
constexpr std::size_t kBitmapHeaderSize = 40;
constexpr std::uint16_t kIconType = 1;
constexpr std::uint32_t kUncompressed = 0;   // BI_RGB
const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};


// One directory record. Its dimensions and bit count serve to rank the entries; the decoders take
// the real ones from the image data.
struct Entry {
    int width;      // from the directory, 0 meaning 256
    int height;
    int bitCount;
    std::size_t offset;
    std::size_t size;
};

// A bounds-checked view of one entry's bytes.
struct Span {
    const std::uint8_t* data;
    std::size_t size;
    // The order matters: once the offset is known to fit, the subtraction cannot wrap, whereas
    // offset + count could. With size 100, offset 90 and count 20, the first test passes and 20 <=
    // 10 fails.
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
};

bool DecodePng(Span bytes, IconImage& image) {
    if (bytes.size > static_cast<std::size_t>(INT_MAX)) return false;
    // Checked before the decoder sizes anything from what the entry claims.
    if (!PngHoldsItsImage(bytes.data, bytes.size)) return false;
    const int length = static_cast<int>(bytes.size);
    int width = 0, height = 0, channels = 0;
    // Reads the dimensions without decoding, so an oversized image is refused before its pixels
    // are allocated.
    if (!stbi_info_from_memory(bytes.data, length, &width, &height, &channels)) return false;
    if (width <= 0 || height <= 0 || width > kMaxPngIconSide || height > kMaxPngIconSide) return false;
    // The final 4 asks for RGBA whatever the file stores, which the copy below relies on for its
    // length.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data, length, &width, &height, &channels, 4);
    if (!pixels) return false;
    // The header was read twice; trust only what the decoder produced.
    const bool sane = width > 0 && height > 0 && width <= kMaxPngIconSide && height <= kMaxPngIconSide;
    if (sane) {
        image.width = width;
        image.height = height;
        image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    }
    stbi_image_free(pixels);
    return sane;
}

// Bytes per row, padded to a multiple of 4. A row of 17 one-bit pixels takes (17 + 31) / 32 * 4 =
// 4 bytes, one of 33 takes 8, and five 24-bit pixels take 16.
std::size_t Stride(std::size_t width, std::size_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

// A bitmap entry: header, palette, colour rows and the 1-bit transparency mask, bottom row first.
bool DecodeBitmap(Span bytes, IconImage& image) {
    Core::ByteReader header(bytes.data, bytes.size);
    std::uint32_t headerSize = 0, compression = 0, colorsUsed = 0;
    std::int32_t width = 0, doubledHeight = 0;   // colour rows plus mask rows
    std::uint16_t bitCount = 0;
    header.ReadLE(headerSize);
    header.ReadLE(width);
    header.ReadLE(doubledHeight);
    header.Skip(2);    // planes
    header.ReadLE(bitCount);
    header.ReadLE(compression);
    header.Skip(12);   // image size, resolution
    header.ReadLE(colorsUsed);
    if (header.Fail() || headerSize < kBitmapHeaderSize || !bytes.Has(0, headerSize)) return false;
    if (compression != kUncompressed) return false;
    if (width <= 0 || width > kMaxBitmapIconSide) return false;
    // The stored height covers colour and mask rows together, so 64 stands for an image 32 pixels
    // high, and an odd value cannot be split.
    if (doubledHeight <= 0 || doubledHeight % 2 != 0 || doubledHeight / 2 > kMaxBitmapIconSide) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;

    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(doubledHeight / 2);
    std::size_t paletteCount = 0;
    if (bitCount <= 8) {
        const std::size_t full = std::size_t{1} << bitCount;
        // Zero, or a count no smaller than the depth can index, means the full table. At 4 bits,
        // 10 gives 10 colours, while 0 or 200 gives 16.
        paletteCount = colorsUsed != 0 && colorsUsed < full ? colorsUsed : full;
    }
    const std::size_t paletteOffset = headerSize;
    // The parts follow one another without gaps. For 16x16 at 4 bits with a 40-byte header, the
    // palette takes 64 bytes, colours start at 104 with 16 rows of 8 bytes, and the mask starts at
    // 232 with 16 rows of 4, ending at 296.
    const std::size_t colorOffset = paletteOffset + paletteCount * 4;
    const std::size_t colorStride = Stride(w, bitCount);
    const std::size_t maskOffset = colorOffset + colorStride * h;
    const std::size_t maskStride = Stride(w, 1);
    if (!bytes.Has(paletteOffset, paletteCount * 4) || !bytes.Has(colorOffset, colorStride * h)) return false;
    const bool hasMask = bytes.Has(maskOffset, maskStride * h);
    // Only 32-bit entries carry their own transparency; the others need the mask.
    if (!hasMask && bitCount != 32) return false;

    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.rgba.assign(w * h * 4, 0);
    bool anyAlpha = false;
    for (std::size_t row = 0; row < h; ++row) {
        // Flips the image: with 32 rows, output row 0 comes from stored row 31.
        const std::uint8_t* source = bytes.data + colorOffset + (h - 1 - row) * colorStride;
        std::uint8_t* target = image.rgba.data() + row * w * 4;
        for (std::size_t x = 0; x < w; ++x, target += 4) {
            std::uint8_t b = 0, g = 0, r = 0, a = 255;
            if (bitCount >= 24) {
                const std::uint8_t* pixel = source + x * (bitCount / 8);
                b = pixel[0];
                g = pixel[1];
                r = pixel[2];
                if (bitCount == 32) {
                    a = pixel[3];
                    anyAlpha = anyAlpha || a != 0;
                }
            } else {
                const std::size_t bit = x * bitCount;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12,
                // so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
                const unsigned shift = static_cast<unsigned>(8 - bitCount - bit % 8);
                const std::size_t index = (source[bit / 8] >> shift) & ((1u << bitCount) - 1u);
                // An index past a shortened palette leaves the pixel black; without this test the
                // colour would be read from the rows behind the palette.
                if (index < paletteCount) {
                    const std::uint8_t* color = bytes.data + paletteOffset + index * 4;
                    b = color[0];
                    g = color[1];
                    r = color[2];
                }
            }
            target[0] = r;
            target[1] = g;
            target[2] = b;
            target[3] = a;
        }
    }
    // Old 32-bit icons leave alpha at zero and use the mask like the others.
    const bool useMask = bitCount != 32 || (!anyAlpha && hasMask);
    // A 32-bit image whose alpha is all zero and which has no mask also returns here, fully
    // transparent.
    if (!useMask) return true;
    if (!hasMask) return false;
    for (std::size_t row = 0; row < h; ++row) {
        const std::uint8_t* mask = bytes.data + maskOffset + (h - 1 - row) * maskStride;
        std::uint8_t* target = image.rgba.data() + row * w * 4;
        for (std::size_t x = 0; x < w; ++x) {
            // A set bit means transparent, with the leftmost pixel in bit 7: x = 10 is bit 5 of
            // byte 1. The result replaces whatever alpha the colour pass wrote.
            const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1u;
            target[x * 4 + 3] = transparent ? 0 : 255;
        }
    }
    return true;
}

bool DecodeEntry(const std::uint8_t* data, std::size_t size, const Entry& entry, IconImage& image) {
    const Span whole{data, size};
    if (!whole.Has(entry.offset, entry.size)) return false;
    const Span bytes{data + entry.offset, entry.size};
    // Decoding into a local image keeps a half-filled result of a failed entry away from the
    // caller.
    IconImage decoded;
    const bool png = bytes.Has(0, sizeof kPngSignature) && std::memcmp(bytes.data, kPngSignature, sizeof kPngSignature) == 0;
    if (!(png ? DecodePng(bytes, decoded) : DecodeBitmap(bytes, decoded))) return false;
    image = std::move(decoded);
    return true;
}

}  // namespace

bool DecodeIcon(const std::uint8_t* data, std::size_t size, int preferredSide, IconImage& image) {
    if (!data) return false;
    Core::ByteReader directory(data, size);
    // Starts at 1 so that a value that was not read cannot pass for the required 0.
    std::uint16_t reserved = 1, type = 0, count = 0;
    directory.ReadLE(reserved);
    directory.ReadLE(type);
    directory.ReadLE(count);
    if (directory.Fail() || reserved != 0 || type != kIconType) return false;
    // Refused before anything is made for the entries the directory claims.
    if (count == 0 || count > directory.Remaining() / kDirectoryEntrySize) return false;

    std::vector<Entry> entries;
    entries.reserve(count);
    // The count check above guarantees 16 bytes for each entry, and each pass consumes exactly 2 +
    // 4 + 2 + 4 + 4 = 16, so these reads need no check of their own. Offset and size are still
    // unverified here; DecodeEntry tests them.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t side[2] = {};
        std::uint16_t bitCount = 0;
        std::uint32_t entrySize = 0, offset = 0;
        directory.ReadBytes(side, sizeof side);
        directory.Skip(4);   // colour count, reserved byte, planes
        directory.ReadLE(bitCount);
        directory.ReadLE(entrySize);
        directory.ReadLE(offset);
        Entry entry;
        entry.width = side[0] == 0 ? 256 : side[0];
        entry.height = side[1] == 0 ? 256 : side[1];
        entry.bitCount = bitCount;
        entry.size = entrySize;
        entry.offset = offset;
        entries.push_back(entry);
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto distance = [preferredSide](const Entry& e) {
        return std::abs(e.width - preferredSide) + std::abs(e.height - preferredSide);
    };
    // Sorts indices, nearest size first, then the greater bit depth, then directory order. For a
    // preferred side of 32, a 32x32 entry (distance 0) comes first, while 16x16 and 48x48 tie at
    // 32 and are ordered by depth.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int da = distance(entries[a]), db = distance(entries[b]);
        if (da != db) return da < db;
        return entries[a].bitCount > entries[b].bitCount;
    });
    // A damaged or unsupported entry is passed over for the next best, so the call fails only when
    // no entry decodes.
    for (std::size_t index : order)
        if (DecodeEntry(data, size, entries[index], image)) return true;
    return false;
}

}  // namespace PAL

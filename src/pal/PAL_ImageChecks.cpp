#include "pal/PAL_ImageChecks.h"

#include <cstring>

namespace PAL {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Length, type and CRC around every chunk's data.
constexpr std::uint64_t kChunkOverhead = 12;
constexpr std::uint32_t kHeaderLength = 13;
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// The zlib header and check value, and room for the tiniest streams.
constexpr std::uint64_t kDeflateSlack = 1024;
// Interlaced images start a filtered row per pass: at most seven passes.
constexpr std::uint64_t kInterlacePasses = 7;
constexpr std::uint64_t kJpegPixelsPerByte = 512;
// Far above any side a decoder here accepts; keeps the size arithmetic below 2^64.
constexpr std::uint64_t kMaxSide = 1u << 24;

std::uint32_t BigEndian32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | static_cast<std::uint32_t>(at[3]);
}

bool IsType(const std::uint8_t* chunk, const char* type) { return std::memcmp(chunk + 4, type, 4) == 0; }

// Channels of a PNG colour type; 0 for a type the format does not have.
std::uint64_t Channels(std::uint8_t colorType) {
    switch (colorType) {
        case 0: return 1;   // grey
        case 2: return 3;   // RGB
        case 3: return 1;   // palette index
        case 4: return 2;   // grey and alpha
        case 6: return 4;   // RGBA
        default: return 0;
    }
}

}  // namespace

bool PngHoldsItsImage(const std::uint8_t* data, std::size_t size) {
    if (!data || size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) return false;
    std::uint64_t at = sizeof kPngSignature;
    std::uint64_t width = 0, height = 0, bitsPerPixel = 0, compressed = 0;
    bool header = false;
    while (at + kChunkOverhead <= size) {
        const std::uint8_t* chunk = data + at;
        const std::uint64_t length = BigEndian32(chunk);
        if (length > size - at - kChunkOverhead) return false;
        if (!header) {
            if (!IsType(chunk, "IHDR") || length != kHeaderLength) return false;
            width = BigEndian32(chunk + 8);
            height = BigEndian32(chunk + 12);
            const std::uint8_t depth = chunk[16];
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return false;
            bitsPerPixel = Channels(chunk[17]) * depth;
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || bitsPerPixel == 0) return false;
            header = true;
        } else if (IsType(chunk, "IDAT")) {
            compressed += length;
        } else if (IsType(chunk, "IEND")) {
            // Sides below 2^24 and at most 64 bits per pixel: no product overflows.
            const std::uint64_t rowBytes = (width * bitsPerPixel + 7) / 8;
            const std::uint64_t filtered = height * rowBytes + height * kInterlacePasses;
            return filtered <= compressed * kMaxDeflateRatio + kDeflateSlack;
        }
        at += length + kChunkOverhead;
    }
    return false;   // cut short before IEND
}

bool JpegHoldsItsImage(std::size_t size, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <=
           static_cast<std::uint64_t>(size) * kJpegPixelsPerByte;
}

}  // namespace PAL

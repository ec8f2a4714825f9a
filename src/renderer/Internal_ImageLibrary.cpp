// The image library on stb_image (decoding) and stb_image_resize (scaling). Debian's libstb holds
// the implementations; this file only includes the declarations.
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/Core_ByteOrder.h"
#include "pal/PAL_ImageChecks.h"
#include "renderer/Renderer_Image.h"

namespace Renderer {
namespace {

// stb_image reads more kinds than these three, some with no signature at all (TGA): a damaged
// file of ours must fail, not decode as something else.
bool HasKnownSignature(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0) return true;
    if (size >= sizeof kJpeg && std::memcmp(data, kJpeg, sizeof kJpeg) == 0) return true;
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// The BMPs the library decodes store every row in full (it refuses run lengths), so the header
// tells how long the file must be: a file too short for the pixels it claims is damaged (cut
// short, or a header alone claiming a huge image) and is refused before anything of the claimed
// size is made.
bool BmpHoldsItsPixels(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kFileHeader = 14;
    Core::ByteReader in(data, size);
    std::uint32_t pixelOffset = 0, infoSize = 0;
    in.Skip(10);   // signature, file size, two reserved words
    in.ReadLE(pixelOffset);
    in.ReadLE(infoSize);
    std::int64_t width = 0, height = 0;
    std::uint16_t bitsPerPixel = 0;
    if (infoSize == 12) {   // the OS/2 core header: 16-bit sizes
        std::uint16_t coreWidth = 0, coreHeight = 0;
        in.ReadLE(coreWidth);
        in.ReadLE(coreHeight);
        in.Skip(2);   // planes
        in.ReadLE(bitsPerPixel);
        width = coreWidth;
        height = coreHeight;
    } else {
        if (infoSize < 40) return false;
        std::int32_t infoWidth = 0, infoHeight = 0;
        in.ReadLE(infoWidth);
        in.ReadLE(infoHeight);   // negative: rows stored top first
        in.Skip(2);              // planes
        in.ReadLE(bitsPerPixel);
        width = infoWidth;
        height = infoHeight;
    }
    if (in.Fail() || width <= 0 || height == 0 || bitsPerPixel == 0) return false;
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31u) / 32u * 4u;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::uint64_t start = std::max<std::uint64_t>(pixelOffset, kFileHeader + infoSize);
    return start + rowBytes * rows <= size;
}

bool IsImageSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension;
}

std::size_t ByteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

}  // namespace

bool ReadImageHeader(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    width = height = 0;
    if (!data || size > static_cast<std::size_t>(INT_MAX) || !HasKnownSignature(data, size)) return false;
    // A PNG's chunks and image size are checked against its length before the library reads them.
    if (data[0] == 0x89 && !PAL::PngHoldsItsImage(data, size)) return false;
    int w = 0, h = 0, channels = 0;
    // The size is checked before anything of that size is allocated.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) return false;
    // For a BMP stored top row first the library reports the header's negative height here (and
    // the true one when decoding).
    if (h < 0 && h != INT_MIN) h = -h;
    if (!IsImageSize(w, h)) return false;
    if (data[0] == 'B' && !BmpHoldsItsPixels(data, size)) return false;
    if (data[0] == 0xFF && !PAL::JpegHoldsItsImage(size, w, h)) return false;
    width = w;
    height = h;
    return true;
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& image) {
    image = Image();
    int width = 0, height = 0, channels = 0;
    if (!ReadImageHeader(data, size, width, height)) return false;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels) return false;
    if (IsImageSize(width, height)) {
        image.width = width;
        image.height = height;
        image.pixels.assign(pixels, pixels + ByteCount(width, height));
    }
    stbi_image_free(pixels);
    return image.width > 0;
}

bool ScaleImage(const Image& source, int width, int height, Image& out) {
    out = Image();
    if (!IsImageSize(source.width, source.height) || !IsImageSize(width, height)) return false;
    if (source.pixels.size() != ByteCount(source.width, source.height)) return false;
    std::vector<std::uint8_t> pixels(ByteCount(width, height));
    // Channel 3 is alpha: stb weighs colours by it, so clear pixels lend their colour to none.
    const int done = stbir_resize_uint8_generic(source.pixels.data(), source.width, source.height, 0, pixels.data(),
                                                width, height, 0, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                                STBIR_COLORSPACE_LINEAR, nullptr);
    if (!done) return false;
    out.width = width;
    out.height = height;
    out.pixels.swap(pixels);
    return true;
}

}  // namespace Renderer

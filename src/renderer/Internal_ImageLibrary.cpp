// The image library on stb_image (decoding) and stb_image_resize (scaling). Debian's libstb holds
// the implementations; this file only includes the declarations.
#include <stb_image.h>
#include <stb_image_resize.h>

#include <climits>
#include <cstring>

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

bool IsImageSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension;
}

std::size_t ByteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

}  // namespace

bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& image) {
    image = Image();
    if (!data || size > static_cast<std::size_t>(INT_MAX) || !HasKnownSignature(data, size)) return false;
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    // The size is checked before anything of that size is allocated.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || !IsImageSize(width, height)) return false;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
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

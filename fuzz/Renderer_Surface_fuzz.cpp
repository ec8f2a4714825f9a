// The image decoders and the raw surface reader over damaged input: every image file the game
// reads goes through one of them, and a file the decoders refuse is read as a raw surface.
// The first byte picks the reader (even: image library, odd: raw surface); the rest is the file.
#include <algorithm>
#include <cstdint>

#include "core/Core_File.h"
#include "renderer/Renderer_Image.h"
#include "renderer/Renderer_Surface.h"

namespace {

// Scaling is only exercised on small images, to keep every input quick.
constexpr long kMaxScaledPixels = 1 << 16;

void DecodeAndConvert(const std::uint8_t* data, std::size_t size) {
    Renderer::Image image;
    if (!Renderer::DecodeImage(data, size, image)) return;
    Core::RefPtr<Renderer::Surface> surface = Renderer::SurfaceFromImage(image);
    if (static_cast<long>(image.width) * image.height > kMaxScaledPixels) return;
    Renderer::Image scaled;
    Renderer::ScaleImage(image, std::max(1, image.width / 2), std::max(1, image.height / 2), scaled);
}

void ReadRaw(const std::uint8_t* data, std::size_t size) {
    Core::MemoryFile file(data, size);
    Renderer::Surface surface(0, 0, 0);
    surface.LoadRaw(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) ReadRaw(data + 1, size - 1);
    else DecodeAndConvert(data + 1, size - 1);
    return 0;
}

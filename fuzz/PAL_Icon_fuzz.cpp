// The window icon's .ico reader over damaged files: directory, bitmap and PNG entries.
#include <cstdint>

#include "pal/PAL_Icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PAL::IconImage image;
    if (PAL::DecodeIcon(data, size, PAL::kDefaultIconSize, image)) {
        // Every decoded image is exactly width x height RGBA pixels.
        if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
            __builtin_trap();
    }
    return 0;
}

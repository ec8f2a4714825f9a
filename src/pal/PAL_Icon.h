#pragma once
// Reader of Windows icon files (.ico): the directory, and its PNG or device-independent bitmap
// images. Every offset, size and count is checked against the data before it is used.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PAL {

// Pixels as RGBA bytes, top row first.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The side that the window icon is chosen for, as the system's default icon size.
constexpr int kDefaultIconSize = 32;
// Bitmap entries larger than the format's own limit are refused; PNG entries may be larger.
constexpr int kMaxBitmapIconSide = 256;
constexpr int kMaxPngIconSide = 1024;

// Decodes the entry whose size is nearest to `preferredSide` (then the deepest colour), falling
// back to the next best entry when one is damaged. False when no entry decodes.
bool DecodeIcon(const std::uint8_t* data, std::size_t size, int preferredSide, IconImage& image);

}  // namespace PAL

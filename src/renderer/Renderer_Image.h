#pragma once
// The image library: PNG, BMP and JPEG files decoded to 8-bit RGBA, and the high-quality scaler
// of the texture loader's levels. A decoded image is top row first; surfaces turn it bottom row
// first (Renderer_Surface.h).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Renderer {

// Larger images are refused: no texture of the largest size the drivers offer is bigger.
constexpr int kMaxImageDimension = 16384;
// Image files larger than this are not read.
constexpr std::uint64_t kMaxImageFileSize = 256u * 1024u * 1024u;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;   // red, green, blue, alpha; rows of width * 4 bytes, top row first
};

// True when the upper-cased path ends with ".PNG", ".BMP" or ".JPG".
bool HasImageLibraryExtension(const char* path);

// What DecodeImage checks before it decodes: the kind, the file's claims against its length and
// the size. True, with the size the header gives, when the image would be decoded; its pixels may
// still turn out damaged.
bool ReadImageHeader(const std::uint8_t* data, std::size_t size, int& width, int& height);

// Decodes a PNG, BMP or JPEG held in memory (the kind is told by its first bytes, never by a
// name). False, with `image` emptied, for anything else, for a damaged file and for an image
// larger than kMaxImageDimension on either side.
bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& image);

// Reads and decodes the file at `path` (backslashes allowed) when its name has one of the three
// extensions.
bool LoadImageFile(const char* path, Image& image);
// The bytes of the file at `path` when its name has one of the three extensions and its size is
// 1 to kMaxImageFileSize bytes.
bool ReadImageFile(const char* path, std::vector<std::uint8_t>& bytes);

// `source` filtered to width x height (1 to kMaxImageDimension each). Transparent pixels add
// nothing to the colour of their neighbours. False, with `out` emptied, for an empty source or a
// size out of range.
bool ScaleImage(const Image& source, int width, int height, Image& out);

}  // namespace Renderer

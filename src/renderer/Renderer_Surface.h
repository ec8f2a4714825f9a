#pragma once
// The engine's in-memory image: 32-bit RGBA pixels, rows without padding, bottom row first for
// decoded images (the row order OpenGL expects). Made from an image file, from a raw surface
// file, or, when neither can be read, as a 256 x 256 pattern so that a missing image still shows.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Core_Object.h"
#include "renderer/Renderer_Image.h"

namespace Core {
class File;
}

namespace Renderer {

// The raw surface file: int32 format, width, height, pitch, then width x height x 4 pixel bytes.
constexpr std::uint64_t kRawSurfaceHeaderSize = 16;
constexpr int kPatternSize = 256;

class Surface : public Core::Object {
public:
    // An image file, else a raw surface file, else the pattern.
    explicit Surface(const char* path);
    // All pixel bytes 0. A size outside 0 to kMaxImageDimension gives an empty surface.
    Surface(int width, int height, int format);
    ~Surface() override = default;

    // Decodes a ".PNG", ".BMP" or ".JPG" file (any letter case); false, with the surface as it
    // was, for another extension or a file the library cannot read.
    bool LoadWithImageLibrary(const char* path);
    // Reads a raw surface file. The header must give 0 < width, height <= kMaxImageDimension and
    // pitch = width x 4, and the file must hold every pixel it promises; otherwise the result is
    // false and the surface is unchanged.
    bool LoadRaw(Core::File& file);
    // The generated pattern: row i, column j are grey (i XOR j), opaque.
    void MakePattern();
    // Takes a decoded image: rows reversed, and every transparent pixel coloured by the average
    // of its opaque neighbours (so filtering does not darken sprite edges).
    void SetImage(const Image& image);

    int GetFormat() const { return format_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetPitch() const { return pitch_; }
    const std::uint8_t* GetPixels() const { return pixels_.data(); }
    std::uint8_t* GetPixels() { return pixels_.data(); }
    std::size_t GetPixelBytes() const { return pixels_.size(); }

private:
    int format_ = 0;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// Names `path`, a picture that could not be read, as shown by the pattern; nothing for no name.
void ReportPlaceholder(const std::string& path);

// A new surface from a decoded image (the texture loader's levels).
Core::RefPtr<Surface> SurfaceFromImage(const Image& image);

// The conversion behind SetImage, into `out` of width x height x 4 bytes: output row r is image
// row height - 1 - r; an alpha-0 pixel takes the truncated mean red, green and blue of its (up to
// eight) neighbours whose alpha is not 0 and keeps alpha 0, or keeps its own values without any.
void ConvertImagePixels(const Image& image, std::uint8_t* out);

}  // namespace Renderer

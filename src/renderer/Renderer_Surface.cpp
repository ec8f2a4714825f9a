/*
 * Fills a four-byte-per-pixel buffer from a decoded picture, a raw surface file or a generated
 * pattern. Decoded pictures pass through SetImage and ConvertImagePixels, which turn them upside
 * down and recolour transparent pixels, while raw files are stored exactly as read. Each way of
 * filling sets size, pitch and buffer together, so pitch stays width x 4 and the buffer holds
 * pitch x height bytes.
 */
#include "renderer/Renderer_Surface.h"

#include "core/Core_ContentFault.h"
#include "core/Core_File.h"

namespace Renderer {
namespace {

// Zero is allowed, since an empty surface is valid; LoadRaw makes its own stricter check.
bool IsSurfaceSize(int width, int height) {
    return width >= 0 && height >= 0 && width <= kMaxImageDimension && height <= kMaxImageDimension;
}

// Widens before multiplying, so the product is not formed in int. A negative size would turn into
// a huge count, so callers check the range first.
std::size_t ByteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

}  // namespace

Surface::Surface(const char* path) {
    if (LoadWithImageLibrary(path)) return;
    // Null and empty names skip the raw attempt and go straight to the pattern.
    if (path && path[0] != '\0') {
        Core::DiskFile file(path, Core::DiskFile::kRead);
        if (file.IsOpen() && LoadRaw(file)) return;
    }
    MakePattern();
    // A std::string cannot be built from null, so null becomes the empty name, which is not
    // reported.
    ReportPlaceholder(path ? path : "");
}

// A refused size still records the format; the dimensions, pitch and buffer stay empty.
Surface::Surface(int width, int height, int format) : format_(format) {
    if (!IsSurfaceSize(width, height)) return;
    width_ = width;
    height_ = height;
    pitch_ = width * 4;
    pixels_.assign(ByteCount(width, height), 0);
}

bool Surface::LoadWithImageLibrary(const char* path) {
    Image image;
    if (!LoadImageFile(path, image)) return false;
    SetImage(image);
    return true;
}

bool Surface::LoadRaw(Core::File& file) {
    // The header comes from any file the image library could not read, so nothing in it is
    // trusted until it agrees with the file's own length.
    std::int32_t format = 0, width = 0, height = 0, pitch = 0;
    if (file.Remaining() < kRawSurfaceHeaderSize) return false;
    if (!file.ReadI32(format) || !file.ReadI32(width) || !file.ReadI32(height) || !file.ReadI32(pitch)) return false;
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) return false;
    // Rows must be unpadded, because the pixels are read below as one block.
    if (pitch != width * 4) return false;
    const std::size_t count = ByteCount(width, height);
    // Checked before allocating, so a short file with large dimensions costs no memory. A 2 x 2
    // surface needs 16 bytes here after its 16-byte header; extra bytes are accepted.
    if (file.Remaining() < count) return false;
    // Pixels go into a local buffer and are swapped in only after a complete read, so a failure
    // leaves the members untouched.
    std::vector<std::uint8_t> pixels(count);
    if (!file.Read(pixels.data(), count)) return false;
    format_ = format;
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    pixels_.swap(pixels);
    return true;
}

// Only reports; the caller supplies the pattern itself.
void ReportPlaceholder(const std::string& path) {
    // A surface asked for by no name is the pattern on purpose.
    if (path.empty()) return;
    Core::ReportContentFault(path, Core::MissingOr(path, "is not a picture this engine reads or is damaged") +
                                       "; the placeholder pattern is drawn instead");
}

void Surface::MakePattern() {
    format_ = 0;
    width_ = height_ = kPatternSize;
    pitch_ = kPatternSize * 4;
    pixels_.resize(ByteCount(kPatternSize, kPatternSize));
    std::uint8_t* pixel = pixels_.data();
    for (int row = 0; row < kPatternSize; ++row)
        for (int column = 0; column < kPatternSize; ++column, pixel += 4) {
            // Row and column stay below 256, so the result fits a byte: row 5, column 3 gives 6,
            // and the diagonal is black. A larger kPatternSize would lose the high bits in the
            // cast.
            const std::uint8_t grey = static_cast<std::uint8_t>(row ^ column);
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = 255;
        }
}

void Surface::SetImage(const Image& image) {
    format_ = 0;
    // The conversion reads without bounds checks, so the buffer must match the dimensions exactly.
    // The range test comes first because ByteCount relies on it. A mismatch empties the surface.
    if (!IsSurfaceSize(image.width, image.height) || image.pixels.size() != ByteCount(image.width, image.height)) {
        width_ = height_ = pitch_ = 0;
        pixels_.clear();
        return;
    }
    width_ = image.width;
    height_ = image.height;
    pitch_ = image.width * 4;
    pixels_.resize(ByteCount(image.width, image.height));
    ConvertImagePixels(image, pixels_.data());
}

// An unusable image gives an empty surface, not a null pointer.
Core::RefPtr<Surface> SurfaceFromImage(const Image& image) {
    Core::RefPtr<Surface> surface(new Surface(image.width, image.height, 0));
    surface->SetImage(image);
    return surface;
}

void ConvertImagePixels(const Image& image, std::uint8_t* out) {
    const int width = image.width;
    const int height = image.height;
    const std::uint8_t* source = image.pixels.data();
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    for (int r = 0; r < height; ++r) {
        // With height 4, output row 0 comes from image row 3 and output row 3 from image row 0.
        const int row = height - 1 - r;
        for (int column = 0; column < width; ++column, out += 4) {
            const std::uint8_t* pixel = source + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 4u;
            out[0] = pixel[0];
            out[1] = pixel[1];
            out[2] = pixel[2];
            out[3] = pixel[3];
            // Pixels with any alpha are finished here, copied unchanged.
            if (pixel[3] != 0) continue;
            // Neighbours are read from the source, so a bled pixel never feeds another.
            unsigned sum[3] = {0, 0, 0};
            unsigned count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int y = row + dy;
                // Neighbours beyond the border are skipped, not wrapped, so a corner pixel has at
                // most three.
                if (y < 0 || y >= height) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = column + dx;
                    if ((dx == 0 && dy == 0) || x < 0 || x >= width) continue;
                    const std::uint8_t* neighbour = source + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4u;
                    // Partly transparent neighbours count in full; the mean is not weighted by
                    // alpha.
                    if (neighbour[3] == 0) continue;
                    sum[0] += neighbour[0];
                    sum[1] += neighbour[1];
                    sum[2] += neighbour[2];
                    ++count;
                }
            }
            // Without a visible neighbour the copied colour stays, and the division below never
            // meets zero.
            if (count == 0) continue;
            // Integer division drops the fraction: reds 10, 20 and 25 give 55 / 3 = 18. Alpha
            // keeps the copied 0.
            out[0] = static_cast<std::uint8_t>(sum[0] / count);
            out[1] = static_cast<std::uint8_t>(sum[1] / count);
            out[2] = static_cast<std::uint8_t>(sum[2] / count);
        }
    }
}

}  // namespace Renderer

/*
 * Loads an image file in two steps: the whole file is read into memory if its extension and size
 * pass, then DecodeImage judges the bytes. Failure at either step gives false.
 */
#include "renderer/Renderer_Image.h"

#include <cctype>
#include <cstring>

#include "core/Core_File.h"

namespace Renderer {

bool HasImageLibraryExtension(const char* path) {
    if (!path) return false;
    static const char* const kExtensions[] = {".PNG", ".BMP", ".JPG"};
    const std::size_t length = std::strlen(path);
    for (const char* extension : kExtensions) {
        const std::size_t count = std::strlen(extension);
        if (length < count) continue;
        bool same = true;
        // Compares the path's tail: "a.png" has length 5 and count 4, so i = 0 looks at path[1].
        // The cast is needed because toupper is undefined for negative char values.
        for (std::size_t i = 0; i < count && same; ++i)
            same = std::toupper(static_cast<unsigned char>(path[length - count + i])) == extension[i];
        if (same) return true;
    }
    return false;
}

bool ReadImageFile(const char* path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (!HasImageLibraryExtension(path)) return false;
    Core::DiskFile file(path, Core::DiskFile::kRead);
    if (!file.IsOpen()) return false;
    const std::uint64_t size = file.Remaining();
    // Checked before the resize, so an oversized file costs no allocation.
    if (size == 0 || size > kMaxImageFileSize) return false;
    bytes.resize(static_cast<std::size_t>(size));
    if (file.Read(bytes.data(), bytes.size())) return true;
    bytes.clear();
    return false;
}

bool LoadImageFile(const char* path, Image& image) {
    image = Image();
    std::vector<std::uint8_t> bytes;
    return ReadImageFile(path, bytes) && DecodeImage(bytes.data(), bytes.size(), image);
}

}  // namespace Renderer

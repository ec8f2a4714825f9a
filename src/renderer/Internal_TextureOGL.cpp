// OpenGL textures from image files, and the cache that shares them by path.
#include "renderer/Internal_TextureOGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

#include "core/Core_ContentFault.h"
#include "core/Core_File.h"
#include "renderer/Internal_OGLRenderer.h"
#include "renderer/Renderer_Image.h"
#include "renderer/Renderer_PowerOfTwo.h"
#include "renderer/Renderer_Surface.h"

namespace Renderer {
namespace {

std::unique_ptr<TextureCache> g_cache;
unsigned int g_generation = 0;

// Restores the unpack alignment the upload found.
class UnpackAlignmentOne {
public:
    UnpackAlignmentOne() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~UnpackAlignmentOne() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved_); }
    UnpackAlignmentOne(const UnpackAlignmentOne&) = delete;
    UnpackAlignmentOne& operator=(const UnpackAlignmentOne&) = delete;

private:
    GLint saved_ = 4;
};

// The size a side is uploaded at: as it is where the hardware takes any size, else the nearest
// power of two; never above the largest size the driver takes.
int TargetSize(int size, int maxSize, bool nonPowerOfTwo) {
    int target = nonPowerOfTwo ? size : static_cast<int>(NearestPowerOfTwo(static_cast<std::uint32_t>(size)));
    if (maxSize > 0 && target > maxSize) target = maxSize;
    return std::max(1, target);
}

// Below this many source pixels the levels are scaled one after the other: starting threads
// would cost more than they save.
constexpr std::size_t kParallelScalePixels = 128u * 128u;

// Scales `source` to every size of `sizes` that differs from it; a size equal to the source's is
// left empty in `scaled`. Each level is scaled from the source on its own, so each costs about as
// much as the first and none needs another: they are made side by side, each thread writing only
// the levels it took, and the result is the same as made one by one.
bool ScaleLevels(const Image& source, const std::vector<std::pair<int, int>>& sizes, std::vector<Image>& scaled) {
    scaled.assign(sizes.size(), Image());
    std::vector<char> made(sizes.size(), 0);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < sizes.size(); i = next++) {
            const bool asSource = sizes[i].first == source.width && sizes[i].second == source.height;
            made[i] = asSource || ScaleImage(source, sizes[i].first, sizes[i].second, scaled[i]);
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t pixels = static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height);
    if (pixels >= kParallelScalePixels && sizes.size() > 1) {
        const std::size_t wanted = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), sizes.size()) - 1;
        for (std::size_t i = 0; i < wanted; ++i) {
            // A thread the system refuses leaves its share to the others.
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    return std::all_of(made.begin(), made.end(), [](char done) { return done != 0; });
}

unsigned int GenerateBoundTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    return name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The cache

void TextureCache::Create() { g_cache.reset(new TextureCache(++g_generation)); }

void TextureCache::Destroy() { g_cache.reset(); }

TextureCache* TextureCache::Get() { return g_cache.get(); }

TextureOGL* TextureCache::Find(const std::string& path) const {
    const auto entry = entries_.find(path);
    return entry != entries_.end() ? entry->second : nullptr;
}

void TextureCache::Insert(const std::string& path, TextureOGL* texture) { entries_[path] = texture; }

void TextureCache::Remove(const std::string& path, const TextureOGL* texture) {
    const auto entry = entries_.find(path);
    if (entry != entries_.end() && entry->second == texture) entries_.erase(entry);
}

std::vector<Core::RefPtr<ITexture>> TextureCache::HoldAll() const {
    std::vector<Core::RefPtr<ITexture>> held;
    held.reserve(entries_.size());
    for (const auto& entry : entries_) held.emplace_back(entry.second);
    return held;
}

std::vector<std::pair<int, int>> TextureLevelSizes(int width, int height, bool mipmaps) {
    std::vector<std::pair<int, int>> levels;
    if (width <= 0 || height <= 0) return levels;
    for (int level = 0;; ++level) {
        const float divisor = std::ldexp(1.0f, level);
        const int levelWidth = std::max(1, static_cast<int>(std::floor(static_cast<float>(width) / divisor)));
        const int levelHeight = std::max(1, static_cast<int>(std::floor(static_cast<float>(height) / divisor)));
        levels.emplace_back(levelWidth, levelHeight);
        if (!mipmaps || (levelWidth == 1 && levelHeight == 1)) break;
    }
    return levels;
}

// ---------------------------------------------------------------------------------------------
// The texture

Core::RefPtr<ITexture> TextureOGL::Load(const char* path, bool mipmaps) {
    TextureCache* cache = TextureCache::Get();
    if (!cache) return Core::RefPtr<ITexture>();
    const std::string key = path ? path : "";
    if (TextureOGL* cached = cache->Find(key)) return Core::RefPtr<ITexture>(cached);
    Core::RefPtr<ITexture> texture(TAV_NEW TextureOGL(key.c_str(), mipmaps));
    cache->Insert(key, static_cast<TextureOGL*>(texture.Get()));
    return texture;
}

TextureOGL::TextureOGL(const char* path, bool mipmaps) : path_(path), mipmapsRequested_(mipmaps) { Make(); }

TextureOGL::~TextureOGL() {
    if (TextureCache* cache = TextureCache::Get()) cache->Remove(path_.ToStd(), this);
    DeleteHandle();
}

void TextureOGL::Reload() { Make(); }

// A name made under an earlier renderer died with that renderer's context; deleting it now
// would delete whatever the current context gave the same number.
void TextureOGL::DeleteHandle() {
    const TextureCache* cache = TextureCache::Get();
    if (handle_ != 0 && cache && cache->GetGeneration() == cacheGeneration_) {
        const GLuint name = handle_;
        glDeleteTextures(1, &name);
    }
    handle_ = 0;
}

void TextureOGL::Make() {
    const TextureCache* cache = TextureCache::Get();
    if (!cache) return;
    cacheGeneration_ = cache->GetGeneration();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const bool nonPowerOfTwo = OGLRenderer::HasGLExtension("GL_ARB_texture_non_power_of_two");
    hasMipmaps_ = mipmapsRequested_;
    placeholder_ = false;
    if (MakeWithImageLibrary(maxSize, nonPowerOfTwo)) return;

    // A raw surface file, or the generated pattern when the file is neither.
    Surface surface(0, 0, 0);
    Core::DiskFile file(path_.c_str(), Core::DiskFile::kRead);
    if (!file.IsOpen() || !surface.LoadRaw(file)) {
        surface.MakePattern();
        placeholder_ = true;
        ReportPlaceholder(path_.ToStd());
    }
    MakeFromSurface(surface, maxSize, nonPowerOfTwo);
}

bool TextureOGL::MakeWithImageLibrary(int maxSize, bool nonPowerOfTwo) {
    Image source;
    if (!LoadImageFile(path_.c_str(), source)) return false;
    width_ = source.width;
    height_ = source.height;
    format_ = 0;
    const int targetWidth = TargetSize(source.width, maxSize, nonPowerOfTwo);
    const int targetHeight = TargetSize(source.height, maxSize, nonPowerOfTwo);

    // Every level is made from the source, by the image library, before anything is uploaded.
    const std::vector<std::pair<int, int>> sizes = TextureLevelSizes(targetWidth, targetHeight, mipmapsRequested_);
    std::vector<Image> scaled;
    if (!ScaleLevels(source, sizes, scaled)) return false;
    std::vector<Core::RefPtr<Surface>> levels;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const bool asSource = sizes[i].first == source.width && sizes[i].second == source.height;
        levels.push_back(SurfaceFromImage(asSource ? source : scaled[i]));
        scaled[i] = Image();
    }

    const UnpackAlignmentOne alignment;
    handle_ = GenerateBoundTexture();
    GLint level = 0;
    for (const Core::RefPtr<Surface>& surface : levels) {
        glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA, surface->GetWidth(), surface->GetHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, surface->GetPixels());
    }
    return true;
}

void TextureOGL::MakeFromSurface(const Surface& surface, int maxSize, bool nonPowerOfTwo) {
    const int width = surface.GetWidth();
    const int height = surface.GetHeight();
    width_ = width;
    height_ = height;
    format_ = surface.GetFormat();

    const UnpackAlignmentOne alignment;
    handle_ = GenerateBoundTexture();
    if (width <= 0 || height <= 0) {
        hasMipmaps_ = false;
        return;
    }
    if (mipmapsRequested_) {
        hasMipmaps_ = true;
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels());
        return;
    }
    hasMipmaps_ = false;
    const bool fits = (maxSize <= 0 || (width <= maxSize && height <= maxSize)) &&
                      (nonPowerOfTwo || (IsPowerOfTwo(static_cast<std::uint32_t>(width)) &&
                                         IsPowerOfTwo(static_cast<std::uint32_t>(height))));
    if (fits) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels());
        return;
    }
    const int targetWidth = TargetSize(width, maxSize, false);
    const int targetHeight = TargetSize(height, maxSize, false);
    std::vector<std::uint8_t> scaled(static_cast<std::size_t>(targetWidth) * static_cast<std::size_t>(targetHeight) * 4u);
    gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, surface.GetPixels(), targetWidth, targetHeight,
                  GL_UNSIGNED_BYTE, scaled.data());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, targetWidth, targetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, scaled.data());
}

}  // namespace Renderer

// OpenGL textures from image files, and the cache that shares them by path.
#include "renderer/Internal_TextureOGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/Core_ContentFault.h"
#include "core/Core_File.h"
#include "renderer/Internal_GLExtensions.h"
#include "renderer/Internal_OGLRenderer.h"
#include "renderer/Renderer_DecodePool.h"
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

// `above` (width x height, 4 bytes a pixel) halved to the next level's size: each texel is the
// rounded mean of the 2 x 2 block above it; a side of 1 pixel, or the last row or column of an
// odd side, is read twice rather than past its end.
std::vector<std::uint8_t> HalveLevel(const std::vector<std::uint8_t>& above, int width, int height, int nextWidth,
                                     int nextHeight) {
    std::vector<std::uint8_t> next(static_cast<std::size_t>(nextWidth) * static_cast<std::size_t>(nextHeight) * 4u);
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(above[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u +
                                           static_cast<std::size_t>(c)]);
    };
    std::uint8_t* out = next.data();
    for (int y = 0; y < nextHeight; ++y) {
        const int y0 = std::min(2 * y, height - 1);
        const int y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < nextWidth; ++x) {
            const int x0 = std::min(2 * x, width - 1);
            const int x1 = std::min(2 * x + 1, width - 1);
            for (int c = 0; c < 4; ++c) *out++ = static_cast<std::uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2u) / 4u);
        }
    }
    return next;
}

// What the driver's storage of a picture's levels takes, 4 bytes a texel, and a little over for its
// alignment.
std::size_t StorageBytes(const std::vector<std::pair<int, int>>& sizes) {
    std::size_t bytes = 0;
    for (const auto& size : sizes) bytes += static_cast<std::size_t>(size.first) * static_cast<std::size_t>(size.second) * 4u;
    return bytes + bytes / 64u + (std::size_t{64} << 10);
}

// Writes a byte of every page of `block`, so the system maps each of them now, on this thread.
void FaultIn(void* block, std::size_t bytes) {
    constexpr std::size_t kPage = 4096;
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    for (std::size_t at = 0; at < bytes; at += kPage) bytesOf[at] = 0;
    if (bytes != 0) bytesOf[bytes - 1] = 0;
}

unsigned int GenerateBoundTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    return name;
}

}  // namespace

// A picture in flight: what the worker is given (the file's bytes, the sizes of the levels it
// makes) and what it leaves (each level in the surface layout). The main thread reads the result
// only after the task's Wait.
struct TextureOGL::Decoding {
    // Heap the upload will need, taken on the main thread and handed back here once its pages are
    // mapped (see StartDecoding).
    void* storage = nullptr;
    std::size_t storageBytes = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<std::pair<int, int>> sizes;
    bool decoded = false;
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::vector<std::vector<std::uint8_t>> levels;

    ~Decoding() { std::free(storage); }

    // On a worker: decodes, scales the source to level 0's size when the two differ, converts it,
    // and halves each level into the next.
    void Run() {
        if (storage) {
            FaultIn(storage, storageBytes);
            std::free(storage);
            storage = nullptr;
        }
        Image source;
        decoded = DecodeImage(bytes.data(), bytes.size(), source);
        bytes = std::vector<std::uint8_t>();
        if (!decoded) return;
        sourceWidth = source.width;
        sourceHeight = source.height;
        Image scaled;
        const bool asSource = sizes[0].first == source.width && sizes[0].second == source.height;
        if (!asSource && !ScaleImage(source, sizes[0].first, sizes[0].second, scaled)) {
            decoded = false;
            return;
        }
        const Image& first = asSource ? source : scaled;
        levels.resize(sizes.size());
        levels[0].resize(first.pixels.size());
        ConvertImagePixels(first, levels[0].data());
        for (std::size_t i = 1; i < sizes.size(); ++i)
            levels[i] = HalveLevel(levels[i - 1], sizes[i - 1].first, sizes[i - 1].second, sizes[i].first, sizes[i].second);
    }
};

// ---------------------------------------------------------------------------------------------
// The cache

TextureCache::TextureCache(unsigned int generation)
    : generation_(generation), pool_(new DecodePool(DecodePool::DefaultThreadCount())) {}

TextureCache::~TextureCache() = default;

namespace {

// Blocks up to 32 MiB (a picture with its mipmaps, the driver's storage for it and its buffers of
// each frame's vertices) come from the allocator's heap and go back to it when freed, and up to
// 256 MiB of the heap's free top stays mapped (what a level switch keeps, see the game's switch).
// Left to itself the allocator maps a large block afresh and unmaps it when it is freed: the
// driver's next vertex buffer or texture storage then faults in every page again, in the middle
// of a frame or of a switch, and the storage mapped ahead on the workers (StartDecoding) would
// be unmapped before the upload could use it.
void KeepLargeBlocksInHeap() {
#ifdef __GLIBC__
    static const bool configured = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)configured;
#endif
}

}  // namespace

void TextureCache::Create() {
    KeepLargeBlocksInHeap();
    g_cache.reset(new TextureCache(++g_generation));
}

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

void TextureCache::FinishDecoding() const {
    for (const auto& entry : entries_) entry.second->FinishDecoding();
}

void TextureCache::MapHeapAhead(std::size_t bytes) {
    if (bytes == 0 || pool_->GetThreadCount() == 0) return;
    void* block = std::malloc(bytes);
    if (!block) return;
    // Nobody waits for the task: the pool runs it, at the latest when it ends.
    pool_->Submit([block, bytes] {
        FaultIn(block, bytes);
        std::free(block);
    });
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
    // A picture still in flight is left to its worker, which owns what it reads and writes.
    decoding_.reset();
    decodeTask_.reset();
    if (TextureCache* cache = TextureCache::Get()) cache->Remove(path_.ToStd(), this);
    DeleteHandle();
}

unsigned int TextureOGL::GetHandle() const {
    FinishDecoding();
    return handle_;
}

bool TextureOGL::IsPlaceholder() const {
    FinishDecoding();
    return placeholder_;
}

// The texture is only ever made on the heap, never const: the queries that must see the picture
// may complete it.
void TextureOGL::FinishDecoding() const {
    if (decoding_) const_cast<TextureOGL*>(this)->CompleteDecoding();
}

void TextureOGL::Reload() {
    decoding_.reset();
    decodeTask_.reset();
    Make();
}

// A name made under an earlier renderer died with that renderer's context; deleting it now
// would delete whatever the current context gave the same number.
void TextureOGL::DeleteHandle() {
    decoding_.reset();
    decodeTask_.reset();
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
    CountSizeChange();
    cacheGeneration_ = cache->GetGeneration();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const bool nonPowerOfTwo = OGLRenderer::HasGLExtension("GL_ARB_texture_non_power_of_two");
    hasMipmaps_ = mipmapsRequested_;
    placeholder_ = false;
    if (StartDecoding(maxSize, nonPowerOfTwo)) return;
    MakeFromFallback(maxSize, nonPowerOfTwo);
}

// A raw surface file, or the generated pattern when the file is neither.
void TextureOGL::MakeFromFallback(int maxSize, bool nonPowerOfTwo) {
    Surface surface(0, 0, 0);
    Core::DiskFile file(path_.c_str(), Core::DiskFile::kRead);
    if (!file.IsOpen() || !surface.LoadRaw(file)) {
        surface.MakePattern();
        placeholder_ = true;
        ReportPlaceholder(path_.ToStd());
    }
    MakeFromSurface(surface, maxSize, nonPowerOfTwo);
}

// The file is read and its header checked here, so the size is known at once; the pixels are
// decoded on a worker.
bool TextureOGL::StartDecoding(int maxSize, bool nonPowerOfTwo) {
    std::vector<std::uint8_t> bytes;
    int width = 0, height = 0;
    if (!ReadImageFile(path_.c_str(), bytes) || !ReadImageHeader(bytes.data(), bytes.size(), width, height)) return false;
    TextureCache* cache = TextureCache::Get();
    width_ = width;
    height_ = height;
    format_ = 0;
    const int targetWidth = TargetSize(width, maxSize, nonPowerOfTwo);
    const int targetHeight = TargetSize(height, maxSize, nonPowerOfTwo);
    auto decoding = std::make_shared<Decoding>();
    decoding->bytes.swap(bytes);
    decoding->sizes = TextureLevelSizes(targetWidth, targetHeight, mipmapsRequested_);
    // The driver's storage for the picture is taken from the heap at the upload, on the main
    // thread, and mostly from pages never touched yet: each costs the main thread a page fault
    // there (on a loaded or virtual machine tens of microseconds a page, some 40 ms for a
    // background with its mipmaps). A block of that size is taken from the heap here and its
    // pages mapped by the worker, which frees it again: the upload's storage lands in pages
    // already mapped. Without workers the task runs on the main thread at the upload, and the
    // faults would only move.
    if (cache->GetDecodePool().GetThreadCount() > 0) {
        decoding->storageBytes = StorageBytes(decoding->sizes);
        decoding->storage = std::malloc(decoding->storageBytes);
        if (!decoding->storage) decoding->storageBytes = 0;
    }
    decodeTask_ = cache->GetDecodePool().Submit([decoding] { decoding->Run(); });
    decoding_ = std::move(decoding);
    return true;
}

void TextureOGL::CompleteDecoding() {
    CountSizeChange();
    const std::shared_ptr<Decoding> decoding = std::move(decoding_);
    const std::shared_ptr<DecodePool::Task> task = std::move(decodeTask_);
    decoding_.reset();
    decodeTask_.reset();
    task->Wait();
    const TextureCache* cache = TextureCache::Get();
    // The renderer the picture was started under is gone, and its context with it.
    if (!cache || cache->GetGeneration() != cacheGeneration_) return;
    // Asked for in the middle of drawing: the texture bound there stays bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (decoding->decoded) {
        Upload(*decoding);
    } else {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        MakeFromFallback(maxSize, OGLRenderer::HasGLExtension("GL_ARB_texture_non_power_of_two"));
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// With immutable storage every level is made at once and the pixels are copied into it. Level by
// level, a driver may make the texture's storage again for each level it is given (Mesa's software
// rasteriser makes and clears the whole chain each time: a background took some 100 ms, against
// under one with the storage made first).
void TextureOGL::Upload(const Decoding& picture) {
    width_ = picture.sourceWidth;
    height_ = picture.sourceHeight;
    const UnpackAlignmentOne alignment;
    handle_ = GenerateBoundTexture();
    const GLExtensionEntryPoints& gl = GetGLExtensions();
    if (gl.TexStorage2D && !picture.levels.empty() && OGLRenderer::HasGLExtension("GL_ARB_texture_storage")) {
        gl.TexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(picture.levels.size()), GL_RGBA8, picture.sizes[0].first,
                        picture.sizes[0].second);
        for (std::size_t level = 0; level < picture.levels.size(); ++level) {
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, picture.sizes[level].first,
                            picture.sizes[level].second, GL_RGBA, GL_UNSIGNED_BYTE, picture.levels[level].data());
        }
        return;
    }
    for (std::size_t level = 0; level < picture.levels.size(); ++level) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, picture.sizes[level].first,
                     picture.sizes[level].second, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.levels[level].data());
    }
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

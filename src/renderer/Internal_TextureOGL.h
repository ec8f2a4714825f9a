#pragma once
// The OpenGL texture made from an image file, and the process-wide cache that shares textures by
// path. The cache holds no reference: a texture lives while somebody holds it, and its destructor
// takes its path out of the cache.
//
// A picture the image library reads is decoded on the cache's worker threads: Load reads the file
// and its header (so the size is known at once) and hands the bytes to a worker, which decodes them
// into the layout OpenGL takes; the texture is uploaded on the main thread the first time its
// OpenGL name is asked for, or when the cache is told to finish every picture in flight (a level
// switch does, so that no later frame pays for it). Below level 0 each mipmap level is the one above
// halved (the mean of each 2 x 2 block), made on the worker: a fraction of the cost of scaling
// every level from the source, and without the driver's own mipmap builder, which on a software
// rasteriser draws and waits for each level on the main thread.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core_String.h"
#include "renderer/Renderer_DecodePool.h"
#include "renderer/Renderer_ITexture.h"

namespace Renderer {

class Surface;
class TextureOGL;

// Path (compared byte by byte, so letter case matters) to the living texture made from it. The
// renderer makes the cache as the last step of its construction and ends it as the first step of
// its destruction; the cache lives exactly as long as the renderer's OpenGL context.
class TextureCache {
public:
    static void Create();
    static void Destroy();
    // The cache, or null while no renderer exists.
    static TextureCache* Get();
    ~TextureCache();

    TextureOGL* Find(const std::string& path) const;
    void Insert(const std::string& path, TextureOGL* texture);
    // Takes the entry out only when it names this texture.
    void Remove(const std::string& path, const TextureOGL* texture);
    std::size_t Size() const { return entries_.size(); }
    // A reference to every living texture: held, they stay in the cache after everything else
    // lets them go, until the list is dropped.
    std::vector<Core::RefPtr<ITexture>> HoldAll() const;
    // Waits for every picture still being decoded and uploads it.
    void FinishDecoding() const;
    // Takes `bytes` of the allocator's heap and has a worker map its pages and free it again, so
    // that what the main thread allocates next (the driver's vertex and scene buffers of the
    // frames to come) lands in mapped pages instead of faulting each one in mid-frame. Nothing
    // without workers.
    void MapHeapAhead(std::size_t bytes);
    DecodePool& GetDecodePool() { return *pool_; }
    // Tells the caches of two renderers apart: a texture made under an earlier one must not delete
    // an OpenGL name of the current one.
    unsigned int GetGeneration() const { return generation_; }

private:
    explicit TextureCache(unsigned int generation);

    std::map<std::string, TextureOGL*> entries_;
    unsigned int generation_;
    std::unique_ptr<DecodePool> pool_;
};

// Width and height of each level uploaded for a target size: level l is max(1, floor(size / 2^l))
// per side, in single precision. Without mipmaps only level 0; with them, down to 1 x 1.
std::vector<std::pair<int, int>> TextureLevelSizes(int width, int height, bool mipmaps);

class TextureOGL : public ITexture {
public:
    // The cached texture of the path, or a new one made from the file and entered into the cache.
    // A texture found keeps the mipmap request it was made with. A file that cannot be decoded
    // gives the generated pattern; empty only while no renderer (and so no cache) exists.
    static Core::RefPtr<ITexture> Load(const char* path, bool mipmaps);

    ~TextureOGL() override;

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    int GetFormat() const override { return format_; }
    int GetType() const override { return 1; }
    // The name of the uploaded texture: a picture still being decoded is waited for and uploaded.
    unsigned int GetHandle() const override;
    // Makes the OpenGL texture again from the file. The name held is not deleted first:
    // DeleteHandle is expected before it (after the context was lost, the old name is gone anyway).
    void Reload() override;
    void DeleteHandle() override;
    bool HasMipmaps() const override { return hasMipmaps_; }
    Core::String GetPath() const override { return path_; }
    bool IsPlaceholder() const override;
    // Uploads the decoded picture once its worker is done; nothing when none is in flight. A picture
    // whose header was sound but whose pixels turn out damaged becomes the pattern here (and its
    // size the pattern's).
    void FinishDecoding() const;
    bool IsDecoding() const { return decoding_ != nullptr; }

private:
    TextureOGL(const char* path, bool mipmaps);
    void Make();
    bool StartDecoding(int maxSize, bool nonPowerOfTwo);
    struct Decoding;
    void Upload(const Decoding& picture);
    void MakeFromFallback(int maxSize, bool nonPowerOfTwo);
    void MakeFromSurface(const Surface& surface, int maxSize, bool nonPowerOfTwo);

    void CompleteDecoding();

    int width_ = 0;
    int height_ = 0;
    unsigned int handle_ = 0;
    int format_ = 0;
    Core::String path_;
    bool mipmapsRequested_ = false;
    bool hasMipmaps_ = false;
    bool placeholder_ = false;
    unsigned int cacheGeneration_ = 0;
    std::shared_ptr<Decoding> decoding_;
    std::shared_ptr<DecodePool::Task> decodeTask_;
};

}  // namespace Renderer

#pragma once
// The texture the drawing code sees: an image file made into an OpenGL texture, shared by path.
#include <cstdint>

#include "core/Core_Object.h"
#include "core/Core_String.h"

namespace Renderer {

class ITexture : public Core::Object {
public:
    ~ITexture() override = default;

    // The source image's size, also when the uploaded level 0 was scaled.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetFormat() const = 0;
    // 1 for a two-dimensional texture; the renderer binds a one-dimensional target for others.
    virtual int GetType() const = 0;
    virtual unsigned int GetHandle() const = 0;
    virtual void Reload() = 0;
    virtual void DeleteHandle() = 0;
    virtual bool HasMipmaps() const = 0;
    virtual Core::String GetPath() const = 0;
    // True while the generated pattern stands in for a file that could not be read: the size is
    // the pattern's, and says nothing of what the file would have held.
    virtual bool IsPlaceholder() const { return false; }

    // Counts, over every texture of the process, each time one was made, made again or finished
    // decoding: its size may have changed then, and with it whatever was worked out from it.
    static std::uint64_t GetSizeChangeCount();

protected:
    static void CountSizeChange();
};

}  // namespace Renderer

#pragma once
// A vertex or index buffer object, as the renderer's buffer operations take it.
#include "core/Core_Object.h"

namespace Renderer {

class IBuffer : public Core::Object {
public:
    ~IBuffer() override = default;

    virtual void Bind() = 0;
    virtual void Unbind() = 0;
    virtual bool HasIndices32() const = 0;
    virtual const void* GetIndexData() const = 0;
};

}  // namespace Renderer

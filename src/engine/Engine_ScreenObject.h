#pragma once
// Something drawn in window pixels rather than in the scene: viewport backgrounds, GUI images and
// GUI text. The render queue reads an object's geometry and effect through this interface.
#include <cstdint>

#include "core/Core_Object.h"
#include "math/Math_Color.h"
#include "math/Math_Matrix4.h"
#include "math/Math_Vector3.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"

namespace Engine {

class ScreenObject : public Core::Object {
public:
    enum Kind : int { kQuad = 0, kString = 1 };

    ~ScreenObject() override = default;

    virtual int GetKind() const = 0;
    virtual Core::RefPtr<Renderer::Effect> GetEffect() const = 0;
    // Bound to texture unit 0.
    virtual Core::RefPtr<Renderer::ITexture> GetTexture() const = 0;
    // Placement in window pixels.
    virtual const Math::Matrix4& GetWorldMatrix() const = 0;
    virtual const Math::Matrix4& GetTextureMatrix() const = 0;
    // Null when there are none; GetVertexCount positions, each with one pair of coordinates.
    virtual const Math::Vector3* GetVertices() const = 0;
    virtual const float* GetTextureCoordinates() const = 0;
    virtual int GetVertexCount() const = 0;
    virtual const Math::Color& GetColor() const = 0;
    // Triangle indices into the vertices.
    virtual const std::uint16_t* GetIndices() const = 0;
    virtual int GetIndexCount() const = 0;
    // Sort key: the smallest is drawn first.
    virtual float GetDepth() const = 0;
    // Back to the constructor's state.
    virtual void Reset() = 0;
    // Starts and resets to true; the GUI clears it when clipping leaves nothing to draw.
    virtual bool GetFlag() const = 0;
    // The queue accepts only drawable objects.
    virtual bool IsDrawable() const = 0;
    // Called right before the object is drawn.
    virtual void Prepare() = 0;
    virtual Renderer::PrimitiveType GetPrimitiveType() const = 0;
};

}  // namespace Engine

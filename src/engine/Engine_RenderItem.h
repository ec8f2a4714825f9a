#pragma once
// What a scene node hands the render queue for one draw: matrices, colour, effect, a mesh part
// or a raw vertex array, and routing flags. Copied by value into the queue's lists.
#include <cstdint>

#include "core/Core_Object.h"
#include "engine/Engine_Mesh.h"
#include "math/Math_Color.h"
#include "math/Math_Matrix4.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_State.h"

namespace Engine {

struct RenderItem {
    // Loaded for the draw; its translation's z is the item's depth among blended items.
    Math::Matrix4 worldMatrix;
    // Texture unit 0, mesh items only.
    Math::Matrix4 textureMatrix;
    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Core::RefPtr<Renderer::Effect> effect;
    Core::RefPtr<Mesh> mesh;
    // Stored into slot 1 of the effect that draws a queue-quad or particle item.
    Core::RefPtr<Renderer::ITexture> texture;
    // Points and lines are drawn with the queue's point and line effects.
    Renderer::PrimitiveType primitiveType = Renderer::kPrimitiveTriangles;
    // Not owned: the submitting node keeps these alive and unchanged until the queue is cleared.
    const float* colorArray = nullptr;    // r, g, b, a per vertex of a point list
    const float* vertexArray = nullptr;   // x, y, z per vertex of an item without a mesh
    float depth = 0.0f;                   // written by the queue before sorting
    std::int32_t meshPartIndex = -1;
    std::int32_t vertexCount = 0;         // of an item without a mesh
    std::int32_t sourceBlendFactor = Renderer::kBlendSourceAlpha;
    std::int32_t destinationBlendFactor = Renderer::kBlendOneMinusSourceAlpha;
    bool screenSpace = false;     // drawn with an identity view matrix
    bool useQueueQuad = false;    // the queue's quad effect and unit quad replace effect and mesh
    bool overlay = false;         // a head-up-display item, drawn once by the frame's last viewport
    bool particleBlend = false;   // the queue's particle effect, with this item's blend factors
};

// A blended queue quad as the render queue keeps it: what the draw needs and nothing else, so
// that the thousands a scene submits each frame are cheap to write, sort, draw and clear. The
// texture matrix is the identity but for its scale and translation (m[0], m[5], m[12], m[13]);
// the texture is held by the queue until its lists are cleared, and by whoever keeps a copy of
// the record to submit again.
struct QueueQuad {
    Math::Matrix4 worldMatrix;
    float cell[4];
    Math::Color color;
    Renderer::ITexture* texture;
};

}  // namespace Engine

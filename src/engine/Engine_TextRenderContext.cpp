/*
 * Holds the fixed arrays of one quad; the indexed setters drop out-of-range calls, and Reset
 * defines the starting state.
 */
#include "engine/Engine_TextRenderContext.h"

namespace Engine {

// Called from a constructor, this runs the Reset of this class even while a derived context is
// being made.
TextRenderContext::TextRenderContext() { Reset(); }

TextRenderContext::~TextRenderContext() = default;

void TextRenderContext::SetVertex(int index, const Math::Vector3& position) {
    if (index >= 0 && index < kVertices) vertices_[static_cast<std::size_t>(index)] = position;
}

void TextRenderContext::SetTextureCoordinate(int index, float u, float v) {
    if (index < 0 || index >= kVertices) return;
    textureCoordinates_[2 * static_cast<std::size_t>(index)] = u;
    textureCoordinates_[2 * static_cast<std::size_t>(index) + 1] = v;
}

// The value is checked as well as the slot, so an index stored here names one of the four
// vertices.
void TextRenderContext::SetIndex(int index, std::uint16_t vertex) {
    if (index >= 0 && index < kIndices && vertex < kVertices) indices_[static_cast<std::size_t>(index)] = vertex;
}

void TextRenderContext::Reset() {
    effect_.Release();
    texture_.Release();
    worldMatrix_.LoadIdentity();
    textureMatrix_.LoadIdentity();
    vertices_.fill(Math::Vector3());
    textureCoordinates_.fill(0.0f);
    color_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    indices_ = {0, 1, 2, 0, 2, 3};
    depth_ = 0.0f;
    flag_ = true;
    primitiveType_ = Renderer::kPrimitiveTriangles;
}

}  // namespace Engine

/*
 * Collects a growing list of textured triangles: each position is pushed together with its u, v
 * pair, so the coordinate array stays twice as long as the vertex array.
 */
#include "engine/Engine_StringRenderContext.h"

namespace Engine {

StringRenderContext::~StringRenderContext() = default;

void StringRenderContext::AddVertex(const Math::Vector3& position, float u, float v) {
    vertices_.push_back(position);
    textureCoordinates_.push_back(u);
    textureCoordinates_.push_back(v);
}

// Room is counted in vertices: 4 vertices reserve 8 texture floats.
void StringRenderContext::Reserve(std::size_t vertices, std::size_t indices) {
    vertices_.reserve(vertices);
    textureCoordinates_.reserve(2 * vertices);
    indices_.reserve(indices);
}

void StringRenderContext::Reset() {
    vertices_.clear();
    textureCoordinates_.clear();
    indices_.clear();
    effect_.Release();
    texture_.Release();
    depth_ = 0.0f;
    worldMatrix_.LoadIdentity();
    textureMatrix_.LoadIdentity();
    color_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    flag_ = true;
}

}  // namespace Engine

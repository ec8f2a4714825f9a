#pragma once
// Any number of textured triangles in window pixels: the GUI builds its strings from it, four
// vertices and six indices per glyph.
#include <cstdint>
#include <vector>

#include "engine/Engine_ScreenObject.h"

namespace Engine {

class StringRenderContext : public ScreenObject {
public:
    StringRenderContext() = default;
    ~StringRenderContext() override;

    void SetEffect(const Core::RefPtr<Renderer::Effect>& effect) { effect_ = effect; }
    void SetTexture(const Core::RefPtr<Renderer::ITexture>& texture) { texture_ = texture; }
    void SetWorldMatrix(const Math::Matrix4& matrix) { worldMatrix_ = matrix; }
    void SetTextureMatrix(const Math::Matrix4& matrix) { textureMatrix_ = matrix; }
    void SetColor(const Math::Color& color) { color_ = color; }
    void SetDepth(float depth) { depth_ = depth; }
    void SetFlag(bool flag) { flag_ = flag; }

    // Each vertex comes with its texture coordinates.
    void AddVertex(const Math::Vector3& position, float u, float v);
    void AddIndex(std::uint16_t vertex) { indices_.push_back(vertex); }
    void Reserve(std::size_t vertices, std::size_t indices);

    int GetKind() const override { return kString; }
    Core::RefPtr<Renderer::Effect> GetEffect() const override { return effect_; }
    Core::RefPtr<Renderer::ITexture> GetTexture() const override { return texture_; }
    const Math::Matrix4& GetWorldMatrix() const override { return worldMatrix_; }
    const Math::Matrix4& GetTextureMatrix() const override { return textureMatrix_; }
    const Math::Vector3* GetVertices() const override { return vertices_.empty() ? nullptr : vertices_.data(); }
    const float* GetTextureCoordinates() const override {
        return textureCoordinates_.empty() ? nullptr : textureCoordinates_.data();
    }
    int GetVertexCount() const override { return static_cast<int>(vertices_.size()); }
    const Math::Color& GetColor() const override { return color_; }
    const std::uint16_t* GetIndices() const override { return indices_.empty() ? nullptr : indices_.data(); }
    int GetIndexCount() const override { return static_cast<int>(indices_.size()); }
    float GetDepth() const override { return depth_; }
    // Empties the arrays, releases effect and texture, and sets every value back.
    void Reset() override;
    bool GetFlag() const override { return flag_; }
    // True once both an effect and a texture are set.
    bool IsDrawable() const override { return effect_ && texture_; }
    void Prepare() override {}
    Renderer::PrimitiveType GetPrimitiveType() const override { return Renderer::kPrimitiveTriangles; }

private:
    template <class T>
    using Array = std::vector<T, Core::PoolAllocator<T>>;

    Core::RefPtr<Renderer::Effect> effect_;
    Core::RefPtr<Renderer::ITexture> texture_;
    Math::Matrix4 worldMatrix_;
    Math::Matrix4 textureMatrix_;
    Array<Math::Vector3> vertices_;
    Array<float> textureCoordinates_;   // u, v per vertex
    Math::Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    Array<std::uint16_t> indices_;
    float depth_ = 0.0f;
    bool flag_ = true;
};

}  // namespace Engine

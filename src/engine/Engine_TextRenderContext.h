#pragma once
// One textured quad in window pixels: four vertices drawn as two triangles. Viewport backgrounds
// are made of it and the GUI's image contexts derive from it. The render queue copies these by
// value into its lists.
#include <array>
#include <cstdint>

#include "engine/Engine_ScreenObject.h"

namespace Engine {

class TextRenderContext : public ScreenObject {
public:
    static constexpr int kVertices = 4;
    static constexpr int kIndices = 6;

    TextRenderContext();
    ~TextRenderContext() override;

    void SetEffect(const Core::RefPtr<Renderer::Effect>& effect) { effect_ = effect; }
    void SetTexture(const Core::RefPtr<Renderer::ITexture>& texture) { texture_ = texture; }
    void SetWorldMatrix(const Math::Matrix4& matrix) { worldMatrix_ = matrix; }
    void SetTextureMatrix(const Math::Matrix4& matrix) { textureMatrix_ = matrix; }
    // Corner 0 to 3; other indices are ignored.
    void SetVertex(int index, const Math::Vector3& position);
    void SetTextureCoordinate(int index, float u, float v);
    // Index 0 to 5 of the two triangles; a value past the last corner is ignored.
    void SetIndex(int index, std::uint16_t vertex);
    void SetColor(const Math::Color& color) { color_ = color; }
    void SetDepth(float depth) { depth_ = depth; }
    void SetFlag(bool flag) { flag_ = flag; }

    int GetKind() const override { return kQuad; }
    Core::RefPtr<Renderer::Effect> GetEffect() const override { return effect_; }
    Core::RefPtr<Renderer::ITexture> GetTexture() const override { return texture_; }
    const Math::Matrix4& GetWorldMatrix() const override { return worldMatrix_; }
    const Math::Matrix4& GetTextureMatrix() const override { return textureMatrix_; }
    const Math::Vector3* GetVertices() const override { return vertices_.data(); }
    const float* GetTextureCoordinates() const override { return textureCoordinates_.data(); }
    int GetVertexCount() const override { return kVertices; }
    const Math::Color& GetColor() const override { return color_; }
    const std::uint16_t* GetIndices() const override { return indices_.data(); }
    int GetIndexCount() const override { return kIndices; }
    float GetDepth() const override { return depth_; }
    // Every field back to its default, the indices 0, 1, 2, 0, 2, 3 included.
    void Reset() override;
    bool GetFlag() const override { return flag_; }
    // True once an effect is set.
    bool IsDrawable() const override { return static_cast<bool>(effect_); }
    void Prepare() override {}
    Renderer::PrimitiveType GetPrimitiveType() const override { return primitiveType_; }

private:
    Core::RefPtr<Renderer::Effect> effect_;
    Core::RefPtr<Renderer::ITexture> texture_;
    Math::Matrix4 worldMatrix_;
    Math::Matrix4 textureMatrix_;
    std::array<Math::Vector3, kVertices> vertices_;
    std::array<float, 2 * kVertices> textureCoordinates_;
    Math::Color color_;
    std::array<std::uint16_t, kIndices> indices_;
    float depth_ = 0.0f;
    bool flag_ = true;
    Renderer::PrimitiveType primitiveType_ = Renderer::kPrimitiveTriangles;
};

}  // namespace Engine

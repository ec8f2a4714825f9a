#pragma once
// The scene graph's geometry: parallel client-side arrays (positions, normals, colours, texture
// coordinates, indices) and a list of parts, each a contiguous range of elements drawn in one
// call. Nodes build meshes on the CPU and rewrite vertices every frame where they need to; the
// render queue binds the arrays and draws one part per item. Nothing lives in buffer objects.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "math/Math_Color.h"
#include "math/Math_Vector3.h"
#include "renderer/Renderer_IRenderer.h"

namespace Engine {

// First to last inclusive: indices when the mesh has indices, vertices otherwise.
struct MeshPart {
    std::int32_t first = 0;
    std::int32_t last = -1;
    std::int32_t material = -1;   // not read
    bool blended = false;         // the queue draws items of a blended part with the blended items
};

struct TextureCoordinate {
    float u = 0.0f;
    float v = 0.0f;
};

class Mesh : public Core::Object {
public:
    Mesh() = default;
    // Copies every array; each object of the effects list is replaced by its own clone.
    Mesh(const Mesh& other);
    ~Mesh() override = default;
    Mesh& operator=(const Mesh&) = delete;

    Mesh* Clone() const override;

    // Building: each appends at the end.
    void AddPart(const MeshPart& part) { parts_.push_back(part); }
    void AddVertex(const Math::Vector3& position) { positions_.push_back(position); }
    void AddSecondPosition(const Math::Vector3& position) { secondPositions_.push_back(position); }
    void AddNormal(const Math::Vector3& normal) { normals_.push_back(normal); }
    void AddSecondNormal(const Math::Vector3& normal) { secondNormals_.push_back(normal); }
    void AddColor(const Math::Color& color) { colors_.push_back(color); }
    void AddSecondaryColor(const Math::Color& color) { secondaryColors_.push_back(color); }
    void AddTextureCoordinate(float u, float v) { textureCoordinates_.push_back(TextureCoordinate{u, v}); }
    void AddIndex(std::uint32_t index) { indices_.push_back(index); }
    // Objects associated with the mesh (a text adds its effect); not read for drawing.
    void AddEffect(const Core::RefPtr<Core::Object>& object) { effects_.push_back(object); }

    // Capacity only: a rebuild of a known size then allocates once.
    void ReserveVertices(std::size_t count) { positions_.reserve(count); }
    void ReserveColors(std::size_t count) { colors_.reserve(count); }
    void ReserveTextureCoordinates(std::size_t count) { textureCoordinates_.reserve(count); }

    // Empties every array, the parts and the effects; the primitive type stays.
    void Clear();

    // Rewriting element i; an index outside the array changes nothing.
    void SetVertex(std::size_t index, const Math::Vector3& position);
    void SetColor(std::size_t index, const Math::Color& color);
    void SetTextureCoordinate(std::size_t index, float u, float v);

    void SetPrimitiveType(Renderer::PrimitiveType type) { primitiveType_ = type; }
    Renderer::PrimitiveType GetPrimitiveType() const { return primitiveType_; }

    int GetPartCount() const { return static_cast<int>(parts_.size()); }
    // An index outside the list gives an empty part (last < first, not blended), which draws nothing.
    MeshPart GetPart(int index) const;
    std::size_t GetVertexCount() const { return positions_.size(); }
    std::size_t GetIndexCount() const { return indices_.size(); }
    std::size_t GetColorCount() const { return colors_.size(); }
    std::size_t GetTextureCoordinateCount() const { return textureCoordinates_.size(); }
    const Math::Vector3* GetVertices() const { return positions_.empty() ? nullptr : positions_.data(); }
    const Math::Color* GetColors() const { return colors_.empty() ? nullptr : colors_.data(); }
    const TextureCoordinate* GetTextureCoordinates() const {
        return textureCoordinates_.empty() ? nullptr : textureCoordinates_.data();
    }
    const std::uint32_t* GetIndices() const { return indices_.empty() ? nullptr : indices_.data(); }
    int GetEffectCount() const { return static_cast<int>(effects_.size()); }
    Core::RefPtr<Core::Object> GetEffect(int index) const;

    // Drawing, for the render queue. The second positions (normals) win over the positions
    // (normals) when filled; every empty array is bound as none, so no array of an earlier draw
    // is read. Then the mesh's primitive type is set.
    void BindArrays(Renderer::IRenderer& renderer) const;
    void UnbindArrays(Renderer::IRenderer& renderer) const;
    // DrawRange over the part; nothing when the part's range lies outside the mesh's elements.
    void DrawPart(Renderer::IRenderer& renderer, int index) const;

private:
    template <class T>
    using Array = std::vector<T, Core::PoolAllocator<T>>;

    // The vertices every filled per-vertex array can serve.
    std::size_t GetDrawableVertexCount() const;
    const Array<Math::Vector3>& DrawnPositions() const { return secondPositions_.empty() ? positions_ : secondPositions_; }

    Array<MeshPart> parts_;
    Array<Math::Vector3> positions_;
    Array<Math::Vector3> secondPositions_;
    Array<Math::Vector3> normals_;
    Array<Math::Vector3> secondNormals_;
    Array<Math::Color> colors_;
    Array<Math::Color> secondaryColors_;
    Array<TextureCoordinate> textureCoordinates_;
    Array<std::uint32_t> indices_;
    Array<Core::RefPtr<Core::Object>> effects_;
    Renderer::PrimitiveType primitiveType_ = Renderer::kPrimitiveTriangles;
};

}  // namespace Engine

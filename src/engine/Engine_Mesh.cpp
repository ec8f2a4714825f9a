/*
 * Stores geometry in parallel arrays and lends them to the renderer for drawing. A draw takes
 * three steps in order: BindArrays hands over pointers, DrawPart checks one part's range and
 * issues the call, and UnbindArrays takes the pointers back. Since the pointers lead into the
 * mesh's own vectors, the arrays must not grow or be cleared while they are bound.
 */
#include "engine/Engine_Mesh.h"

namespace Engine {

// The renderer takes the arrays as plain floats.
static_assert(sizeof(Math::Vector3) == 3 * sizeof(float), "positions are read as 3 floats per vertex");
static_assert(sizeof(Math::Color) == 4 * sizeof(float), "colours are read as 4 floats per vertex");
static_assert(sizeof(TextureCoordinate) == 2 * sizeof(float), "texture coordinates are read as 2 floats");

Mesh::Mesh(const Mesh& other)
    : Core::Object(other), parts_(other.parts_), positions_(other.positions_),
      secondPositions_(other.secondPositions_), normals_(other.normals_), secondNormals_(other.secondNormals_),
      colors_(other.colors_), secondaryColors_(other.secondaryColors_),
      textureCoordinates_(other.textureCoordinates_), indices_(other.indices_), primitiveType_(other.primitiveType_) {
    // An empty reference stays in the list as an empty one, so an index given to GetEffect means
    // the same entry in the copy as in the source.
    effects_.reserve(other.effects_.size());
    for (const Core::RefPtr<Core::Object>& object : other.effects_)
        effects_.emplace_back(object ? object->Clone() : nullptr);
}

Mesh* Mesh::Clone() const { return TAV_NEW Mesh(*this); }

// Clearing a vector keeps its capacity, so refilling the mesh to a similar size need not allocate
// again.
void Mesh::Clear() {
    parts_.clear();
    positions_.clear();
    secondPositions_.clear();
    normals_.clear();
    secondNormals_.clear();
    colors_.clear();
    secondaryColors_.clear();
    textureCoordinates_.clear();
    indices_.clear();
    effects_.clear();
}

// Writes to the first positions only. While second positions are filled, BindArrays takes those
// instead and a change made here does not show in the draw.
void Mesh::SetVertex(std::size_t index, const Math::Vector3& position) {
    if (index < positions_.size()) positions_[index] = position;
}

void Mesh::SetColor(std::size_t index, const Math::Color& color) {
    if (index < colors_.size()) colors_[index] = color;
}

void Mesh::SetTextureCoordinate(std::size_t index, float u, float v) {
    if (index < textureCoordinates_.size()) textureCoordinates_[index] = TextureCoordinate{u, v};
}

MeshPart Mesh::GetPart(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= parts_.size()) return MeshPart();
    return parts_[static_cast<std::size_t>(index)];
}

Core::RefPtr<Core::Object> Mesh::GetEffect(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= effects_.size()) return Core::RefPtr<Core::Object>();
    return effects_[static_cast<std::size_t>(index)];
}

void Mesh::BindArrays(Renderer::IRenderer& renderer) const {
    // front() on an empty vector is undefined, so each array is tested before its address is
    // taken.
    const Array<Math::Vector3>& positions = DrawnPositions();
    renderer.SetVertexArray(positions.empty() ? nullptr : &positions.front().x);
    renderer.SetIndexArray32(GetIndices());
    // Chosen separately from the positions: second normals can be in use while the second
    // positions are empty. GetDrawableVertexCount must make the same choice, or it would measure
    // an array other than the one bound.
    const Array<Math::Vector3>& normals = secondNormals_.empty() ? normals_ : secondNormals_;
    renderer.SetNormalArray(normals.empty() ? nullptr : &normals.front().x);
    renderer.SetColorArray(colors_.empty() ? nullptr : &colors_.front().r);
    renderer.SetSecondaryColorArray(secondaryColors_.empty() ? nullptr : &secondaryColors_.front().r);
    renderer.SetTextureCoordinateArray(0, textureCoordinates_.empty() ? nullptr : &textureCoordinates_.front().u);
    renderer.SetPrimitiveType(primitiveType_);
}

// Only the array pointers are reset; the primitive type set by BindArrays stays in force.
void Mesh::UnbindArrays(Renderer::IRenderer& renderer) const {
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray32(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
}

// Every bound array must hold the elements the part reaches, or the device would read past it:
// the range is checked against the indices, and the vertices reached against every filled array.
std::size_t Mesh::GetDrawableVertexCount() const {
    // Takes the shortest filled array: 8 positions, 8 normals and 6 colours give 6. Empty arrays
    // do not count, because they are bound as null and not read.
    std::size_t count = DrawnPositions().size();
    const Array<Math::Vector3>& normals = secondNormals_.empty() ? normals_ : secondNormals_;
    if (!normals.empty() && normals.size() < count) count = normals.size();
    if (!colors_.empty() && colors_.size() < count) count = colors_.size();
    if (!secondaryColors_.empty() && secondaryColors_.size() < count) count = secondaryColors_.size();
    if (!textureCoordinates_.empty() && textureCoordinates_.size() < count) count = textureCoordinates_.size();
    return count;
}

void Mesh::DrawPart(Renderer::IRenderer& renderer, int index) const {
    const MeshPart part = GetPart(index);
    // Stops the default part (0 to -1), and ensures that both ends are non-negative before they
    // are cast to an unsigned type.
    if (part.first < 0 || part.last < part.first) return;
    // last is inclusive, so a part from 0 to 5 needs 6 elements. The 1 is added after widening, so
    // the largest 32-bit last does not overflow where size_t is 64 bits.
    const std::size_t end = static_cast<std::size_t>(part.last) + 1u;
    const std::size_t vertices = GetDrawableVertexCount();
    if (!indices_.empty()) {
        if (end > indices_.size()) return;
        // Costs one pass over the part's indices per draw. A single index of 6 with 6 drawable
        // vertices drops the whole part.
        for (std::size_t i = static_cast<std::size_t>(part.first); i < end; ++i)
            if (indices_[i] >= vertices) return;
    } else if (end > vertices) {
        return;
    }
    renderer.DrawRange(part.first, part.last);
}

}  // namespace Engine

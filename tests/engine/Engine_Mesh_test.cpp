// Meshes: building, clearing, cloning, and what the render queue binds and draws from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine_Mesh.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_FakeRenderer.h"

namespace Engine {
namespace {

using Renderer::FakeRenderer;

// The box solid the bounding volumes use: eight corners, 36 indices, one blended part.
void BuildBox(Mesh& mesh) {
    // Six indices, or two triangles, for each of the six faces.
    static const std::uint32_t kIndices[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                               3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
    MeshPart part;
    part.first = 0;
    // The range includes its last index, so 0 to 35 covers all 36.
    part.last = 35;
    part.blended = true;
    mesh.AddPart(part);
    // Adds the eight vertices as zeros first, because SetVertex changes existing elements and does
    // not append.
    for (int i = 0; i < 8; ++i) {
        mesh.AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
        mesh.AddColor(Math::Color(0.25f, 0.5f, 0.75f, 0.5f));
    }
    for (std::uint32_t index : kIndices) mesh.AddIndex(index);
    // Each bit of i picks the sign on one axis, a set bit meaning -1: corner 5 is (-1, 1, -1).
    // Corner 0 is (1, 1, 1), which the clone test relies on.
    for (std::size_t i = 0; i < 8; ++i)
        mesh.SetVertex(i, Math::Vector3(i & 1 ? -1.0f : 1.0f, i & 2 ? -1.0f : 1.0f, i & 4 ? -1.0f : 1.0f));
}

// Everything a mesh holds, as comparable values.
struct MeshContents {
    // Flattened to plain numbers so that vector equality does the comparing. Floats are compared
    // exactly, which suits meshes built by the same steps or copied. Primitive type and effects
    // are not held here; the tests check them directly.
    std::vector<float> vertices, colors, coordinates;
    std::vector<std::uint32_t> indices;
    std::vector<int> parts;
    bool operator==(const MeshContents& other) const {
        return vertices == other.vertices && colors == other.colors && coordinates == other.coordinates &&
               indices == other.indices && parts == other.parts;
    }
};

MeshContents ContentsOf(const Mesh& mesh) {
    MeshContents contents;
    for (std::size_t i = 0; i < mesh.GetVertexCount(); ++i) {
        const Math::Vector3& v = mesh.GetVertices()[i];
        contents.vertices.insert(contents.vertices.end(), {v.x, v.y, v.z});
    }
    // A null array means the mesh has no colours, and the list then stays empty.
    if (const Math::Color* colors = mesh.GetColors())
        for (std::size_t i = 0; i < mesh.GetColorCount(); ++i)
            contents.colors.insert(contents.colors.end(), {colors[i].r, colors[i].g, colors[i].b, colors[i].a});
    if (const TextureCoordinate* coordinates = mesh.GetTextureCoordinates())
        for (std::size_t i = 0; i < mesh.GetTextureCoordinateCount(); ++i)
            contents.coordinates.insert(contents.coordinates.end(), {coordinates[i].u, coordinates[i].v});
    // With no indices this is an empty range, even when the pointer is null.
    contents.indices.assign(mesh.GetIndices(), mesh.GetIndices() + mesh.GetIndexCount());
    for (int i = 0; i < mesh.GetPartCount(); ++i) {
        const MeshPart part = mesh.GetPart(i);
        contents.parts.insert(contents.parts.end(), {part.first, part.last, part.material, part.blended ? 1 : 0});
    }
    return contents;
}

// BuildBox appends, so anything Clear left behind would show up as extra elements in the second
// build. The texture coordinate is added because the fresh mesh has none: a leftover one would
// make the contents differ.
TEST(Mesh, ClearThenRebuildGivesTheSameArraysAsAFreshMesh) {
    Mesh fresh;
    BuildBox(fresh);
    Mesh reused;
    BuildBox(reused);
    reused.AddTextureCoordinate(0.5f, 0.5f);
    reused.AddEffect(Renderer::Effect::CreateDefaultEffect());
    reused.SetPrimitiveType(Renderer::kPrimitiveLines);
    reused.Clear();
    EXPECT_EQ(reused.GetPartCount(), 0);
    EXPECT_EQ(reused.GetVertices(), nullptr);
    EXPECT_EQ(reused.GetEffectCount(), 0);
    EXPECT_EQ(reused.GetPrimitiveType(), Renderer::kPrimitiveLines);   // Clear keeps it
    BuildBox(reused);
    EXPECT_TRUE(ContentsOf(reused) == ContentsOf(fresh));
}

TEST(Mesh, CloneOwnsCopiesOfEveryArrayAndClonesItsEffects) {
    Mesh source;
    BuildBox(source);
    source.AddTextureCoordinate(0.25f, 0.75f);
    Core::RefPtr<Renderer::Effect> effect = Renderer::Effect::CreateTextEffect();
    source.AddEffect(effect);
    source.SetPrimitiveType(Renderer::kPrimitiveTriangleStrip);
    // The RefPtr takes charge of the new mesh that Clone returns.
    Core::RefPtr<Mesh> clone(source.Clone());
    EXPECT_TRUE(ContentsOf(*clone) == ContentsOf(source));
    EXPECT_EQ(clone->GetPrimitiveType(), Renderer::kPrimitiveTriangleStrip);
    // Equal contents at different addresses show that the arrays were copied, not shared.
    EXPECT_NE(clone->GetVertices(), source.GetVertices());
    ASSERT_EQ(clone->GetEffectCount(), 1);
    EXPECT_NE(clone->GetEffect(0).Get(), effect.Get());
    // The copy must still be an Effect, not merely some object behind the type GetEffect returns.
    EXPECT_NE(dynamic_cast<Renderer::Effect*>(clone->GetEffect(0).Get()), nullptr);

    // Writing to the clone must leave the source's first corner at (1, 1, 1).
    clone->SetVertex(0, Math::Vector3(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(source.GetVertices()[0], Math::Vector3(1.0f, 1.0f, 1.0f));
}

TEST(Mesh, RewritesOnlyElementsThatExist) {
    Mesh mesh;
    mesh.AddVertex(Math::Vector3(1.0f, 2.0f, 3.0f));
    mesh.AddColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    mesh.AddTextureCoordinate(0.0f, 0.0f);
    // Index 1 is the first one past the single vertex. This call and the two after it must be
    // ignored without growing the arrays; the later write to coordinate 0 must take effect.
    mesh.SetVertex(1, Math::Vector3(7.0f, 7.0f, 7.0f));
    mesh.SetColor(5, Math::Color(0.0f, 0.0f, 0.0f, 0.0f));
    mesh.SetTextureCoordinate(2, 1.0f, 1.0f);
    mesh.SetTextureCoordinate(0, 0.5f, 0.25f);
    EXPECT_EQ(mesh.GetVertexCount(), 1u);
    EXPECT_EQ(mesh.GetTextureCoordinates()[0].u, 0.5f);
    EXPECT_EQ(mesh.GetTextureCoordinates()[0].v, 0.25f);
    EXPECT_FALSE(mesh.GetPart(0).blended);
    // Asking a mesh without parts for part 0 gives an empty one: since last is included in the
    // range, last below first means nothing to draw.
    EXPECT_LT(mesh.GetPart(0).last, mesh.GetPart(0).first);
}

TEST(Mesh, BindsTheArraysItHoldsAndNoneForTheRest) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    Mesh mesh;
    BuildBox(mesh);
    mesh.BindArrays(*renderer);
    // The order matters here as well as the set of calls. Arrays the mesh lacks are bound as null
    // explicitly, so none from a previously bound mesh stays in use.
    EXPECT_EQ(renderer->GetCalls(),
              (std::vector<std::string>{"SetVertexArray", "SetIndexArray32", "SetNormalArray(null)", "SetColorArray",
                                        "SetSecondaryColorArray(null)", "SetTextureCoordinateArray(0,null)",
                                        "SetPrimitiveType(4)"}));
    // The renderer is handed the mesh's own storage, so the mesh must stay alive and unchanged in
    // size until UnbindArrays.
    EXPECT_EQ(renderer->GetVertexArray(), &mesh.GetVertices()[0].x);
    EXPECT_EQ(renderer->GetColorArray(), &mesh.GetColors()[0].r);
    mesh.UnbindArrays(*renderer);
    EXPECT_EQ(renderer->GetVertexArray(), nullptr);
    EXPECT_EQ(renderer->GetIndexArray32(), nullptr);
    EXPECT_EQ(renderer->GetColorArray(), nullptr);
}

TEST(Mesh, SecondPositionsWinOverPositionsWhenFilled) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    Mesh mesh;
    mesh.AddVertex(Math::Vector3(1.0f, 0.0f, 0.0f));
    mesh.AddSecondPosition(Math::Vector3(2.0f, 0.0f, 0.0f));
    mesh.AddNormal(Math::Vector3(0.0f, 0.0f, 1.0f));
    mesh.BindArrays(*renderer);
    ASSERT_NE(renderer->GetVertexArray(), nullptr);
    // The two positions differ in x, 1 against 2, so this value tells which array was bound.
    EXPECT_EQ(renderer->GetVertexArray()[0], 2.0f);
    ASSERT_NE(renderer->GetNormalArray(), nullptr);
    EXPECT_EQ(renderer->GetNormalArray()[2], 1.0f);
}

TEST(Mesh, DrawsAPartOnlyWhenEveryArrayHoldsWhatItReaches) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    Mesh box;
    BuildBox(box);
    MeshPart tooLong;
    tooLong.first = 30;
    tooLong.last = 36;   // one index past the end
    box.AddPart(tooLong);
    box.BindArrays(*renderer);
    // Drops the calls made by BindArrays so that only drawing is recorded.
    renderer->ClearCalls();
    box.DrawPart(*renderer, 0);
    box.DrawPart(*renderer, 1);
    box.DrawPart(*renderer, 2);   // no such part
    box.DrawPart(*renderer, -1);
    // Both entries come from part 0, whose count is 35 - 0 + 1 = 36. The overlong part and the two
    // bad part numbers draw nothing, not even a shortened range.
    EXPECT_EQ(renderer->GetCalls(), (std::vector<std::string>{"DrawRange(0,35)", "Elements(4,0,36)"}));

    // Indices past the vertices, or colours for fewer vertices than the part reaches.
    Mesh strayIndex;
    BuildBox(strayIndex);
    // The 37th index fits the part's range but names vertex 8, while the box has vertices 0 to 7.
    // BuildBox already added part 0, so the part added next is number 1.
    strayIndex.AddIndex(8);
    strayIndex.AddPart(MeshPart{0, 36, -1, true});
    Mesh shortColors;
    // Without indices the part counts vertices directly: it reaches vertices 0 to 2, which exist,
    // but only the first has a colour.
    shortColors.AddPart(MeshPart{0, 2, -1, true});
    for (int i = 0; i < 3; ++i) shortColors.AddVertex(Math::Vector3());
    shortColors.AddColor(Math::Color());
    renderer->ClearCalls();
    strayIndex.DrawPart(*renderer, 1);
    shortColors.DrawPart(*renderer, 0);
    EXPECT_TRUE(renderer->GetCalls().empty());
}

}  // namespace
}  // namespace Engine

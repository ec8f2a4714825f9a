// The render queue on the recording fake renderer: routing in Submit, the order Flush draws in,
// the sorts, batching of screen-space elements, the overlay and the GUI pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineDrawLog.h"
#include "engine/Engine_StringRenderContext.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_FakeRenderer.h"

namespace Engine {
namespace {

using Renderer::FakeRenderer;
using Renderer::FakeTexture;

// Records, at each draw, the window positions of the vertices it reaches (through the
// remembered matrices), their colours and texture coordinates (through texture matrix 0) and
// the blend factors in force.
class WatchingRenderer : public FakeRenderer {
public:
    using FakeRenderer::FakeRenderer;

    // A 16-bit index array: every vertex up to the largest index. A 32-bit one: the vertices the
    // indices name, in their order. None: the vertices first to last.
    void DrawRange(int first, int last) override {
        // A 16-bit index array is taken to index a small shared vertex set, so vertices are
        // recorded once each in array order rather than once per index. Six indices over four
        // corners therefore leave four records, which is the count the text quad test relies on.
        if (const std::uint16_t* indices = GetIndexArray16()) {
            int vertices = 0;
            // The index is promoted to int before the 1 is added, so 65535 gives 65536 instead of
            // wrapping to 0. Starting from 0 also means an empty range records nothing.
            for (int i = first; i <= last; ++i) vertices = std::max(vertices, indices[i] + 1);
            for (int i = 0; i < vertices; ++i) Record(i);
        } else if (const std::uint32_t* indices32 = GetIndexArray32()) {
            // Recording by index repeats shared vertices, so a quad of six indices leaves six
            // records. That matches the six unindexed vertices of the unit quad, and lets the run
            // tests compare batched and separate draws entry by entry.
            for (int i = first; i <= last; ++i) Record(static_cast<int>(indices32[i]));
        } else {
            for (int i = first; i <= last; ++i) Record(i);
        }
        // The blend state is read before the base class draws, so the entry describes the state
        // this draw was issued with. There is one entry per draw call, not per vertex.
        RecordBlending();
        FakeRenderer::DrawRange(first, last);
    }
    // The unindexed draw: vertices 0 to count - 1 are read straight from the arrays, without
    // looking at an index array.
    void Draw(int count) override {
        for (int i = 0; i < count; ++i) Record(i);
        RecordBlending();
        FakeRenderer::Draw(count);
    }

    // These lists grow over the renderer's whole life and are not emptied by ClearCalls, so a test
    // that compares two flushes has to clear them itself. An index matches across the first three
    // only while every vertex projects and has texture coordinates: a failed projection skips
    // projected, and a missing coordinate array skips coordinates, but a colour is still added.
    std::vector<Math::Vector3> projected;
    std::vector<Math::Color> colors;
    std::vector<std::pair<float, float>> coordinates;
    std::vector<std::pair<int, int>> blendFactors;

private:
    void RecordBlending() {
        // A draw without a vertex array records no blend factors, just as Record skips its
        // vertices, so the lists describe the same draws.
        if (!GetVertexArray()) return;
        Renderer::AlphaBlendingState blending;
        GetAlphaBlendingState(blending);
        blendFactors.emplace_back(blending.sourceFactor, blending.destinationFactor);
    }
    // Reads vertex i from the arrays bound at this moment, with strides of three floats for a
    // position, four for a colour and two for a texture coordinate. Vertex 2 thus takes positions
    // 6 to 8, colours 8 to 11 and coordinates 4 and 5.
    void Record(int i) {
        const float* positions = GetVertexArray();
        if (!positions) return;
        Math::Vector3 window;
        // Projecting through the remembered matrices and viewport makes the result independent of
        // who placed the vertex: the same window point comes out whether the queue moved the
        // vertex itself or left that to the world matrix.
        if (Project(window, Math::Vector3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2])))
            projected.push_back(window);
        const float* vertexColors = GetColorArray();
        // Without a colour array the renderer's current colour applies, so the list has an entry
        // in both cases and the comparison of per-vertex and per-item colouring stays meaningful.
        colors.push_back(vertexColors ? Math::Color(vertexColors[4 * i], vertexColors[4 * i + 1], vertexColors[4 * i + 2],
                                                    vertexColors[4 * i + 3])
                                      : GetColor());
        if (const float* uv = GetTextureCoordinateArray()) {
            Math::Vector3 mapped;
            // Applying texture matrix 0 gives the coordinate that is really sampled. A run that
            // has already mapped its coordinates and a single quad that leaves this to the matrix
            // then become comparable.
            Math::TransformVector3(mapped, GetTextureMatrix(0), Math::Vector3(uv[2 * i], uv[2 * i + 1], 0.0f));
            coordinates.emplace_back(mapped.x, mapped.y);
        }
    }
};

// Builds a mesh of one part covering vertices 0 to 2, both ends included. The part's blended flag
// is the sole difference between the two kinds the fixture keeps, so a change of list between them
// comes from that flag. The mesh has no texture coordinates.
Core::RefPtr<Mesh> TriangleMesh(bool blendedPart) {
    Core::RefPtr<Mesh> mesh(new Mesh());
    MeshPart part;
    part.first = 0;
    part.last = 2;
    part.blended = blendedPart;
    mesh->AddPart(part);
    mesh->AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
    mesh->AddVertex(Math::Vector3(1.0f, 0.0f, 0.0f));
    mesh->AddVertex(Math::Vector3(0.0f, 1.0f, 0.0f));
    return mesh;
}

// Gives an effect a render state of a type that the test's other effects don't carry. The state's
// Get and Set calls then identify the effect in the call log, which is how the tests count how
// often it was saved, applied and restored. Two effects with the same marker type could not be
// told apart.
Core::RefPtr<Renderer::Effect> TaggedEffect(bool blended, Renderer::State* marker) {
    Core::RefPtr<Renderer::Effect> effect = Renderer::Effect::CreateDefaultEffect();
    effect->blended = blended;
    TagEffect(effect, marker);
    return effect;
}

// Shared setup for the queue tests. An item carries its id in the red channel of its colour and an
// effect carries a marker state, so the renderer's text log is enough to tell which item was drawn
// with which effect. The renderer is declared before the queue, so it is built first and the queue
// can be given it in the constructor.
class RenderQueueTest : public ::testing::Test {
public:
    RenderQueueTest() {
        // A count of 1 with index 0 makes the current viewport the last one as well, which is what
        // lets overlay items be accepted by default. Tests of several passes change both values.
        queue.SetRenderer(renderer.Get());
        queue.SetViewportCount(1);
        queue.SetViewportIndex(0);
        TagEffect(queue.GetLineEffect(), new Renderer::LineState());
        TagEffect(queue.GetPointEffect(), new Renderer::PointState());
        TagEffect(queue.GetQuadEffect(), new Renderer::DitheringState());
        TagEffect(queue.GetParticleEffect(), new Renderer::ShadingState());
        TagEffect(queue.GetBackgroundEffect(), new Renderer::FillingState());
    }

    // An item drawn as colour (id, 0, 0, 1) at depth z.
    RenderItem Item(int id, float z = 0.0f) const {
        RenderItem item;
        // The id is read back from the red value, so it may go well beyond 1: item 28 is submitted
        // with red 28. Tests that give items a real colour cannot use the id lookup.
        item.color = Math::Color(static_cast<float>(id), 0.0f, 0.0f, 1.0f);
        // Element 14 is the z translation of a column-major matrix. Writing it alone moves the
        // item in depth and leaves its x and y as they were.
        item.worldMatrix.m[14] = z;
        return item;
    }
    // Either the effect or the mesh may be null here; the routing cases use a null effect to see
    // which items are dropped and which get an effect of the queue's own.
    RenderItem MeshItem(int id, const Core::RefPtr<Renderer::Effect>& effect, const Core::RefPtr<Mesh>& mesh,
                        float z = 0.0f) const {
        RenderItem item = Item(id, z);
        item.effect = effect;
        item.mesh = mesh;
        item.meshPartIndex = 0;
        return item;
    }
    // The item is blended because of its mesh part: the effect is the same one that opaque items
    // use, and its blended flag is false.
    RenderItem BlendedItem(int id, float z) const { return MeshItem(id, own, blendedMesh, z); }
    RenderItem OpaqueItem(int id) const { return MeshItem(id, own, opaqueMesh); }

    // Empties the log first, so the returned calls are those of this one flush and exclude
    // submission and setup. Tests that submit a second batch to the same queue call Clear between
    // the flushes.
    std::vector<std::string> FlushLog() {
        renderer->ClearCalls();
        queue.Flush();
        return renderer->GetCalls();
    }

    Core::RefPtr<WatchingRenderer> renderer{new WatchingRenderer(1280, 768)};
    RenderQueue queue;
    // The marker types here differ from the five given to the queue's own effects in the
    // constructor, so a draw with an item's effect is never mistaken for one with a built-in
    // effect.
    Core::RefPtr<Renderer::Effect> own = TaggedEffect(false, new Renderer::FogState());
    Core::RefPtr<Renderer::Effect> ownBlended = TaggedEffect(true, new Renderer::StencilBufferState());
    Core::RefPtr<Mesh> opaqueMesh = TriangleMesh(false);
    Core::RefPtr<Mesh> blendedMesh = TriangleMesh(true);
    Core::RefPtr<Renderer::ITexture> sprite{new FakeTexture("sprite.png")};
    // Two vertices of three floats, and below them two colours of four. Items take the bare array
    // pointers, so the arrays live in the fixture and outlast every flush of the test.
    const float lineVertices[6] = {0, 0, 0, 10, 10, 0};
    const float pointColors[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};

// The newest queue takes over the process-wide pointer, and its destruction leaves the pointer
// null instead of handing it back to the older queue. A test that creates a second queue must
// therefore not rely on Get afterwards, even though the fixture's queue is still alive.
TEST_F(RenderQueueTest, IsTheProcessWideQueueWhileItLives) {
    EXPECT_EQ(RenderQueue::Get(), &queue);
    {
        RenderQueue newer;
        EXPECT_EQ(RenderQueue::Get(), &newer);
    }
    EXPECT_EQ(RenderQueue::Get(), nullptr);
}

// The quad is centred on the origin with sides of length 1, so a world matrix can use the sprite's
// size as its scale and the sprite's centre as its translation. Scaled by 32, x runs from -16 to
// 16. Six vertices without sharing form the two triangles, hence the inclusive part range 0 to 5.
TEST_F(RenderQueueTest, BuildsItsUnitQuadAndBlendedEffects) {
    const Core::RefPtr<Mesh>& quad = queue.GetUnitQuad();
    ASSERT_EQ(quad->GetPartCount(), 1);
    EXPECT_EQ(quad->GetPart(0).first, 0);
    EXPECT_EQ(quad->GetPart(0).last, 5);
    EXPECT_TRUE(quad->GetPart(0).blended);
    ASSERT_EQ(quad->GetVertexCount(), 6u);
    EXPECT_EQ(quad->GetVertices()[0], Math::Vector3(-0.5f, -0.5f, 0.0f));
    EXPECT_EQ(quad->GetVertices()[2], Math::Vector3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(quad->GetVertices()[4], Math::Vector3(-0.5f, 0.5f, 0.0f));
    // Vertex 4 is the upper left corner and has v = 1, so v grows upwards together with y.
    EXPECT_EQ(quad->GetTextureCoordinates()[4].u, 0.0f);
    EXPECT_EQ(quad->GetTextureCoordinates()[4].v, 1.0f);
    EXPECT_TRUE(queue.GetQuadEffect()->blended);
    EXPECT_TRUE(queue.GetParticleEffect()->blended);
    EXPECT_FALSE(queue.GetLineEffect()->blended);
}

// One item submitted alone, with the viewport pass it is submitted in; the list it lands in and
// the draws Flush then makes.
struct RoutingCase {
    const char* name;
    // The item is built on demand from the fixture, because the table's lambdas capture nothing
    // and need the fixture's effects, meshes and arrays.
    std::function<RenderItem(const RenderQueueTest&)> make;
    int viewportIndex;
    int viewportCount;
    const char* list;   // "opaque", "blended", "overlay" or "dropped"
    const char* effect;   // the effect the one draw uses; "" when nothing is drawn
};

class RenderQueueRouting : public RenderQueueTest {};

// A table of single items. Two decisions are checked apart from each other: the list Submit
// chooses, and the effect the item is finally drawn with. They can disagree, as with a particle
// item of an opaque part, which lands in the opaque list but is drawn with the particle effect.
TEST_F(RenderQueueRouting, RoutesEachItemToItsListAndDrawsItWithTheRightEffect) {
    const std::vector<RoutingCase> cases = {
        {"queue quad is blended whatever effect and mesh it brings",
         [](const RenderQueueTest& t) {
             // The item comes with an opaque mesh and effect, both of which would put it in the
             // opaque list. Landing in the blended one shows that the quad flag is considered
             // first and replaces them.
             RenderItem item = t.MeshItem(10, t.own, t.opaqueMesh);
             item.useQueueQuad = true;
             item.texture = t.sprite;
             return item;
         },
         0, 1, "blended", "quad"},
        {"queue quad overlay on the last of two viewports",
         [](const RenderQueueTest& t) {
             RenderItem item = t.Item(11);
             item.useQueueQuad = item.overlay = true;
             item.texture = t.sprite;
             return item;
         },
         1, 2, "overlay", "quad"},
        {"queue quad overlay on the first of two viewports",
         [](const RenderQueueTest& t) {
             // Viewport 0 of 2 is not the last, so the item is dropped instead of being kept for
             // the later pass. The caller has to offer an overlay item in each pass.
             RenderItem item = t.Item(12);
             item.useQueueQuad = item.overlay = true;
             return item;
         },
         0, 2, "dropped", ""},
        {"overlay item on the last viewport keeps its effect",
         [](const RenderQueueTest& t) {
             RenderItem item = t.OpaqueItem(13);
             item.overlay = true;
             return item;
         },
         0, 1, "overlay", "own"},
        {"overlay item on the first of two viewports",
         [](const RenderQueueTest& t) {
             RenderItem item = t.OpaqueItem(14);
             item.overlay = true;
             return item;
         },
         0, 2, "dropped", ""},
        {"overlay item with no viewports",
         [](const RenderQueueTest& t) {
             // With a count of 0 no index can be the last viewport, so index 0 is dropped here
             // although it is accepted when the count is 1.
             RenderItem item = t.OpaqueItem(15);
             item.overlay = true;
             return item;
         },
         0, 0, "dropped", ""},
        {"overlay particle item",
         [](const RenderQueueTest& t) {
             RenderItem item = t.OpaqueItem(16);
             item.overlay = item.particleBlend = true;
             return item;
         },
         0, 1, "overlay", "particle"},
        {"particle item of a blended part",
         [](const RenderQueueTest& t) {
             RenderItem item = t.BlendedItem(17, 0.0f);
             item.particleBlend = true;
             return item;
         },
         0, 1, "blended", "particle"},
        {"particle item of an opaque part: its own effect decides, not the particle effect",
         [](const RenderQueueTest& t) {
             RenderItem item = t.OpaqueItem(18);
             item.particleBlend = true;
             return item;
         },
         0, 1, "opaque", "particle"},
        {"particle item that brings no effect",
         [](const RenderQueueTest& t) {
             // The particle flag makes up for the missing effect: the same item without the flag
             // is dropped, as a later case shows.
             RenderItem item = t.MeshItem(19, nullptr, t.blendedMesh);
             item.particleBlend = true;
             return item;
         },
         0, 1, "blended", "particle"},
        {"mesh-less lines",
         [](const RenderQueueTest& t) {
             RenderItem item = t.Item(20);
             item.primitiveType = Renderer::kPrimitiveLines;
             item.vertexArray = t.lineVertices;
             item.vertexCount = 2;
             return item;
         },
         0, 1, "blended", "line"},
        {"mesh-less points",
         [](const RenderQueueTest& t) {
             RenderItem item = t.Item(21);
             item.primitiveType = Renderer::kPrimitivePoints;
             item.vertexArray = t.lineVertices;
             item.vertexCount = 2;
             // The item's own effect is ignored for points without a mesh; the draw uses the
             // queue's point effect.
             item.effect = t.own;
             return item;
         },
         0, 1, "blended", "point"},
        {"mesh-less triangles",
         [](const RenderQueueTest& t) {
             // Without a mesh, lines and points are the primitives the queue takes from a bare
             // vertex array. Triangles are dropped even though this item brings an effect.
             RenderItem item = t.Item(22);
             item.primitiveType = Renderer::kPrimitiveTriangles;
             item.vertexArray = t.lineVertices;
             item.vertexCount = 3;
             item.effect = t.own;
             return item;
         },
         0, 1, "dropped", ""},
        {"mesh item with opaque effect and part", [](const RenderQueueTest& t) { return t.OpaqueItem(23); }, 0, 1,
         "opaque", "own"},
        {"mesh item with a blended part", [](const RenderQueueTest& t) { return t.BlendedItem(24, 0.0f); }, 0, 1,
         "blended", "own"},
        {"mesh item with a blended effect",
         [](const RenderQueueTest& t) { return t.MeshItem(25, t.ownBlended, t.opaqueMesh); }, 0, 1, "blended",
         "ownBlended"},
        {"mesh item without an effect", [](const RenderQueueTest& t) { return t.MeshItem(26, nullptr, t.blendedMesh); },
         0, 1, "dropped", ""},
        {"mesh item whose effect has no technique",
         [](const RenderQueueTest& t) {
             // A freshly constructed effect has no technique to draw with. Such an item is refused
             // at submission, like one with no effect, so neither takes a place in a list.
             return t.MeshItem(27, Core::RefPtr<Renderer::Effect>(new Renderer::Effect()), t.blendedMesh);
         },
         0, 1, "dropped", ""},
        {"mesh item of lines draws with the line effect",
         [](const RenderQueueTest& t) {
             RenderItem item = t.MeshItem(28, nullptr, t.blendedMesh);
             item.primitiveType = Renderer::kPrimitiveLines;
             return item;
         },
         0, 1, "blended", "line"},
    };
    for (const RoutingCase& routing : cases) {
        SCOPED_TRACE(routing.name);
        RenderQueue fresh;   // no items left over from the previous case
        fresh.SetRenderer(renderer.Get());
        // The fixture tagged the effects of its own queue, and a new queue builds its own set, so
        // they need tagging again. The background effect is left out because no case here draws a
        // background.
        TagEffect(fresh.GetLineEffect(), new Renderer::LineState());
        TagEffect(fresh.GetPointEffect(), new Renderer::PointState());
        TagEffect(fresh.GetQuadEffect(), new Renderer::DitheringState());
        TagEffect(fresh.GetParticleEffect(), new Renderer::ShadingState());
        fresh.SetViewportIndex(routing.viewportIndex);
        fresh.SetViewportCount(routing.viewportCount);

        RenderItem item = routing.make(*this);
        // Submit takes the item by reference and may rewrite it, so the id is read from the item
        // as the case built it.
        const int id = static_cast<int>(item.color.r);
        fresh.Submit(item);
        // The chain stops at the first list that isn't empty, so by itself it would hide an item
        // that was entered twice. The check of the sum below it closes that gap: the total must be
        // 1, or 0 for a dropped item.
        const std::string list = fresh.GetOpaqueCount()    ? "opaque"
                                 : fresh.GetBlendedCount() ? "blended"
                                 : fresh.GetOverlayCount() ? "overlay"
                                                           : "dropped";
        EXPECT_EQ(fresh.GetOpaqueCount() + fresh.GetBlendedCount() + fresh.GetOverlayCount(),
                  list == "dropped" ? 0u : 1u);
        EXPECT_EQ(list, routing.list);

        renderer->ClearCalls();
        fresh.Flush();
        const std::vector<DrawRecord> draws = DrawsIn(renderer->GetCalls());
        // Looks at the first character, so an empty effect name selects the branch that expects no
        // draws at all.
        if (*routing.effect) {
            EXPECT_EQ(draws, (std::vector<DrawRecord>{{id, routing.effect}}));
        } else {
            EXPECT_TRUE(draws.empty());
        }
    }
}

TEST_F(RenderQueueTest, QueueQuadItemDrawsItsTextureOnTheUnitQuad) {
    RenderItem item = MeshItem(10, own, opaqueMesh);
    item.useQueueQuad = true;
    item.texture = sprite;
    queue.Submit(item);
    // The caller's item now names the queue's quad effect and mesh.
    EXPECT_EQ(item.effect, queue.GetQuadEffect());
    EXPECT_EQ(item.mesh, queue.GetUnitQuad());
    const std::vector<std::string> log = FlushLog();
    // The searches return positions in one log, so comparing the iterators compares the order of
    // the calls. The marker state's first Get call stands for the moment the quad effect's states
    // are saved.
    const auto bind = std::find(log.begin(), log.end(), "SetTexture(0,sprite.png)");
    const auto save = std::find(log.begin(), log.end(), "GetDitheringState");
    const auto draw = std::find(log.begin(), log.end(), "DrawRange(0,5)");
    const auto unbind = std::find(log.begin(), log.end(), "SetTexture(0,null)");
    ASSERT_NE(draw, log.end());
    // Bound before the states are saved and applied, unbound after they are restored.
    EXPECT_LT(bind, save);
    EXPECT_LT(save, draw);
    EXPECT_LT(draw, unbind);
    // The effect keeps the texture in its slot 1 after the flush, although the renderer's unit 0
    // has been unbound by then.
    EXPECT_EQ(queue.GetQuadEffect()->GetTexture(1), sprite);
}

// Both items draw with the one particle effect, so the factors must be set per item and not once
// for the effect. The second item sets none and shows the item's default pair. Depths 0 and 1 fix
// the draw order, which makes the order of the recorded pairs predictable.
TEST_F(RenderQueueTest, ParticleItemsDrawWithTheirOwnBlendFactors) {
    RenderItem additive = BlendedItem(10, 0.0f);
    additive.particleBlend = true;
    additive.sourceBlendFactor = Renderer::kBlendOne;
    additive.destinationBlendFactor = Renderer::kBlendOne;
    RenderItem standard = BlendedItem(11, 1.0f);
    standard.particleBlend = true;
    queue.Submit(additive);
    queue.Submit(standard);
    queue.Flush();
    EXPECT_EQ(renderer->blendFactors, (std::vector<std::pair<int, int>>{{1, 1}, {6, 7}}));
    // The blending state the renderer had before is back.
    Renderer::AlphaBlendingState blending;
    renderer->GetAlphaBlendingState(blending);
    EXPECT_FALSE(blending.enabled);
}

TEST_F(RenderQueueTest, DrawsOpaqueItemsFirstThenBlendedByAscendingDepthKeepingTiesInSubmissionOrder) {
    // Forty blended items, more than any small-list special case, with many equal depths.
    std::vector<std::pair<float, int>> blended;
    for (int i = 0; i < 40; ++i) {
        // Spreads the items over five depths with eight ties each: i = 0, 1, 2, 3, 4 give -2, 0,
        // 2, -1, 1, and then the pattern repeats. The first blended draws are therefore 100, 105,
        // 110 and so on up to 135, followed by 103, 108 and the rest of depth -1.
        const float z = static_cast<float>((i * 7) % 5) - 2.0f;
        RenderItem item = BlendedItem(100 + i, z);
        queue.Submit(item);
        blended.emplace_back(z, 100 + i);
        // Opaque items go in at i = 0, 10, 20 and 30, between blended ones, so their coming first
        // is the work of Flush and not of the submission order.
        if (i % 10 == 0) {
            RenderItem opaque = OpaqueItem(10 + i / 10);
            queue.Submit(opaque);
        }
    }
    std::vector<int> expected = {10, 11, 12, 13};
    // A stable sort on depth alone is the model for the expected order: entries of equal depth
    // stay as submitted.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first < b.first; });
    for (const auto& entry : blended) expected.push_back(entry.second);
    EXPECT_EQ(DrawnIds(FlushLog()), expected);
}

// The item at depth 2 is submitted first but drawn last, so that it blends over the one at depth
// -1. Swapping the comparison would fail here with just two items to look at.
TEST_F(RenderQueueTest, DrawsBlendedItemsAtLowerZFirst) {
    RenderItem front = BlendedItem(10, 2.0f);
    RenderItem back = BlendedItem(11, -1.0f);
    queue.Submit(front);
    queue.Submit(back);
    EXPECT_EQ(DrawnIds(FlushLog()), (std::vector<int>{11, 10}));
}

// The six items form three groups: own effect with the first mesh (10, 14), own effect with the
// second mesh (12, 15), and the other effect (11, 13). The test requires the groups to be
// contiguous but leaves open which of them comes first.
TEST_F(RenderQueueTest, GroupsOpaqueItemsByEffectThenMeshKeepingSubmissionOrderWithin) {
    Core::RefPtr<Renderer::Effect> other = TaggedEffect(false, new Renderer::TriangleOffsetState());
    Core::RefPtr<Mesh> secondMesh = TriangleMesh(false);
    const std::vector<RenderItem> items = {MeshItem(10, own, opaqueMesh),  MeshItem(11, other, opaqueMesh),
                                           MeshItem(12, own, secondMesh),  MeshItem(13, other, opaqueMesh),
                                           MeshItem(14, own, opaqueMesh),  MeshItem(15, own, secondMesh)};
    // The loop variable is a copy on purpose of the calling convention: Submit needs an item it
    // may change, while the list stays as built for the lookup by id below.
    for (RenderItem item : items) queue.Submit(item);
    const std::vector<DrawRecord> draws = DrawsIn(FlushLog());
    ASSERT_EQ(draws.size(), 6u);
    // Runs: each effect once, each (effect, mesh) once, and submission order inside a run.
    std::vector<std::string> runs;
    for (const DrawRecord& draw : draws) {
        // Ids start at 10 and follow the list's order, so id - 10 is the item's index. New items
        // must keep that numbering.
        const RenderItem& item = items[static_cast<std::size_t>(draw.id - 10)];
        const std::string key = draw.effect + (item.mesh == opaqueMesh ? "/first" : "/second");
        // A key is added when it differs from the one before it, so a group that is split into two
        // stretches is counted twice and the total rises above 3.
        if (runs.empty() || runs.back() != key) runs.push_back(key);
    }
    EXPECT_EQ(runs.size(), 3u);
    std::vector<int> ownFirstMesh, ownSecondMesh, others;
    for (const DrawRecord& draw : draws) {
        const RenderItem& item = items[static_cast<std::size_t>(draw.id - 10)];
        (draw.effect == "other" ? others : item.mesh == opaqueMesh ? ownFirstMesh : ownSecondMesh).push_back(draw.id);
    }
    EXPECT_EQ(ownFirstMesh, (std::vector<int>{10, 14}));
    EXPECT_EQ(ownSecondMesh, (std::vector<int>{12, 15}));
    EXPECT_EQ(others, (std::vector<int>{11, 13}));
}

// Sprites as the scene submits them: queue quads of 32 x 32 pixels, each with its own place and
// cell of the sheet, some mirrored.
RenderItem SpriteItem(int id, const Core::RefPtr<Renderer::ITexture>& texture,
                      const Math::Color& color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f)) {
    // The colour here is a real one, not an id, so these tests compare the recorded vertices and
    // element calls instead of ids. All sprites get depth 0 unless a test changes it, which keeps
    // them in submission order when they are sorted.
    RenderItem item;
    item.color = color;
    Math::Matrix4 place, size, cell, cellSize;
    // Places and cells follow from the id, so a sprite can be rebuilt later from its number. Id 10
    // is centred at (120, 0) and spans x from 104 to 136. Its cell starts at u = 0.5, v = 0.5 and
    // is 0.25 wide and 0.5 high.
    Math::TranslationMatrix4(place, 40.0f * static_cast<float>(id % 7), 30.0f * static_cast<float>(id % 5), 0.0f);
    // Ids divisible by three are mirrored by a negative width, for instance 12. This reverses the
    // order of the corners in x, so a run that ignored the sign would show different vertices.
    Math::ScaleMatrix4(size, id % 3 ? 32.0f : -32.0f, 32.0f, 1.0f);
    // The scale stands on the right and so acts on the vertex first; the other order would
    // multiply the position by 32 too. The texture matrix is composed in the same way.
    item.worldMatrix = place * size;
    Math::TranslationMatrix4(cell, 0.25f * static_cast<float>(id % 4), 0.5f, 0.0f);
    Math::ScaleMatrix4(cellSize, 0.25f, 0.5f, 1.0f);
    item.textureMatrix = cell * cellSize;
    item.texture = texture;
    item.meshPartIndex = 0;
    item.useQueueQuad = true;
    return item;
}

// Picks out the element draws with their arguments. The last two numbers are the first index and
// the number of indices, so (4,18,6) draws one quad that follows three others in the same index
// array.
std::vector<std::string> ElementsIn(const std::vector<std::string>& calls) {
    std::vector<std::string> elements;
    for (const std::string& call : calls)
        if (call.compare(0, 9, "Elements(") == 0) elements.push_back(call);
    return elements;
}

// What each drawn vertex showed: window position, colour, texture coordinate.
struct DrawnVertices {
    std::vector<Math::Vector3> projected;
    std::vector<Math::Color> colors;
    std::vector<std::pair<float, float>> coordinates;
};

// Draws the same seven quads twice, as runs and then one by one, and requires the same vertices
// from both. A run ends where the texture changes. A change of colour within a run ends just the
// draw call, because the states can stay in force.
TEST_F(RenderQueueTest, ConsecutiveQueueQuadsOfOneTextureShareOneApplicationOfTheirStatesAndOneDrawPerColour) {
    const Core::RefPtr<Renderer::ITexture> other(new FakeTexture("other.png"));
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f), tint(1.0f, 0.5f, 0.25f, 0.5f);
    struct Submitted {
        int id;
        const Core::RefPtr<Renderer::ITexture>* texture;
        Math::Color color;
    };
    const std::vector<Submitted> submitted = {{10, &sprite, white}, {11, &sprite, white}, {12, &sprite, white},
                                              {13, &sprite, tint},  {14, &other, white},  {15, &sprite, white},
                                              {16, &sprite, white}};
    // Builds the items anew for each round, since Submit rewrites the ones it is given.
    auto submitAll = [&] {
        for (const Submitted& entry : submitted) {
            RenderItem item = SpriteItem(entry.id, *entry.texture, entry.color);
            queue.Submit(item);
        }
    };

    submitAll();
    const std::vector<std::string> log = FlushLog();
    // Without this the first seven quads would still be queued when the second round is submitted,
    // and the counts of seven below would not hold.
    queue.Clear();
    // Three runs: four quads, the one of the other texture (drawn as the unit quad), two quads.
    // The first draws as two stretches of one colour each.
    EXPECT_EQ(renderer->CountCalls("GetDitheringState"), 3);
    EXPECT_EQ(renderer->CountCalls("SetTexture(0,sprite.png)"), 2);
    EXPECT_EQ(renderer->CountCalls("SetTexture(0,other.png)"), 1);
    EXPECT_EQ(ElementsIn(log), (std::vector<std::string>{"Elements(4,0,18)", "Elements(4,18,6)", "Elements(4,0,6)",
                                                         "Elements(4,0,12)"}));
    // The renderer is left as the per-item path leaves it: the last item's matrices.
    const RenderItem last = SpriteItem(16, sprite);
    // A run moves its vertices before the draw, so it has no need of the last item's matrices for
    // drawing. They are checked because later code may read them from the renderer and must find
    // the same values with runs on or off.
    const Math::Matrix4 world = renderer->GetWorldMatrix(), texture = renderer->GetTextureMatrix(0);
    EXPECT_TRUE(std::equal(world.m, world.m + 16, last.worldMatrix.m));
    EXPECT_TRUE(std::equal(texture.m, texture.m + 16, last.textureMatrix.m));
    const DrawnVertices runs{renderer->projected, renderer->colors, renderer->coordinates};

    // The recorded vertices have been copied into the result above; the renderer's lists must
    // start empty so that the second round is not appended to the first.
    renderer->projected.clear();
    renderer->colors.clear();
    renderer->coordinates.clear();
    queue.SetDrawRuns(false);
    submitAll();
    FlushLog();
    // Seven saves of the marker state mean that each quad now has its own application of the quad
    // effect, compared with three when runs are on.
    EXPECT_EQ(renderer->CountCalls("GetDitheringState"), 7);
    EXPECT_EQ(renderer->CountCalls("Elements(4,0,6)"), 7);
    const DrawnVertices perItem{renderer->projected, renderer->colors, renderer->coordinates};

    // Every vertex of a run's triangles shows what the same vertex of its item's own draw shows.
    ASSERT_EQ(runs.projected.size(), 7u * 6u);
    ASSERT_EQ(perItem.projected.size(), 7u * 6u);
    ASSERT_EQ(runs.coordinates.size(), 7u * 6u);
    ASSERT_EQ(perItem.coordinates.size(), 7u * 6u);
    for (std::size_t i = 0; i < runs.projected.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "vertex " << i);
        // The two ways multiply the matrices at different points, so positions may differ by
        // rounding. Colours are passed through unchanged and are compared exactly.
        EXPECT_NEAR(runs.projected[i].x, perItem.projected[i].x, 1e-3f);
        EXPECT_NEAR(runs.projected[i].y, perItem.projected[i].y, 1e-3f);
        EXPECT_NEAR(runs.projected[i].z, perItem.projected[i].z, 1e-6f);
        EXPECT_EQ(runs.colors[i], perItem.colors[i]);
        EXPECT_NEAR(runs.coordinates[i].first, perItem.coordinates[i].first, 1e-6f);
        EXPECT_NEAR(runs.coordinates[i].second, perItem.coordinates[i].second, 1e-6f);
    }
}

// Submits two quads where the second differs in one respect, and counts how often the quad effect
// was applied and which draws came out. Fewer applications mean the two shared a run. The number
// of draws is a separate matter, since one run can need several.
TEST_F(RenderQueueTest, OnlyQueueQuadsThatNeedNothingChangedInBetweenShareARun) {
    const Core::RefPtr<Renderer::ITexture> other(new FakeTexture("other.png"));
    struct Case {
        const char* name;
        std::function<void(RenderItem&)> change;
        // The expected number of times the marker state is saved, which is once per run.
        int applications;
        std::vector<std::string> draws;
    };
    // Two element calls can mean different things here. (4,0,6) followed by (4,6,6) continues in
    // one shared index array, while (4,0,6) twice starts over for each quad. A screen-space quad
    // needs another view matrix and another texture needs a new binding, so both end the run.
    const std::vector<Case> cases = {
        {"place and cell differ", [](RenderItem&) {}, 1, {"Elements(4,0,12)"}},
        {"colour differs", [](RenderItem& item) { item.color.g = 0.0f; }, 1, {"Elements(4,0,6)", "Elements(4,6,6)"}},
        {"screen space", [](RenderItem& item) { item.screenSpace = true; }, 2, {"Elements(4,0,6)", "Elements(4,0,6)"}},
        {"another texture", [&other](RenderItem& item) { item.texture = other; }, 2,
         {"Elements(4,0,6)", "Elements(4,0,6)"}},
        // Placed by the renderer, item by item, still under one application of the states.
        {"a projective world matrix", [](RenderItem& item) { item.worldMatrix.m[3] = 0.001f; }, 1,
         {"Elements(4,0,6)", "Elements(4,0,6)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderQueue fresh;
        fresh.SetRenderer(renderer.Get());
        fresh.SetViewportCount(1);
        TagEffect(fresh.GetQuadEffect(), new Renderer::DitheringState());
        RenderItem first = SpriteItem(10, sprite), second = SpriteItem(11, sprite);
        // The first quad stays unchanged, so the difference lies between the two neighbours and
        // not in the run as a whole.
        c.change(second);
        fresh.Submit(first);
        fresh.Submit(second);
        renderer->ClearCalls();
        fresh.Flush();
        EXPECT_EQ(renderer->CountCalls("GetDitheringState"), c.applications);
        EXPECT_EQ(ElementsIn(renderer->GetCalls()), c.draws);
    }
}

// Sprites hand the queue their quads through SubmitQueueQuad, which keeps them as compact records:
// sorted among the other blended items, formed into runs and drawn, they must make exactly the
// calls their items make through Submit, with runs and item by item.
TEST_F(RenderQueueTest, QueueQuadsSubmittedBySpritesDrawExactlyAsTheirItems) {
    const Core::RefPtr<Renderer::ITexture> other(new FakeTexture("other.png"));
    const Math::Color tint(1.0f, 0.5f, 0.25f, 0.5f);
    // Quads at five depths with ties, two textures, two colours, a projective one that sends its
    // run down the renderer's own path, and mesh items in between.
    std::vector<RenderItem> items;
    for (int i = 0; i < 40; ++i) {
        const float z = static_cast<float>((i * 7) % 5) - 2.0f;
        // Every sixth item is a mesh item. It interrupts the quads in the sorted order, so the
        // test also covers how the two kinds of entry are merged by depth.
        if (i % 6 == 5) {
            items.push_back(BlendedItem(200 + i, z));
            continue;
        }
        RenderItem quad =
            SpriteItem(10 + i, i % 4 == 3 ? other : sprite, i % 5 == 0 ? tint : Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
        quad.worldMatrix.m[14] = z;
        if (i == 17) quad.worldMatrix.m[3] = 0.001f;
        items.push_back(quad);
    }
    // A cell that is not only scaled and moved is kept as an item, and draws the same (after a
    // mesh item: next to quad records it would start a run of its own).
    items.push_back(BlendedItem(300, 5.0f));
    RenderItem turned = SpriteItem(90, sprite);
    // Makes the second texture coordinate depend on the first: v gains 0.125 times u. Scales and
    // offsets alone cannot express such a cell.
    turned.textureMatrix.m[1] = 0.125f;
    turned.worldMatrix.m[14] = 5.0f;
    items.push_back(turned);

    struct Drawn {
        std::vector<std::string> calls;
        DrawnVertices vertices;
        std::size_t blended;
        Math::Matrix4 world, texture;
    };
    // Each way on a renderer and queue of its own, so that neither starts from what the other left.
    auto draw = [&](bool asRecords, bool runs) {
        const Core::RefPtr<WatchingRenderer> watching(new WatchingRenderer(1280, 768));
        RenderQueue fresh;
        fresh.SetRenderer(watching.Get());
        fresh.SetViewportCount(1);
        fresh.SetDrawRuns(runs);
        TagEffect(fresh.GetQuadEffect(), new Renderer::DitheringState());
        for (const RenderItem& item : items) {
            // The list is used for four rounds, so each submission works on a copy and cannot
            // leave the queue's effect or mesh in the original.
            RenderItem copy = item;
            if (asRecords && item.useQueueQuad) {
                fresh.SubmitQueueQuad(item.worldMatrix, item.textureMatrix, item.color, item.texture, false);
            } else {
                fresh.Submit(copy);
            }
        }
        Drawn drawn;
        // Taken before the flush and compared with the number of items, so a quad that was dropped
        // or counted twice on the record path shows up even if the drawing looks right.
        drawn.blended = fresh.GetBlendedCount();
        watching->ClearCalls();
        fresh.Flush();
        drawn.calls = watching->GetCalls();
        drawn.vertices = DrawnVertices{watching->projected, watching->colors, watching->coordinates};
        drawn.world = watching->GetWorldMatrix();
        drawn.texture = watching->GetTextureMatrix(0);
        fresh.Clear();
        // The count covers compact records and full items alike, so this shows that Clear empties
        // both kinds.
        EXPECT_EQ(fresh.GetBlendedCount(), 0u);
        return drawn;
    };
    for (bool runs : {true, false}) {
        SCOPED_TRACE(runs ? "runs" : "item by item");
        const Drawn asItems = draw(false, runs), asRecords = draw(true, runs);
        EXPECT_EQ(asRecords.blended, items.size());
        EXPECT_EQ(asRecords.blended, asItems.blended);
        // The first call that differs, with the calls up to it.
        const std::size_t calls = std::min(asRecords.calls.size(), asItems.calls.size());
        // Ends as the index of the first call that differs, or as the length of the shorter log
        // when that log is a prefix of the other.
        std::size_t same = 0;
        while (same < calls && asRecords.calls[same] == asItems.calls[same]) ++same;
        std::string before;
        // Collects up to six calls before the difference for the message. With same = 10 these are
        // calls 4 to 9; with same = 3 the start is held at 0, which avoids an unsigned underflow.
        for (std::size_t i = same > 6 ? same - 6 : 0; i < same; ++i) before += asItems.calls[i] + " ";
        // Comparing with the longer length demands equal content and equal length at once. For
        // logs of 50 and 52 calls that agree throughout the first 50, same is 50 and the check
        // fails, with "(end)" printed for the shorter one.
        EXPECT_EQ(same, std::max(asRecords.calls.size(), asItems.calls.size())) << "after " << before << "\n records: "
            << (same < asRecords.calls.size() ? asRecords.calls[same] : "(end)")
            << "\n items: " << (same < asItems.calls.size() ? asItems.calls[same] : "(end)");
        // Stops the round if nothing was recorded, since two empty results would pass the
        // comparisons below.
        ASSERT_FALSE(asItems.vertices.projected.empty());
        EXPECT_EQ(asRecords.vertices.projected.size(), asItems.vertices.projected.size());
        // A size mismatch has been reported without ending the test, so the loop is bounded by
        // both sizes.
        for (std::size_t i = 0; i < asItems.vertices.projected.size() && i < asRecords.vertices.projected.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "vertex " << i);
            // Compared without a tolerance: records and items are expected to go through the same
            // arithmetic when runs are in the same mode. Only runs against single draws are
            // allowed rounding differences.
            EXPECT_EQ(asRecords.vertices.projected[i].x, asItems.vertices.projected[i].x);
            EXPECT_EQ(asRecords.vertices.projected[i].y, asItems.vertices.projected[i].y);
            EXPECT_EQ(asRecords.vertices.projected[i].z, asItems.vertices.projected[i].z);
        }
        EXPECT_EQ(asRecords.vertices.colors, asItems.vertices.colors);
        EXPECT_EQ(asRecords.vertices.coordinates, asItems.vertices.coordinates);
        EXPECT_TRUE(std::equal(asRecords.world.m, asRecords.world.m + 16, asItems.world.m));
        EXPECT_TRUE(std::equal(asRecords.texture.m, asRecords.texture.m + 16, asItems.texture.m));
    }
}

// One frame of two viewport passes, as the scene graph runs them: the HUD item is offered in
// both and drawn once, at the very end of the second.
TEST_F(RenderQueueTest, DrawsAHeadUpDisplayItemOnceOnTheLastViewportAfterEverythingElse) {
    queue.SetViewportCount(2);
    std::vector<std::vector<int>> passes;
    for (int pass = 0; pass < 2; ++pass) {
        queue.SetViewportIndex(pass);
        // At depth -5 this item would be drawn before the scene item if it were sorted with the
        // blended ones. Coming last in the second pass shows that overlays are kept apart from
        // that order.
        RenderItem hud = BlendedItem(10, -5.0f);
        hud.overlay = true;
        queue.Submit(hud);
        RenderItem scene = BlendedItem(20 + pass, 0.0f);
        queue.Submit(scene);
        // Pass 0 draws 20 alone because the overlay was dropped on submission; pass 1 draws 21 and
        // then 10.
        passes.push_back(DrawnIds(FlushLog()));
        queue.Clear();
    }
    EXPECT_EQ(passes[0], (std::vector<int>{20}));
    EXPECT_EQ(passes[1], (std::vector<int>{21, 10}));
    EXPECT_EQ(queue.GetOverlayCount(), 0u);   // the last pass's Clear empties it
}

TEST_F(RenderQueueTest, OverlayItemsSurviveTheClearOfAnEarlierViewport) {
    queue.SetViewportCount(2);
    queue.SetViewportIndex(1);
    RenderItem hud = BlendedItem(10, 0.0f);
    hud.overlay = true;
    queue.Submit(hud);
    // The item was accepted on viewport 1, the last of two. Clear looks at the index in force when
    // it is called, so moving back to 0 makes it keep the overlay list.
    queue.SetViewportIndex(0);   // a pass that is not the last one clears
    queue.Clear();
    EXPECT_EQ(queue.GetOverlayCount(), 1u);
}

TEST_F(RenderQueueTest, OverlayPointsLandOnPixelsWithTheOriginAtTheScreenCentre) {
    // Static because the item stores the pointer. The coordinates are pixels measured from the
    // centre of a 1280 by 768 display: (0, 0) lands on (640, 384), and (640, 384) on (1280, 768),
    // the upper right corner.
    static const float kPoints[6] = {0.0f, 0.0f, 0.0f, 640.0f, 384.0f, 0.0f};
    RenderItem points = Item(10);
    points.overlay = true;
    points.primitiveType = Renderer::kPrimitivePoints;
    points.vertexArray = kPoints;
    points.vertexCount = 2;
    queue.Submit(points);
    // The overlay is drawn with a projection and viewport of its own, so the state before the
    // flush is kept for comparison.
    const Renderer::Viewport before = renderer->GetViewport();
    queue.Flush();
    ASSERT_EQ(renderer->projected.size(), 2u);
    EXPECT_NEAR(renderer->projected[0].x, 640.0f, 1e-3f);
    EXPECT_NEAR(renderer->projected[0].y, 384.0f, 1e-3f);
    EXPECT_NEAR(renderer->projected[1].x, 1280.0f, 1e-3f);
    EXPECT_NEAR(renderer->projected[1].y, 768.0f, 1e-3f);
    EXPECT_EQ(renderer->GetViewport(), before);
    EXPECT_EQ(renderer->GetProjectionMatrix().m[11], 0.0f);   // the perspective is gone again
}

TEST_F(RenderQueueTest, BackgroundQuadsArePlacedInWindowPixelsAndDrawnFirst) {
    Viewport viewport(100, 50, 200, 100);
    viewport.SetBackgroundTexture(sprite);
    viewport.Begin(*renderer);
    RenderItem scene = BlendedItem(10, 0.0f);
    // The scene item is submitted before the background, so the background's place at the front of
    // the log comes from Flush.
    queue.Submit(scene);
    // DrawBackground is given no queue, yet the quad arrives in the fixture's queue, which is the
    // process-wide one here. Creating another queue in this test would break that link.
    viewport.DrawBackground();
    ASSERT_EQ(queue.GetBackgroundCount(), 1u);
    const std::vector<DrawRecord> draws = DrawsIn(FlushLog());
    viewport.End(*renderer);
    // The background's id of 1 is simply its red value, since it is not built by Item.
    EXPECT_EQ(draws, (std::vector<DrawRecord>{{1, "background"}, {10, "own"}}));
    ASSERT_GE(renderer->projected.size(), 4u);
    const Math::Vector3 corners[4] = {{100, 50, 0}, {300, 50, 0}, {300, 150, 0}, {100, 150, 0}};
    // The background is drawn first, so the first four records are its corners, and the scene
    // triangle's follow. The viewport starts at (100, 50) and measures 200 by 100, which puts the
    // far corner at (300, 150).
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(renderer->projected[i].x, corners[i].x, 1e-3f) << i;
        EXPECT_NEAR(renderer->projected[i].y, corners[i].y, 1e-3f) << i;
    }
}

TEST_F(RenderQueueTest, ViewportWithoutBackgroundQueuesNothing) {
    Viewport viewport(0, 0, 64, 64);
    viewport.DrawBackground();
    TextRenderContext untextured;
    // A context without a texture is turned away before the background effect is assigned to it,
    // which is why its effect is still unset afterwards.
    queue.SubmitBackground(untextured);
    EXPECT_EQ(queue.GetBackgroundCount(), 0u);
    EXPECT_FALSE(untextured.GetEffect());
}

TEST_F(RenderQueueTest, TextQuadsArePlacedInViewportPixelsAndDrawAsTwoTriangles) {
    Viewport viewport(100, 50, 200, 100);
    viewport.Begin(*renderer);
    TextRenderContext quad;
    quad.SetEffect(own);
    quad.SetTexture(sprite);
    // The corners are given relative to the viewport, not the window: (200, 100) is its far corner
    // and appears at (300, 150) once the offset (100, 50) is added.
    quad.SetVertex(0, Math::Vector3(0, 0, 0));
    quad.SetVertex(1, Math::Vector3(200, 0, 0));
    quad.SetVertex(2, Math::Vector3(200, 100, 0));
    quad.SetVertex(3, Math::Vector3(0, 100, 0));
    queue.SubmitTextQuad(quad);
    const std::vector<std::string> log = FlushLog();
    viewport.End(*renderer);
    EXPECT_EQ(std::count(log.begin(), log.end(), "DrawRange(0,5)"), 1);
    // The draw covers six indices but the quad has four corners, so the recorder, which takes the
    // corners up to the largest index, finds four.
    ASSERT_EQ(renderer->projected.size(), 4u);
    EXPECT_NEAR(renderer->projected[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(renderer->projected[0].y, 50.0f, 1e-3f);
    EXPECT_NEAR(renderer->projected[2].x, 300.0f, 1e-3f);
    EXPECT_NEAR(renderer->projected[2].y, 150.0f, 1e-3f);
}

// Lines and points are submitted alternately and kept in separate lists, so Flush can save and
// apply each of the two effects once for three draws. With alternating draws the effects would
// have to be switched after every item.
TEST_F(RenderQueueTest, LinesAndPointsShareOneApplicationOfTheirEffect) {
    for (int i = 0; i < 3; ++i) {
        RenderItem line = Item(10 + i);
        line.vertexArray = lineVertices;
        line.vertexCount = 2;
        queue.SubmitLines(line);
        RenderItem points = Item(20 + i);
        points.vertexArray = lineVertices;
        points.colorArray = pointColors;
        points.vertexCount = 2;
        queue.SubmitPoints(points);
    }
    // The item has no vertex array and is refused, so the line count stays at 3 and the flush
    // never meets a null array.
    RenderItem noVertices = Item(30);
    queue.SubmitLines(noVertices);
    EXPECT_EQ(queue.GetLineCount(), 3u);
    const std::vector<std::string> log = FlushLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "GetLineState"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "GetPointState"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetPrimitiveType(1)"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetPrimitiveType(0)"), 3);
    // Three calls for six draws: the points bring a colour array and the lines do not.
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetColorArray"), 3);
    EXPECT_EQ(renderer->CountCalls("Elements"), 6);
    const std::vector<DrawRecord> draws = DrawsIn(log);
    EXPECT_EQ(draws.front(), (DrawRecord{10, "line"}));
    EXPECT_EQ(draws[2], (DrawRecord{12, "line"}));
    EXPECT_EQ(draws[3].effect, "point");
}

TEST_F(RenderQueueTest, ScreenSpaceItemsDrawWithAnIdentityViewAndPutTheViewBack) {
    // A view that moves things by (5, 6, -7) would shift the triangle clearly, so leaving it in
    // force for the draw could not go unnoticed in the projected position.
    Math::Matrix4 camera;
    Math::TranslationMatrix4(camera, 5.0f, 6.0f, -7.0f);
    renderer->SetViewMatrix(camera);
    RenderItem item = BlendedItem(10, 0.0f);
    item.screenSpace = true;
    queue.Submit(item);
    queue.Flush();
    ASSERT_EQ(renderer->projected.size(), 3u);
    // With an identity view the corner at (1, 0, 0) lands right of the centre by half the width.
    EXPECT_NEAR(renderer->projected[1].x, 1280.0f, 1e-3f);
    // Element 12 is the camera's x translation, so 5 shows that the camera view is back after the
    // identity view was used.
    EXPECT_EQ(renderer->GetViewMatrix().m[12], 5.0f);
}

// The second queue is never given a renderer. The fixture's renderer is watched to show that the
// queue does not fall back on one that another queue uses.
TEST_F(RenderQueueTest, FlushWithoutARendererDrawsNothing) {
    RenderQueue alone;
    RenderItem item = BlendedItem(10, 0.0f);
    alone.Submit(item);
    renderer->ClearCalls();
    alone.Flush();
    EXPECT_TRUE(renderer->GetCalls().empty());
}

// A GUI image: a textured quad at a depth.
Core::RefPtr<ScreenObject> GuiImage(const Core::RefPtr<Renderer::Effect>& effect,
                                    const Core::RefPtr<Renderer::ITexture>& texture, float depth, int id) {
    Core::RefPtr<TextRenderContext> image(new TextRenderContext());
    image->SetEffect(effect);
    image->SetTexture(texture);
    image->SetDepth(depth);
    // The id travels in the red channel as it does for items, so the same log helpers can read the
    // GUI draws.
    image->SetColor(Math::Color(static_cast<float>(id), 0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 4; ++i) image->SetVertex(i, Math::Vector3(static_cast<float>(i % 2), static_cast<float>(i / 2), 0));
    // The returned pointer is made from the raw object and shares the object's own reference
    // count. When the local pointer goes, the caller holds the one remaining reference, which the
    // release test below counts on.
    return Core::RefPtr<ScreenObject>(image.Get());
}

TEST_F(RenderQueueTest, AdjacentGuiObjectsSharingEffectAndTextureSaveAndBindOnce) {
    // Increasing depths keep the three images next to each other in the sorted order, so nothing
    // comes between objects that could share their state.
    for (int i = 0; i < 3; ++i) queue.AddScreenObject(GuiImage(own, sprite, static_cast<float>(i), 10 + i));
    const std::vector<std::string> log = [this] {
        renderer->ClearCalls();
        queue.DrawScreenObjects();
        return renderer->GetCalls();
    }();
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetTexture(0,sprite.png)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetTexture(0,null)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "GetFogState"), 1);       // saved once
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetFogState"), 2);       // applied once, restored once
    EXPECT_EQ(DrawnIds(log), (std::vector<int>{10, 11, 12}));
    // Drawing also empties the list, so the GUI has to add its objects again for the next frame.
    EXPECT_EQ(queue.GetScreenObjectCount(), 0u);
}

// Depth decides the order, so the two images with the same texture are not moved together past the
// one between them, and that texture is bound twice. The effect is the same throughout and its
// states are still saved just once.
TEST_F(RenderQueueTest, AGuiObjectWithAnotherTextureInBetweenRebindsTwice) {
    Core::RefPtr<Renderer::ITexture> other(new FakeTexture("other.png"));
    queue.AddScreenObject(GuiImage(own, sprite, 0.0f, 10));
    queue.AddScreenObject(GuiImage(own, other, 1.0f, 11));
    queue.AddScreenObject(GuiImage(own, sprite, 2.0f, 12));
    renderer->ClearCalls();
    queue.DrawScreenObjects();
    const std::vector<std::string>& log = renderer->GetCalls();
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetTexture(0,sprite.png)"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetTexture(0,other.png)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "GetFogState"), 1);
}

// Texture filtering belongs to the texture object, so the pass's states are applied again with
// each texture bound anew, while neighbours sharing a texture share one application.
TEST_F(RenderQueueTest, EachNewlyBoundGuiTextureTakesThePassStatesAgain) {
    Core::RefPtr<Renderer::ITexture> other(new FakeTexture("other.png"));
    queue.AddScreenObject(GuiImage(own, sprite, 0.0f, 10));
    queue.AddScreenObject(GuiImage(own, other, 1.0f, 11));
    queue.AddScreenObject(GuiImage(own, other, 2.0f, 12));
    renderer->ClearCalls();
    queue.DrawScreenObjects();
    const std::vector<std::string>& log = renderer->GetCalls();
    EXPECT_EQ(std::count(log.begin(), log.end(), "GetFogState"), 1);   // saved once
    // One application with the first texture, one with the second, which the third image shares,
    // and one restore at the end.
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetFogState"), 3);   // applied with each texture, restored once
}

// Depths 3, -1 and 3 give the order 11, 10, 12, so a tie keeps the order of adding. An object
// without an effect, a string without a texture and a null pointer are each turned away when
// added, which leaves three.
TEST_F(RenderQueueTest, GuiObjectsDrawByAscendingDepthAndOnlyDrawableOnesAreQueued) {
    queue.AddScreenObject(GuiImage(own, sprite, 3.0f, 10));
    queue.AddScreenObject(GuiImage(ownBlended, sprite, -1.0f, 11));
    queue.AddScreenObject(GuiImage(own, sprite, 3.0f, 12));
    queue.AddScreenObject(GuiImage(nullptr, sprite, 0.0f, 13));   // no effect: not drawable
    Core::RefPtr<StringRenderContext> text(new StringRenderContext());
    text->SetEffect(own);   // a string needs a texture as well
    queue.AddScreenObject(Core::RefPtr<ScreenObject>(text.Get()));
    queue.AddScreenObject(Core::RefPtr<ScreenObject>());
    EXPECT_EQ(queue.GetScreenObjectCount(), 3u);
    renderer->ClearCalls();
    queue.DrawScreenObjects();
    EXPECT_EQ(DrawsIn(renderer->GetCalls()),
              (std::vector<DrawRecord>{{11, "ownBlended"}, {10, "own"}, {12, "own"}}));
}

TEST_F(RenderQueueTest, GuiPassCoversTheDisplayAndPutsEverythingBackEvenWhenEmpty) {
    // A viewport smaller than the display also sets a scissor rectangle, which would cut off a GUI
    // meant for the whole window. This is why the pass has to change and later restore both.
    Viewport viewport(100, 50, 200, 100);
    viewport.Begin(*renderer);
    Math::Matrix4 texture;
    Math::ScaleMatrix4(texture, 2.0f, 2.0f, 1.0f);
    renderer->SetTextureMatrix(0, texture);
    Math::Matrix4 view, projection;
    Math::TranslationMatrix4(view, 1.0f, 2.0f, 3.0f);
    Math::OrthographicMatrix4(projection, 0.0f, 10.0f, 0.0f, 20.0f);
    renderer->SetViewMatrix(view);
    renderer->SetProjectionMatrix(projection);
    renderer->ClearCalls();
    // No object was added, so the state changes checked below come from the pass itself and not
    // from drawing something.
    queue.DrawScreenObjects();
    const std::vector<std::string>& log = renderer->GetCalls();
    EXPECT_NE(std::find(log.begin(), log.end(), "SetViewport(0,0,1280,768,0,1)"), log.end());
    EXPECT_EQ(renderer->GetViewport(), Renderer::Viewport(100, 50, 200, 100));
    Renderer::ScissorState scissor;
    renderer->GetScissorState(scissor);
    EXPECT_TRUE(scissor.enabled);
    EXPECT_EQ(scissor.x, 100);
    EXPECT_EQ(renderer->GetViewMatrix().m[12], 1.0f);
    EXPECT_EQ(renderer->GetProjectionMatrix().m[0], projection.m[0]);
    // Texture matrix 0 is treated differently from the view and projection: the scale of 2 set
    // above does not return, and the pass leaves a 1 there.
    EXPECT_EQ(renderer->GetTextureMatrix(0).m[0], 1.0f);
}

TEST_F(RenderQueueTest, ClearScreenObjectsReleasesThemWithoutDrawing) {
    Core::RefPtr<ScreenObject> image = GuiImage(own, sprite, 0.0f, 10);
    queue.AddScreenObject(image);
    // One reference is the test's and one is the queue's, so a drop to 1 after the clear shows
    // that the queue has let go of the object.
    EXPECT_EQ(image->GetRefCount(), 2);
    queue.ClearScreenObjects();
    EXPECT_EQ(image->GetRefCount(), 1);
}

}  // namespace
}  // namespace Engine

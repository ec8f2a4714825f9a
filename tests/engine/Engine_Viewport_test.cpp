// Viewports and the two screen-object contexts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine_StringRenderContext.h"
#include "engine/Engine_TextRenderContext.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_FakeRenderer.h"

namespace Engine {
namespace {

using Renderer::FakeRenderer;
using Renderer::FakeTexture;

// Each field of the starting viewport and scissor has its own value, and none matches what Begin
// sets, so a field that End forgets or swaps shows up in the checks.
TEST(Viewport, BeginSetsItsRectangleAndEndPutsViewportAndScissorBack) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer(800, 600));
    renderer->SetViewport(Renderer::Viewport(5, 6, 700, 500, 0.25f, 0.75f));
    Renderer::ScissorState scissor;
    scissor.x = 1;
    scissor.y = 2;
    scissor.width = 3;
    scissor.height = 4;
    scissor.enabled = false;
    // Begin has no rectangle value to put here. The 9 shows that the scissor state comes back
    // whole, not just its rectangle and its switch.
    scissor.reserved = 9;
    renderer->SetScissorState(scissor);

    Viewport viewport(100, 50, 200, 100);
    viewport.Begin(*renderer);
    // Begin also widens the depth range to 0..1, so the 0.25..0.75 set above must come back in End
    // along with the rectangle.
    EXPECT_EQ(renderer->GetViewport(), Renderer::Viewport(100, 50, 200, 100, 0.0f, 1.0f));
    Renderer::ScissorState during;
    renderer->GetScissorState(during);
    EXPECT_TRUE(during.enabled);
    EXPECT_EQ(during.x, 100);
    EXPECT_EQ(during.y, 50);
    EXPECT_EQ(during.width, 200);
    EXPECT_EQ(during.height, 100);

    // End takes no state from the caller: it relies on what the preceding Begin kept, so the two
    // must be called as a pair on the same renderer.
    viewport.End(*renderer);
    EXPECT_EQ(renderer->GetViewport(), Renderer::Viewport(5, 6, 700, 500, 0.25f, 0.75f));
    Renderer::ScissorState after;
    renderer->GetScissorState(after);
    EXPECT_FALSE(after.enabled);
    EXPECT_EQ(after.x, 1);
    EXPECT_EQ(after.y, 2);
    EXPECT_EQ(after.width, 3);
    EXPECT_EQ(after.height, 4);
    EXPECT_EQ(after.reserved, 9);
}

TEST(Viewport, ClearsWithItsColour) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    Viewport viewport(0, 0, 10, 10);
    EXPECT_EQ(viewport.GetClearColor(), Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    viewport.SetClearColor(Math::Color(0.5f, 0.25f, 1.0f, 1.0f));
    viewport.Clear(*renderer);
    viewport.ClearColorBuffer(*renderer);
    // Clear hands the renderer two more values, 1 and 0, after the four of the colour, while
    // ClearColorBuffer passes the colour alone.
    EXPECT_EQ(renderer->GetCalls(),
              (std::vector<std::string>{"Clear(0.5,0.25,1,1,1,0)", "ClearColor(0.5,0.25,1,1)"}));
}

TEST(Viewport, BackgroundIsAWhiteQuadOverTheRectangleWithTheBackgroundEffect) {
    // DrawBackground is given no queue, yet its quad lands in this one, so the queue has to exist
    // before the viewport draws.
    RenderQueue queue;
    Viewport viewport(100, 50, 200, 100);
    viewport.DrawBackground();
    // Without a background texture the call queues nothing.
    EXPECT_EQ(queue.GetBackgroundCount(), 0u);
    Core::RefPtr<Renderer::ITexture> texture(new FakeTexture("sky.png"));
    viewport.SetBackgroundTexture(texture);
    viewport.DrawBackground();
    EXPECT_EQ(queue.GetBackgroundCount(), 1u);
    EXPECT_EQ(texture->GetRefCount(), 3);   // ours, the viewport's and the queued quad's
    queue.Clear();
    // Clearing the queue lets go of the quad and, with it, the quad's hold on the texture: 3 falls
    // to 2. A quad that outlived the queue would keep the count at 3.
    EXPECT_EQ(texture->GetRefCount(), 2);
}

TEST(TextRenderContext, StartsAndResetsToTwoTrianglesWithNoEffect) {
    TextRenderContext quad;
    EXPECT_EQ(quad.GetKind(), ScreenObject::kQuad);
    EXPECT_EQ(quad.GetIndexCount(), 6);
    EXPECT_EQ(quad.GetPrimitiveType(), Renderer::kPrimitiveTriangles);
    EXPECT_EQ(quad.GetColor(), Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(quad.GetFlag());
    EXPECT_FALSE(quad.IsDrawable());

    Core::RefPtr<Renderer::Effect> effect = Renderer::Effect::CreateTextEffect();
    quad.SetEffect(effect);
    quad.SetTexture(Core::RefPtr<Renderer::ITexture>(new FakeTexture("font.png")));
    EXPECT_TRUE(quad.IsDrawable());
    // Slots 0 and 5 start as corners 0 and 3, so both writes change the list to 3, 1, 2, 0, 2, 1
    // and give Reset something to undo.
    quad.SetIndex(0, 3);
    quad.SetIndex(5, 1);
    quad.SetIndex(2, 4);   // past the last corner: ignored
    quad.SetVertex(2, Math::Vector3(1.0f, 2.0f, 3.0f));
    quad.SetDepth(7.0f);
    quad.SetFlag(false);
    Math::Matrix4 moved;
    Math::TranslationMatrix4(moved, 1.0f, 0.0f, 0.0f);
    quad.SetWorldMatrix(moved);

    quad.Reset();
    const std::uint16_t* indices = quad.GetIndices();
    // The two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(std::vector<std::uint16_t>(indices, indices + 6), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(quad.GetVertices()[2], Math::Vector3());
    EXPECT_FALSE(quad.GetEffect());
    EXPECT_FALSE(quad.GetTexture());
    // Only the local pointer still holds the effect, so Reset released the reference and did not
    // merely hide it.
    EXPECT_EQ(effect->GetRefCount(), 1);
    EXPECT_EQ(quad.GetDepth(), 0.0f);
    EXPECT_TRUE(quad.GetFlag());
    EXPECT_EQ(quad.GetWorldMatrix().m[12], 0.0f);
}

TEST(StringRenderContext, WithoutVerticesHasNoArraysAndNeedsEffectAndTexture) {
    StringRenderContext text;
    EXPECT_EQ(text.GetKind(), ScreenObject::kString);
    EXPECT_EQ(text.GetVertices(), nullptr);
    EXPECT_EQ(text.GetTextureCoordinates(), nullptr);
    EXPECT_EQ(text.GetIndices(), nullptr);
    EXPECT_EQ(text.GetIndexCount(), 0);
    text.SetEffect(Renderer::Effect::CreateTextEffect());
    EXPECT_FALSE(text.IsDrawable());
    text.SetTexture(Core::RefPtr<Renderer::ITexture>(new FakeTexture("font.png")));
    // There are still no vertices here: IsDrawable asks only for an effect and a texture, and
    // leaves the geometry to the check at drawing time.
    EXPECT_TRUE(text.IsDrawable());

    text.AddVertex(Math::Vector3(1.0f, 1.0f, 0.0f), 0.5f, 0.25f);
    text.AddIndex(0);
    EXPECT_EQ(text.GetVertexCount(), 1);
    // Coordinates lie in pairs, so vertex 0 owns elements 0 and 1, and its second coordinate is
    // 0.25.
    EXPECT_EQ(text.GetTextureCoordinates()[1], 0.25f);
    text.Reset();
    EXPECT_EQ(text.GetVertices(), nullptr);
    EXPECT_EQ(text.GetIndexCount(), 0);
    EXPECT_FALSE(text.IsDrawable());
    EXPECT_EQ(text.GetColor(), Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(StringRenderContext, IsNotDrawnWhenItsIndicesReachPastItsVertices) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    RenderQueue queue;
    // The queue gets a plain pointer; the renderer is declared first and so outlives it.
    queue.SetRenderer(renderer.Get());
    Core::RefPtr<StringRenderContext> text(new StringRenderContext());
    text->SetEffect(Renderer::Effect::CreateTextEffect());
    text->SetTexture(Core::RefPtr<Renderer::ITexture>(new FakeTexture("font.png")));
    for (int i = 0; i < 4; ++i) text->AddVertex(Math::Vector3(static_cast<float>(i), 0.0f, 0.0f), 0.0f, 0.0f);
    // Four vertices allow indices 0 to 3, so the final 4 is the smallest value that reaches too
    // far.
    for (std::uint16_t index : {0, 1, 2, 0, 2, 4}) text->AddIndex(index);
    queue.AddScreenObject(Core::RefPtr<ScreenObject>(text.Get()));
    queue.DrawScreenObjects();
    EXPECT_EQ(renderer->CountCalls("DrawRange"), 0);

    text->Reset();
    // Reset dropped the effect and the texture too. Without setting them again the text would be
    // skipped for that reason, whatever its indices.
    text->SetEffect(Renderer::Effect::CreateTextEffect());
    text->SetTexture(Core::RefPtr<Renderer::ITexture>(new FakeTexture("font.png")));
    for (int i = 0; i < 4; ++i) text->AddVertex(Math::Vector3(static_cast<float>(i), 0.0f, 0.0f), 0.0f, 0.0f);
    for (std::uint16_t index : {0, 1, 2, 0, 2, 3}) text->AddIndex(index);
    queue.AddScreenObject(Core::RefPtr<ScreenObject>(text.Get()));
    queue.DrawScreenObjects();
    // The range names the first and last index, both included, so six indices give (0,5). The
    // count of 1 also shows that the rejected first round did not add a second draw of the same
    // object.
    EXPECT_EQ(renderer->CountCalls("DrawRange(0,5)"), 1);
}

}  // namespace
}  // namespace Engine

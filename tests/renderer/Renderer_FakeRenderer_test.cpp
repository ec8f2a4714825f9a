// What later modules' tests rely on in the fake renderer: it is the process-wide renderer while
// it lives, it starts from the OpenGL renderer's initial values, and its log shows which draws
// would have reached the device.
#include <gtest/gtest.h>

#include "renderer/Renderer_FakeRenderer.h"

namespace Renderer {
namespace {

// Builds the fake renderer in a local RefPtr and checks the state and the call log that other
// tests read from it. Construction publishes the object through IRenderer::Get and dropping the
// last reference withdraws it, so each test keeps its renderer in a scope of its own. Calls are
// logged as text, which CountCalls and GetDeviceCalls read back.
TEST(FakeRenderer, IsTheProcessWideRendererWhileItLives) {
    EXPECT_FALSE(IRenderer::Get());
    {
        Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
        EXPECT_EQ(IRenderer::Get().Get(), renderer.Get());
    }
    EXPECT_FALSE(IRenderer::Get());
}

TEST(FakeRenderer, StartsFromTheOpenGLRenderersInitialValues) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer(800, 600));
    // Shininess goes in as 5, so the 0 expected below proves that GetMaterial wrote the field.
    Material material(Math::Color(), Math::Color(), Math::Color(), Math::Color(), 5.0f);
    renderer->GetMaterial(material);
    EXPECT_EQ(material.diffuse, Math::Color(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_EQ(material.ambient, Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(material.shininess, 0.0f);
    CullingState culling;
    culling.enabled = false;
    renderer->GetCullingState(culling);
    EXPECT_TRUE(culling.enabled);
    EXPECT_EQ(renderer->GetColor(), Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(renderer->GetPrimitiveType(), kPrimitiveTriangles);
    EXPECT_EQ(renderer->GetViewport(), Viewport(0, 0, 800, 600, 0.0f, 1.0f));
    EXPECT_EQ(renderer->GetLineStipplePattern(), 0xAAAA);
    EXPECT_EQ(renderer->GetLineStippleFactor(), 1);
    EXPECT_FALSE(renderer->IsLineStipple());
    EXPECT_FALSE(renderer->GetTexture(0));
}

TEST(FakeRenderer, LogsOnlyTheDrawsThatWouldReachTheDevice) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    renderer->Draw(6);   // no position array yet
    const float positions[18] = {};
    renderer->SetVertexArray(positions);
    // Both ends are included, so the count is last - first + 1: 4 - 5 + 1 = 0 here and 4 - 6 + 1 =
    // -1 below.
    renderer->DrawRange(5, 4);   // count 0
    renderer->DrawRange(6, 4);   // negative count
    renderer->Draw(0);
    renderer->SetPrimitiveType(static_cast<PrimitiveType>(3));
    renderer->Draw(3);
    EXPECT_EQ(renderer->CountCalls("Elements"), 0);
    renderer->SetPrimitiveType(kPrimitiveTriangles);
    renderer->DrawRange(0, 5);
    // Three lines take 2 * 3 = 6 vertices; the strip of three triangles below takes 3 + 2 = 5.
    renderer->DrawArrays(kPrimitiveLines, 0, 3);
    renderer->DrawArrays(kPrimitiveTriangleStrip, 0, 3);
    EXPECT_EQ(renderer->CountCalls("Elements(4,0,6)"), 1);
    EXPECT_EQ(renderer->CountCalls("Elements(1,0,6)"), 1);
    EXPECT_EQ(renderer->CountCalls("Elements(5,0,5)"), 1);
}

TEST(FakeRenderer, SeparatesDeviceCallsFromGetters) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    Core::RefPtr<ITexture> texture(new FakeTexture("Sprites\\hero.png"));
    DepthBufferState depth;
    // Capture reads through a getter, which must not show among the device calls.
    depth.Capture(*renderer);
    depth.testEnabled = false;
    depth.Apply(*renderer);
    renderer->SetTexture(0, texture);
    renderer->SetTexture(1, Core::RefPtr<ITexture>());
    EXPECT_EQ(renderer->GetDeviceCalls(),
              (std::vector<std::string>{"SetDepthBufferState", "SetTexture(0,Sprites\\hero.png)", "SetTexture(1,null)"}));
    // One reference is the local pointer, the other is slot 0's.
    EXPECT_EQ(texture->GetRefCount(), 2);
}

TEST(FakeRenderer, ReadPixelsSizesTheBufferWithPaddedRows) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer(1366, 2));
    std::vector<std::uint8_t> pixels;
    renderer->ReadPixels(pixels);
    // 1366 * 3 = 4098 bytes, rounded up to a multiple of four: 4100.
    EXPECT_EQ(pixels.size(), 4100u * 2u);
}

}  // namespace
}  // namespace Renderer

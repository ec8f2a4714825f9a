// One viewport pass of 10,000 sprites through the render queue: build and submit the items, sort
// them by depth and flush. On the recording fake renderer this is the queue's own cost (plus the
// fake's logging, switched off here); through the OpenGL renderer on Mesa's software rasterizer,
// headless, it is what a frame of that many sprites costs, glFinish included.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Core_Clock.h"
#include "engine/Internal_RenderQueue.h"
#include "pal/PAL_Window.h"
#include "renderer/Internal_OGLRenderer.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_FakeRenderer.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 1280;
constexpr int kHeight = 768;

struct CoreRun {
    CoreRun() { Core::Startup(guard); }
    ~CoreRun() { Core::Shutdown(guard); }
    std::uint8_t guard = 0;
};

// 32 x 32 sprites spread over the screen, depths in a few layers with many ties.
struct Sprite {
    Math::Matrix4 world;
};

std::vector<Sprite> MakeSprites() {
    std::vector<Sprite> sprites(kSprites);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (Sprite& sprite : sprites) {
        Math::Matrix4 place, scale;
        Math::TranslationMatrix4(place, static_cast<float>(next() % kWidth), static_cast<float>(next() % kHeight),
                                 static_cast<float>(next() % 8) * -0.1f);
        Math::ScaleMatrix4(scale, 32.0f, 32.0f, 1.0f);
        sprite.world = place * scale;
    }
    return sprites;
}

void SubmitSortFlush(Engine::RenderQueue& queue, const std::vector<Sprite>& sprites,
                     const Core::RefPtr<Renderer::ITexture>& texture) {
    for (const Sprite& sprite : sprites) {
        Engine::RenderItem item;
        item.worldMatrix = sprite.world;
        item.texture = texture;
        item.meshPartIndex = 0;
        item.useQueueQuad = true;
        queue.Submit(item);
    }
    queue.Flush();
    queue.Clear();
}

void BM_QueueSpritesFakeRenderer(benchmark::State& state) {
    static CoreRun core;
    Core::RefPtr<Renderer::FakeRenderer> renderer(new Renderer::FakeRenderer(kWidth, kHeight));
    renderer->SetLogging(false);
    Engine::RenderQueue queue;
    queue.SetRenderer(renderer.Get());
    queue.SetViewportCount(1);
    const Core::RefPtr<Renderer::ITexture> texture(new Renderer::FakeTexture("sprite.png", 32, 32));
    const std::vector<Sprite> sprites = MakeSprites();
    for (auto _ : state) SubmitSortFlush(queue, sprites, texture);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_QueueSpritesFakeRenderer)->Unit(benchmark::kMillisecond);

void BM_QueueSpritesOpenGL(benchmark::State& state) {
    static CoreRun core;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PAL::Window window(kWidth, kHeight);
    Renderer::DisplaySettings settings(kWidth, kHeight);
    settings.window = &window;
    Core::RefPtr<Renderer::OGLRenderer> renderer = Renderer::OGLRenderer::Create(settings);
    if (!renderer) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    {
        Engine::RenderQueue queue;
        queue.SetRenderer(renderer.Get());
        queue.SetViewportCount(1);
        // A file that cannot be decoded gives the renderer's generated pattern: textured all the same.
        const Core::RefPtr<Renderer::ITexture> texture = Renderer::TextureOGL::Load("no-such-sprite.png", false);
        Math::Matrix4 projection;
        Math::OrthographicMatrix4(projection, 0.0f, static_cast<float>(kWidth), 0.0f, static_cast<float>(kHeight));
        renderer->SetProjectionMatrix(projection);
        const std::vector<Sprite> sprites = MakeSprites();
        for (auto _ : state) {
            renderer->Clear(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
            SubmitSortFlush(queue, sprites, texture);
            glFinish();   // the offscreen swap does not wait for the rasterizer
        }
        state.SetItemsProcessed(state.iterations() * kSprites);
    }
    renderer.Release();
}
BENCHMARK(BM_QueueSpritesOpenGL)->Unit(benchmark::kMillisecond);

}  // namespace

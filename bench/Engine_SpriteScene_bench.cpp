// 10,000 and 50,000 sprites of 32 x 32 pixels, alpha-blended and linearly filtered, drawn through
// the scene graph (update, culling, render queue, OpenGL renderer) beside a raw OpenGL loop that
// draws the same quads at the same positions from client arrays with one glDrawArrays (GL_QUADS)
// per frame. Both run on SDL's offscreen driver (Mesa's software rasterizer), 1280 x 720, with
// glFinish each frame, in this one program; the raw loop has a window and a context of its own,
// with its states set once, as a program of its own would have them, and neither side pays for
// the other's state changes. Each pair is measured twice: on screen, and culled, with every
// sprite placed beside the view (the scene culls them all; the raw loop hands GL the same quads,
// which its clipper drops).
//
// Each iteration draws a raw frame and then a scene frame, so that both meet the same load on the
// machine; the ratio counter is scene / raw. Both sides draw warm-up frames first (shaders
// compiled, caches and arrays grown). Run with --benchmark_repetitions=5 and quote the medians.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Core_Clock.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "pal/PAL_Window.h"
#include "renderer/Internal_OGLRenderer.h"
#include "renderer/Internal_TextureOGL.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSize = 32;
// How far the culled sprites stand right of their on-screen places: every one lies beside the view.
constexpr float kCulledShift = 2.0f * kWidth;
// Frames each side draws before the measured ones.
constexpr int kWarmUpFrames = 20;

struct CoreRun {
    CoreRun() { Core::Startup(guard); }
    ~CoreRun() { Core::Shutdown(guard); }
    std::uint8_t guard = 0;
};

// A soft-edged disc: alpha falls off towards the rim, and the corners are fully transparent.
std::vector<std::uint8_t> SpritePixels() {
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x - 15.5f) / 16.0f, dy = (y - 15.5f) / 16.0f;
            const float d = dx * dx + dy * dy;
            std::uint8_t* p = &pixels[(y * kSize + x) * 4];
            p[0] = static_cast<std::uint8_t>(80 + x * 5);
            p[1] = static_cast<std::uint8_t>(200 - y * 4);
            p[2] = 160;
            p[3] = d >= 1.0f ? 0 : static_cast<std::uint8_t>(255 * (1.0f - d));
        }
    }
    return pixels;
}

std::string WriteSpriteImage(const std::vector<std::uint8_t>& pixels) {
    const std::string path = "bench_sprite_scene.png";
    stbi_write_png(path.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4);
    return path;
}

// Sprite centres in scene units (one unit is one pixel at z 0, origin at the window's centre),
// whole sprites on screen, from a fixed seed.
std::vector<Math::Vector3> Placements(int count, float shift) {
    std::vector<Math::Vector3> places(static_cast<std::size_t>(count));
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (Math::Vector3& place : places) {
        place.x = static_cast<float>(static_cast<int>(next() % (kWidth - kSize)) - (kWidth - kSize) / 2);
        place.y = static_cast<float>(static_cast<int>(next() % (kHeight - kSize)) - (kHeight - kSize) / 2);
        place.x += shift;
        place.z = 0.0f;
    }
    return places;
}

// The window, the renderer, the sprite texture and a scene of `count` sprites, each under its own
// transformation group, seen by a camera that maps one unit at z 0 to one pixel.
struct Fixture {
    Fixture(int count, float shift) : window(kWidth, kHeight) {
        Renderer::DisplaySettings settings(kWidth, kHeight);
        settings.window = &window;
        renderer = Renderer::OGLRenderer::Create(settings);
        if (!renderer) return;
        texture = Renderer::TextureOGL::Load(WriteSpriteImage(SpritePixels()).c_str(), false);
        sceneWindow = SDL_GL_GetCurrentWindow();
        sceneContext = SDL_GL_GetCurrentContext();
        places = Placements(count, shift);
        scene = Core::RefPtr<Engine::SceneGraph>(TAV_NEW Engine::SceneGraph(renderer.Get()));
        Core::RefPtr<Engine::TransformationGroup> eye(TAV_NEW Engine::TransformationGroup());
        Math::Matrix4 back;
        Math::TranslationMatrix4(back, 0.0f, 0.0f, kHeight / 2.0f);
        eye->SetTransform(back);
        camera = Core::RefPtr<Engine::Camera>(TAV_NEW Engine::Camera(90.0f, 1.0f, 10000.0f));
        eye->AddChild(camera);
        scene->AddChild(eye);
        const Core::RefPtr<Engine::SpriteAnimation> animation(
            TAV_NEW Engine::SpriteAnimation(texture, kSize, kSize, {Engine::SpriteFrame{}}));
        for (const Math::Vector3& place : places) {
            Core::RefPtr<Engine::TransformationGroup> group(TAV_NEW Engine::TransformationGroup());
            Math::Matrix4 at;
            Math::TranslationMatrix4(at, place.x, place.y, place.z);
            group->SetTransform(at);
            group->AddChild(Core::RefPtr<Engine::Sprite>(TAV_NEW Engine::Sprite(Engine::Sprite::AnimationList{animation})));
            scene->AddChild(group);
        }
        scene->SetViewportCount(1);
        scene->SetViewportIndex(0);
    }

    ~Fixture() {
        if (rawContext) {
            MakeRawCurrent();
            if (rawTexture) glDeleteTextures(1, &rawTexture);
            MakeSceneCurrent();
            SDL_GL_DeleteContext(rawContext);
        }
        if (rawWindow) SDL_DestroyWindow(rawWindow);
        scene.Release();
        camera.Release();
        texture.Release();
        renderer.Release();
    }

    void SceneFrame() {
        scene->Update(0.0f);
        Core::RefPtr<Engine::Viewport> viewport(TAV_NEW Engine::Viewport(0, 0, kWidth, kHeight));
        scene->RenderViewport(camera, viewport);
        glFinish();   // the offscreen swap does not wait for the rasterizer
    }

    // The raw loop's own window and context, with its states set once: the same projection and
    // view as the scene, the sprite's pixels in a texture of its own, linear filtering, standard
    // alpha blending. False when the driver gives no second context.
    bool MakeRaw(const std::vector<std::uint8_t>& pixels) {
        rawWindow = SDL_CreateWindow("raw", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!rawWindow) return false;
        rawContext = SDL_GL_CreateContext(rawWindow);
        if (!rawContext) return false;
        SDL_GL_MakeCurrent(rawWindow, rawContext);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.m);
        glGenTextures(1, &rawTexture);
        glBindTexture(GL_TEXTURE_2D, rawTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        MakeSceneCurrent();
        return true;
    }

    void MakeRawCurrent() { SDL_GL_MakeCurrent(rawWindow, rawContext); }
    void MakeSceneCurrent() { SDL_GL_MakeCurrent(sceneWindow, sceneContext); }

    // The quads placed on the CPU into arrays filled each frame, one draw, glFinish.
    void RawFrame() {
        static const float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        static const float kCoordinates[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        positions.resize(places.size() * 12);
        coordinates.resize(places.size() * 8);
        float* p = positions.data();
        float* t = coordinates.data();
        for (const Math::Vector3& place : places) {
            for (int k = 0; k < 4; ++k) {
                *p++ = place.x + kCorners[k][0] * kSize;
                *p++ = place.y + kCorners[k][1] * kSize;
                *p++ = place.z;
                *t++ = kCoordinates[k][0];
                *t++ = kCoordinates[k][1];
            }
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, coordinates.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(places.size() * 4));
        glFinish();
    }

    PAL::Window window;
    Core::RefPtr<Renderer::OGLRenderer> renderer;
    Core::RefPtr<Renderer::ITexture> texture;
    Core::RefPtr<Engine::SceneGraph> scene;
    Core::RefPtr<Engine::Camera> camera;
    std::vector<Math::Vector3> places;
    Math::Matrix4 projection;
    Math::Matrix4 view;
    SDL_Window* sceneWindow = nullptr;
    SDL_GLContext sceneContext = nullptr;
    SDL_Window* rawWindow = nullptr;
    SDL_GLContext rawContext = nullptr;
    GLuint rawTexture = 0;
    std::vector<float> positions;
    std::vector<float> coordinates;
};

CoreRun& Core() {
    static CoreRun core;
    return core;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One raw frame and one scene frame per iteration, so that both see the same load on the machine;
// the iteration time is the scene frame's. Counters: both frame times and their ratio.
void BM_SceneSpritesVsRawQuads(benchmark::State& state, bool onScreen) {
    Core();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Fixture fixture(static_cast<int>(state.range(0)), onScreen ? 0.0f : kCulledShift);
    if (!fixture.renderer) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    // The scene's own matrices, read back after an update, so that both draw the same pixels.
    Engine::Camera& camera = *fixture.camera;
    fixture.scene->Update(0.0f);
    camera.ApplyProjection(*fixture.renderer, kWidth, kHeight);
    fixture.projection = fixture.renderer->GetProjectionMatrix();
    fixture.view = fixture.renderer->GetViewMatrix();
    camera.RestoreProjection(*fixture.renderer);
    if (!fixture.MakeRaw(SpritePixels())) {
        state.SkipWithError("no second OpenGL context");
        return;
    }

    for (int i = 0; i < kWarmUpFrames; ++i) {
        fixture.MakeRawCurrent();
        fixture.RawFrame();
        fixture.MakeSceneCurrent();
        fixture.SceneFrame();
    }
    double raw = 0.0, scene = 0.0;
    for (auto _ : state) {
        fixture.MakeRawCurrent();
        const auto t0 = std::chrono::steady_clock::now();
        fixture.RawFrame();
        const auto t1 = std::chrono::steady_clock::now();
        fixture.MakeSceneCurrent();
        const auto t2 = std::chrono::steady_clock::now();
        fixture.SceneFrame();
        const auto t3 = std::chrono::steady_clock::now();
        raw += Milliseconds(t1 - t0);
        scene += Milliseconds(t3 - t2);
        state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = raw / n;
    state.counters["scene_ms"] = scene / n;
    state.counters["ratio"] = raw > 0.0 ? scene / raw : 0.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BM_SceneSpritesVsRawQuads, on_screen, true)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneSpritesVsRawQuads, culled, false)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

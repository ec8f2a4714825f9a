// One frame (update and one viewport pass) of a 200 x 100 tile map and of 2,000 lines of text on
// the recording fake renderer with its log off: the CPU side of drawing them, mesh rewrites,
// culling, the queue's sort and flush included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/Core_Clock.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Text.h"
#include "engine/Engine_TileMap.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "renderer/Renderer_FakeRenderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;

struct CoreRun {
    CoreRun() { Core::Startup(guard); }
    ~CoreRun() { Core::Shutdown(guard); }
    std::uint8_t guard = 0;
};

Math::Matrix4 Translation(float x, float y, float z) {
    Math::Matrix4 m;
    Math::TranslationMatrix4(m, x, y, z);
    return m;
}

// A scene graph whose camera at `distance` looks at the origin.
struct Scene {
    explicit Scene(float distance) : renderer(new Renderer::FakeRenderer(kWidth, kHeight)) {
        renderer->SetLogging(false);
        graph = Core::RefPtr<Engine::SceneGraph>(TAV_NEW Engine::SceneGraph(renderer.Get()));
        Core::RefPtr<Engine::TransformationGroup> eye(TAV_NEW Engine::TransformationGroup());
        eye->SetTransform(Translation(0.0f, 0.0f, distance));
        camera = Core::RefPtr<Engine::Camera>(TAV_NEW Engine::Camera(90.0f, 0.1f, 100000.0f));
        eye->AddChild(camera);
        graph->AddChild(eye);
        graph->SetViewportCount(1);
        viewport = Core::RefPtr<Engine::Viewport>(TAV_NEW Engine::Viewport(0, 0, kWidth, kHeight));
    }
    void Add(const Core::RefPtr<Engine::Node>& node, float x, float y) {
        Core::RefPtr<Engine::TransformationGroup> place(TAV_NEW Engine::TransformationGroup());
        place->SetTransform(Translation(x, y, 0.0f));
        place->AddChild(node);
        graph->AddChild(place);
    }
    void Frame(float dt) {
        graph->Update(dt);
        graph->RenderViewport(camera, viewport);
    }
    Core::RefPtr<Renderer::FakeRenderer> renderer;
    Core::RefPtr<Engine::SceneGraph> graph;
    Core::RefPtr<Engine::Camera> camera;
    Core::RefPtr<Engine::Viewport> viewport;
};

// Every cell visible, every tenth column of row 50 animated; the whole map in view (91 blocks).
void BM_TileMap200x100(benchmark::State& state) {
    CoreRun core;
    Scene scene(2000.0f);
    Core::RefPtr<Engine::TileBank> bank(TAV_NEW Engine::TileBank(
        Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture("sheet.png", 256, 256))));
    bank->SetTileAnimation(0xFF, {Engine::TileProperty{1, 0.01f}, Engine::TileProperty{2, 0.01f}});
    Core::RefPtr<Engine::TileMap> map(TAV_NEW Engine::TileMap(200, 100, bank));
    for (int c = 0; c < 200; ++c)
        for (int r = 0; r < 100; ++r) map->SetTileVisible(c, r, true);
    for (int c = 0; c < 200; c += 10) map->SetTile(c, 50, Engine::TileCell(0xFF));
    scene.Add(map, -1600.0f, -800.0f);
    for (auto _ : state) scene.Frame(0.016f);
    state.counters["cells"] = 200 * 100;
}
BENCHMARK(BM_TileMap200x100)->Unit(benchmark::kMicrosecond);

// 2,000 texts of one 48-character line each, all in view.
void BM_Text2000Lines(benchmark::State& state) {
    CoreRun core;
    Scene scene(4000.0f);
    Core::RefPtr<Engine::BitmapFont> font(TAV_NEW Engine::BitmapFont(
        Core::String(std::string(TAVRIN_SOURCE_DIR_PATH) + "/Resources/Fonts/DefaultFont/DefaultFont"),
        Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture("font.png", 256, 256))));
    if (!font->IsLoaded()) {
        state.SkipWithError("the default font did not load");
        return;
    }
    for (int i = 0; i < 2000; ++i) {
        Core::RefPtr<Engine::Text> text(TAV_NEW Engine::Text(Core::String("Line " + std::to_string(i) +
                                                                          ": the quick brown fox jumps over it."), false));
        text->SetFont(font);
        scene.Add(text, -3000.0f + 1500.0f * static_cast<float>(i % 4), -3000.0f + 6.0f * static_cast<float>(i / 4 * 2));
    }
    for (auto _ : state) scene.Frame(0.016f);
    state.counters["lines"] = 2000;
}
BENCHMARK(BM_Text2000Lines)->Unit(benchmark::kMicrosecond);

}  // namespace

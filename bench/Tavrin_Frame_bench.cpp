// One frame of the real game through the headless runner: a layer of 1,000 game objects, each
// drawing an 8 x 8 sprite (a scene-graph sprite of one 128-pixel frame under the object's node,
// until the framework's own sprite object exists) and bound to a dynamic collision object (one
// circle shape) and a rigid body, moving.
// The whole frame body runs: input, the layer's start and tick, physics, the collision pass,
// transforms, the scene-graph update and the viewport pass. CPU side only: the offscreen driver's
// swap does not wait for the software rasteriser, and nothing here waits for it either. The same
// frame over an empty layer is measured beside it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "physics/Physics_MassProperties.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "renderer/Internal_TextureOGL.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"

namespace {

using Tavrin::testing::GameRunner;

constexpr int kColumns = 40;
constexpr int kRows = 25;

struct World {
    explicit World(int objects, bool visible = true) : runner(std::make_unique<GameRunner>()) {
        runner->RunFrame();
        layer = Core::RefPtr<Tavrin::Layer>(TAV_NEW Tavrin::Layer(0.0f));
        runner->GetLevel()->AddLayerValue(layer);
        layer->SetCollisionPropertiesValue(Math::Vector2D(-400.0f, -300.0f), 800, 600, 50);
        actor = new Collision2D::CollisionActor;
        auto* animation = new Collision2D::CollisionAnimation;
        auto* frame = new Collision2D::CollisionFrame;
        frame->AddCircle(Math::Vector2D(0.0f, 0.0f), 3.0f, 1, true);
        frame->SetBoundingRectangleValue(Collision2D::TavRect(3, -3, 3, -3), true);
        animation->AddFrame(frame);
        actor->AddAnimation(animation);
        const Core::RefPtr<Renderer::ITexture> texture =
            Renderer::TextureOGL::Load(TAVRIN_SOURCE_DIR_PATH "/Resources/Demo/DemoTile.png", true);
        const Core::RefPtr<Engine::SpriteAnimation> tile(
            TAV_NEW Engine::SpriteAnimation(texture, 128, 128, {Engine::SpriteFrame{0, 0, 0.0f}}));
        for (int i = 0; i < objects; ++i) {
            Core::RefPtr<Tavrin::GameObject> circle(TAV_NEW Tavrin::GameObject());
            circle->GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(TAV_NEW Engine::Sprite({tile})));
            circle->SetScaleXValue(0.0625f);
            circle->SetScaleYValue(0.0625f);
            circle->SetPositionXYValue(-156.0f + 8.0f * static_cast<float>(i % kColumns),
                                       -96.0f + 8.0f * static_cast<float>((i / kColumns) % kRows));
            auto* collision = new Collision2D::DynamicObject;
            collision->InitCollisionActor(actor, 0, 0);
            collision->SetCanCollideFlag(0, 1);
            circle->AddCollision(collision, layer->GetCollisionIdValue());
            circle->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0);
            circle->SetVelocityValue(Math::Vector2D(static_cast<float>(i % 7) - 3.0f, static_cast<float>(i % 5) - 2.0f));
            circle->SetVisibleValue(visible);
            layer->AddGameObjectValue(circle.Get());
        }
        runner->RunFrames(2);   // every object started and ticked once
    }
    ~World() {
        layer.Release();
        runner.reset();
        Collision2D::DeleteCollisionActor(actor);
    }

    std::unique_ptr<GameRunner> runner;
    Core::RefPtr<Tavrin::Layer> layer;
    Collision2D::CollisionActor* actor = nullptr;
};

void BM_FrameEmptyLayer(benchmark::State& state) {
    World world(0);
    for (auto _ : state) world.runner->RunFrame();
    state.counters["objects"] = 0;
}
BENCHMARK(BM_FrameEmptyLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_Frame1000Objects(benchmark::State& state) {
    World world(1000);
    for (auto _ : state) world.runner->RunFrame();
    state.counters["objects"] = static_cast<double>(world.layer->GetGameObjectsCount());
    world.runner->Screenshot("bench_frame_1000");
}
BENCHMARK(BM_Frame1000Objects)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same objects hidden: the frame without drawing them.
void BM_Frame1000HiddenObjects(benchmark::State& state) {
    World world(1000, false);
    for (auto _ : state) world.runner->RunFrame();
    state.counters["objects"] = static_cast<double>(world.layer->GetGameObjectsCount());
}
BENCHMARK(BM_Frame1000HiddenObjects)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

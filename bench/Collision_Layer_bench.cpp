// One layer pass with N moving objects (a circle and a segment each) over a floor of static
// segments and a row of static circles; time per pass and its growth with N.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "collision/Collision_Layer.h"

namespace {

using namespace Collision2D;
using Math::Vector2D;

// Times a collision layer in which all moving objects share one actor, so the cost measured grows
// with the objects and not with shape data. LayerPass builds the actor, fills the layer with
// static shapes and then movers, and only then enters the timed loop, which sets new positions and
// updates the layer. The actor is released through DeleteCollisionActor, and being declared before
// the layer it is destroyed after it.
struct ActorDeleter {
    void operator()(CollisionActor* actor) const { DeleteCollisionActor(actor); }
};

void LayerPass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<CollisionActor, ActorDeleter> actor(new CollisionActor);
    auto* frame = new CollisionFrame;
    frame->SetBoundingRectangleValue(TavRect(8, -8, 8, -8), false);
    frame->AddLineSegment(Vector2D(8, -8), Vector2D(-8, -8), 1, false);
    frame->AddCircle(Vector2D(0, 0), 6, 2, false);
    auto* animation = new CollisionAnimation;
    animation->AddFrame(frame);
    actor->AddAnimation(animation);

    SetLayerCounter(0);
    CollisionLayer layer;
    const float side = 4000.0f;
    layer.SetGrid(Vector2D(0, 0), 4000, 4000, 40, 40, 100);
    for (int i = 0; i < 200; ++i) {
        auto* floor = new StaticCollisionLineSegment;
        // The floors lie 20 units apart, from y 0 to 3980, and each spans the full width.
        const float y = 20.0f * static_cast<float>(i % 200);
        floor->SetLineSegmentValue(Math::LineSegment2D(Vector2D(0, y), Vector2D(side, y)));
        layer.AddObject(floor, {});
    }
    for (int i = 0; i < 100; ++i) {
        auto* circle = new StaticCollisionCircle;
        circle->SetCircleValue(Math::Circle2D(Vector2D(40.0f * static_cast<float>(i), 2000), 10));
        layer.AddObject(circle, {});
    }
    std::vector<DynamicObject*> objects;
    for (int i = 0; i < count; ++i) {
        auto* object = new DynamicObject;
        object->InitCollisionActor(actor.get(), 0, 0);
        object->SetCollisionTypeValue(kGeometryCollision);
        // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the
        // loop.
        for (int z = 0; z < 256; ++z) object->SetCanCollideFlag(static_cast<std::uint8_t>(z), 1);
        // Wrapping at 4000 keeps every start inside the grid's extent: object 109 would be at x
        // 4033, y 5777 and lands at 33, 1777.
        const Vector2D at(std::fmod(37.0f * static_cast<float>(i), side), std::fmod(53.0f * static_cast<float>(i), side));
        object->SetOldPositionValue(at);
        layer.AddObject(object, at);
        objects.push_back(object);
    }
    float t = 0.0f;
    for (auto _ : state) {
        // Advancing t changes the sideways offset, at most 3 units either way, so successive
        // passes do not repeat the same movement.
        t += 1.0f;
        for (std::size_t i = 0; i < objects.size(); ++i)
            objects[i]->SetPositionValue(objects[i]->GetOldPosition() + Vector2D(std::sin(t + static_cast<float>(i)) * 3.0f, -3.0f));
        layer.Update(0.016f);
    }
    state.SetComplexityN(count);
}

BENCHMARK(LayerPass)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

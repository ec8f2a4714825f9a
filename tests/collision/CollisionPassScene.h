#pragma once
// A fixed scene for the layer pass: movers that slide and turn (some about an offset centre, some
// flipped, some tested by rectangle only, some resting with updateOnIdle) among one another and
// over static segments and circles. RunCollisionPassScene runs a few passes and returns every
// object's results record after each, in slot order: the bytes a change to how the pass works
// must reproduce exactly. tests/collision/record_collision_pass writes them to the fixture.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "collision/Collision_Layer.h"
#include "core/Core_File.h"

namespace CollisionTest {

constexpr int kPassSceneMovers = 240;
constexpr int kPassScenePasses = 4;

// Records committed over all passes, by kind.
struct PassSceneCounts {
    long brect = 0, dgeo = 0, cir = 0, lns = 0;
};

inline std::vector<std::uint8_t> RunCollisionPassScene(PassSceneCounts* counts = nullptr) {
    using namespace Collision2D;
    using Math::Vector2D;
    struct Deleter {
        void operator()(CollisionActor* actor) const { DeleteCollisionActor(actor); }
    };
    // Two frames: a box with a floor segment, a slanted segment and two circles; a lopsided one.
    std::unique_ptr<CollisionActor, Deleter> actor(new CollisionActor);
    auto* animation = new CollisionAnimation;
    auto* box = new CollisionFrame;
    box->SetBoundingRectangleValue(TavRect(12, -12, 12, -12), true);
    box->AddLineSegment(Vector2D(12, -12), Vector2D(-12, -12), 1, true);
    box->AddLineSegment(Vector2D(-10, 10), Vector2D(10, -4), 2, true);
    box->AddCircle(Vector2D(0, 0), 7, 3, true);
    box->AddCircle(Vector2D(6, 6), 3, 4, true);
    box->AddHotSpot(Vector2D(0, -12), true);
    animation->AddFrame(box);
    auto* lopsided = new CollisionFrame;
    lopsided->SetBoundingRectangleValue(TavRect(20, -6, 8, -8), true);
    lopsided->AddLineSegment(Vector2D(-6, -8), Vector2D(20, -8), 5, true);
    lopsided->AddCircle(Vector2D(14, 2), 5, 6, true);
    animation->AddFrame(lopsided);
    actor->AddAnimation(animation);

    SetLayerCounter(0);
    CollisionLayer layer;
    layer.SetGrid(Vector2D(0, 0), 1200, 1200, 12, 12, 100);
    for (int i = 0; i < 24; ++i) {
        auto* segment = new StaticCollisionLineSegment;
        const float y = 50.0f * static_cast<float>(i);
        const float tilt = static_cast<float>((i % 5) - 2) * 15.0f;
        segment->SetLineSegmentValue(Math::LineSegment2D(Vector2D(0, y - tilt), Vector2D(1200, y + tilt)));
        layer.AddObject(segment, {});
    }
    for (int i = 0; i < 40; ++i) {
        auto* circle = new StaticCollisionCircle;
        const float fi = static_cast<float>(i);
        circle->SetCircleValue(Math::Circle2D(Vector2D(std::fmod(173.0f * fi, 1200.0f), std::fmod(97.0f * fi + 25.0f, 1200.0f)),
                                              5.0f + static_cast<float>(i % 4) * 4.0f));
        layer.AddObject(circle, {});
    }

    struct Mover {
        DynamicObject* object;
        Vector2D velocity;
        float spin;
    };
    std::vector<Mover> movers;
    for (int i = 0; i < kPassSceneMovers; ++i) {
        auto* object = new DynamicObject;
        object->InitCollisionActor(actor.get(), 0, i % 7 == 3 ? 1 : 0);
        object->SetCollisionTypeValue(i % 11 == 5 ? kBoundingRectangleCollision : kGeometryCollision);
        object->SetZCollisionValue(static_cast<std::uint8_t>(i % 3));
        for (int z = 0; z < 256; ++z) object->SetCanCollideFlag(static_cast<std::uint8_t>(z), z == 2 && i % 2 == 0 ? 0 : 1);
        if (i % 4 == 1) object->SetCenterOffsetValue(Vector2D(5, -3));
        if (i % 6 == 2) object->SetCurrentCollisionFrameValue(0, i % 7 == 3 ? 1 : 0, true, i % 12 == 2);
        const float fi = static_cast<float>(i);
        // Clustered in a band so that movers meet each other as well as the statics.
        const Vector2D at(std::fmod(41.0f * fi, 1100.0f) + 50.0f, std::fmod(13.0f * fi, 500.0f) + 300.0f);
        object->SetOldPositionValue(at);
        object->SetOldOrientationValue(static_cast<float>(i % 8) * 45.0f);
        object->SetOrientationValue(static_cast<float>(i % 8) * 45.0f);
        const bool resting = i % 9 == 4;
        if (resting) object->SetUpdateOnIdleValue(1);
        layer.AddObject(object, at);
        const Vector2D velocity = resting ? Vector2D(0, 0) : Vector2D(std::sin(fi) * 9.0f, std::cos(fi * 0.7f) * 14.0f);
        const float spin = resting || i % 3 == 0 ? 0.0f : static_cast<float>((i % 5) - 2) * 7.5f;
        movers.push_back({object, velocity, spin});
    }

    Core::MemoryFile out;
    for (int pass = 0; pass < kPassScenePasses; ++pass) {
        for (const Mover& mover : movers) {
            mover.object->SetPositionValue(mover.object->GetOldPosition() + mover.object->GetCenterOffset() + mover.velocity);
            mover.object->SetOrientationValue(mover.object->GetOldOrientation() + mover.spin);
        }
        layer.Update(0.016f);
        for (std::int32_t slot = 1; slot < layer.GetDynamicCount(); ++slot)
            if (const DynamicObject* object = layer.GetDynamicObject(slot)) {
                const CollisionResults& results = object->GetResults();
                results.Save(out);
                if (counts) {
                    counts->brect += results.currentBRECTNumber;
                    counts->dgeo += results.currentDGEONumber;
                    counts->cir += results.currentCIRNumber;
                    counts->lns += results.currentLNSNumber;
                }
            }
    }
    return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

}  // namespace CollisionTest

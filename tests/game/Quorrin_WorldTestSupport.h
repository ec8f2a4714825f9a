#pragma once
// A running game (through the headless runner) with one layer, into which the world tests place
// game objects with a small collision circle and a rigid body each, far enough apart that they
// never touch by themselves. What an object touches is written into its collision results by
// hand between two frames: the next frame's updates read it, then the frame's own collision pass
// replaces it. Stand-ins for the player classes keep their flags as the test sets them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "game/Quorrin_LoadClass.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_SpriteAnimation.h"

namespace Quorrin::testing {

// A player of class P whose own behaviour stays out of the way: the tests set its flags.
template <class P>
class StandIn : public P {
public:
    void OnStart() override {}
    void Update(float) override {}
};
using PlayerStandIn = StandIn<PlayerClass>;
using Player2StandIn = StandIn<Player2Class>;
using Player3StandIn = StandIn<Player3Class>;
using Player4StandIn = StandIn<Player4Class>;
using LogoStandIn = StandIn<LoadClass>;

// Its helpers are public, so that table entries can place objects through it.
class WorldFixture : public ::testing::Test {
public:
    void SetUp() override {
        runner_ = std::make_unique<Tavrin::testing::GameRunner>();
        runner_->RunFrame();
        ASSERT_NE(runner_->GetLevel(), nullptr);
        layer_ = Core::RefPtr<Tavrin::Layer>(TAV_NEW Tavrin::Layer(0.0f));
        ASSERT_TRUE(runner_->GetLevel()->AddLayerValue(layer_));
    }
    void TearDown() override {
        layer_.Release();
        runner_.reset();
        Collision2D::DeleteCollisionActors(actors_);
    }

    // Puts a fresh object into the layer under `name` at (x, y); it starts at the next frame.
    template <class T>
    T* Place(const char* name, float x, float y, bool shaped = true) {
        return Place(Core::RefPtr<T>(TAV_NEW T()), name, x, y, shaped);
    }
    // Places an object of the game class `className`, one of the classes that C++ class T serves.
    template <class T>
    T* PlaceNamed(const char* className, const char* name, float x, float y, bool shaped = true) {
        Core::RefPtr<T> object(dynamic_cast<T*>(Core::CreateObjectByName(className)));
        EXPECT_TRUE(object) << className;
        if (!object) return nullptr;
        return Place(object, name, x, y, shaped);
    }
    template <class T>
    T* Place(const Core::RefPtr<T>& object, const char* name, float x, float y, bool shaped = true) {
        object->SetNameValue(name);
        object->SetPositionXYValue(x, y);
        if (shaped) {
            EXPECT_TRUE(object->AddCollision(MakeCircle(), layer_->GetCollisionIdValue()));
            EXPECT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
        }
        EXPECT_TRUE(layer_->AddGameObjectValue(object.Get()));
        return object.Get();
    }

    // Gives a sprite `count` animations of one shipped sheet, so that it has a node to flip, frames
    // to play and animation indices to switch between.
    static void Animate(Tavrin::Sprite& sprite, int count = 2) {
        std::vector<Core::RefPtr<Tavrin::SpriteAnimation>> animations;
        for (int i = 0; i < count; ++i) {
            animations.emplace_back(TAV_NEW Tavrin::SpriteAnimation("Resources\\Animations\\stalactite.png", 4, 2,
                                                                    std::vector<float>(3, 0.25f)));
        }
        sprite.SetAnimations(animations);
    }

    void Frame() { runner_->RunFrame(); }
    void Frames(int count) { runner_->RunFrames(count); }

    // ---- hand-written contacts, read by the next frame's updates ----

    Collision2D::CollisionResults& ResultsOf(const Tavrin::GameObject& object) const {
        return *runner_->GetGame().GetCollisionEngineValue()->GetDynamicObjectResults(object.GetCollisionIdValue());
    }
    // A shape contact of `self` with `other`; with `otherSegment` >= 0 it was a segment of `other`
    // with that user id.
    void Touch(const Tavrin::GameObject& self, const Tavrin::GameObject& other, std::int32_t otherSegment = -1) {
        Collision2D::CollisionResults& results = ResultsOf(self);
        Collision2D::DGEO_C record;
        record.id = other.GetCollisionIdValue();
        if (otherSegment >= 0) {
            record.lineSegments.assign(1, Collision2D::LNS_C());
            record.lineSegments[0].numberOfIntersectedPoints = 1;
            record.lineSegments[0].userId = static_cast<std::uint32_t>(otherSegment);
            record.currentLineSegmentsNumber = 1;
        }
        Append(results.dgeoResults, results.currentDGEONumber, record);
    }
    // A static segment of the level with that user id touched `self`.
    void TouchStaticSegment(const Tavrin::GameObject& self, std::int32_t userId) {
        Collision2D::CollisionResults& results = ResultsOf(self);
        Collision2D::LNS_C record;
        record.numberOfIntersectedPoints = 1;
        record.userId = static_cast<std::uint32_t>(userId);
        Append(results.lnsResults, results.currentLNSNumber, record);
    }
    // `self`'s own segment with that user id touched a static segment.
    void TouchWithOwnSegment(const Tavrin::GameObject& self, std::int32_t myId) {
        Collision2D::CollisionResults& results = ResultsOf(self);
        Collision2D::LNS_C record;
        record.numberOfIntersectedPoints = 1;
        record.userId = 99;
        record.myLineSegmentUserId[0] = myId;
        Append(results.lnsResults, results.currentLNSNumber, record);
    }

    Physics2D::RigidBody* BodyOf(const Tavrin::GameObject& object) const {
        return runner_->GetGame().GetPhysicsEngineValue()->FindRigidBody(
            static_cast<std::uint32_t>(object.GetPhysicsIdValue()));
    }
    Math::Vector2D VelocityOf(const Tavrin::GameObject& object) const {
        Math::Vector2D velocity;
        EXPECT_TRUE(object.GetVelocityValue(velocity));
        return velocity;
    }
    bool CollidesWith(const Tavrin::GameObject& object, std::uint8_t group) const {
        return object.GetCollisionObjectValue()->CanCollideWith(group) != 0;
    }
    // Objects of the layer under that name, queued ones included.
    std::vector<Tavrin::GameObject*> Named(const char* name) const {
        std::vector<Tavrin::GameObject*> found;
        layer_->GetObjectsByNameValue(name, found);
        return found;
    }

    // Key records for the frames to come: each inner list is one frame's held keys.
    void HoldKeys(const std::vector<std::vector<int>>& frames) {
        std::vector<Tavrin::ReplayFrame> records;
        for (const std::vector<int>& keys : frames) records.push_back(runner_->InputFrame(keys));
        runner_->PlayInput(std::move(records));
    }

    std::unique_ptr<Tavrin::testing::GameRunner> runner_;
    Core::RefPtr<Tavrin::Layer> layer_;

private:
    template <class Record>
    static void Append(std::vector<Record>& list, std::int32_t& count, const Record& record) {
        if (list.size() <= static_cast<std::size_t>(count)) list.resize(static_cast<std::size_t>(count) + 1);
        list[static_cast<std::size_t>(count)] = record;
        ++count;
    }

    Collision2D::DynamicObject* MakeCircle() {
        auto* actor = new Collision2D::CollisionActor;
        auto* animation = new Collision2D::CollisionAnimation;
        auto* frame = new Collision2D::CollisionFrame;
        frame->AddCircle(Math::Vector2D(0.0f, 0.0f), 1.0f, 7, true);
        frame->SetBoundingRectangleValue(Collision2D::TavRect(1, -1, 1, -1), true);
        animation->AddFrame(frame);
        actor->AddAnimation(animation);
        actors_.push_back(actor);
        auto* object = new Collision2D::DynamicObject;
        object->InitCollisionActor(actor, 0, 0);
        return object;
    }

    std::vector<Collision2D::CollisionActor*> actors_;
};

}  // namespace Quorrin::testing

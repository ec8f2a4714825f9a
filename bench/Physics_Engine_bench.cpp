// Time per physics frame for a pyramid of boxes on a floor and for a hanging chain of hinged links,
// against the same scenes in Box2D, as the body count grows.
//
// Our frame is the game's: the velocity phase, the collision pass, the position phase (whose
// callback turns the pass's results into contacts). The collision pass is the tests' stand-in for
// the collision engine and is left out of the time; making the contacts in the callback is in it.
// Box2D's frame is one World::Step with its default 8 velocity and 3 position iterations; ours
// uses the engine's default of 75 sweeps per phase.
//
// Counters: bodies; drop = how far the top box (or the chain's last link) has moved from where the
// scene started, after the timed frames (a pyramid that stands and a chain that holds keep it
// small); contacts = the engine's contact list after the last frame.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "physics/Physics_EngineValues.h"
#include "physics/Physics_Joint.h"
#include "physics/PhysicsFrameHarness.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 9.8f;
constexpr float kHalf = 0.5f;   // boxes are 1 x 1
constexpr int kSettleFrames = 30;
constexpr float kChainPush = 2.0f;   // sideways speed given to a chain's last link

int PyramidBoxes(int rows) { return rows * (rows + 1) / 2; }

// Row r (from 0 at the bottom) holds rows - r boxes, centred, resting on the row below.
template <class AddBox>
void BuildPyramid(int rows, AddBox add) {
    for (int r = 0; r < rows; ++r) {
        const int count = rows - r;
        for (int i = 0; i < count; ++i) {
            const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * 1.05f;
            add(x, kHalf + static_cast<float>(r));
        }
    }
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// ---------------------------------------------------------------------------------------------
// This engine

void TavrinPyramid(benchmark::State& state) {
    Physics2D::EngineValues::Reset();
    const int rows = static_cast<int>(state.range(0));
    PhysicsHarness::Harness harness(static_cast<std::size_t>(PyramidBoxes(rows)));
    BuildPyramid(rows, [&](float x, float y) {
        harness.AddBox(Math::Vector2D(x, y), Math::Vector2D(kHalf, kHalf), 1.0f, kGravity);
    });
    const Math::Vector2D topStart = harness.boxes.back().position;
    for (int i = 0; i < kSettleFrames; ++i) harness.RunFrame(kFrame);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        harness.engine.Advance(kFrame);
        double elapsed = Seconds(start);
        harness.CollisionPass();
        harness.PostCollisionHook();
        const auto resolve = std::chrono::steady_clock::now();
        harness.engine.ResolveContacts(kFrame);
        elapsed += Seconds(resolve);
        state.SetIterationTime(elapsed);
    }
    state.SetComplexityN(PyramidBoxes(rows));
    state.counters["bodies"] = PyramidBoxes(rows);
    state.counters["contacts"] = static_cast<double>(harness.engine.GetContacts().size());
    state.counters["drop"] = (topStart - harness.boxes.back().position).Length();
}

void TavrinChain(benchmark::State& state) {
    Physics2D::EngineValues::Reset();
    const int links = static_cast<int>(state.range(0));
    PhysicsHarness::Harness harness(static_cast<std::size_t>(links));
    harness.hasFloor = false;
    harness.boxesCollide = false;   // links of a chain pass through each other
    // Hanging from the world at the origin; the last link is pushed sideways to make it swing.
    for (int i = 0; i < links; ++i) {
        const PhysicsHarness::Box& link = harness.AddBox(Math::Vector2D(0.0f, -static_cast<float>(i) - 0.5f),
                                                         Math::Vector2D(0.1f, 0.5f), 1.0f, kGravity);
        Core::RefPtr<Physics2D::Joint> hinge(
            TAV_NEW Physics2D::JointNail(Math::Vector2D(0.0f, -static_cast<float>(i)), 0.2f));
        harness.engine.AddJointValue(link.body, i == 0 ? 0 : harness.boxes[static_cast<std::size_t>(i) - 1].body, hinge);
    }
    harness.engine.SetRigidBodyVelocityValue(harness.boxes.back().body, Math::Vector2D(kChainPush, 0.0f));
    const Math::Vector2D endStart = harness.boxes.back().position;
    for (int i = 0; i < kSettleFrames; ++i) harness.RunFrame(kFrame);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        harness.engine.Advance(kFrame);
        harness.engine.ResolveContacts(kFrame);
        state.SetIterationTime(Seconds(start));
    }
    state.SetComplexityN(links);
    state.counters["bodies"] = links;
    state.counters["drop"] = (endStart - harness.boxes.back().position).Length();
}

// ---------------------------------------------------------------------------------------------
// Box2D

// Bodies never sleep, so that every step does the full work, as ours does.
std::unique_ptr<b2World> MakeWorld() {
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -kGravity));
    world->SetAllowSleeping(false);
    return world;
}

b2Body* AddBox2DBox(b2World& world, float x, float y, float halfX, float halfY) {
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.position.Set(x, y);
    b2Body* body = world.CreateBody(&definition);
    b2PolygonShape shape;
    shape.SetAsBox(halfX, halfY);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f / (4.0f * halfX * halfY);   // mass 1, as ours
    fixture.friction = 0.5f;
    fixture.restitution = 0.3f;
    body->CreateFixture(&fixture);
    return body;
}

void Box2DPyramid(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    auto world = MakeWorld();
    b2BodyDef groundDefinition;
    b2Body* ground = world->CreateBody(&groundDefinition);
    b2EdgeShape floor;
    floor.SetTwoSided(b2Vec2(-1000.0f, 0.0f), b2Vec2(1000.0f, 0.0f));
    ground->CreateFixture(&floor, 0.0f);
    b2Body* top = nullptr;
    BuildPyramid(rows, [&](float x, float y) { top = AddBox2DBox(*world, x, y, kHalf, kHalf); });
    const b2Vec2 topStart = top->GetPosition();
    for (int i = 0; i < kSettleFrames; ++i) world->Step(kFrame, 8, 3);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world->Step(kFrame, 8, 3);
        state.SetIterationTime(Seconds(start));
    }
    state.SetComplexityN(PyramidBoxes(rows));
    state.counters["bodies"] = PyramidBoxes(rows);
    state.counters["contacts"] = world->GetContactCount();
    state.counters["drop"] = (topStart - top->GetPosition()).Length();
}

void Box2DChain(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    auto world = MakeWorld();
    b2BodyDef groundDefinition;
    b2Body* previous = world->CreateBody(&groundDefinition);
    b2Body* last = nullptr;
    for (int i = 0; i < links; ++i) {
        b2Body* link = AddBox2DBox(*world, 0.0f, -static_cast<float>(i) - 0.5f, 0.1f, 0.5f);
        // Links of a chain do not collide with each other, as ours do not.
        b2Filter filter;
        filter.groupIndex = -1;
        link->GetFixtureList()->SetFilterData(filter);
        b2RevoluteJointDef joint;
        joint.Initialize(previous, link, b2Vec2(0.0f, -static_cast<float>(i)));
        world->CreateJoint(&joint);
        previous = link;
        last = link;
    }
    last->SetLinearVelocity(b2Vec2(kChainPush, 0.0f));
    const b2Vec2 endStart = last->GetPosition();
    for (int i = 0; i < kSettleFrames; ++i) world->Step(kFrame, 8, 3);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world->Step(kFrame, 8, 3);
        state.SetIterationTime(Seconds(start));
    }
    state.SetComplexityN(links);
    state.counters["bodies"] = links;
    state.counters["drop"] = (endStart - last->GetPosition()).Length();
}

// Pyramids of 4 to 20 rows (10 to 210 boxes); chains of 8 to 256 links.
void PyramidSizes(benchmark::internal::Benchmark* bench) {
    for (const int rows : {4, 8, 12, 16, 20}) bench->Arg(rows);
}
void ChainSizes(benchmark::internal::Benchmark* bench) {
    for (const int links : {8, 32, 64, 128, 256}) bench->Arg(links);
}

BENCHMARK(TavrinPyramid)->Apply(PyramidSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(Box2DPyramid)->Apply(PyramidSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(TavrinChain)->Apply(ChainSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(Box2DChain)->Apply(ChainSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

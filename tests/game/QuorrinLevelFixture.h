#pragma once
// A headless level for the game's classes: the real MyGame and its frame under the framework's
// runner (fixed dt of 1/60 s), one layer, objects placed by the test, keys held through the
// runner's input playback, and what each object touches given by the test instead of computed:
// static segments and circles by user id, other sprites (by geometry, with their segments' user
// ids) and tile maps with the tile values under the object's hot spots. The collision engine runs
// as usual; after it, every object placed with collision gets exactly the contacts the test gave
// it, so the next frame's updates read them as that frame's collision results. No contact
// carries points, so the physics engine builds no contact from them: bodies move by the forces
// the classes add and the velocities they set.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "collision/Collision_Actor.h"
#include "core/Core_Object.h"
#include "input/Internal_Keyboard.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_SpriteAnimation.h"
#include "tavrin/Tavrin_StateMachine.h"

namespace Quorrin::testing {

// The whole game as the program makes it (every script library and class, the display settings,
// the level factory over `factoryPath`), in a window: for a GameRunner over the shipped content.
Core::RefPtr<Tavrin::Game> MakeShippedGame(const char* factoryPath = MyLevelFactory::kScriptPath);

// Starts the shipped game's level `index` and runs its first 40 frames (the man lands and the
// keyboard takes keys again).
void StartShippedLevel(Tavrin::testing::GameRunner& runner, std::uint32_t index);

// The fourth level opens with the long fall, and its camera holds at the shaft until the fall has
// ended. This ends it: the camera is put at the man, which lets him fall, he is put just over the
// landing floor by its lantern, and it returns once he has landed and the friend has come down
// beside him. A level whose player is not falling is left as it is.
void LandTheOpeningFall(Tavrin::testing::GameRunner& runner);

// A test on one shipped level: the level started as StartShippedLevel does, its frames followed
// by positions rather than pictures (not drawn), and the keyboard read from `keys_`. Every frame
// takes `frameMs` (a sixtieth of a second unless the test plays at a lower rate).
class ShippedLevelTest : public ::testing::Test {
protected:
    explicit ShippedLevelTest(std::uint32_t index, double frameMs = 1000.0 / 60.0);
    void SetUp() override;
    void TearDown() override;

    // Puts an object at (x, y), at rest, without a sweep from where it was.
    static void Put(Tavrin::GameObject* object, float x, float y);

    const std::uint32_t index_;
    Tavrin::testing::GameRunner runner_;
    Input::ScriptedKeyStateSource keys_;
};

// What one object touches, from the next frame on until the test changes it.
struct Touching {
    struct SpriteContact {
        const Tavrin::GameObject* other;
        std::vector<std::int32_t> segmentIds;   // user ids of the other's segments in the contact
        bool atSide = false;                    // met at the object's side, else bearing it from below
    };
    struct TileContact {
        const Tavrin::GameObject* map;
        std::vector<std::uint8_t> hotSpot0Tiles;   // tile values found by hot spot 0, in order
    };
    std::vector<std::int32_t> staticSegments;   // user ids of static segments bearing the object from below
    std::vector<std::int32_t> staticSegmentsAtSide;   // user ids of static segments met at its side only
    std::vector<std::int32_t> staticCircles;    // user ids of static circles
    std::vector<SpriteContact> sprites;
    std::vector<TileContact> tileMaps;          // the first is the frame's first tile-map result
    std::vector<const Tavrin::GameObject*> rectangles;   // sprites met by bounding rectangle (the cursor)

    void Clear() { *this = Touching(); }
};

class QuorrinLevel {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr float kDt = static_cast<float>(kFrameMs / 1000.0);

    // `levels` levels in the game's order, the test's level first: with more than one, a request
    // for the next level is seen through the game's pending level change.
    explicit QuorrinLevel(std::uint32_t levels = 1);
    ~QuorrinLevel();
    QuorrinLevel(const QuorrinLevel&) = delete;
    QuorrinLevel& operator=(const QuorrinLevel&) = delete;

    MyGame& Game() const { return runner_->GetGameAs<MyGame>(); }
    Tavrin::testing::GameRunner& Runner() const { return *runner_; }
    Tavrin::Layer& Layer() const { return *layer_; }

    // Puts `object` into the layer under `name` at (x, y); it starts at the next frame. With
    // `collides` it gets a small dynamic collision object (its contacts are then the test's),
    // with `body` also a rigid body of mass 1.
    template <class T>
    T* Add(const char* name, T* object, float x = 0.0f, float y = 0.0f, bool collides = true, bool body = false) {
        Place(object, name, x, y, collides, body);
        return object;
    }
    // The same for a new object of the game class `className`, one of the classes that C++ class
    // T serves; null (and a failure) if the registry makes none of T.
    template <class T>
    T* AddNamed(const char* className, const char* name, float x = 0.0f, float y = 0.0f, bool collides = true,
                bool body = false) {
        Core::RefPtr<Core::Object> made(Core::CreateObjectByName(className));
        T* object = dynamic_cast<T*>(made.Get());
        EXPECT_NE(object, nullptr) << className;
        if (!object) return nullptr;
        Place(object, name, x, y, collides, body);
        return object;
    }

    // Real static shapes in the layer's collision layer.
    void AddStaticSegment(float x1, float y1, float x2, float y2, std::int32_t userId, std::uint8_t group = 0);
    void AddStaticCircle(float x, float y, float radius, std::int32_t userId, std::uint8_t group = 0);

    Touching& Touch(const Tavrin::GameObject& object);

    // The engine keys held from the next frame on; a key held in a frame and not in the one
    // before it went down (triggered) in that frame.
    void Hold(std::vector<int> engineKeys) { held_ = std::move(engineKeys); }
    void Release() { held_.clear(); }
    void Step(int frames = 1);
    // Steps with `keys` held for `frames` frames, then releases them.
    void Press(std::vector<int> keys, int frames = 1);

    // A sound object of a file shipped under Resources/Sounds, named `name`, in the layer. Sounds
    // play in real time on the null device: a test that asks whether one is playing uses a long one.
    Tavrin::Sound* AddSound(const char* name, const char* file);
    // Puts the test's contacts into the results now (Step does it before its frames).
    void ApplyContacts() { Inject(); }

    // `count` one-frame animations of the shipped sheets, for players and other animated sprites.
    static std::vector<Core::RefPtr<Tavrin::SpriteAnimation>> Animations(int count);

private:
    void Place(Tavrin::GameObject* object, const char* name, float x, float y, bool collides, bool body);
    void Inject();

    std::unique_ptr<Tavrin::testing::GameRunner> runner_;
    Core::RefPtr<Tavrin::Layer> layer_;
    std::vector<Collision2D::CollisionActor*> actors_;
    // Held until the level goes, so an object the test removes is never read after it is freed.
    std::vector<std::pair<Core::RefPtr<Tavrin::GameObject>, Touching>> touching_;
    std::vector<int> held_;
    std::set<int> heldBefore_;
};

// A state machine's current state's name.
template <class T>
Core::String StateName(const Tavrin::StateMachine<T>& machine) {
    return machine.GetStates()[static_cast<std::size_t>(machine.GetCurrent())]->GetName();
}

}  // namespace Quorrin::testing

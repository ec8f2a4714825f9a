/*
 * Runs the game for tests in two ways: the shipped game with its real levels, and a bare level
 * whose contacts the test dictates. For the bare level, a game subclass calls back into the
 * fixture after every collision pass, and the fixture overwrites each placed object's results with
 * the contacts recorded for it. Stepping first writes those contacts, then turns the held keys
 * into playback records and runs as many frames. The callback and the contact list both refer to
 * the fixture, so teardown has to undo them in a set order.
 */
#include "QuorrinLevelFixture.h"

#include <algorithm>
#include <string>

#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_Bootstrap.h"
#include "game/Quorrin_Friend_Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Scripting.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "input/Input_Keyboard.h"
#include "physics/Physics_MassProperties.h"
#include "tavrin/Tavrin_FindObject.h"

namespace Quorrin::testing {

Core::RefPtr<Tavrin::Game> MakeShippedGame(const char* factoryPath) {
    InitializeScripting();
    Engine::ApplicationSettings settings = GetDisplaySettings();
    settings.fullScreen = false;
    Core::RefPtr<MyLevelFactory> factory(TAV_NEW MyLevelFactory(factoryPath));
    return Core::RefPtr<Tavrin::Game>(TAV_NEW MyGame(factory, settings, 0));
}

// Two frames run first, so the level change is asked of a game already running, not one still
// starting up.
void StartShippedLevel(Tavrin::testing::GameRunner& runner, std::uint32_t index) {
    runner.RunFrames(2);
    runner.GetGame().GoToLevelIndexValue(index);
    runner.RunFrames(40);
}

// Does nothing when there is no "player" of this class or he is not falling. The camera has to
// move and two frames pass before the teleport, because the camera at the man is what lets the
// fall go on.
void LandTheOpeningFall(Tavrin::testing::GameRunner& runner) {
    auto* man = Tavrin::FindObject<Player4Class>("player");
    if (!man || !man->fallActive) return;
    if (auto* camera = Tavrin::FindObject<Tavrin::GameObject>("camera0"))
        camera->SetPositionXYValue(man->GetPositionValue().x, man->GetPositionValue().y);
    runner.RunFrames(2);
    constexpr float kLandingFloor = 198.0f, kFeetBelowCentre = 61.0f;
    // The centre goes to 198 + 61 + 2 = 261, so the feet start 2 above the floor and he still
    // lands by himself.
    Teleport(man, 851.0f, kLandingFloor + kFeetBelowCentre + 2.0f);
    StopBody(*man);
    const auto* companion = Tavrin::FindObject<Friend_Class>("friend");
    // Gives up after 600 frames, ten seconds at 60 frames a second. A level without a companion
    // waits for the man alone.
    for (int frame = 0; frame < 600 && (man->fallActive || (companion && !companion->arrived)); ++frame) runner.RunFrame();
    // A failed ASSERT leaves only this function; the calling test runs on unless it checks for
    // fatal failures itself.
    ASSERT_FALSE(man->fallActive);
    ASSERT_TRUE(!companion || companion->arrived);
}

ShippedLevelTest::ShippedLevelTest(std::uint32_t index, double frameMs)
    : index_(index), runner_([](const Engine::ApplicationSettings&) { return MakeShippedGame(); }, frameMs) {}

void ShippedLevelTest::SetUp() {
    runner_.SetDrawing(false);
    StartShippedLevel(runner_, index_);
    ASSERT_EQ(runner_.GetGame().GetCurrentLevelIndexValue(), index_);
    // Attached only after the level has started, so keys set in `keys_` play no part in the
    // opening frames.
    runner_.GetGame().GetKeyboard()->SetStateSource(&keys_);
}

// `keys_` is declared after `runner_` and so is destroyed before it; detaching here keeps the
// keyboard from holding a dangling pointer.
void ShippedLevelTest::TearDown() { runner_.GetGame().GetKeyboard()->SetStateSource(nullptr); }

void ShippedLevelTest::Put(Tavrin::GameObject* object, float x, float y) {
    Teleport(object, x, y);
    StopBody(*object);
}

namespace {

// The game with the test's contacts put in after every collision pass. They tell the game's classes
// what their objects touch and push nothing: the physics makes no contact of them.
class FixtureGame : public MyGame {
public:
    using MyGame::MyGame;
    void OnPostCollision(float dt) override {
        // The base pass goes first, so that the injected contacts are the last word on the frame's
        // results.
        MyGame::OnPostCollision(dt);
        if (afterCollision) afterCollision();
    }
    bool FilterContact(Tavrin::GameObject*, Tavrin::GameObject*, float&, float&) override { return false; }
    std::function<void()> afterCollision;
};

// The actor is recorded in `actors`, whose owner must delete it after the objects made from it.
// The hot spot at y = -8 is the lowest point of the circle of radius 8.
Collision2D::DynamicObject* MakeBoxObject(std::vector<Collision2D::CollisionActor*>& actors) {
    auto* actor = new Collision2D::CollisionActor;
    auto* animation = new Collision2D::CollisionAnimation;
    auto* frame = new Collision2D::CollisionFrame;
    frame->AddCircle(Math::Vector2D(0.0f, 0.0f), 8.0f, 0, true);
    frame->AddHotSpot(Math::Vector2D(0.0f, -8.0f), true);
    frame->SetBoundingRectangleValue(Collision2D::TavRect(8, -8, 8, -8), true);
    animation->AddFrame(frame);
    actor->AddAnimation(animation);
    actors.push_back(actor);
    auto* object = new Collision2D::DynamicObject;
    object->InitCollisionActor(actor, 0, 0);
    return object;
}

// `count`, not the vector's size, says how many records are live. With count 1 and size 3, slot 1
// is blanked and reused; with count 3 and size 3, the list grows to 4. The reference holds only
// until the next Append to the same list.
template <class Record>
Record& Append(std::vector<Record>& list, std::int32_t& count) {
    if (static_cast<std::size_t>(count) >= list.size()) list.resize(static_cast<std::size_t>(count) + 1);
    list[static_cast<std::size_t>(count)] = Record();
    return list[static_cast<std::size_t>(count++)];
}

// A segment met at one point, with the normal from it towards the object: from below (a floor
// bearing the object) or at the object's right side.
const Math::Vector2D kFromBelow(0.0f, 1.0f);
const Math::Vector2D kAtTheSide(-1.0f, 0.0f);
void Met(Collision2D::LNS_C& contact, std::int32_t userId, const Math::Vector2D& normal) {
    contact.userId = static_cast<std::uint32_t>(userId);
    contact.numberOfIntersectedPoints = 1;
    contact.normal[0] = normal;
}

}  // namespace

QuorrinLevel::QuorrinLevel(std::uint32_t levels) {
    runner_ = std::make_unique<Tavrin::testing::GameRunner>(
        [levels](const Engine::ApplicationSettings& settings) {
            Core::RefPtr<Tavrin::LevelFactory> factory(TAV_NEW Tavrin::testing::FunctionLevelFactory(
                levels, [](std::uint32_t) { return Core::RefPtr<Tavrin::Level>(TAV_NEW Tavrin::testing::RunnerLevel()); }));
            return Core::RefPtr<Tavrin::Game>(TAV_NEW FixtureGame(factory, settings, 0));
        },
        kFrameMs);
    // Set before the first frame; the contact list is still empty then, so that pass injects
    // nothing.
    static_cast<FixtureGame&>(Game()).afterCollision = [this] { Inject(); };
    runner_->RunFrame();
    layer_ = TAV_NEW Tavrin::Layer(0.0f);
    runner_->GetLevel()->AddLayerValue(layer_);
}

QuorrinLevel::~QuorrinLevel() {
    // The callback captures `this`, so it goes first. The object and layer references follow, then
    // the runner with its game, and last the actors that the collision objects were built on.
    static_cast<FixtureGame&>(Game()).afterCollision = nullptr;
    touching_.clear();
    layer_.Release();
    runner_.reset();
    Collision2D::DeleteCollisionActors(actors_);
}

// If an ASSERT fails here, Add and AddNamed still return the object, only partly set up.
void QuorrinLevel::Place(Tavrin::GameObject* object, const char* name, float x, float y, bool collides, bool body) {
    object->SetNameValue(Core::String(name));
    object->SetPositionXYValue(x, y);
    if (collides) {
        ASSERT_TRUE(object->AddCollision(MakeBoxObject(actors_), layer_->GetCollisionIdValue()));
        touching_.emplace_back(Core::RefPtr<Tavrin::GameObject>(object), Touching());
    }
    if (body) {
        ASSERT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
    }
    ASSERT_TRUE(layer_->AddGameObjectValue(object));
}

void QuorrinLevel::AddStaticSegment(float x1, float y1, float x2, float y2, std::int32_t userId, std::uint8_t group) {
    // The layer takes the group before the user id, the reverse of this function's order; a mix-up
    // would still compile.
    layer_->AddStaticSegmentValue(Math::Vector2D(x1, y1), Math::Vector2D(x2, y2), group, userId);
}

void QuorrinLevel::AddStaticCircle(float x, float y, float radius, std::int32_t userId, std::uint8_t group) {
    layer_->AddStaticCircleValue(Math::Vector2D(x, y), radius, group, userId);
}

// The reference points into a vector, so placing another colliding object may invalidate it; call
// Touch again after that.
Touching& QuorrinLevel::Touch(const Tavrin::GameObject& object) {
    for (auto& entry : touching_) {
        if (entry.first.Get() == &object) return entry.second;
    }
    ADD_FAILURE() << "the object was placed without collision";
    static Touching ignored;
    // Cleared on each call, so contacts written after one failed lookup don't show up in the next.
    ignored.Clear();
    return ignored;
}

void QuorrinLevel::Inject() {
    Collision2D::CollisionEngine* engine = Game().GetCollisionEngineValue();
    if (!engine) return;
    for (const auto& [object, touching] : touching_) {
        // A removed object stays in the list, which keeps it alive, but gets no more contacts.
        if (object->IsDetached()) continue;
        Collision2D::CollisionResults* results = engine->GetDynamicObjectResults(object->GetCollisionIdValue());
        if (!results) continue;
        // Inject can run several times between updates, so old records are dropped first;
        // otherwise contacts would pile up.
        results->Reset();
        for (std::int32_t id : touching.staticSegments) Met(Append(results->lnsResults, results->currentLNSNumber), id, kFromBelow);
        for (std::int32_t id : touching.staticSegmentsAtSide)
            Met(Append(results->lnsResults, results->currentLNSNumber), id, kAtTheSide);
        for (std::int32_t id : touching.staticCircles) Append(results->cirResults, results->currentCIRNumber).userId = id;
        for (const Touching::SpriteContact& contact : touching.sprites) {
            // One record per sprite, even with no segment ids; ids {3, 4} give one record holding
            // two segments.
            Collision2D::DGEO_C& record = Append(results->dgeoResults, results->currentDGEONumber);
            record.id = contact.other->GetCollisionIdValue();
            for (std::int32_t id : contact.segmentIds) {
                Met(Append(record.lineSegments, record.currentLineSegmentsNumber), id, contact.atSide ? kAtTheSide : kFromBelow);
            }
        }
        for (const Tavrin::GameObject* other : touching.rectangles) {
            Append(results->brectResults, results->currentBRECTNumber).id = other->GetCollisionIdValue();
        }
        for (const Touching::TileContact& contact : touching.tileMaps) {
            Collision2D::TMAP_C& record = Append(results->tmapResults, results->currentTMAPNumber);
            record.id = contact.map->GetCollisionIdValue();
            for (std::uint8_t tile : contact.hotSpot0Tiles) record.AddStaticEntry(tile, 0, 0, 0, 0);
        }
    }
}

void QuorrinLevel::Step(int frames) {
    // Contacts changed since the last pass count from the next update on.
    Inject();
    std::vector<Tavrin::ReplayFrame> records;
    for (int i = 0; i < frames; ++i) {
        Tavrin::ReplayFrame frame;
        std::set<int> now;
        for (int key : held_) {
            const int virtualKey = Input::EngineKeyToVirtualKey(key);
            if (virtualKey < 0) continue;
            Input::KeyRecord record;
            record.pressed = record.held = true;
            // With a key held over Step(3), only the first frame has it triggered; the other two
            // have it just held.
            record.triggered = record.down = heldBefore_.count(key) == 0;
            frame.keys.push_back(static_cast<std::uint8_t>(virtualKey));
            frame.keyRecords.push_back(record);
            now.insert(key);
        }
        // Kept between calls, so a key held across two Steps is not triggered again in the second.
        heldBefore_ = now;
        frame.keyboardChanged = !frame.keys.empty();
        frame.dt = kDt;
        records.push_back(frame);
    }
    runner_->PlayInput(std::move(records));
    runner_->RunFrames(frames);
}

void QuorrinLevel::Press(std::vector<int> keys, int frames) {
    Hold(std::move(keys));
    Step(frames);
    // Clears the held keys but not the memory of the last frame: two Presses of one key in a row
    // trigger it once, unless a Step without it comes between.
    Release();
}

Tavrin::Sound* QuorrinLevel::AddSound(const char* name, const char* file) {
    const std::string path = std::string(TAVRIN_TEST_SOURCE_DIR) + "/Resources/Sounds/" + file;
    auto* sound = TAV_NEW Tavrin::Sound(Core::String(path.c_str()), 0, 10.0f, false, 0.0f, false);
    // Placed without collision, so Touch on a sound reports a failure.
    return Add(name, sound, 0.0f, 0.0f, false);
}

std::vector<Core::RefPtr<Tavrin::SpriteAnimation>> QuorrinLevel::Animations(int count) {
    std::vector<Core::RefPtr<Tavrin::SpriteAnimation>> animations;
    for (int i = 0; i < count; ++i) {
        animations.emplace_back(TAV_NEW Tavrin::SpriteAnimation(Core::String("Resources\\Animations\\stalactite.png"), 4, 2,
                                                                std::vector<float>(1, 1.0f)));
    }
    return animations;
}

}  // namespace Quorrin::testing

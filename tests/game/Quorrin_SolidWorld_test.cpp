// Every static face a player can reach, in every shipped level, for each player kind of the level,
// at 60, 30 and 20 frames a second, through the real game headless: the table is generated from the
// levels' descriptions (QuorrinLevelFaces.h) and each row runs in the shipped level.
//  - A wall: the walker stands on the floor in front of its open side, up to 120 away, and holds
//    the key towards it for 3 s. He stops at the face, his box never more than a frame's step
//    inside it, and stays on the floor: his feet within 0.5 of it, no sinking, no bob.
//  - A floor: he is let fall onto it at both ends and the middle of each part with room above it,
//    lands and stays, his feet within 0.5 of it.
//  - A ceiling: he jumps into it from the floor below (both ends and the middle): his head never
//    more than a frame's step into it, and he comes back down onto that floor.
// The walker meets the static collision alone: boulders, guards, gates, plates, spikes, shooters
// and what they shoot are taken out of the level first (the faces are the level's, not theirs).
// Beside the table, the named cases of the faults found off the recorded route, some with the
// level's boulders and the rock in place.
//
// QUORRIN_PRINT_FACES=1 prints the table and what was left out of it; QUORRIN_FACES_VERBOSE=1
// prints each row's measurements as it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "QuorrinLevelFaces.h"
#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "game/Quorrin_Friend_Class.h"
#include "game/Quorrin_Keys.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_Player5Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_PlayerCommon.h"
#include "input/Input_Keyboard.h"
#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_TileMap.h"

namespace Quorrin {
namespace {

using testing::FaceKind;
using testing::FaceRow;
using testing::Walker;

// The world runs in sixtieths of a second; at 30 and 20 frames a second each frame runs two or three.
constexpr int kRates[] = {60, 30, 20};
// The level's start: its first 40 sixtieths (the man lands, the keyboard takes keys again).
constexpr int kStartSteps = 40;
// A man walks at 125 units a second once up to pace (the move force against the damping of every
// update); a frame's step is what that covers in one frame at the row's rate.
constexpr float kWalkSpeed = 125.0f;
// The feet stay within this of the floor they stand on.
constexpr float kOnFloor = 0.5f;
// A frame moves a walker at most this far by itself: a larger jump is a teleport (a death).
constexpr float kTeleport = 60.0f;

bool Verbose() { return std::getenv("QUORRIN_FACES_VERBOSE") != nullptr; }

std::vector<testing::LevelDescription>& Levels() {
    static std::vector<testing::LevelDescription> levels = [] {
        std::vector<testing::LevelDescription> read;
        for (const char* file : {"level1", "level2", "level3", "level4", "level5"}) {
            testing::LevelDescription level;
            std::string error;
            if (testing::ReadLevelDescription(TAVRIN_TEST_SOURCE_DIR, file, level, error)) {
                read.push_back(std::move(level));
            } else {
                std::fprintf(stderr, "%s\n", error.c_str());
            }
        }
        return read;
    }();
    return levels;
}

struct Table {
    std::vector<FaceRow> rows;
    std::vector<testing::Exclusion> excluded;
};

const Table& FaceTable() {
    static const Table table = [] {
        Table t;
        for (const testing::LevelDescription& level : Levels()) testing::GenerateFaceRows(level, t.rows, t.excluded);
        return t;
    }();
    return table;
}

// --- the running game, one per frame rate, kept between rows ---

class World {
public:
    static World& At(int fps) {
        std::unique_ptr<World>& world = Current();
        if (!world || world->fps_ != fps) {
            world.reset();
            world.reset(new World(fps));
        }
        return *world;
    }
    // The game ends with the tests, before the program's own statics go.
    static void End() { Current().reset(); }

    int Fps() const { return fps_; }
    int StepsPerFrame() const { return 60 / fps_; }
    Tavrin::testing::GameRunner& Runner() { return runner_; }
    Input::ScriptedKeyStateSource& Keys() { return keys_; }
    // Frames for `seconds` at this rate.
    int Frames(float seconds) const { return std::max(1, static_cast<int>(std::lround(seconds * static_cast<float>(fps_)))); }
    float FrameTime() const { return 1.0f / static_cast<float>(fps_); }

    // The shipped level `index` started afresh, every key up.
    bool Start(std::uint32_t index) {
        keys_.ReleaseAll();
        runner_.GetGame().GetKeyboard()->SetStateSource(nullptr);
        runner_.GetGame().GoToLevelIndexValue(index);
        runner_.RunFrames((kStartSteps + StepsPerFrame() - 1) / StepsPerFrame());
        runner_.GetGame().GetKeyboard()->SetStateSource(&keys_);
        return runner_.GetGame().GetCurrentLevelIndexValue() == index;
    }

private:
    static std::unique_ptr<World>& Current() {
        static std::unique_ptr<World> world;
        return world;
    }
    explicit World(int fps)
        : fps_(fps),
          runner_([](const Engine::ApplicationSettings&) { return testing::MakeShippedGame(); },
                  (60 / fps) * 1000.0 / 60.0) {
        runner_.SetDrawing(false);
        runner_.RunFrames(2);
    }

    int fps_;
    Tavrin::testing::GameRunner runner_;
    Input::ScriptedKeyStateSource keys_;
};

// The player classes' common fields, whichever class the level's player is.
template <class F>
bool WithPlayer(Tavrin::GameObject* object, F&& f) {
    if (auto* p = dynamic_cast<PlayerClass*>(object)) return f(*p), true;
    if (auto* p = dynamic_cast<Player2Class*>(object)) return f(*p), true;
    if (auto* p = dynamic_cast<Player3Class*>(object)) return f(*p), true;
    if (auto* p = dynamic_cast<Player4Class*>(object)) return f(*p), true;
    if (auto* p = dynamic_cast<Player5Class*>(object)) return f(*p), true;
    return false;
}

bool FirstActive(Tavrin::GameObject* player) {
    bool first = true;
    WithPlayer(player, [&](auto& p) { first = p.firstActive; });
    return first;
}

bool Respawning(Tavrin::GameObject* player) {
    bool respawning = false;
    WithPlayer(player, [&](auto& p) { respawning = p.respawning; });
    return respawning;
}

// What a row keeps of the level beside its static collision.
enum class Keep { StaticOnly, Boulders };

// The level's world layer without what moves or kills: every sprite with collision but the player,
// his hit zone and the girl (gates, plates, boulders, guards, spikes, checkpoints, doors, the
// ground that breaks), and the shooters. With Keep::Boulders the boulders and the rock stay.
void ClearTheWorld(Tavrin::Level& level, Keep keep) {
    for (std::uint32_t i = 0; i < level.GetLayerCount(); ++i) {
        Tavrin::Layer* layer = level.GetLayerValue(i);
        if (!layer) continue;
        std::vector<Tavrin::GameObject*> objects;
        layer->GetObjectsValue(objects);
        for (Tavrin::GameObject* object : objects) {
            if (object->IsDetached() || dynamic_cast<Tavrin::TileMap*>(object)) continue;
            const std::string name = object->GetNameValue().ToStd();
            if (name == "player" || name == "hitbox" || name == "lover") continue;
            const char* cls = object->GetClassName();
            const bool boulder = std::strstr(cls, "oulder") != nullptr;
            if (keep == Keep::Boulders && boulder) continue;
            if (object->GetCollisionObjectValue() || std::strstr(cls, "Shooter") || name == "friend") {
                object->DestroyObject();
            }
        }
    }
}

// One run of a walker in a started level: the frames, the keys and what they measured.
class Trial {
public:
    Trial(World& world, Walker walker, Keep keep) : world_(world), walker_(walker), keep_(keep) {}

    // The level started and cleared, the second man swapped in, the fourth level's player past
    // his fall. False (and `fault`) when that fails.
    bool Begin(std::uint32_t index) {
        if (!world_.Start(index)) return Fail("the level did not start");
        player_ = Tavrin::FindObject<Tavrin::GameObject>("player");
        if (!player_) return Fail("no player");
        if (auto* fallen = dynamic_cast<Player4Class*>(player_)) {
            fallen->fallActive = false;
            fallen->fallArmed = false;
        }
        ClearTheWorld(*world_.Runner().GetLevel(), keep_);
        world_.Runner().RunFrame();
        walker_object_ = player_;
        if (walker_ == Walker::Man2) {
            Press(kKeyC, 0.05f);
            Wait(0.1f);
            if (FirstActive(player_)) return Fail("the swap to the second man did not happen");
        }
        if (walker_ == Walker::Girl) {
            walker_object_ = Tavrin::FindObject<Tavrin::GameObject>("lover");
            if (!walker_object_) return Fail("no girl");
        }
        return true;
    }

    Tavrin::GameObject* Player() const { return player_; }
    Tavrin::GameObject* Walking() const { return walker_object_; }
    World& GetWorld() const { return world_; }

    // The walker's centre put where his feet are at `feet`, at rest.
    void PutWalker(float x, float feet) { Put(walker_object_, x, feet + testing::BoxOf(walker_).feetBelowCentre); }
    // Without a sweep from where it was; the player's hit zone with him (swept across the level
    // it would meet what kills on the way).
    static void Put(Tavrin::GameObject* object, float x, float y) {
        Teleport(object, x, y);
        StopBody(*object);
        if (object->GetNameValue() == Core::String("player")) {
            if (Tavrin::GameObject* hitbox = Tavrin::FindObject<Tavrin::GameObject>("hitbox")) Teleport(hitbox, x, y);
        }
    }
    float Feet() const { return walker_object_->GetPositionValue().y - testing::BoxOf(walker_).feetBelowCentre; }
    float Head() const { return walker_object_->GetPositionValue().y + testing::BoxOf(walker_).headAboveCentre; }
    float X() const { return walker_object_->GetPositionValue().x; }

    void Hold(int key, bool down) { world_.Keys().SetEngineKeyDown(key, down); }
    void Press(int key, float seconds) {
        Hold(key, true);
        Wait(seconds);
        Hold(key, false);
    }
    // Frames for `seconds`, `each` called after every frame; false once the walker was teleported
    // (a death) or `each` answers false.
    template <class F>
    bool Frames(float seconds, F&& each) {
        const int frames = world_.Frames(seconds);
        for (int i = 0; i < frames; ++i) {
            const Math::Vector2D before = walker_object_->GetPositionValue();
            world_.Runner().RunFrame();
            const Math::Vector2D after = walker_object_->GetPositionValue();
            if (std::fabs(after.x - before.x) > kTeleport || std::fabs(after.y - before.y) > kTeleport ||
                Respawning(player_)) {
                std::ostringstream text;
                text << "teleported (died?) from (" << before.x << "," << before.y << ") to (" << after.x << ","
                     << after.y << ")";
                return Fail(text.str());
            }
            if (!each()) return false;
        }
        return true;
    }
    bool Wait(float seconds) {
        return Frames(seconds, [] { return true; });
    }

    bool Fail(const std::string& fault) {
        if (fault_.empty()) fault_ = fault;
        return false;
    }
    const std::string& Fault() const { return fault_; }

private:
    World& world_;
    Walker walker_;
    Keep keep_;
    Tavrin::GameObject* player_ = nullptr;
    Tavrin::GameObject* walker_object_ = nullptr;
    std::string fault_;
};

// A frame's step at walking pace: how far a frame's motion may carry a box into a face before
// the contact pushes it back out.
float WalkStep(const World& world) { return kWalkSpeed * world.FrameTime() + 0.5f; }

std::string Fmt(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

// --- the three kinds of row ---

// Walks the walker into the wall at `faceX` (open side `side`) along the floor at `floorY` from
// `startX`, the key held for `seconds`; with `jumpAfter` he then jumps, the key still held, and is
// watched for 2 s more. For the girl the player walks behind her and she follows.
std::string WalkIntoWall(Trial& run, Walker walker, float faceX, int side, float floorY, float startX,
                         float seconds = 3.0f, bool jumpAfter = false) {
    const float hw = testing::BoxOf(walker).halfWidth;
    const int key = side > 0 ? kKeyLeft : kKeyRight;
    run.PutWalker(startX, floorY);
    if (walker == Walker::Girl) {
        // She walks only while her player does, up to 30 ahead of him: he starts where she does
        // (the contact rules keep the two apart).
        Trial::Put(run.Player(), startX, floorY + 61.0f);
    }
    if (!run.Wait(0.25f)) return run.Fault();
    if (std::fabs(run.Feet() - floorY) > kOnFloor)
        return "does not stand on the floor at " + Fmt(floorY) + " before walking: feet at " + Fmt(run.Feet());
    // The girl moves by whole steps of 5 an update, one update a sixtieth.
    const float step = walker == Walker::Girl ? 5.0f * static_cast<float>(run.GetWorld().StepsPerFrame()) + 0.5f
                                              : WalkStep(run.GetWorld());
    float deepest = -1e6f, lowest = 1e6f, highest = -1e6f;
    int deepestFrame = 0, frame = 0;
    bool jumped = false;
    const auto inside = [&] { return static_cast<float>(side) * (faceX - run.X()) + hw; };
    const auto watch = [&] {
        ++frame;
        if (inside() > deepest) {
            deepest = inside();
            deepestFrame = frame;
        }
        // Standing, his feet keep to the floor; after a jump they must not go under it.
        lowest = std::min(lowest, run.Feet());
        if (!jumped) highest = std::max(highest, run.Feet());
        return true;
    };
    run.Hold(key, true);
    bool alive = run.Frames(seconds, watch);
    float lowestAfterJump = 1e6f;
    if (alive && jumpAfter) {
        jumped = true;
        run.Hold(kKeySpace, true);
        alive = run.Frames(0.1f, watch);
        run.Hold(kKeySpace, false);
        if (alive) {
            // With the key still held he slides down the face at its friction (about 12 a second)
            // from the top of his jump (about 30 up), so he is given the time to come down.
            alive = run.Frames(4.0f, [&] {
                watch();
                lowestAfterJump = std::min(lowestAfterJump, run.Feet());
                return true;
            });
        }
    }
    run.Hold(key, false);
    const float endInside = inside(), endFeet = run.Feet();
    if (Verbose()) {
        std::printf("    deepest %s (frame %d), ends %s inside; feet %s..%s, ends %s\n", Fmt(deepest).c_str(),
                    deepestFrame, Fmt(endInside).c_str(), Fmt(lowest).c_str(), Fmt(highest).c_str(),
                    Fmt(endFeet).c_str());
    }
    std::string fault;
    if (!alive) fault = run.Fault() + "; ";
    if (deepest > step)
        fault += "goes " + Fmt(deepest) + " inside the face (frame " + std::to_string(deepestFrame) + ", a step is " +
                 Fmt(step) + "), ends " + Fmt(endInside) + " inside; ";
    else if (endInside < -step)
        fault += "stops " + Fmt(-endInside) + " short of the face; ";
    if (lowest < floorY - kOnFloor || highest > floorY + kOnFloor || std::fabs(endFeet - floorY) > kOnFloor)
        fault += "feet " + Fmt(lowest - floorY) + ".." + Fmt(highest - floorY) + " about the floor, ending " +
                 Fmt(endFeet - floorY) + "; ";
    if (jumpAfter && lowestAfterJump < floorY - kOnFloor)
        fault += "after the jump his feet go " + Fmt(floorY - lowestAfterJump) + " under the floor; ";
    return fault;
}

// Lets the walker fall onto the floor at `floorY` from feet at `startFeet`, at `x`; he must land
// within 1.5 s and stay for 1 s, his feet within 0.5 of it.
std::string DropOntoFloor(Trial& run, float x, float floorY, float startFeet, float stay = 1.0f) {
    run.PutWalker(x, startFeet);
    float lowest = 1e6f;
    int landed = -1, frame = 0;
    bool alive = run.Frames(1.5f, [&] {
        ++frame;
        lowest = std::min(lowest, run.Feet());
        if (landed < 0 && std::fabs(run.Feet() - floorY) <= kOnFloor) landed = frame;
        return true;
    });
    float low = 1e6f, high = -1e6f;
    if (alive) {
        alive = run.Frames(stay, [&] {
            low = std::min(low, run.Feet());
            high = std::max(high, run.Feet());
            return true;
        });
    }
    if (Verbose()) {
        std::printf("    lowest %s, landed at frame %d, then feet %s..%s, x %s\n", Fmt(lowest - floorY).c_str(), landed,
                    Fmt(low - floorY).c_str(), Fmt(high - floorY).c_str(), Fmt(run.X()).c_str());
    }
    std::string fault;
    if (!alive) fault = run.Fault() + "; ";
    if (landed < 0) fault += "never lands: feet at " + Fmt(run.Feet()) + "; ";
    if (lowest < floorY - WalkStep(run.GetWorld()) * 2.0f) fault += "sinks " + Fmt(floorY - lowest) + " into it; ";
    if (alive && (low < floorY - kOnFloor || high > floorY + kOnFloor))
        fault += "does not stay: feet " + Fmt(low - floorY) + ".." + Fmt(high - floorY) + " about the floor at x " +
                 Fmt(run.X()) + "; ";
    return fault;
}

// Jumps from the floor at `floorY` at `x` into the ceiling at `ceilingY`: the head never more than
// a frame's step into it, and he comes back down onto the floor.
// With `walkKey` he walks there and jumps on the way, the key held on: from 40 short of `x`.
// Only while his box lies under the ceiling (between `fromX` and `toX`) does his head count; a
// walking jump is not asked to come down on the floor it started from.
std::string JumpIntoCeiling(Trial& run, float x, float floorY, float ceilingY, int walkKey = 0, float landY = 1e6f,
                            float fromX = -1e6f, float toX = 1e6f) {
    if (landY == 1e6f) landY = floorY;
    const float dir = walkKey == kKeyRight ? 1.0f : walkKey == kKeyLeft ? -1.0f : 0.0f;
    run.PutWalker(x - dir * 40.0f, floorY);
    if (!run.Wait(0.25f)) return run.Fault();
    if (walkKey != 0) {
        run.Hold(walkKey, true);
        for (int frame = 0; frame < 120 && dir * (x - run.X()) > 0.0f; ++frame) {
            if (!run.Wait(1.0f / 60.0f)) return run.Fault();
        }
    }
    if (std::fabs(run.Feet() - floorY) > kOnFloor)
        return "does not stand on the floor at " + Fmt(floorY) + " before jumping: feet at " + Fmt(run.Feet());
    float deepest = -1e6f, rise = 0.0f, highestStep = 0.0f;
    int deepestFrame = 0, frame = 0;
    float lastHead = run.Head();
    const auto watch = [&] {
        ++frame;
        const float head = run.Head();
        highestStep = std::max(highestStep, head - lastHead);
        lastHead = head;
        const bool under = run.X() + 19.0f > fromX && run.X() - 19.0f < toX;
        if (under && head - ceilingY > deepest) {
            deepest = head - ceilingY;
            deepestFrame = frame;
            rise = head;
        }
        return true;
    };
    run.Hold(kKeySpace, true);
    bool alive = run.Frames(0.1f, watch);
    run.Hold(kKeySpace, false);
    if (alive) alive = run.Frames(1.5f, watch);
    if (walkKey != 0) run.Hold(walkKey, false);
    const float step = WalkStep(run.GetWorld());
    if (Verbose()) {
        std::printf("    head deepest %s into it (frame %d), largest rise in a frame %s, ends with feet %s\n",
                    Fmt(deepest).c_str(), deepestFrame, Fmt(highestStep).c_str(), Fmt(run.Feet() - floorY).c_str());
    }
    std::string fault;
    if (!alive) fault = run.Fault() + "; ";
    if (deepest < -step) fault += "never reaches it: the head stops " + Fmt(-deepest) + " below; ";
    if (deepest > step)
        fault += "the head goes " + Fmt(deepest) + " into it (frame " + std::to_string(deepestFrame) + ", a step is " +
                 Fmt(step) + "); ";
    if (alive && walkKey == 0 && std::fabs(run.Feet() - landY) > kOnFloor)
        fault += "does not come down onto the floor at " + Fmt(landY) + ": feet at " + Fmt(run.Feet() - landY) + " about it; ";
    (void)rise;
    return fault;
}

class EndTheWorld : public ::testing::Environment {
public:
    void TearDown() override { World::End(); }
};
::testing::Environment* const kEndTheWorld = ::testing::AddGlobalTestEnvironment(new EndTheWorld);

// --- the generated table ---

struct FaceCase {
    FaceRow row;
    int fps;
};

std::vector<FaceCase> CasesOf(const std::string& level) {
    std::vector<FaceCase> cases;
    for (const int fps : kRates) {
        for (const FaceRow& row : FaceTable().rows) {
            if (row.level == level) cases.push_back({row, fps});
        }
    }
    return cases;
}

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.row.Describe() << " at " << c.fps << " fps"; }

std::string CaseName(const ::testing::TestParamInfo<FaceCase>& info) {
    return info.param.row.Name() + "_" + std::to_string(info.param.fps) + "fps";
}

class SolidWorld : public ::testing::TestWithParam<FaceCase> {};

TEST_P(SolidWorld, TheFaceHolds) {
    const FaceCase& c = GetParam();
    const FaceRow& row = c.row;
    if (Verbose()) std::printf("  %s at %d fps\n", row.Describe().c_str(), c.fps);
    Trial run(World::At(c.fps), row.walker, Keep::StaticOnly);
    ASSERT_TRUE(run.Begin(row.index)) << run.Fault();
    std::string fault;
    switch (row.kind) {
        case FaceKind::Wall:
            fault = WalkIntoWall(run, row.walker, row.faceX, row.side, row.floorY, row.startX);
            break;
        case FaceKind::Floor:
            if (row.walker == Walker::Girl) {
                // She stands where she is only without her player to follow: he is named
                // otherwise while she falls.
                run.Player()->SetNameValue(Core::String("player aside"));
                fault = DropOntoFloor(run, row.startX, row.floorY, row.startFeet);
                run.Player()->SetNameValue(Core::String("player"));
            } else {
                fault = DropOntoFloor(run, row.startX, row.floorY, row.startFeet);
            }
            break;
        case FaceKind::Ceiling:
            fault = JumpIntoCeiling(run, row.startX, row.floorY, row.faceY, 0, row.landY, row.face.MinX(), row.face.MaxX());
            break;
        case FaceKind::Slanted:
            fault = "a slanted face has no row";
            break;
    }
    EXPECT_TRUE(fault.empty()) << row.Describe() << ", " << c.fps << " fps: " << fault;
}

INSTANTIATE_TEST_SUITE_P(Level1, SolidWorld, ::testing::ValuesIn(CasesOf("level1")), CaseName);
INSTANTIATE_TEST_SUITE_P(Level2, SolidWorld, ::testing::ValuesIn(CasesOf("level2")), CaseName);
INSTANTIATE_TEST_SUITE_P(Level3, SolidWorld, ::testing::ValuesIn(CasesOf("level3")), CaseName);
INSTANTIATE_TEST_SUITE_P(Level4, SolidWorld, ::testing::ValuesIn(CasesOf("level4")), CaseName);
INSTANTIATE_TEST_SUITE_P(Level5, SolidWorld, ::testing::ValuesIn(CasesOf("level5")), CaseName);

// --- the named cases of the faults found off the recorded route ---

struct ScopeCase {
    std::string name;
    std::uint32_t index;
    Walker walker;
    int fps;
    Keep keep;
    std::function<std::string(Trial&)> body;
};

void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.name; }

constexpr std::uint32_t kIndex[] = {0, 3, 5, 7, 9, 11};   // the game's index of level 1..5

std::vector<ScopeCase> ScopeCases() {
    std::vector<ScopeCase> cases;
    const auto add = [&](const std::string& name, int level, std::vector<Walker> walkers, Keep keep,
                         std::function<std::string(Trial&, Walker)> body) {
        for (const int fps : kRates) {
            for (const Walker walker : walkers) {
                cases.push_back({name + "_" + testing::WalkerName(walker) + "_" + std::to_string(fps) + "fps",
                                 kIndex[level], walker, fps, keep, [body, walker](Trial& run) { return body(run, walker); }});
            }
        }
    };
    const std::vector<Walker> men = {Walker::Man1, Walker::Man2};
    const std::vector<Walker> man = {Walker::Man};
    // Level 1, walking left into every wall whose face looks right: held 4 to 8 frames, then in.
    struct LeftWall {
        const char* name;
        float x, floorY;
    };
    for (const LeftWall& w : {LeftWall{"TheLevelsLeftWall", -800.0f, -400.0f}, LeftWall{"TheLowBlocksRightFace", 400.0f, -400.0f},
                              LeftWall{"TheFirstPitsLeftWall", 2300.0f, -520.0f},
                              LeftWall{"TheSpikePitsLeftWall", 2640.0f, -400.0f}}) {
        add(std::string("Level1WalkingLeftInto") + w.name, 1, men, Keep::StaticOnly, [w](Trial& run, Walker walker) {
            return WalkIntoWall(run, walker, w.x, 1, w.floorY, w.x + 20.0f + 100.0f);
        });
    }
    // Level 1, pressed walking right into a face: he bobbed by a frame's walk every 24 frames.
    add("Level1PressedWalkingRightIntoTheLowBlock", 1, men, Keep::StaticOnly,
        [](Trial& run, Walker walker) { return WalkIntoWall(run, walker, 150.0f, -1, -400.0f, 30.0f); });
    add("Level1PressedWalkingRightIntoTheShelfsWall", 1, men, Keep::StaticOnly,
        [](Trial& run, Walker walker) { return WalkIntoWall(run, walker, 1300.0f, -1, -400.0f, 1180.0f); });
    // Level 4, the landing floor's left wall: he sank holding Left, and a jump took him into the ground.
    add("Level4TheLandingFloorsLeftWallThenAJump", 4, man, Keep::StaticOnly,
        [](Trial& run, Walker walker) { return WalkIntoWall(run, walker, -100.0f, 1, 198.0f, 41.0f, 3.0f, true); });
    // Level 4, walking on towards ladder2 without stopping: held at 3844 a few frames, then through
    // the wall at 3864 and under the platform.
    add("Level4WalkingOnIntoTheWallUnderThePlatform", 4, man, Keep::StaticOnly,
        [](Trial& run, Walker walker) { return WalkIntoWall(run, walker, 3864.0f, -1, 198.0f, 2900.0f, 11.0f); });
    add("Level4WalkingOffTheLedgeOnIntoTheWallUnderThePlatform", 4, man, Keep::StaticOnly, [](Trial& run, Walker) {
        run.PutWalker(2700.0f, 518.0f);
        if (!run.Wait(0.25f)) return run.Fault();
        float deepest = -1e6f, lowest = 1e6f;
        run.Hold(kKeyRight, true);
        bool alive = run.Frames(12.0f, [&] {
            deepest = std::max(deepest, run.X() + 20.0f - 3864.0f);
            if (run.X() > 2900.0f) lowest = std::min(lowest, run.Feet());
            return true;
        });
        run.Hold(kKeyRight, false);
        std::string fault;
        if (!alive) fault = run.Fault() + "; ";
        const float step = WalkStep(run.GetWorld());
        if (deepest > step) fault += "goes " + Fmt(deepest) + " inside the wall at 3864, ends " + Fmt(run.X() + 20.0f - 3864.0f) + "; ";
        if (deepest < -step) fault += "never reaches the wall: " + Fmt(-deepest) + " short; ";
        if (lowest < 198.0f - kOnFloor) fault += "feet down to " + Fmt(lowest) + " under the floor at 198; ";
        if (alive && std::fabs(run.Feet() - 198.0f) > kOnFloor) fault += "ends with feet at " + Fmt(run.Feet()) + "; ";
        return fault;
    });
    // Sinking while pressing into a wall, by the lines of the levels' descriptions.
    struct Pressed {
        const char* file;
        int level;
        int line;
    };
    for (const Pressed& p : {Pressed{"level3", 3, 32}, Pressed{"level3", 3, 34}, Pressed{"level3", 3, 36},
                             Pressed{"level3", 3, 46}, Pressed{"level3", 3, 55}, Pressed{"level3", 3, 59},
                             Pressed{"level4", 4, 48}, Pressed{"level4", 4, 24}, Pressed{"level4", 4, 25},
                             Pressed{"level5", 5, 13}, Pressed{"level5", 5, 19}, Pressed{"level5", 5, 22}}) {
        const FaceRow* row = nullptr;
        for (const FaceRow& r : FaceTable().rows) {
            if (r.level == p.file && r.kind == FaceKind::Wall && r.face.line == p.line) row = &r;
        }
        const std::string name = std::string("Pressing") + (p.level == 5 ? "InTheClosingLevel" : "InLevel" + std::to_string(p.level)) +
                                 "IntoTheWallOfLine" + std::to_string(p.line);
        if (!row) {
            // Kept as a row that fails: the face is no longer where the table finds it.
            add(name, p.level, p.level == 3 ? men : man, Keep::StaticOnly,
                [](Trial&, Walker) { return std::string("the table has no row for this wall"); });
            continue;
        }
        const FaceRow r = *row;
        add(name, p.level, p.level == 3 ? men : man, Keep::StaticOnly, [r](Trial& run, Walker walker) {
            return WalkIntoWall(run, walker, r.faceX, r.side, r.floorY, r.startX);
        });
    }
    // Level 3: dropped at 628 he slid off boulder3's corner onto the ledge (-121) and sank through it.
    add("Level3DroppedOffBoulder3sCornerOntoTheLedge", 3, men, Keep::Boulders,
        [](Trial& run, Walker) { return DropOntoFloor(run, 628.0f, -121.0f, -10.0f, 3.0f); });
    // Level 4: walking on into the gap before the rock settles, the rock landed on him and pushed
    // him under the gap's floor (114).
    // He runs over the gap, dipping a hair under the floor beyond it, and on along that floor: only
    // with his feet under that floor's level is he beside the gap's right wall, and then not in it.
    add("Level4WalkingIntoTheGapUnderTheFallingRock", 4, man, Keep::Boulders, [](Trial& run, Walker) {
        run.PutWalker(1300.0f, 198.0f);
        const float step = WalkStep(run.GetWorld());
        float lowest = 1e6f, deepest = -1e6f;
        run.Hold(kKeyRight, true);
        bool alive = run.Frames(4.0f, [&] {
            lowest = std::min(lowest, run.Feet());
            if (run.Feet() < 198.0f - step) deepest = std::max(deepest, run.X() + 20.0f - 1600.0f);
            return true;
        });
        run.Hold(kKeyRight, false);
        if (alive) alive = run.Wait(1.0f);
        std::string fault;
        if (!alive) fault = run.Fault() + "; ";
        if (lowest < 114.0f - step) fault += "feet down to " + Fmt(lowest) + ", under the gap's floor at 114; ";
        if (deepest > step) fault += "goes " + Fmt(deepest) + " into the gap's right wall; ";
        return fault;
    });
    // Level 4: walking left off the settled rock he sank into it.
    add("Level4WalkingLeftOverTheSettledRock", 4, man, Keep::Boulders, [](Trial& run, Walker) {
        Tavrin::GameObject* rock = Tavrin::FindObject<Tavrin::GameObject>("rock");
        if (!rock) return std::string("no rock");
        Trial::Put(rock, 1550.0f, 156.0f);
        run.PutWalker(1900.0f, 198.0f);
        if (!run.Wait(1.0f)) return run.Fault();
        if (std::fabs(rock->GetPositionValue().y - 156.0f) > 1.0f)
            return "the rock does not settle in the gap: at " + Fmt(rock->GetPositionValue().y);
        run.PutWalker(1585.0f, 198.0f);
        if (!run.Wait(0.25f)) return run.Fault();
        float lowest = 1e6f, highest = -1e6f;
        run.Hold(kKeyLeft, true);
        const bool alive = run.Frames(3.0f, [&] {
            lowest = std::min(lowest, run.Feet());
            highest = std::max(highest, run.Feet());
            return true;
        });
        run.Hold(kKeyLeft, false);
        std::string fault;
        if (!alive) fault = run.Fault() + "; ";
        if (lowest < 198.0f - kOnFloor || highest > 198.0f + kOnFloor)
            fault += "feet " + Fmt(lowest - 198.0f) + ".." + Fmt(highest - 198.0f) + " about the rock's top and the floor; ";
        return fault;
    });
    // Level 2: jumping under the ledge's underside (-316) at its ends, the head went 6.6 into it.
    for (const float x : {58.0f, 538.0f}) {
        // Standing, and walking in under it (walking out he leaves it before his head gets there).
        for (const int key : {0, x < 300.0f ? kKeyRight : kKeyLeft}) {
            const std::string how = key == 0 ? "Standing" : key == kKeyLeft ? "WalkingLeft" : "WalkingRight";
            add("Level2JumpingUnderTheLedge" + how + "AtX" + std::to_string(static_cast<int>(x)), 2, men, Keep::StaticOnly,
                [x, key](Trial& run, Walker) { return JumpIntoCeiling(run, x, -490.0f, -316.0f, key, 1e6f, 36.0f, 560.0f); });
        }
    }
    return cases;
}

class SolidWorldScope : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(SolidWorldScope, Holds) {
    const ScopeCase& c = GetParam();
    if (Verbose()) std::printf("  %s\n", c.name.c_str());
    Trial run(World::At(c.fps), c.walker, c.keep);
    ASSERT_TRUE(run.Begin(c.index)) << run.Fault();
    const std::string fault = c.body(run);
    EXPECT_TRUE(fault.empty()) << c.name << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(Scope, SolidWorldScope, ::testing::ValuesIn(ScopeCases()),
                         [](const ::testing::TestParamInfo<ScopeCase>& info) { return info.param.name; });

// The table is read from all five levels and holds the faces the faults were found at; printed
// with QUORRIN_PRINT_FACES=1.
TEST(SolidWorldTable, IsGeneratedFromTheFiveLevels) {
    ASSERT_EQ(Levels().size(), 5u);
    const Table& table = FaceTable();
    if (std::getenv("QUORRIN_PRINT_FACES")) {
        for (const FaceRow& row : table.rows) std::printf("row  %s\n", row.Describe().c_str());
        for (const testing::Exclusion& e : table.excluded) {
            std::printf("out  %s line %d (%g,%g)-(%g,%g) %s: %s\n", e.level.c_str(), e.face.line,
                        static_cast<double>(e.face.ax), static_cast<double>(e.face.ay), static_cast<double>(e.face.bx),
                        static_cast<double>(e.face.by), testing::WalkerName(e.walker), e.reason.c_str());
        }
        std::printf("%zu rows, %zu left out, each row at %zu frame rates\n", table.rows.size(), table.excluded.size(),
                    std::size(kRates));
    }
    for (const char* level : {"level1", "level2", "level3", "level4", "level5"}) {
        EXPECT_TRUE(std::any_of(table.rows.begin(), table.rows.end(), [&](const FaceRow& r) { return r.level == level; }))
            << level;
    }
    const auto has = [&](const char* level, FaceKind kind, int line, Walker walker) {
        return std::any_of(table.rows.begin(), table.rows.end(), [&](const FaceRow& r) {
            return r.level == level && r.kind == kind && r.face.line == line && r.walker == walker;
        });
    };
    // Walls the men walked through or sank against.
    for (const int line : {31, 35, 45, 51}) {
        EXPECT_TRUE(has("level1", FaceKind::Wall, line, Walker::Man1)) << "level1 line " << line;
    }
    EXPECT_TRUE(has("level1", FaceKind::Wall, 31, Walker::Man2));
    for (const int line : {32, 34, 36, 46, 55, 59}) EXPECT_TRUE(has("level3", FaceKind::Wall, line, Walker::Man1)) << line;
    for (const int line : {24, 25, 44, 48}) EXPECT_TRUE(has("level4", FaceKind::Wall, line, Walker::Man)) << line;
    for (const int line : {13, 19, 22}) EXPECT_TRUE(has("level5", FaceKind::Wall, line, Walker::Man)) << line;
    EXPECT_TRUE(has("level2", FaceKind::Ceiling, 44, Walker::Man1));
    // The guard's shelf's underside, jumped into from the path below by either man.
    EXPECT_TRUE(has("level2", FaceKind::Ceiling, 57, Walker::Man1));
    EXPECT_TRUE(has("level2", FaceKind::Ceiling, 57, Walker::Man2));
    EXPECT_TRUE(has("level3", FaceKind::Floor, 38, Walker::Man1));
    // The hidden bridge is a floor for the second man only.
    EXPECT_TRUE(has("level1", FaceKind::Floor, 58, Walker::Man2));
    EXPECT_FALSE(has("level1", FaceKind::Floor, 58, Walker::Man1));
}

// A face is taken for what it bounds, whichever way it is wound: a ledge's underside wound facing
// up (as the second level's shelf was) is still a ceiling, and a pit's wall wound facing into the
// rock still bounds the pit, so the table runs them and the game shows the fault.
TEST(SolidWorldTable, TakesAFaceForWhatItBoundsNotForItsWinding) {
    testing::LevelDescription level;
    const auto add = [&](float ax, float ay, float bx, float by, int id) {
        testing::LevelSegment s;
        s.ax = ax, s.ay = ay, s.bx = bx, s.by = by, s.userId = id;
        s.line = static_cast<int>(level.segments.size()) + 1;
        level.segments.push_back(s);
    };
    add(-100, 0, 200, 0, 0);        // 1 the floor before the pit
    add(200, -100, 200, 0, 2);      // 2 the pit's left wall, wound facing into the rock
    add(200, -100, 400, -100, 0);   // 3 the pit's floor
    add(400, -100, 400, 0, 2);      // 4 the pit's right wall, facing the pit
    add(500, 150, 700, 150, 0);     // 5 a ledge
    add(500, 138, 700, 138, 2);     // 6 its underside, wound facing up
    add(900, 200, 1100, 200, 2);    // 7 a lid standing alone, facing up
    testing::ClassifyFaces(level);
    const std::vector<std::pair<FaceKind, int>> expected = {{FaceKind::Floor, 0},  {FaceKind::Wall, 1},    {FaceKind::Floor, 0},
                                                            {FaceKind::Wall, -1},  {FaceKind::Floor, 0},   {FaceKind::Ceiling, 0},
                                                            {FaceKind::Floor, 0}};
    ASSERT_EQ(level.segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(level.segments[i].kind, expected[i].first) << "line " << i + 1;
        if (expected[i].first == FaceKind::Wall) {
            EXPECT_EQ(level.segments[i].side, expected[i].second) << "line " << i + 1;
        }
    }
}

}  // namespace
}  // namespace Quorrin

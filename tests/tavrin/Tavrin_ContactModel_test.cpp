// The contact model through the framework alone, at 60, 30 and 20 frames a second, in levels written
// as a game developer writes them, each played upright and turned a quarter and a half (gravity
// along +x and +y, the level turned with it):
// - boxes thrown at a room's walls, floor, ceiling and inside corners at speeds up to 60,000 a
//   second, on each of three consecutive frames: never inside anything by more than a frame's
//   travel, never outside the room;
// - boxes and a walker come to rest on a floor, then a minute of the world's time there, under
//   their gravity and under a pull that grows by 2 every step: the floor reported at every step,
//   no movement;
// - a walker pushed out of a box he cannot move that comes down on him, with a wall beside that
//   box: out to the side where there is room, clear of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "Tavrin_SolidWorldSupport.h"
#include "tavrin/Tavrin_CollisionInfo.h"

namespace Tavrin::testing {
namespace {

using namespace solid_world;

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A static segment of the upright level from a to b (its face looks to the left of that way).
std::string Segment(const Turn& turn, Math::Vector2D a, Math::Vector2D b, int id) {
    a = turn.Apply(a);
    b = turn.Apply(b);
    return Line("  Segment(layer, %.9g, %.9g, %.9g, %.9g, %d)\n", a.x, a.y, b.x, b.y, id);
}

// A body of the upright level: a box `halfWidth` by `halfHeight` about `at`, its gravity down.
std::string Body(const Turn& turn, const char* variable, const char* name, Math::Vector2D at, float halfWidth,
                 float halfHeight, float mass, float thickness) {
    at = turn.Apply(at);
    const Math::Vector2D down = turn.Apply(Math::Vector2D(0.0f, -1.0f));
    if (turn.Sideways()) std::swap(halfWidth, halfHeight);
    return Line("  %s = Body(layer, \"%s\", %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g)\n", variable, name,
                at.x, at.y, halfWidth, halfHeight, mass, thickness, kGravity, down.x, down.y);
}

Math::Vector2D UprightAt(const Turn& turn, const char* name) { return turn.Upright(At(name)); }

// ---------------------------------------------------------------------------------------------
// Throws

// A room 1000 wide and 400 high (floor 0, ceiling 400, walls at -600 and 400), the box lying on
// its floor at x 0.
constexpr float kRoomLeft = -600.0f, kRoomRight = 400.0f, kRoomTop = 400.0f;
constexpr float kHalf = 42.0f;

struct Throw {
    const char* at;
    Math::Vector2D direction;
};
const Throw kThrows[] = {
    {"the wall", {1.0f, 0.0f}},
    {"the floor", {0.0f, -1.0f}},
    {"the ceiling", {0.0f, 1.0f}},
    {"the corner of floor and wall", {0.70710678f, -0.70710678f}},
    {"the corner of ceiling and wall", {0.70710678f, 0.70710678f}},
};
constexpr float kSpeeds[] = {100.0f, 1000.0f, 4500.0f, 15000.0f};
// A step's travel longer than the room is wide: the box passes under a wall's end on its way
// through the floor, or comes back past the end of the floor it went beyond behind the wall.
constexpr float kFastSpeeds[] = {30000.0f, 60000.0f};
// The box lies still for this many frames, then is thrown on this one or one of the next two.
constexpr int kSettleFrames = 20;

// One room for each mass, side by side far apart, each box thrown alike.
struct Massed {
    const char* name;
    float mass;
    float offset;   // the room's x beside the first
};
const Massed kMasses[] = {{"box1", 1.0f, -2400.0f}, {"box5", 5.0f, 0.0f}, {"box20", 20.0f, 2400.0f}};

std::string ThrowLevel(const Turn& turn, Math::Vector2D velocity, int throwFrame) {
    using V = Math::Vector2D;
    std::string level = kTurnedLevelStart;
    std::string names;
    for (const Massed& m : kMasses) {
        const float o = m.offset;
        level += Segment(turn, V(kRoomLeft + o, 0.0f), V(kRoomRight + o, 0.0f), 1);
        level += Segment(turn, V(kRoomRight + o, 0.0f), V(kRoomRight + o, kRoomTop), 2);
        level += Segment(turn, V(kRoomRight + o, kRoomTop), V(kRoomLeft + o, kRoomTop), 3);
        level += Segment(turn, V(kRoomLeft + o, kRoomTop), V(kRoomLeft + o, 0.0f), 2);
        level += Body(turn, m.name, m.name, V(o, kHalf), kHalf, kHalf, m.mass, 0.0f);
        names += std::string(names.empty() ? "" : ", ") + m.name;
    }
    velocity = turn.Apply(velocity);
    level += Line("  boxes = {%s}\nend\nfunction Update(dt)\n  frames = frames + 1\n"
                  "  if frames == %d then for _, o in ipairs(boxes) do o:SetVelocity({X = %.9g, Y = %.9g}) end end\nend\n",
                  names.c_str(), throwFrame, velocity.x, velocity.y);
    return level;
}

// How far the box lies inside the room's sides (negative: clear of them all).
float DepthInRoom(const Math::Vector2D& at) {
    return std::max({kRoomLeft - (at.x - kHalf), at.x + kHalf - kRoomRight, -(at.y - kHalf), at.y + kHalf - kRoomTop});
}
bool InRoom(const Math::Vector2D& at) {
    return at.x > kRoomLeft && at.x < kRoomRight && at.y > 0.0f && at.y < kRoomTop;
}

// One throw of the three boxes, frame by frame: ASSERTs end the throw, not the table.
void ThrowOnce(const Turn& turn, const Math::Vector2D& velocity, float restitution, int throwFrame, int fps) {
    auto runner = RunLevel(ThrowLevel(turn, velocity, throwFrame), restitution, fps);
    Math::Vector2D last[3];
    for (Math::Vector2D& at : last) at = Math::Vector2D(0.0f, kHalf);
    for (int frame = 1; frame <= throwFrame + FramesFor(1.0f, fps); ++frame) {
        runner->RunFrame();
        for (int i = 0; i < 3; ++i) {
            // Each box measured in its own room.
            const Math::Vector2D now = UprightAt(turn, kMasses[i].name) - Math::Vector2D(kMasses[i].offset, 0.0f);
            const float travel = (now - last[i]).Length();
            last[i] = now;
            ASSERT_TRUE(InRoom(now)) << kMasses[i].name << ", frame " << frame << ": " << now.x << ", " << now.y;
            ASSERT_LE(DepthInRoom(now), travel + 0.05f)
                << kMasses[i].name << ", frame " << frame << ": " << now.x << ", " << now.y;
        }
    }
    // Wherever they end, they have not sunk into what they lie against.
    for (int i = 0; i < 3; ++i) EXPECT_LE(DepthInRoom(last[i]), 0.5f) << kMasses[i].name << " at " << last[i].x << ", " << last[i].y;
}

template <std::size_t N>
void ThrowBoxes(int fps, const float (&speeds)[N]) {
    for (const int quarters : kTurns) {
        for (const Throw& at : kThrows) {
            for (const float speed : speeds) {
                for (const float restitution : {0.0f, 0.3f, 0.8f}) {
                    for (int start = 0; start < 3; ++start) {
                        SCOPED_TRACE(::testing::Message()
                                     << "boxes of masses 1, 5 and 20 thrown at " << at.at << " at " << speed
                                     << " on frame " << kSettleFrames + start << ", restitution " << restitution << ", "
                                     << fps << " fps, turned " << quarters << " quarters");
                        ThrowOnce(Turn{quarters}, at.direction * speed, restitution, kSettleFrames + start, fps);
                    }
                }
            }
        }
    }
}

TEST(ContactModel, ABoxThrownAtAnythingInARoomStaysInItAt60Fps) { ThrowBoxes(60, kSpeeds); }
TEST(ContactModel, ABoxThrownAtAnythingInARoomStaysInItAt30Fps) { ThrowBoxes(30, kSpeeds); }
TEST(ContactModel, ABoxThrownAtAnythingInARoomStaysInItAt20Fps) { ThrowBoxes(20, kSpeeds); }
TEST(ContactModel, ABoxThrownVeryFastAtAnythingInARoomStaysInIt) {
    for (const int fps : kFrameRates) ThrowBoxes(fps, kFastSpeeds);
}

// ---------------------------------------------------------------------------------------------
// At rest

// Boxes of masses 1, 5 and 20 (84 x 84) and a walker (40 x 110, thickness 8) set down on a floor,
// far apart; with `growingPull`, each gets a pull along its gravity that grows by 2 every step,
// as a game adds weight to a body that must stay put.
struct Resting {
    const char* name;
    float x, halfWidth, halfHeight, mass, thickness;
};
const Resting kResting[] = {
    {"box1", -600.0f, 42.0f, 42.0f, 1.0f, 0.0f},
    {"box5", -300.0f, 42.0f, 42.0f, 5.0f, 0.0f},
    {"box20", 0.0f, 42.0f, 42.0f, 20.0f, 0.0f},
    {"walker", 300.0f, 20.0f, 55.0f, 1.0f, 8.0f},
};

std::string RestLevel(const Turn& turn, bool growingPull) {
    using V = Math::Vector2D;
    std::string level = kTurnedLevelStart;
    level += Segment(turn, V(-1000.0f, 0.0f), V(1000.0f, 0.0f), 1);
    std::string names;
    for (const Resting& r : kResting) {
        level += Body(turn, r.name, r.name, V(r.x, r.halfHeight), r.halfWidth, r.halfHeight, r.mass, r.thickness);
        names += std::string(names.empty() ? "" : ", ") + r.name;
    }
    const Math::Vector2D down = turn.Apply(V(0.0f, -1.0f));
    level += Line("  bodies = {%s}\nend\n", names.c_str());
    if (growingPull) {
        level += Line("function Update(dt)\n  frames = frames + 1\n  for _, o in ipairs(bodies) do\n"
                      "    o:RemoveAllForces()\n"
                      "    o:AddForce(GravityForce({X = %.9g, Y = %.9g}, %.9g))\n"
                      "    o:AddForce(GravityForce({X = %.9g, Y = %.9g}, 2 * frames))\n  end\nend\n",
                      down.x, down.y, kGravity, down.x, down.y);
    }
    return level;
}

void RestOnce(const Turn& turn, bool growingPull, float restitution, int fps) {
    auto runner = RunLevel(RestLevel(turn, growingPull), restitution, fps);
    // The first frame makes the level.
    runner->RunFrame();
    std::vector<GameObject*> bodies;
    for (const Resting& r : kResting) {
        bodies.push_back(FindObject<GameObject>(r.name));
        ASSERT_NE(bodies.back(), nullptr);
    }
    // Set down on the floor, each takes the floor's first touch (no faster than a step or two of
    // its pull, which even a bouncy one does not return) and comes to rest: from then on it stays
    // there.
    for (int frame = 0; frame < FramesFor(1.0f, fps); ++frame) runner->RunFrame();
    std::vector<Math::Vector2D> rest;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        rest.push_back(turn.Upright(bodies[i]->GetPositionValue()));
        EXPECT_NEAR(rest.back().y, kResting[i].halfHeight, 0.2f) << kResting[i].name;
    }
    const int frames = FramesFor(60.0f, fps);
    for (int frame = 0; frame < frames; ++frame) {
        runner->RunFrame();
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Resting& r = kResting[i];
            const Math::Vector2D at = turn.Upright(bodies[i]->GetPositionValue());
            ASSERT_TRUE(bodies[i]->GetCollisionInfo().IsCollidedWithLineSegment(1))
                << r.name << ", frame " << frame << " at " << at.x << ", " << at.y;
            ASSERT_NEAR(at.x, rest[i].x, 0.01f) << r.name << ", frame " << frame;
            ASSERT_NEAR(at.y, rest[i].y, 0.01f) << r.name << ", frame " << frame;
        }
    }
}

void RestOnAFloor(int fps, std::initializer_list<float> restitutions) {
    for (const int quarters : kTurns) {
        for (const bool growingPull : {false, true}) {
            for (const float restitution : restitutions) {
                SCOPED_TRACE(::testing::Message() << (growingPull ? "a growing pull" : "gravity") << ", restitution "
                                                  << restitution << ", " << fps << " fps, turned " << quarters
                                                  << " quarters");
                RestOnce(Turn{quarters}, growingPull, restitution, fps);
            }
        }
    }
}

TEST(ContactModel, BodiesAtRestOnAFloorStayStillAndOnItUnderAnySteadyPullAt60Fps) { RestOnAFloor(60, {0.0f}); }
TEST(ContactModel, BodiesAtRestOnAFloorStayStillAndOnItUnderAnySteadyPullAt30Fps) { RestOnAFloor(30, {0.0f}); }
TEST(ContactModel, BodiesAtRestOnAFloorStayStillAndOnItUnderAnySteadyPullAt20Fps) { RestOnAFloor(20, {0.0f}); }
TEST(ContactModel, BouncyBodiesAtRestOnAFloorStayStillAndOnItUnderAnySteadyPull) {
    for (const int fps : kFrameRates) RestOnAFloor(fps, {0.3f, 0.8f});
}

// ---------------------------------------------------------------------------------------------
// The side push

// A walker standing on the floor at x 0 and a box he cannot move (84 x 84) dropped onto him from 60
// above his head, its centre 8 to one side of his, so that he is nearer its other side; a wall
// stands `gap` beyond that nearer side, reaching the ceiling. With room there (40, his width) he
// goes out that way; without, out the other way; clear of the box and the wall either way.
constexpr float kOffset = 8.0f;

std::string SidePushLevel(const Turn& turn, float gap, float side) {
    using V = Math::Vector2D;
    std::string level = kTurnedLevelStart;
    level += Segment(turn, V(-1000.0f, 0.0f), V(1000.0f, 0.0f), 1);
    // The nearer side is `side` of the box's centre; the wall's face looks back at it.
    const float wallX = -side * kOffset + side * (kHalf + gap);
    level += side > 0.0f ? Segment(turn, V(wallX, 0.0f), V(wallX, 600.0f), 2)
                         : Segment(turn, V(wallX, 600.0f), V(wallX, 0.0f), 2);
    level += Body(turn, "walker", "walker", V(0.0f, 55.0f), 20.0f, 55.0f, 1.0f, 8.0f);
    level += Body(turn, "box", "box", V(-side * kOffset, 110.0f + 60.0f + kHalf), kHalf, kHalf, 5.0f, 0.0f);
    return level + "end\n";
}

void PushOutBesideAWall(int fps) {
    for (const int quarters : kTurns) {
        const Turn turn{quarters};
        for (const float gap : {5.0f, 30.0f, 70.0f}) {
            for (const float side : {-1.0f, 1.0f}) {
                SCOPED_TRACE(::testing::Message() << "a wall " << gap << " beyond the box's "
                                                  << (side > 0 ? "right" : "left") << " side, " << fps
                                                  << " fps, turned " << quarters << " quarters");
                auto runner = RunLevel(SidePushLevel(turn, gap, side), 0.0f, fps, true);
                const float wallX = -side * kOffset + side * (kHalf + gap);
                for (int frame = 0; frame < FramesFor(2.0f, fps); ++frame) runner->RunFrame();
                const Math::Vector2D walker = UprightAt(turn, "walker"), box = UprightAt(turn, "box");
                EXPECT_NEAR(box.y, kHalf, 0.5f);
                const float across = std::min(walker.x + 20.0f, box.x + kHalf) - std::max(walker.x - 20.0f, box.x - kHalf);
                const float down = std::min(walker.y + 55.0f, box.y + kHalf) - std::max(walker.y - 55.0f, box.y - kHalf);
                EXPECT_LE(std::min(across, down), 0.5f) << "the walker at " << walker.x << ", " << walker.y;
                EXPECT_LE(side * (walker.x + side * 20.0f - wallX), 0.5f) << "the walker at " << walker.x;
                EXPECT_NEAR(walker.y, 55.0f, 0.5f);
                // Where there is room beside the wall he goes there, else the other way.
                const bool room = gap >= 40.0f;
                EXPECT_NEAR(walker.x, box.x + (room ? side : -side) * (kHalf + 20.0f), 0.5f);
            }
        }
    }
}

TEST(ContactModel, AWalkerPushedOutOfABoxHeCannotMoveGoesWhereThereIsRoom) {
    for (const int fps : kFrameRates) PushOutBesideAWall(fps);
}

}  // namespace
}  // namespace Tavrin::testing

// Contacts in a level of a game developer's own, through the framework alone, at 60, 30 and 20
// frames a second, in the forms the contact model's and the solid world's tables leave out:
// - a box thrown with SetVelocity up a slope of 30 and 60 degrees in a closed room;
// - a box and a walker set down on a slope of 20 degrees, which friction 0.5 holds;
// - steps 2, 5, a hair under and just the walker's thickness high, walked and run into;
// - a box and a walker whose gravity the level's script turns sideways or up;
// - a walker whose script jumps only when his floor is reported;
// - three boxes stacked on a floor, a box riding on a box a walker pushes, and a box a walker
//   pushes into the sharp corner under a leaning wall, either way;
// - boxes two and three high and a walker on a box at rest, the level upright and turned;
// - a box on a sliver of a floor's end, and boxes resting on more of it, upright and turned;
// - a walker standing across the end of a floor beside a box that fills a gap in it, level with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Tavrin_SolidWorldSupport.h"
#include "tavrin/Tavrin_CollisionInfo.h"

namespace Tavrin::testing {
namespace {

using namespace solid_world;

// A level start whose collision grid holds everything these levels throw.
const std::string kStart = R"(
function Constructor()
  local layer = Layer(0)
  self:AddLayer(layer)
  layer:SetCollisionProperties({X = -3000, Y = -3000}, 6000, 6000)
  frames = 0
)";

bool Touches(const char* name, int id) {
    GameObject* object = FindObject<GameObject>(name);
    return object && object->GetCollisionInfo().IsCollidedWithLineSegment(id);
}

constexpr float kPi = 3.14159265f;

// A static face from a to b; a point's distance behind it (negative: on its open side).
struct Face {
    float ax, ay, bx, by;
    float Behind(float px, float py) const {
        const float dx = bx - ax, dy = by - ay, length = std::sqrt(dx * dx + dy * dy);
        return ((px - ax) * dy - (py - ay) * dx) / length;
    }
    std::string Script(int id) const { return Line("  Segment(layer, %.9g, %.9g, %.9g, %.9g, %d)\n", ax, ay, bx, by, id); }
};

// How far the box of half size `hw` x `hh` about `at` lies behind the deepest of the faces.
template <std::size_t N>
float DeepestBehind(const Face (&faces)[N], const Math::Vector2D& at, float hw, float hh) {
    float deepest = -1e9f;
    for (const Face& f : faces) {
        for (const float dx : {-hw, hw}) {
            for (const float dy : {-hh, hh}) deepest = std::max(deepest, f.Behind(at.x + dx, at.y + dy));
        }
    }
    return deepest;
}

// ---------------------------------------------------------------------------------------------
// A slope

// A closed room: the floor at 0 from -800 to 200, a slope rising from (200, 0) at `degrees` to the
// ceiling at 400, the ceiling and the left wall; the box (84 x 84, mass 1) lies on the floor at x 0.
struct SlopeRoom {
    Face faces[4];
    explicit SlopeRoom(float degrees) {
        const float top = 200.0f + 400.0f / std::tan(degrees * kPi / 180.0f);
        faces[0] = {-800.0f, 0.0f, 200.0f, 0.0f};
        faces[1] = {200.0f, 0.0f, top, 400.0f};
        faces[2] = {top, 400.0f, -800.0f, 400.0f};
        faces[3] = {-800.0f, 400.0f, -800.0f, 0.0f};
    }
    std::string Script() const {
        std::string s;
        for (int i = 0; i < 4; ++i) s += faces[i].Script(i + 1);
        return s;
    }
};

// Thrown at the slope, the box slides up it (on the slope of 30 degrees at 4,500 a second, into the
// corner under the ceiling) and comes to rest on it, or back on the floor below the steep one: its
// lower corner is met by the slope as gravity bends its path, so it never lies behind a face by more
// than its last step carried it, and it ends outside them all.
TEST(ContactCases, ABoxThrownUpASlopeNeverSinksIntoIt) {
    for (const int fps : kFrameRates) {
        for (const float degrees : {30.0f, 60.0f}) {
            const SlopeRoom room(degrees);
            for (const float speed : {1000.0f, 4500.0f}) {
                for (int start = 20; start < 23; ++start) {
                    SCOPED_TRACE(::testing::Message() << "a slope of " << degrees << " degrees, thrown at " << speed
                                                      << " on frame " << start << ", " << fps << " fps");
                    const std::string level =
                        kStart + room.Script() + "  box = Body(layer, \"box\", 0, 42, 42, 42, 1, 0, 600)\nend\n" +
                        Line("function Update(dt)\n  frames = frames + 1\n"
                             "  if frames == %d then box:SetVelocity({X = %.9g, Y = 0}) end\nend\n",
                             start, speed);
                    auto runner = RunLevel(level, 0.0f, fps);
                    Math::Vector2D last(0.0f, 42.0f);
                    for (int frame = 1; frame <= start + FramesFor(3.0f, fps); ++frame) {
                        runner->RunFrame();
                        const Math::Vector2D at = At("box");
                        const float travel = (at - last).Length();
                        last = at;
                        ASSERT_LE(DeepestBehind(room.faces, at, 42.0f, 42.0f), travel + 0.05f)
                            << "frame " << frame << " at " << at.x << ", " << at.y;
                    }
                    EXPECT_LE(DeepestBehind(room.faces, last, 42.0f, 42.0f), 0.5f) << last.x << ", " << last.y;
                }
            }
        }
    }
}

// Set down on a slope of 20 degrees (friction 0.5 is more than its tangent, 0.36), a box without
// thickness and a walker stay where they came to rest, the slope reported under their lower corner
// at every step.
TEST(ContactCases, BodiesSetDownOnAGentleSlopeStayThereAndOnIt) {
    const float t = std::tan(20.0f * kPi / 180.0f);
    for (const int fps : kFrameRates) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        // Each body's lower corner (its right one) 1 above the slope.
        const std::string level = kStart + Line("  Segment(layer, -1500, %.9g, 1500, %.9g, 1)\n", -1500.0f * t, 1500.0f * t) +
                                  Line("  Body(layer, \"box\", 0, %.9g, 42, 42, 1, 0, 600)\n", 42.0f * t + 43.0f) +
                                  Line("  Body(layer, \"walker\", 300, %.9g, 20, 55, 1, 8, 600)\nend\n", 320.0f * t + 56.0f);
        auto runner = RunLevel(level, 0.0f, fps);
        for (int frame = 0; frame < FramesFor(2.0f, fps); ++frame) runner->RunFrame();
        const Math::Vector2D box = At("box"), walker = At("walker");
        EXPECT_NEAR(box.y - 42.0f, (box.x + 42.0f) * t, 0.2f) << box.x << ", " << box.y;
        EXPECT_NEAR(walker.y - 55.0f, (walker.x + 20.0f) * t, 0.2f) << walker.x << ", " << walker.y;
        for (int frame = 0; frame < FramesFor(10.0f, fps); ++frame) {
            runner->RunFrame();
            ASSERT_TRUE(Touches("box", 1)) << "frame " << frame;
            ASSERT_TRUE(Touches("walker", 1)) << "frame " << frame;
            ASSERT_LE((At("box") - box).Length(), 0.01f) << "frame " << frame;
            ASSERT_LE((At("walker") - walker).Length(), 0.01f) << "frame " << frame;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Steps at a walk and at a run

// The walker (40 x 110, thickness 8) driven from 200 away into a step at x 300 whose face meets its
// top at the edge (the level mirrored for `speed` below 0).
void WalkInto(float height, float speed, int fps, bool climbs) {
    const float d = speed > 0.0f ? 1.0f : -1.0f;
    const Face near = {std::min(-900.0f * d, 300.0f * d), 0.0f, std::max(-900.0f * d, 300.0f * d), 0.0f};
    const Face face = d > 0.0f ? Face{300.0f, 0.0f, 300.0f, height} : Face{-300.0f, height, -300.0f, 0.0f};
    const Face top = {std::min(300.0f * d, 1500.0f * d), height, std::max(300.0f * d, 1500.0f * d), height};
    const std::string level = kStart + near.Script(1) + face.Script(2) + top.Script(1) +
                              Line("  walker = Body(layer, \"walker\", %.9g, 55, 20, 55, 1, 8, 600)\nend\n"
                                   "function Update(dt) Drive(walker, %.9g) end\n",
                                   100.0f * d, speed);
    auto runner = RunLevel(level, 0.3f, fps);
    const float frameStep = std::fabs(speed) / static_cast<float>(fps);
    Math::Vector2D at;
    for (int frame = 0; frame < FramesFor(2.0f, fps); ++frame) {
        runner->RunFrame();
        at = At("walker");
        const float front = at.x * d + 20.0f;
        if (!climbs) {
            ASSERT_LE(front, 300.0f + frameStep) << "frame " << frame;
        }
        if (front - 40.0f > 300.0f) {
            ASSERT_GT(at.y - 55.0f, height - frameStep) << "frame " << frame;
        }
    }
    if (climbs) {
        EXPECT_GT(at.x * d - 20.0f, 300.0f) << at.x;
        EXPECT_NEAR(at.y, 55.0f + height, 1.0f);
    } else {
        EXPECT_NEAR(at.x * d + 20.0f, 300.0f, 1.0f);
        EXPECT_NEAR(at.y, 55.0f, 1.0f);
    }
}

TEST(ContactCases, AWalkerWalkingOrRunningClimbsAStepLowerThanHisThickness) {
    for (const int fps : kFrameRates) {
        for (const float speed : {150.0f, 450.0f, -150.0f, -450.0f}) {
            for (const float height : {2.0f, 5.0f, 7.99f}) {
                SCOPED_TRACE(::testing::Message() << "a step " << height << " high at " << speed << ", " << fps << " fps");
                WalkInto(height, speed, fps, true);
            }
        }
    }
}

TEST(ContactCases, AStepAsHighAsHisThicknessHoldsAWalkerBackAtARun) {
    for (const int fps : kFrameRates) {
        for (const float speed : {450.0f, -450.0f}) {
            SCOPED_TRACE(::testing::Message() << "running at " << speed << ", " << fps << " fps");
            WalkInto(8.0f, speed, fps, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Gravity turned by the script

// A room (floor 0, walls at -600 and 400, ceiling 400) with the box at x 0 and the walker at -300
// on the floor; after a second the script turns both bodies' gravity to +x, +y or -x. They fall that
// way, the foremost against the room's face there and the other against it, and stay at rest.
TEST(ContactCases, BodiesWhoseGravityTheScriptTurnsFallThatWayAndRestThere) {
    struct Way {
        const char* gravity;
        int face;                    // the face met: right wall 2, ceiling 3, left wall 4
        bool boxMeets, walkerMeets;  // which of the two lies against it
    };
    const Way ways[] = {{"X = 1, Y = 0", 2, true, false}, {"X = 0, Y = 1", 3, true, true}, {"X = -1, Y = 0", 4, false, true}};
    for (const int fps : kFrameRates) {
        for (const Way& way : ways) {
            SCOPED_TRACE(::testing::Message() << "gravity turned to " << way.gravity << ", " << fps << " fps");
            const std::string level =
                kStart +
                "  Segment(layer, -600, 0, 400, 0, 1)\n  Segment(layer, 400, 0, 400, 400, 2)\n"
                "  Segment(layer, 400, 400, -600, 400, 3)\n  Segment(layer, -600, 400, -600, 0, 4)\n"
                "  box = Body(layer, \"box\", 0, 42, 42, 42, 1, 0, 600)\n"
                "  walker = Body(layer, \"walker\", -300, 55, 20, 55, 1, 8, 600)\nend\n" +
                Line("function Update(dt)\n  frames = frames + 1\n  if frames == %d then\n"
                     "    for _, o in ipairs({box, walker}) do\n"
                     "      o:RemoveAllForces()\n      o:AddForce(GravityForce({%s}, 600))\n    end\n  end\nend\n",
                     FramesFor(1.0f, fps), way.gravity);
            auto runner = RunLevel(level, 0.0f, fps);
            for (int frame = 0; frame < FramesFor(4.0f, fps); ++frame) runner->RunFrame();
            const Math::Vector2D box = At("box"), walker = At("walker");
            for (int frame = 0; frame < FramesFor(10.0f, fps); ++frame) {
                runner->RunFrame();
                const Math::Vector2D b = At("box"), w = At("walker");
                ASSERT_LE((b - box).Length(), 0.01f) << "frame " << frame << ": the box at " << b.x << ", " << b.y;
                ASSERT_LE((w - walker).Length(), 0.01f) << "frame " << frame << ": the walker at " << w.x << ", " << w.y;
                ASSERT_LE(std::max({b.x + 42.0f - 400.0f, -600.0f - (b.x - 42.0f), b.y + 42.0f - 400.0f, 42.0f - b.y}), 0.5f);
                ASSERT_LE(std::max({w.x + 20.0f - 400.0f, -600.0f - (w.x - 20.0f), w.y + 55.0f - 400.0f, 55.0f - w.y}), 0.5f);
                if (way.boxMeets) {
                    ASSERT_TRUE(Touches("box", way.face)) << "frame " << frame;
                }
                if (way.walkerMeets) {
                    ASSERT_TRUE(Touches("walker", way.face)) << "frame " << frame;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Jumping from the floor

// The walker stands on the floor; every 1.5 s of the world's time the script "presses jump" and
// jumps (300 a second up) only if his floor is reported. Every press in 10 s is a jump.
TEST(ContactCases, AWalkerWhoseScriptJumpsOnlyFromHisFloorJumpsAtEveryPress) {
    for (const int fps : kFrameRates) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        const int every = FramesFor(1.5f, fps);
        const std::string level =
            kStart + "  Segment(layer, -800, 0, 800, 0, 1)\n  walker = Body(layer, \"walker\", 0, 55, 20, 55, 1, 8, 600)\nend\n" +
            Line("function Update(dt)\n  frames = frames + 1\n"
                 "  if frames %% %d == 0 and walker:IsCollidedWithLineSegment(1) then\n"
                 "    walker:SetVelocity({X = 0, Y = 300})\n  end\nend\n",
                 every);
        auto runner = RunLevel(level, 0.0f, fps);
        int presses = 0, jumps = 0;
        float highest = 0.0f;
        for (int frame = 1; frame <= FramesFor(10.0f, fps); ++frame) {
            runner->RunFrame();
            highest = std::max(highest, At("walker").y - 55.0f);
            if (frame % every == 0) ++presses;
            // A jump rises 75; a fifth of a second after the press he is 40 up.
            if (frame % every == FramesFor(0.2f, fps)) {
                jumps += highest > 20.0f ? 1 : 0;
                highest = 0.0f;
            }
        }
        EXPECT_EQ(presses, 6);
        EXPECT_EQ(jumps, presses);
    }
}

// ---------------------------------------------------------------------------------------------
// Bodies on bodies

// Three boxes (84 x 84) set down a hair apart, each 10 off the one below, on a floor: masses 1, 1,
// 1 and 1, 5, 20 (the heaviest on top). After 2 s, ten seconds of rest: none moves, the floor is
// reported under the lowest at every step, and none lies a unit inside the one below.
TEST(ContactCases, ThreeBoxesStackedOnAFloorStayStill) {
    for (const int fps : kFrameRates) {
        for (const bool heavyOnTop : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (heavyOnTop ? "masses 1, 5, 20" : "masses 1, 1, 1") << ", " << fps << " fps");
            const std::string level = kStart + "  Segment(layer, -800, 0, 800, 0, 1)\n" +
                                      Line("  Body(layer, \"b1\", 0, 42.5, 42, 42, 1, 0, 600)\n"
                                           "  Body(layer, \"b2\", 10, 127.5, 42, 42, %g, 0, 600)\n"
                                           "  Body(layer, \"b3\", -10, 212.5, 42, 42, %g, 0, 600)\nend\n",
                                           heavyOnTop ? 5.0f : 1.0f, heavyOnTop ? 20.0f : 1.0f);
            auto runner = RunLevel(level, 0.0f, fps);
            for (int frame = 0; frame < FramesFor(2.0f, fps); ++frame) runner->RunFrame();
            const char* names[] = {"b1", "b2", "b3"};
            Math::Vector2D rest[3];
            for (int i = 0; i < 3; ++i) rest[i] = At(names[i]);
            EXPECT_NEAR(rest[0].y, 42.0f, 0.1f);
            EXPECT_GT(rest[1].y - rest[0].y, 83.0f);
            EXPECT_GT(rest[2].y - rest[1].y, 83.0f);
            for (int frame = 0; frame < FramesFor(10.0f, fps); ++frame) {
                runner->RunFrame();
                ASSERT_TRUE(Touches("b1", 1)) << "frame " << frame;
                for (int i = 0; i < 3; ++i) {
                    ASSERT_LE((At(names[i]) - rest[i]).Length(), 0.01f) << names[i] << ", frame " << frame;
                }
            }
        }
    }
}

// A box rides on a box that the walker pushes along the floor at a walk and at a run: it stays on
// it, never sunk into it by a unit.
TEST(ContactCases, ABoxRidesOnABoxAWalkerPushes) {
    for (const int fps : kFrameRates) {
        for (const float speed : {150.0f, 450.0f}) {
            SCOPED_TRACE(::testing::Message() << "pushed at " << speed << ", " << fps << " fps");
            const std::string level =
                kStart +
                "  Segment(layer, -1500, 0, 1500, 0, 1)\n"
                "  Body(layer, \"lower\", 0, 42, 42, 42, 1, 0, 600)\n"
                "  Body(layer, \"upper\", 0, 126.5, 42, 42, 1, 0, 600)\n"
                "  walker = Body(layer, \"walker\", -200, 55, 20, 55, 1, 8, 600)\nend\n" +
                Line("function Update(dt)\n  frames = frames + 1\n  if frames > %d then Drive(walker, %g) end\nend\n",
                     FramesFor(1.0f, fps), speed);
            auto runner = RunLevel(level, 0.3f, fps);
            for (int frame = 0; frame < FramesFor(4.0f, fps); ++frame) {
                runner->RunFrame();
                const Math::Vector2D lower = At("lower"), upper = At("upper");
                ASSERT_LE(std::fabs(upper.x - lower.x), 5.0f) << "frame " << frame;
                ASSERT_GT(upper.y - lower.y, 83.0f) << "frame " << frame;
            }
            EXPECT_GT(At("lower").x, 200.0f);
        }
    }
}

// Boxes (84 square, without thickness) stacked two and three high on a floor, and a walker
// (thickness 8) standing on a box, the level upright and turned a quarter and a half (gravity
// with it), set down a hair apart: after 2 s, a minute at rest in which none moves by 0.01 and
// each body's contact with the one it rests on is reported at every step.
TEST(ContactCases, BodiesRestingOnBodiesStayStillTheirContactsReportedEveryStep) {
    struct Pile {
        const char* what;
        const char* names[3];
        int count;
    };
    const Pile piles[] = {{"two boxes", {"b1", "b2", ""}, 2},
                          {"three boxes", {"b1", "b2", "b3"}, 3},
                          {"a walker on a box", {"b1", "walker", ""}, 2}};
    for (const int fps : kFrameRates) {
        for (const int quarters : kTurns) {
            for (const Pile& pile : piles) {
                const Turn turn{quarters};
                SCOPED_TRACE(::testing::Message() << pile.what << ", turned " << quarters << ", " << fps << " fps");
                const Math::Vector2D a = turn.Apply({-800.0f, 0.0f}), b = turn.Apply({800.0f, 0.0f});
                const Math::Vector2D pull = turn.Apply({0.0f, -1.0f});
                std::string level = kTurnedLevelStart + Line("  Segment(layer, %g, %g, %g, %g, 1)\n", a.x, a.y, b.x, b.y);
                float y = 0.0f;
                for (int i = 0; i < pile.count; ++i) {
                    const bool walker = std::string(pile.names[i]) == "walker";
                    const float hw = walker ? 20.0f : 42.0f, hh = walker ? 55.0f : 42.0f;
                    const Math::Vector2D at = turn.Apply({0.0f, y + hh + 0.5f});
                    y += 2.0f * hh + 0.5f;
                    level += Line("  Body(layer, \"%s\", %g, %g, %g, %g, 1, %d, 600, %g, %g)\n", pile.names[i], at.x,
                                  at.y, turn.Sideways() ? hh : hw, turn.Sideways() ? hw : hh, walker ? 8 : 0, pull.x,
                                  pull.y);
                }
                auto runner = RunLevel(level + "end\n", 0.0f, fps);
                for (int frame = 0; frame < FramesFor(2.0f, fps); ++frame) runner->RunFrame();
                Math::Vector2D rest[3];
                for (int i = 0; i < pile.count; ++i) rest[i] = At(pile.names[i]);
                for (int frame = 0; frame < FramesFor(60.0f, fps); ++frame) {
                    runner->RunFrame();
                    for (int i = 0; i < pile.count; ++i) {
                        ASSERT_LE((At(pile.names[i]) - rest[i]).Length(), 0.01f)
                            << pile.names[i] << ", frame " << frame << ": at " << turn.Upright(At(pile.names[i])).x
                            << ", " << turn.Upright(At(pile.names[i])).y;
                    }
                    for (int i = 1; i < pile.count; ++i) {
                        GameObject* upper = FindObject<GameObject>(pile.names[i]);
                        ASSERT_TRUE(upper && upper->GetCollisionInfo().IsCollidedWithSprite(pile.names[i - 1], true))
                            << pile.names[i] << " on " << pile.names[i - 1] << ", frame " << frame;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A floor's end

// A floor ending at x 0 over a drop (its face down to a floor 300 below). A box (84 square,
// without thickness) put on the end with its middle beyond it slides off over the drop when less
// than a quarter of it lies on the floor, whether set down there or come down on it from above;
// with more on it, it stays there.
TEST(ContactCases, ABoxOnASliverOfAFloorsEndSlidesOffOverTheDrop) {
    struct Case {
        const char* what;
        float halfWidth, halfHeight, thickness;
        float onFloor;    // how much of it lies on the floor, across
        float above;      // how high above the floor it is put
        bool slidesOff;
    };
    const Case cases[] = {
        {"a box with 10 on the floor", 42.0f, 42.0f, 0.0f, 10.0f, 0.0f, true},
        {"a box with 3 on the floor", 42.0f, 42.0f, 0.0f, 3.0f, 0.0f, true},
        {"a box with 10 on the floor, come down on it from 20 above", 42.0f, 42.0f, 0.0f, 10.0f, 20.0f, true},
        {"a box with 30 on the floor", 42.0f, 42.0f, 0.0f, 30.0f, 0.0f, false},
    };
    for (const int fps : kFrameRates) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << fps << " fps");
            const float x = c.halfWidth - c.onFloor;
            const std::string level = kStart +
                                      "  Segment(layer, -800, 0, 0, 0, 1)\n"
                                      "  Segment(layer, 0, 0, 0, -300, 2)\n"
                                      "  Segment(layer, 0, -300, 800, -300, 1)\n" +
                                      Line("  Body(layer, \"body\", %g, %g, %g, %g, 1, %g, 600)\nend\n", x,
                                           c.halfHeight + c.above, c.halfWidth, c.halfHeight, c.thickness);
            auto runner = RunLevel(level, 0.3f, fps);
            for (int frame = 0; frame < FramesFor(3.0f, fps); ++frame) {
                runner->RunFrame();
                // Never into the floor, nor below it into the face under its end.
                const Math::Vector2D now = At("body");
                if (now.x - c.halfWidth < -0.5f) {
                    ASSERT_GT(now.y - c.halfHeight, -0.5f) << now.x << ", frame " << frame;
                }
            }
            const Math::Vector2D at = At("body");
            if (c.slidesOff) {
                EXPECT_NEAR(at.y, -300.0f + c.halfHeight, 0.5f) << at.x;
                EXPECT_TRUE(Touches("body", 1));
            } else {
                EXPECT_NEAR(at.x, x, 0.5f);
                EXPECT_NEAR(at.y, c.halfHeight, 0.5f);
            }
        }
    }
}

// A static segment of the upright level from a to b, in the level turned by `turn`.
std::string Segment(const Turn& turn, float ax, float ay, float bx, float by, int id) {
    const Math::Vector2D a = turn.Apply(Math::Vector2D(ax, ay)), b = turn.Apply(Math::Vector2D(bx, by));
    return Line("  Segment(layer, %.9g, %.9g, %.9g, %.9g, %d)\n", a.x, a.y, b.x, b.y, id);
}

// A box (84 square) resting on a floor's end with its middle out over the drop and a quarter of its
// breadth or more on the floor, or one with a thickness with any of it there: the floor ending to
// its right and to its left, upright and with its gravity turned a quarter and a half. It stays
// where it rests, and the floor is reported under it at every step. (Its touch with the floor was
// kept only while the floor lay under its middle: a pass that found it at rest gave it no record,
// and every other step it sank a step of its pull and was met again.)
TEST(ContactCases, ABoxRestingWithItsMiddleOverAFloorsEndStaysOnItAtEveryStep) {
    struct Case {
        const char* what;
        float thickness;
        float onFloor;   // how much of it lies on the floor, across
    };
    const Case cases[] = {
        {"a box with 30 on the floor", 0.0f, 30.0f},
        {"a box with 22 on the floor", 0.0f, 22.0f},
        {"a box with a thickness of 8 and 30 on the floor", 8.0f, 30.0f},
        {"a box with a thickness of 8 and 10 on the floor", 8.0f, 10.0f},
    };
    for (const int fps : kFrameRates) {
        for (const int quarters : kTurns) {
            const Turn turn{quarters};
            for (const Case& c : cases) {
                for (const float d : {1.0f, -1.0f}) {
                    SCOPED_TRACE(::testing::Message() << c.what << ", the floor ending to the " << (d > 0.0f ? "right" : "left")
                                                      << ", turned " << quarters << " quarters, " << fps << " fps");
                    // The floor ends at x 0 (to the right for d 1; mirrored for d -1), its face down
                    // to a floor 300 below.
                    std::string level = kTurnedLevelStart;
                    if (d > 0.0f) {
                        level += Segment(turn, -800.0f, 0.0f, 0.0f, 0.0f, 1) + Segment(turn, 0.0f, 0.0f, 0.0f, -300.0f, 2) +
                                 Segment(turn, 0.0f, -300.0f, 800.0f, -300.0f, 3);
                    } else {
                        level += Segment(turn, 0.0f, 0.0f, 800.0f, 0.0f, 1) + Segment(turn, 0.0f, -300.0f, 0.0f, 0.0f, 2) +
                                 Segment(turn, -800.0f, -300.0f, 0.0f, -300.0f, 3);
                    }
                    const float x = (42.0f - c.onFloor) * d;
                    const Math::Vector2D put = turn.Apply(Math::Vector2D(x, 42.0f));
                    const Math::Vector2D down = turn.Apply(Math::Vector2D(0.0f, -1.0f));
                    level += Line("  Body(layer, \"body\", %.9g, %.9g, 42, 42, 1, %g, %g, %.9g, %.9g)\nend\n", put.x,
                                  put.y, c.thickness, kGravity, down.x, down.y);
                    auto runner = RunLevel(level, 0.3f, fps);
                    for (int frame = 0; frame < FramesFor(1.0f, fps); ++frame) runner->RunFrame();
                    const Math::Vector2D rest = turn.Upright(At("body"));
                    EXPECT_NEAR(rest.x, x, 0.5f);
                    EXPECT_NEAR(rest.y, 42.0f, 0.5f);
                    for (int frame = 0; frame < FramesFor(5.0f, fps); ++frame) {
                        runner->RunFrame();
                        const Math::Vector2D at = turn.Upright(At("body"));
                        ASSERT_TRUE(Touches("body", 1)) << "frame " << frame << " at " << at.x << ", " << at.y;
                        ASSERT_LE((at - rest).Length(), 0.01f) << "frame " << frame << " at " << at.x << ", " << at.y;
                    }
                }
            }
        }
    }
}

// Pushed by the walker at a walk and at a run into the sharp corner between the floor and a wall
// leaning over it (its foot at x 300, 45, 60 or 75 degrees from the floor; the level mirrored for
// the push leftwards), the box meets the wall with its upper corner and is wedged there: it never
// sinks into the floor nor into the wall by more than its travel in a step, and it ends on the
// floor, its upper corner against the wall. (The wall's push, down and back, once drove it through
// the floor: 42 under at a walk, out of the level at a run.)
TEST(ContactCases, ABoxPushedIntoTheCornerUnderALeaningWallStaysOnTheFloor) {
    for (const int fps : kFrameRates) {
        for (const float degrees : {45.0f, 60.0f, 75.0f}) {
            for (const float d : {1.0f, -1.0f}) {
                // The faces of the level pushed rightwards, mirrored (x and the faces' order) for d -1.
                const float top = 300.0f - 400.0f / std::tan(degrees * kPi / 180.0f);
                const Face floor = d > 0.0f ? Face{-1500.0f, 0.0f, 300.0f, 0.0f} : Face{-300.0f, 0.0f, 1500.0f, 0.0f};
                const Face wall = d > 0.0f ? Face{300.0f, 0.0f, top, 400.0f} : Face{-top, 400.0f, -300.0f, 0.0f};
                const Face faces[] = {wall};
                for (const float speed : {150.0f, 450.0f}) {
                    SCOPED_TRACE(::testing::Message() << "a wall leaning " << degrees << " degrees, pushed at " << speed * d
                                                      << ", " << fps << " fps");
                    const std::string level =
                        kStart + floor.Script(1) + wall.Script(2) +
                        Line("  Body(layer, \"box\", %g, 42, 42, 42, 1, 0, 600)\n"
                             "  walker = Body(layer, \"walker\", %g, 55, 20, 55, 1, 8, 600)\nend\n"
                             "function Update(dt)\n  frames = frames + 1\n"
                             "  if frames > 30 then Drive(walker, %g) end\nend\n",
                             -100.0f * d, -300.0f * d, speed * d);
                    auto runner = RunLevel(level, 0.3f, fps);
                    Math::Vector2D last(-100.0f * d, 42.0f);
                    // How near the wall it came in the last second: it is pressed against it.
                    float nearest = -1e9f;
                    const int frames = FramesFor(5.0f, fps);
                    for (int frame = 0; frame < frames; ++frame) {
                        runner->RunFrame();
                        const Math::Vector2D at = At("box");
                        const float travel = (at - last).Length();
                        last = at;
                        const float behind = DeepestBehind(faces, at, 42.0f, 42.0f);
                        ASSERT_GT(at.y - 42.0f, -travel - 0.05f) << "frame " << frame << " at " << at.x << ", " << at.y;
                        ASSERT_LE(behind, travel + 0.05f) << "frame " << frame << " at " << at.x << ", " << at.y;
                        if (frame >= frames - fps) nearest = std::max(nearest, behind);
                    }
                    EXPECT_NEAR(last.y, 42.0f, 0.5f);
                    EXPECT_LE(DeepestBehind(faces, last, 42.0f, 42.0f), 0.5f) << last.x << ", " << last.y;
                    EXPECT_GT(nearest, -0.5f) << last.x << ", " << last.y;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Across the seam between a floor's end and a box filling the gap beside it

// Floors at 0 on either side of a gap 84 wide and 84 deep (its walls at x 0 and 84 face into it),
// which a box (84 square, without thickness) fills, its top level with the floors; the level turned
// by `turn`. The walker (thickness 8) comes to stand across the gap's left end (`d` -1) or right
// end (1) with `onFloor` of his 40 on the floor and the rest on the box: put there, or `walked`
// there from the box's middle at 60 a second and stopped. His feet on the floor (a hair below it
// after the pull's step), the top of the wall under the floor's end lies inside him, far less than
// his thickness above his lowest point: a step he stands on, not a wall. He stays where he stands
// for a second: never moved along the floor by more than 0.5, nor off its height.
void StandAcrossTheSeam(const Turn& turn, float d, float onFloor, bool walked, int fps) {
    const auto segment = [&](float x0, float y0, float x1, float y1, int id) {
        const Math::Vector2D a = turn.Apply(Math::Vector2D(x0, y0)), b = turn.Apply(Math::Vector2D(x1, y1));
        return Line("  Segment(layer, %.9g, %.9g, %.9g, %.9g, %d)\n", a.x, a.y, b.x, b.y, id);
    };
    const std::string faces = segment(-800.0f, 0.0f, 0.0f, 0.0f, 1) + segment(0.0f, 0.0f, 0.0f, -84.0f, 2) +
                              segment(0.0f, -84.0f, 84.0f, -84.0f, 1) + segment(84.0f, -84.0f, 84.0f, 0.0f, 3) +
                              segment(84.0f, 0.0f, 900.0f, 0.0f, 1);
    const Math::Vector2D down = turn.Apply(Math::Vector2D(0.0f, -1.0f));
    const Math::Vector2D along = turn.Apply(Math::Vector2D(1.0f, 0.0f));
    const Math::Vector2D box = turn.Apply(Math::Vector2D(42.0f, -42.0f));
    const float halfWidth = turn.Sideways() ? 55.0f : 20.0f, halfHeight = turn.Sideways() ? 20.0f : 55.0f;
    const float stand = d < 0.0f ? 20.0f - onFloor : 64.0f + onFloor;
    const Math::Vector2D start = turn.Apply(Math::Vector2D(walked ? 42.0f : stand, 55.0f));
    constexpr float kWalk = 60.0f;
    // Come to stand there: within a hair of it, for the walk and for the test alike.
    constexpr float kStood = 0.01f;
    const std::string level =
        kStart + faces +
        Line("  Body(layer, \"box\", %.9g, %.9g, 42, 42, 1, 0, 600, %g, %g)\n"
             "  walker = Body(layer, \"walker\", %.9g, %.9g, %g, %g, 1, 8, 600, %g, %g)\nend\n",
             box.x, box.y, down.x, down.y, start.x, start.y, halfWidth, halfHeight, down.x, down.y) +
        Line("function Update(dt)\n  local p = walker:GetPosition()\n"
             "  if %d == 1 and %g * (p.X * %g + p.Y * %g) < %g then Drive(walker, %g, %g, %g)\n"
             "  else Drive(walker, 0, %g, %g) end\nend\n",
             walked ? 1 : 0, d, along.x, along.y, d * stand - kStood, kWalk * d, along.x, along.y, along.x, along.y);
    auto runner = RunLevel(level, 0.3f, fps);
    // Until he has come to stand there: then he stays.
    for (int frame = 0; frame < FramesFor(2.0f, fps); ++frame) {
        runner->RunFrame();
        if (d * turn.Upright(At("walker")).x >= d * stand - kStood) break;
    }
    const Math::Vector2D stood = turn.Upright(At("walker"));
    ASSERT_NEAR(stood.x, stand, kWalk / static_cast<float>(fps) + 0.5f);
    float low = stood.x, high = stood.x;
    for (int frame = 0; frame < FramesFor(1.0f, fps); ++frame) {
        runner->RunFrame();
        const Math::Vector2D at = turn.Upright(At("walker"));
        low = std::min(low, at.x);
        high = std::max(high, at.x);
        ASSERT_NEAR(at.y, 55.0f, 0.5f) << "frame " << frame << " after he stood at " << stood.x;
    }
    EXPECT_LE(high - low, 0.5f) << "stood at " << stood.x << ", moved between " << low << " and " << high;
}

void StandAcrossTheSeams(bool walked) {
    for (const int fps : kFrameRates) {
        for (const int quarters : kTurns) {
            for (const float d : {-1.0f, 1.0f}) {
                for (const float onFloor : {3.0f, 6.0f, 10.0f, 18.0f}) {
                    SCOPED_TRACE(::testing::Message() << onFloor << " on the floor " << (d < 0.0f ? "left" : "right")
                                                      << " of the gap, turned " << quarters << " quarters, " << fps
                                                      << " fps");
                    StandAcrossTheSeam(Turn{quarters}, d, onFloor, walked, fps);
                }
            }
        }
    }
}

TEST(ContactCases, AWalkerPutAcrossTheSeamOfAFilledGapStaysWhereHeStands) { StandAcrossTheSeams(false); }

// Walked over the box either way, his feet a hair above its top and the floor's, the walker passes
// over the floor's end beyond and comes on to that floor: never stopped by it at his side.
TEST(ContactCases, AWalkerWalkedAcrossTheSeamOfAFilledGapStaysWhereHeStops) { StandAcrossTheSeams(true); }
}  // namespace
}  // namespace Tavrin::testing

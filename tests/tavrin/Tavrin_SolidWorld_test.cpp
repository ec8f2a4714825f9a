// Bodies against static faces and against each other, through the framework alone: a level built
// by its script as a game developer builds one (a layer, static segments, game objects with a
// collision box and a body, their velocities set by the level's Update), run by the headless
// runner at 60, 30 and 20 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Tavrin_SolidWorldSupport.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin::testing {
namespace {

using namespace solid_world;

// ---------------------------------------------------------------------------------------------


// A walker the size of the game's men (40 x 110, centre 55 above his feet) with their thickness,
// walking at a steady pace from 160 units away into a step whose face stops `faceShort` short of
// its top: 3, as the game's levels draw steps, or 0, a block whose face meets its top at the edge.
// `direction` 1 walks right, -1 left (the level mirrored); the level is turned by `turn`, his
// gravity and his walk with it.
struct StepWalk {
    float height;
    float restitution;
    int fps;
    float direction;
    float faceShort;
    Turn turn;
};
constexpr float kThickness = 8.0f;
constexpr float kWalk = 150.0f;
constexpr float kStepX = 300.0f;

// A level of `segments` (lines of the script) with the walker's feet on 0 at `startX`, driven at
// `speed`, turned by `turn` (the upright level's collision grid, or one that holds it turned).
std::string WalkerLevel(const std::string& segments, float startX, float speed, const Turn& turn = Turn{0}) {
    const Math::Vector2D at = turn.Apply(Math::Vector2D(startX, 55.0f));
    const Math::Vector2D down = turn.Apply(Math::Vector2D(0.0f, -1.0f));
    const Math::Vector2D along = turn.Apply(Math::Vector2D(1.0f, 0.0f));
    const float halfWidth = turn.Sideways() ? 55.0f : 20.0f, halfHeight = turn.Sideways() ? 20.0f : 55.0f;
    char walker[320];
    std::snprintf(walker, sizeof walker,
                  "  walker = Body(layer, \"walker\", %g, %g, %g, %g, 1, %g, %g, %g, %g)\nend\n"
                  "function Update(dt) Drive(walker, %g, %g, %g) end\n",
                  at.x, at.y, halfWidth, halfHeight, kThickness, kGravity, down.x, down.y, speed, along.x, along.y);
    return (turn.quarters == 0 ? kLevelStart : kTurnedLevelStart) + segments + walker;
}

// A segment of the given id from (x0, y0) to (x1, y1), turned by `turn`: its face looks to the left
// of that way.
std::string Segment(float x0, float y0, float x1, float y1, int id, const Turn& turn = Turn{0}) {
    const Math::Vector2D a = turn.Apply(Math::Vector2D(x0, y0)), b = turn.Apply(Math::Vector2D(x1, y1));
    char line[160];
    std::snprintf(line, sizeof line, "  Segment(layer, %g, %g, %g, %g, %d)\n", a.x, a.y, b.x, b.y, id);
    return line;
}

// A floor at `y` between `xa` and `xb`, looking up (turned by `turn`).
std::string Floor(float xa, float xb, float y, const Turn& turn = Turn{0}) {
    return Segment(std::min(xa, xb), y, std::max(xa, xb), y, 1, turn);
}

// The step's face runs so that it looks at the walker.
std::string StepLevel(const StepWalk& c) {
    const float d = c.direction;
    const float face = c.height - c.faceShort;
    return WalkerLevel(Floor(-900.0f * d, kStepX * d, 0.0f, c.turn) +
                           Segment(kStepX * d, d > 0 ? 0.0f : face, kStepX * d, d > 0 ? face : 0.0f, 2, c.turn) +
                           Floor(kStepX * d, 1000.0f * d, c.height, c.turn),
                       (kStepX - 200.0f) * d, kWalk * d, c.turn);
}

// One walk: ASSERTs end the row, not the table.
void WalkIntoStep(const StepWalk& c) {
    auto runner = RunLevel(StepLevel(c), c.restitution, c.fps);
    const float frameStep = kWalk / static_cast<float>(c.fps);
    const bool climbs = c.height < kThickness;
    Math::Vector2D at;
    for (int frame = 0; frame < FramesFor(4.0f, c.fps); ++frame) {
        runner->RunFrame();
        at = c.turn.Upright(At("walker"));
        const float front = at.x * c.direction + 20.0f;   // his side towards the step
        const float feet = at.y - 55.0f;
        // Never below the floor by more than a frame's step, never into the step's face, nor
        // under its top once over it.
        ASSERT_GT(feet, -frameStep) << "frame " << frame;
        if (!climbs) {
            ASSERT_LE(front, kStepX + frameStep) << "frame " << frame;
        }
        if (front - 40.0f > kStepX) {
            ASSERT_GT(feet, c.height - frameStep) << "frame " << frame;
        }
    }
    const float front = at.x * c.direction + 20.0f;
    if (climbs) {
        // Up and wholly on the top.
        EXPECT_GT(front - 40.0f, kStepX);
        EXPECT_NEAR(at.y, 55.0f + c.height, 1.0f);
    } else {
        EXPECT_GT(front, kStepX - 2.0f);
        EXPECT_NEAR(at.y, 55.0f, 1.0f);
    }
}

void WalkIntoSteps(int fps) {
    for (const int quarters : kTurns) {
        for (float restitution : {0.0f, 0.3f}) {
            for (float height : {kThickness - 3.0f, kThickness, kThickness + 4.0f}) {
                for (float direction : {1.0f, -1.0f}) {
                    for (float faceShort : {3.0f, 0.0f}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "step " << height << ", face " << faceShort << " short of the top, "
                                     << "restitution " << restitution << ", " << fps << " fps, walking "
                                     << (direction > 0 ? "right" : "left") << ", turned " << quarters << " quarters");
                        WalkIntoStep(StepWalk{height, restitution, fps, direction, faceShort, Turn{quarters}});
                    }
                }
            }
        }
    }
}

TEST(SolidWorld, AWalkerClimbsOnlyAStepLowerThanHisThicknessAndNeverPassesIntoIt) {
    for (int fps : kFrameRates) WalkIntoSteps(fps);
}

// A walker running over a gap 100 wide and 84 deep dips under the level of the floor beyond it by
// less than his thickness before he reaches that floor: the gap's far face, which meets that floor
// at its edge, does not stop him, and he runs on on the floor (at 20 frames a second the dip is
// the deepest, a little under 6).
std::string GapLevel(float direction) {
    const float d = direction;
    // The gap's walls look into it.
    return WalkerLevel(Floor(-900.0f * d, 200.0f * d, 0.0f) +
                           Segment(200.0f * d, d > 0 ? 0.0f : -84.0f, 200.0f * d, d > 0 ? -84.0f : 0.0f, 2) +
                           Floor(200.0f * d, 300.0f * d, -84.0f) +
                           Segment(300.0f * d, d > 0 ? -84.0f : 0.0f, 300.0f * d, d > 0 ? 0.0f : -84.0f, 2) +
                           Floor(300.0f * d, 1000.0f * d, 0.0f),
                       100.0f * d, 430.0f * d);
}

TEST(SolidWorld, AWalkerRunningOverANarrowGapRunsOnOntoTheFloorBeyondIt) {
    for (int fps : kFrameRates) {
        for (float direction : {1.0f, -1.0f}) {
            SCOPED_TRACE(::testing::Message() << fps << " fps, running " << (direction > 0 ? "right" : "left"));
            auto runner = RunLevel(GapLevel(direction), 0.0f, fps);
            for (int frame = 0; frame < FramesFor(1.0f, fps); ++frame) runner->RunFrame();
            const Math::Vector2D at = At("walker");
            EXPECT_GT(at.x * direction, 500.0f);
            EXPECT_NEAR(at.y, 55.0f, 1.0f);
        }
    }
}

// A walker crossing the seam where the floor he walks on meets another at the same height: bare, or
// over a face that stops 3 below the floors (a bridge or a ladder's top meeting the ground, as the
// game's levels draw them). Nothing there is a step: he is neither held at the seam nor lifted.
// He comes from a distance, or starts from a standstill with his side a hair short of the seam (the
// speed his script sets in a frame moves him in the next).
struct Seam {
    bool face;
    bool fromStandstill;
    float restitution;
    int fps;
    float direction;
};
constexpr float kSeamX = 300.0f;
constexpr float kSeamShort = 0.67f;

std::string SeamLevel(const Seam& c) {
    const float d = c.direction;
    const float start = c.fromStandstill ? kSeamX - 20.0f - kSeamShort : kSeamX - 200.0f;
    char level[1024];
    std::snprintf(level, sizeof level, "%s" R"(
  Segment(layer, math.min(%g, %g), 0, math.max(%g, %g), 0, 1)
  Segment(layer, math.min(%g, %g), 0, math.max(%g, %g), 0, 1)
  if %d == 1 then Segment(layer, %g, %g, %g, %g, 2) end
  walker = Body(layer, "walker", %g, 55, 20, 55, 1, %g, %g)
  frames = 0
end
function Update(dt)
  frames = frames + 1
  if frames < %d then Drive(walker, 0) else Drive(walker, %g) end
end
)",
                  kLevelStart, -900.0f * d, kSeamX * d, -900.0f * d, kSeamX * d, kSeamX * d, 1000.0f * d, kSeamX * d,
                  1000.0f * d,
                  c.face ? 1 : 0, kSeamX * d, d > 0 ? -97.0f : -3.0f, kSeamX * d, d > 0 ? -3.0f : -97.0f, start * d,
                  kThickness, kGravity, c.fromStandstill ? FramesFor(0.5f, c.fps) : 0, kWalk * d);
    return level;
}

void WalkOverSeams(int fps) {
    for (bool face : {false, true}) {
        for (bool fromStandstill : {false, true}) {
            for (float restitution : {0.0f, 0.3f}) {
                for (float direction : {1.0f, -1.0f}) {
                    const Seam c{face, fromStandstill, restitution, fps, direction};
                    SCOPED_TRACE(::testing::Message()
                                 << (face ? "over a face 3 below" : "bare") << ", "
                                 << (fromStandstill ? "from a standstill" : "walking") << ", restitution "
                                 << restitution << ", " << fps << " fps, walking "
                                 << (direction > 0 ? "right" : "left"));
                    auto runner = RunLevel(SeamLevel(c), restitution, fps);
                    // The frame that builds the level, and the standstill.
                    const int still = fromStandstill ? FramesFor(0.5f, fps) : 1;
                    for (int frame = 0; frame < still; ++frame) runner->RunFrame();
                    const float h = std::min(1.0f / static_cast<float>(fps), 0.02f);
                    float x = At("walker").x * direction;
                    for (int frame = 0; frame < FramesFor(2.0f, fps); ++frame) {
                        runner->RunFrame();
                        const Math::Vector2D at = At("walker");
                        // Every frame a full step, less the floor's friction (a few hundredths),
                        // and level with the floors.
                        ASSERT_GT(at.x * direction - x, 0.8f * kWalk * h) << "frame " << frame;
                        ASSERT_NEAR(at.y, 55.0f, 0.5f) << "frame " << frame;
                        x = at.x * direction;
                    }
                    EXPECT_GT(x - 20.0f, kSeamX);
                }
            }
        }
    }
}

TEST(SolidWorld, AWalkerCrossesAFloorMeetingHisOwnAtTheSameHeightWithoutBeingHeldOrLifted) {
    for (int fps : kFrameRates) WalkOverSeams(fps);
}

// A man-sized pusher of mass 1 whose script sets his speed every frame, an 84 x 84 box in his way
// and a wall beyond it whose face looks at them (user id 2). He pushes for three seconds, then
// walks away for one.
struct Push {
    float mass;
    float speed;
    int fps;
    float direction;
};
constexpr float kWallX = 300.0f;
// The box 4 units short of the wall (the heaviest is hardly moved in the time), the pusher 100
// units behind it.
constexpr float kBoxStart = kWallX - 42.0f - 4.0f;
constexpr float kPusherStart = kBoxStart - 42.0f - 20.0f - 100.0f;

std::string PushLevel(const Push& c) {
    const float d = c.direction;
    char level[1024];
    std::snprintf(level, sizeof level, "%s" R"(
  Segment(layer, -1000, 0, 1000, 0, 1)
  Segment(layer, %g, %g, %g, %g, 2)
  pusher = Body(layer, "pusher", %g, 55, 20, 55, 1, %g, %g)
  pushed = Body(layer, "pushed", %g, 42, 42, 42, %g, 0, %g)
  frames = 0
end
function Update(dt)
  frames = frames + 1
  if frames <= %d then Drive(pusher, %g) else Drive(pusher, %g) end
end
)",
                  kLevelStart, kWallX * d, d > 0 ? 0.0f : 400.0f, kWallX * d, d > 0 ? 400.0f : 0.0f, kPusherStart * d,
                  kThickness, kGravity, kBoxStart * d, c.mass, kGravity, FramesFor(3.0f, c.fps), c.speed * d,
                  -c.speed * d);
    return level;
}

void PushIntoAWall(int fps) {
    for (float mass : {1.0f, 5.0f, 20.0f}) {
        for (float speed : {100.0f, 200.0f, 400.0f}) {
            for (float direction : {1.0f, -1.0f}) {
                const Push c{mass, speed, fps, direction};
                SCOPED_TRACE(::testing::Message() << "box of mass " << mass << ", pushed at " << speed << ", " << fps
                                                  << " fps, " << (direction > 0 ? "rightwards" : "leftwards"));
                auto runner = RunLevel(PushLevel(c), 0.3f, fps);
                const float frameStep = speed / static_cast<float>(fps);
                Math::Vector2D pusher, box;
                for (int frame = 0; frame < FramesFor(3.0f, fps); ++frame) {
                    runner->RunFrame();
                    pusher = At("pusher");
                    box = At("pushed");
                    const float boxFront = box.x * direction + 42.0f;
                    const float boxBack = box.x * direction - 42.0f;
                    const float pusherFront = pusher.x * direction + 20.0f;
                    // Neither body inside the wall, the floor or the other by more than a
                    // frame's step.
                    ASSERT_LE(boxFront, kWallX + frameStep) << "frame " << frame;
                    ASSERT_LE(pusherFront, kWallX + frameStep) << "frame " << frame;
                    ASSERT_LE(pusherFront - boxBack, frameStep) << "frame " << frame;
                    ASSERT_GT(box.y - 42.0f, -frameStep) << "frame " << frame;
                    ASSERT_GT(pusher.y - 55.0f, -frameStep) << "frame " << frame;
                }
                // At the wall, with the pusher behind it (a fast one bounces off it a little).
                EXPECT_GT(box.x * direction + 42.0f, kWallX - 2.0f);
                EXPECT_GT(pusher.x * direction + 20.0f, box.x * direction - 42.0f - frameStep - 2.0f);
                // Away at the speed his script sets: the second half second of a second's walk
                // (the first frames still answer the push).
                for (int frame = 0; frame < fps / 2; ++frame) runner->RunFrame();
                const float from = At("pusher").x;
                const int frames = fps / 2;
                for (int frame = 0; frame < frames; ++frame) runner->RunFrame();
                const float walked = (from - At("pusher").x) * direction;
                // Physics steps a frame by at most 0.02 s, and the floor's friction (0.5 of his
                // weight) takes 0.5 g h off the speed the script sets each frame.
                const float h = std::min(1.0f / static_cast<float>(fps), 0.02f);
                EXPECT_NEAR(walked, speed * h * static_cast<float>(frames),
                            (0.5f * kGravity * h + 0.02f * speed) * h * static_cast<float>(frames));
                // The box left where it stopped, out of the wall.
                EXPECT_LE(At("pushed").x * direction + 42.0f, kWallX + frameStep);
            }
        }
    }
}

// A table of masses and speeds, both ways, at each frame rate.
TEST(SolidWorld, ABoxPushedIntoAWallStopsThereAndThePusherLeavesAtHisOwnSpeedAt60Fps) { PushIntoAWall(60); }
TEST(SolidWorld, ABoxPushedIntoAWallStopsThereAndThePusherLeavesAtHisOwnSpeedAt30Fps) { PushIntoAWall(30); }
TEST(SolidWorld, ABoxPushedIntoAWallStopsThereAndThePusherLeavesAtHisOwnSpeedAt20Fps) { PushIntoAWall(20); }

// A box lying on the floor, whose contacts bounce a little (restitution 0.1, as the first level's
// boulders): once it has come to rest it stays where it lies, frame after frame, keeping the floor
// it sank into under its own weight and was pushed out of, instead of bobbing a hair off it and
// back.
void ABouncyBoxAtRest(int fps) {
    SCOPED_TRACE(::testing::Message() << fps << " fps");
    char level[256];
    std::snprintf(level, sizeof level, "%s" R"(
  Segment(layer, -1000, 0, 1000, 0, 1)
  box = Body(layer, "box", 0, 42, 42, 42, 5, 0, %g)
end
)",
                  kLevelStart, kGravity);
    auto runner = RunLevel(level, 0.1f, fps);
    for (int frame = 0; frame < FramesFor(1.0f, fps); ++frame) runner->RunFrame();
    const float rest = At("box").y;
    EXPECT_NEAR(rest, 42.0f, 0.1f);
    for (int frame = 0; frame < FramesFor(1.0f, fps); ++frame) {
        runner->RunFrame();
        ASSERT_NEAR(At("box").y, rest, 0.001f) << "frame " << frame;
    }
}

TEST(SolidWorld, ABouncyBoxAtRestOnTheFloorStaysStill) {
    for (const int fps : kFrameRates) ABouncyBoxAtRest(fps);
}

// A walker standing on the floor, or on a box lying there, and a box he cannot move (84 x 84, mass
// 5) dropped onto him from 60 above his head, its centre `offset` beside his: the box passes through
// him and lands, and he is pushed out to the side of it he is nearer to (to the right when neither),
// where he ends beside it on what he stood on, or on the floor when he goes off the box below. He is
// never inside a box by more than its fall in that frame, nor one box inside the other (two equal
// boxes stacked edge to edge among them).
void DropOntoAWalkerWhoCannotMoveIt(int fps) {
    for (const bool onBase : {false, true}) {
        for (const float offset : {-30.0f, -8.0f, 0.0f, 8.0f, 30.0f}) {
            SCOPED_TRACE(::testing::Message() << "box " << offset << " beside him, " << fps << " fps"
                                              << (onBase ? ", he on another" : ""));
            const float feet = onBase ? 84.0f : 0.0f;
            char level[640];
            std::snprintf(level, sizeof level, "%s" R"(
  Segment(layer, -1000, 0, 1000, 0, 1)
  if %d == 1 then base = Body(layer, "box", 0, 42, 42, 42, 5, 0, %g) end
  walker = Body(layer, "walker", 0, %g, 20, 55, 1, %g, %g)
  box = Body(layer, "box", %g, %g, 42, 42, 5, 0, %g)
end
)",
                          kLevelStart, onBase ? 1 : 0, kGravity, feet + 55.0f, kThickness, kGravity, offset,
                          feet + 110.0f + 60.0f + 42.0f, kGravity);
            auto runner = RunLevel(level, 0.0f, fps, true);
            // The first frame makes the level.
            runner->RunFrame();
            std::vector<GameObject*> boxes;
            ASSERT_NE(runner->GetGame().GetCurrentLevelValue(), nullptr);
            runner->GetGame().GetCurrentLevelValue()->GetObjectsByNameValue(Core::String("box"), boxes);
            ASSERT_EQ(boxes.size(), onBase ? 2u : 1u);
            GameObject* falling = boxes.back();
            float lastFallingY = falling->GetPositionValue().y;
            for (int frame = 0; frame < FramesFor(2.0f, fps); ++frame) {
                runner->RunFrame();
                const Math::Vector2D walker = At("walker");
                const float fell = std::max(lastFallingY - falling->GetPositionValue().y, 0.0f);
                lastFallingY = falling->GetPositionValue().y;
                for (GameObject* b : boxes) {
                    const Math::Vector2D at = b->GetPositionValue();
                    const float across =
                        std::min(walker.x + 20.0f, at.x + 42.0f) - std::max(walker.x - 20.0f, at.x - 42.0f);
                    const float down =
                        std::min(walker.y + 55.0f, at.y + 42.0f) - std::max(walker.y - 55.0f, at.y - 42.0f);
                    ASSERT_LE(std::min(across, down), fell + 0.5f) << "frame " << frame;
                }
                ASSERT_GT(walker.y - 55.0f, -0.5f) << "frame " << frame;
                if (onBase) {
                    const Math::Vector2D top = falling->GetPositionValue(), base = boxes.front()->GetPositionValue();
                    const float across = 84.0f - std::fabs(top.x - base.x);
                    const float down = 84.0f - std::fabs(top.y - base.y);
                    ASSERT_LE(std::min(across, down), fell + 0.5f) << "frame " << frame << ", box in box";
                }
            }
            const Math::Vector2D walker = At("walker"), at = falling->GetPositionValue();
            EXPECT_NEAR(at.y, feet + 42.0f, 0.5f);
            const float side = offset > 0.0f ? -1.0f : 1.0f;
            // Beside it (off the box below, he may slide on down its side to the floor).
            if (onBase) {
                EXPECT_GE(side * (walker.x - at.x), 61.5f) << walker.x;
            } else {
                EXPECT_NEAR(walker.x, at.x + side * 62.0f, 0.5f);
            }
            const bool overBase = onBase && std::fabs(walker.x) < 61.5f;
            EXPECT_NEAR(walker.y, (overBase ? 84.0f : 0.0f) + 55.0f, 0.5f);
        }
    }
}

TEST(SolidWorld, ABoxAWalkerCannotMoveComingDownOnHimPushesHimOutToItsNearerSideAt60Fps) {
    DropOntoAWalkerWhoCannotMoveIt(60);
}
TEST(SolidWorld, ABoxAWalkerCannotMoveComingDownOnHimPushesHimOutToItsNearerSideAt30Fps) {
    DropOntoAWalkerWhoCannotMoveIt(30);
}
TEST(SolidWorld, ABoxAWalkerCannotMoveComingDownOnHimPushesHimOutToItsNearerSideAt20Fps) {
    DropOntoAWalkerWhoCannotMoveIt(20);
}

}  // namespace
}  // namespace Tavrin::testing

// The sprite game object and the animation records: frame layout from the shipped sheets, the
// collision-frame sync and the collision display, saved games, network sync and clones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "TavrinTestSupport.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "core/Core_File.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Tavrin::testing {
namespace {

// stalactite.png: 128 x 128, a grid of 4 columns and 2 rows of 32 x 64 frames.
constexpr const char* kSheet = "Resources\\Animations\\stalactite.png";

// Makes an animation over the 4 x 2 sheet whose frame count is the number of delays passed, each
// 0.25 s. The default of 6 fills the first row and half of the second. More than one call gives
// separate animations, so a test can rename one without touching another.
Core::RefPtr<SpriteAnimation> Grid(int frames = 6) {
    return Core::RefPtr<SpriteAnimation>(TAV_NEW SpriteAnimation(kSheet, 4, 2, std::vector<float>(frames, 0.25f)));
}

using SpriteObjects = GameFixture;

TEST_F(SpriteObjects, AGridAnimationRunsRowByRowThroughTheSheet) {
    const Core::RefPtr<SpriteAnimation> animation = Grid();
    // The animation is dereferenced on the next line, so the test has to stop here if the sheet
    // gave none.
    ASSERT_TRUE(animation->GetEngineAnimation());
    const Engine::SpriteAnimation& engine = *animation->GetEngineAnimation();
    EXPECT_EQ(engine.GetFrameWidth(), 32);    // 128 / 4
    EXPECT_EQ(engine.GetFrameHeight(), 64);   // 128 / 2
    // Pairs of column and row: frame i is at column i % 4 and row i / 4, so frame 5 is at (1, 1).
    const int expected[6][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}};
    // This has to stop the test on a mismatch, since the loop reads frames 0 to 5.
    ASSERT_EQ(engine.GetFrameCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(engine.GetFrame(i).column, expected[i][0]) << i;
        EXPECT_EQ(engine.GetFrame(i).row, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(engine.GetFrame(i).delay, 0.25f);
    }
}

TEST_F(SpriteObjects, AnimationsOutsideResourcesOrWithoutAGridHaveNoEngineAnimation) {
    // Two cases have a grid without columns or without rows, so no frame size can be worked out.
    // The other two name files outside Resources, one by an absolute path and one that starts
    // inside but climbs out with `..`.
    const struct {
        const char* path;
        int columns, rows;
    } cases[] = {
        {kSheet, 0, 2},
        {kSheet, 4, 0},
        {"/etc/passwd", 1, 1},
        {"Resources\\..\\..\\..\\CMakeCache.txt", 1, 1},
    };
    for (const auto& c : cases) {
        // This constructor takes a frame count and one delay for the frames, in place of a list of
        // delays.
        SpriteAnimation animation(c.path, c.columns, c.rows, 1, 0.0f);
        EXPECT_FALSE(animation.GetEngineAnimation()) << c.path << " " << c.columns << "x" << c.rows;
    }
    // A missing sheet inside Resources is drawn as the renderer's placeholder pattern.
    SpriteAnimation missing("Resources\\Animations\\missing.png", 1, 1, 1, 0.0f);
    ASSERT_TRUE(missing.GetEngineAnimation());
    // The width tells the placeholder, 256, from the stalactite sheet, 128.
    EXPECT_EQ(missing.GetEngineAnimation()->GetTexture()->GetWidth(), 256);
}

TEST_F(SpriteObjects, APlayingSpriteStepsThroughItsFramesAndFollowsTheObjectColour) {
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
    sprite->SetAnimations({Grid()});
    sprite->PlayValue(true);
    sprite->SetOpacityValue(0.5f);
    layer_->AddGameObjectValue(sprite.Get());
    runner_->RunFrames(1);
    EXPECT_FLOAT_EQ(sprite->GetAnimationNode()->GetOpacity(), 0.5f);
    // 0.25 s a frame at 60 frames a second: 16 frames later the sprite has moved on.
    runner_->RunFrames(16);
    // 17 frames have run in all, about 0.283 s, just past the first delay of 0.25 s. The check is
    // for at least frame 1, so it does not depend on the exact step.
    EXPECT_GE(sprite->GetCurrentFrameIndexValue(), 1);
}

TEST_F(SpriteObjects, ASpriteWithoutAnimationsIgnoresAnimationOperations) {
    // With no animations there is no node, and the setters below must cope with that. The flip
    // reads back as false, so it is not remembered for later.
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
    sprite->SetCurrentAnimationIndexValue(2, true);
    sprite->SetFlipHorizontalValue(true);
    sprite->PlayValue(true);
    sprite->SetHUDObjectValue(true);
    EXPECT_EQ(sprite->GetFrameDelayValue(0, 0), 0.0f);
    EXPECT_FALSE(sprite->GetFlipHorizontalValue());
    layer_->AddGameObjectValue(sprite.Get());
    // Running frames with the sprite in the layer also takes the per-frame update through the case
    // without a node.
    runner_->RunFrames(2);
    EXPECT_FALSE(sprite->GetAnimationNode());
}

TEST_F(SpriteObjects, SaveAndLoadKeepTheAnimationStateAndReloadTheImages) {
    // Playing, paused and stopped, each saved and loaded on its own.
    const struct {
        bool playing, paused;
    } states[] = {{true, false}, {false, true}, {false, false}};
    for (const auto& state : states) {
        Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
        // Two animations of different lengths let the saved index be 1 and the frame be 2, the
        // last of the shorter one. Neither is a starting value, so a load that restored nothing
        // would be noticed.
        sprite->SetAnimations({Grid(), Grid(3)});
        sprite->SetCurrentAnimationIndexValue(1, true);
        sprite->SetCurrentFrameIndexValue(2, true);
        sprite->SetFlipHorizontalValue(true);
        sprite->SetAnimationSpeedValue(2.0f);
        sprite->GetAnimationNode()->SetLoop(false);
        if (state.playing) sprite->PlayValue(true);
        if (state.paused) sprite->GetAnimationNode()->Pause();
        // Set once more after Play or Pause, so the saved frame is 2 in all three states whatever
        // those calls did to it.
        sprite->SetCurrentFrameIndexValue(2, true);

        Core::MemoryFile out;
        out.WriteObject(sprite.Get());
        Core::MemoryFile in(out.GetData(), out.GetSize());
        Core::RefPtr<Sprite> loaded(Core::ReadObjectAs<Sprite>(in));
        // The stream is checked before the object, so a record that could not be read is reported
        // as such and the node below is not touched.
        ASSERT_FALSE(in.Fail());
        ASSERT_TRUE(loaded);
        const Engine::Sprite& node = *loaded->GetAnimationNode();
        EXPECT_EQ(node.GetAnimationCount(), 2);
        EXPECT_EQ(node.GetAnimationIndex(), 1);
        EXPECT_EQ(node.GetFrameIndex(), 2);
        EXPECT_TRUE(node.GetFlipHorizontal());
        EXPECT_FALSE(node.GetFlipVertical());
        EXPECT_FALSE(node.GetLoop());
        EXPECT_FLOAT_EQ(node.GetAnimationSpeed(), 2.0f);
        EXPECT_EQ(node.IsPlaying(), state.playing);
        // No state in the table sets both flags, so this expects exactly the paused one.
        EXPECT_EQ(node.IsPaused(), state.paused && !state.playing);
        ASSERT_TRUE(node.GetAnimation(0)->GetTexture());
        // A width of 128 means that the sheet itself was loaded again, not the 256 wide
        // placeholder for a missing image.
        EXPECT_EQ(node.GetAnimation(0)->GetTexture()->GetWidth(), 128);
    }
}

// Field 6 of the sprite's record (the speed) sits after the animations and three flag bytes.
TEST_F(SpriteObjects, ANegativeSavedSpeedLoadsAsZero) {
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
    sprite->SetAnimations({Grid()});
    // The speed is looked up by its bytes below, so it has to be a value that does not occur
    // earlier in the record. The 0.25 delays do not match it.
    sprite->SetAnimationSpeedValue(1.5f);
    Core::MemoryFile out;
    out.WriteObject(sprite.Get());
    std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    const float speed = 1.5f;
    std::uint8_t pattern[4];
    // The pattern has the machine's own byte order, so the search relies on the record storing
    // floats the same way.
    std::memcpy(pattern, &speed, 4);
    auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 4);
    // Without a match `at` would be the end of the buffer, and the write below would go past it.
    ASSERT_NE(at, bytes.end());
    const float negative = -3.0f;
    // Overwrites the four bytes in place. The record keeps its length, so the fields after the
    // speed are still read from the right positions.
    std::memcpy(&*at, &negative, 4);
    Core::MemoryFile in(bytes.data(), bytes.size());
    Core::RefPtr<Sprite> loaded(Core::ReadObjectAs<Sprite>(in));
    ASSERT_TRUE(loaded);
    // The -3 is raised to 0 on loading, the same limit that the script setter applies to negative
    // speeds.
    EXPECT_EQ(loaded->GetAnimationNode()->GetAnimationSpeed(), 0.0f);
}

TEST_F(SpriteObjects, TruncatedRecordsFailWithoutCrashing) {
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
    sprite->SetAnimations({Grid()});
    Core::MemoryFile out;
    out.WriteObject(sprite.Get());
    // Tries each proper prefix of the record, from no bytes to one byte short. The full length is
    // left out because it would load.
    for (std::size_t length = 0; length < out.GetSize(); ++length) {
        Core::MemoryFile in(out.GetData(), length);
        // The pointer takes whatever came back, null or an object, so each round lets go of its
        // own result.
        Core::RefPtr<Core::Object> loaded(in.ReadObject());
        // Only the stream's fail state is checked. A caller has to look at that, since nothing
        // here says the returned pointer is null.
        EXPECT_TRUE(in.Fail()) << length;
    }
}

TEST_F(SpriteObjects, AClonePlaysTheSameAnimationsFromItsOwnNode) {
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
    sprite->SetAnimations({Grid(), Grid(2)});
    // Animation 1 and actor index 3 are not the starting values, so finding them in the copy shows
    // that they were carried over.
    sprite->SetCurrentAnimationIndexValue(1, true);
    sprite->SetCollisionActorIndexValue(3);
    // Clone returns a base type, and the cast holds because the source is a Sprite.
    Core::RefPtr<Sprite> copy(static_cast<Sprite*>(sprite->Clone()));
    ASSERT_TRUE(copy->GetAnimationNode());
    // The node is separate, so each sprite has its own playing state, while the animation records
    // below are shared between the two by pointer.
    EXPECT_NE(copy->GetAnimationNode(), sprite->GetAnimationNode());
    EXPECT_EQ(copy->GetAnimationNode()->GetAnimation(1), sprite->GetAnimationNode()->GetAnimation(1));
    EXPECT_EQ(copy->GetCurrentAnimationIndexValue(), 1);
    EXPECT_EQ(copy->GetCollisionActorIndexValue(), 3);
    // The copy needs an id of its own, as the id tells game objects apart.
    EXPECT_NE(copy->GetObjectIdValue(), sprite->GetObjectIdValue());
}

TEST_F(SpriteObjects, ARemoteCopyShowsTheSendersFrameAndDoesNotAnimate) {
    Core::RefPtr<Sprite> sender(TAV_NEW Sprite());
    sender->SetAnimations({Grid(), Grid(3)});
    // Only the sender's animation gets a name. The receiver still ends on index 1, so the switch
    // does not need a matching name on its side.
    sender->GetAnimationNode()->GetAnimation(1)->SetName("second");
    sender->SetCurrentAnimationIndexValue(1, true);
    sender->SetCurrentFrameIndexValue(2, true);
    sender->SetFlipVerticalValue(true);
    Core::RefPtr<Sprite> receiver(TAV_NEW Sprite());
    receiver->SetAnimations({Grid(), Grid(3)});
    // The receiver is playing beforehand, so that its standing still afterwards is the work of the
    // receive call.
    receiver->PlayValue(true);
    Core::MemoryFile out;
    sender->NetworkSyncSend(out);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    receiver->NetworkSyncReceive(in);
    // Reading did not run past what the sender wrote, so both sides agree on the layout.
    EXPECT_FALSE(in.Fail());
    EXPECT_FALSE(receiver->GetAnimationNode()->IsPlaying());
    EXPECT_EQ(receiver->GetCurrentAnimationIndexValue(), 1);
    EXPECT_EQ(receiver->GetCurrentFrameIndexValue(), 2);
    EXPECT_TRUE(receiver->GetFlipVerticalValue());
}

// The collision display, over an actor whose animation 0 has a frame of 5 segments and one of 3.
class SpriteCollisionDisplay : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The actor is a plain pointer that actors_ keeps for deletion in TearDown. The animation
        // and its frames are handed on to their parents below.
        auto* actor = new Collision2D::CollisionActor;
        auto* animation = new Collision2D::CollisionAnimation;
        for (int frameIndex = 0; frameIndex < 2; ++frameIndex) {
            auto* frame = new Collision2D::CollisionFrame;
            const int segments = frameIndex == 0 ? 5 : 3;
            for (int i = 0; i < segments; ++i) {
                // Frame 0 puts its segments at x = 0 to 4 and frame 1 at x = 100 to 102, so a
                // line's x tells which frame last placed it.
                const float x = static_cast<float>(frameIndex * 100 + i);
                frame->AddLineSegment(Math::Vector2D(x, 0.0f), Math::Vector2D(x, 10.0f), i, true);
            }
            frame->SetBoundingRectangleValue(Collision2D::TavRect(10.0f, -5.0f, 5.0f, -10.0f), true);
            animation->AddFrame(frame);
        }
        actor->AddAnimation(animation);
        actors_.push_back(actor);
        sprite_ = TAV_NEW Sprite();
        sprite_->SetAnimations({Grid(2)});
        // The display lines are drawn 0.1 above the sprite, so the tests expect them at 2.1.
        sprite_->SetZOrderValue(2.0f);
        // The collision object refers to the actor made above, which therefore has to outlive the
        // sprite.
        auto* object = new Collision2D::DynamicObject;
        object->InitCollisionActor(actor, 0, 0);
        ASSERT_TRUE(sprite_->AddCollision(object, layer_->GetCollisionIdValue()));
        layer_->AddGameObjectValue(sprite_.Get());
    }
    void TearDown() override {
        // The order matters: the fixture's own reference goes first, then the level with the
        // sprite in its layer, and the actors last, because the sprite's collision object was set
        // up with a pointer to one of them.
        sprite_.Release();
        GameFixture::TearDown();
        Collision2D::DeleteCollisionActors(actors_);
    }
    std::vector<Collision2D::CollisionActor*> actors_;
    Core::RefPtr<Sprite> sprite_;
};

TEST_F(SpriteCollisionDisplay, WithoutAnActorIndexNothingIsDrawn) {
    // Both displays are switched on, but the sprite has not been told which actor to show.
    sprite_->SetVisibleCollisionDataValue(true);
    sprite_->SetVisibleBoundingRectangleValue(true);
    runner_->RunFrames(3);
    EXPECT_TRUE(sprite_->GetSegmentShapes().empty());
    EXPECT_EQ(sprite_->GetBoundingRectangleLine(0), nullptr);
    // The one object is the sprite itself, so no line has joined the layer.
    EXPECT_EQ(layer_->GetGameObjectsCount(), 1);
}

TEST_F(SpriteCollisionDisplay, AFrameOfThreeSegmentsAfterOneOfFiveMovesOnlyTheFirstThree) {
    sprite_->SetCollisionActorIndexValue(0);
    sprite_->SetVisibleCollisionDataValue(true);
    runner_->RunFrames(3);
    // Frame 0 is shown first and creates a line for each of its five segments.
    ASSERT_EQ(sprite_->GetSegmentShapes().size(), 5u);
    EXPECT_EQ(sprite_->GetShownSegmentCount(), 5);
    sprite_->SetCurrentFrameIndexValue(1, true);
    runner_->RunFrames(3);
    // A copy of the list, which keeps the lines alive after the sprite drops them so that they can
    // still be asked whether they are destroyed.
    const std::vector<Core::RefPtr<Line>> shapes = sprite_->GetSegmentShapes();
    ASSERT_EQ(shapes.size(), 5u);
    // The list does not shrink for a frame with fewer segments. Lines are reused from the front,
    // and the shown count says how many of them belong to the current frame.
    EXPECT_EQ(sprite_->GetShownSegmentCount(), 3);
    // Frame 1 puts its segments at x = 100, 101, 102; frame 0's last two stay at x = 3 and 4.
    const float expectedX[5] = {100.0f, 101.0f, 102.0f, 3.0f, 4.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(shapes[static_cast<std::size_t>(i)]->GetLineStart().x, expectedX[i]) << i;
        EXPECT_FLOAT_EQ(shapes[static_cast<std::size_t>(i)]->GetZOrderValue(), 2.1f);
    }
    sprite_->SetVisibleCollisionDataValue(false);
    // Switching the display off destroys the lines at once, without a frame being run, including
    // the two that were not in use.
    for (const Core::RefPtr<Line>& line : shapes) EXPECT_TRUE(line->IsDestroyed());
    EXPECT_TRUE(sprite_->GetSegmentShapes().empty());
    EXPECT_EQ(sprite_->GetShownSegmentCount(), 0);
}

TEST_F(SpriteCollisionDisplay, TheBoundingRectangleIsAClosedLoopAboveTheSprite) {
    sprite_->SetCollisionActorIndexValue(0);
    // The colour is chosen before the rectangle is switched on, and its four lines carry it.
    sprite_->SetBoundingRectangleColorValue(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    sprite_->SetVisibleBoundingRectangleValue(true);
    runner_->RunFrames(3);
    Line* edges[4];
    for (int edge = 0; edge < 4; ++edge) {
        edges[edge] = sprite_->GetBoundingRectangleLine(edge);
        ASSERT_NE(edges[edge], nullptr) << edge;
        EXPECT_FLOAT_EQ(edges[edge]->GetZOrderValue(), 2.1f);
        EXPECT_EQ(edges[edge]->GetColorValue().r, 1.0f);
    }
    // Top, right, bottom, left: each edge starts where the one before ends, and the last closes it.
    for (int edge = 0; edge < 4; ++edge) {
        // The remainder wraps the last edge round to the first: edge 3 gives (3 + 1) % 4 = 0. The
        // comparison is exact, so neighbouring edges must share the very same corner.
        const Math::Vector2D end = edges[edge]->GetLineEnd();
        const Math::Vector2D next = edges[(edge + 1) % 4]->GetLineStart();
        EXPECT_EQ(end.x, next.x) << edge;
        EXPECT_EQ(end.y, next.y) << edge;
    }
    const Math::Vector2D topLeft = edges[0]->GetLineStart();
    const Math::Vector2D topRight = edges[0]->GetLineEnd();
    // The top edge is level and runs from left to right, which fixes the direction in which the
    // loop is drawn.
    EXPECT_EQ(topLeft.y, topRight.y);
    EXPECT_LT(topLeft.x, topRight.x);
    sprite_->SetVisibleBoundingRectangleValue(false);
    EXPECT_EQ(sprite_->GetBoundingRectangleLine(0), nullptr);
}


// A 90-degree camera 100 units away sees about 100 units either side of its axis; the 32 x 64
// sprite at the origin is inside, at x 1000 it is wholly outside. A viewport without a camera, no
// viewport and a sprite without animations see nothing; numbers name the level's viewports.
TEST_F(SpriteObjects, TheInViewportTestClassifiesTheSpritesBoxAgainstTheViewportsCamera) {
    Core::RefPtr<Camera> camera(TAV_NEW Camera(90.0f));
    camera->SetZOrderValue(100.0f);
    layer_->AddGameObjectValue(camera.Get());
    // The viewport is square, so the camera sees equally far sideways and up or down.
    Core::RefPtr<Viewport> seeing(TAV_NEW Viewport(0, 0, 200, 200));
    seeing->SetCameraValue(camera.Get());
    Core::RefPtr<Viewport> blind(TAV_NEW Viewport(0, 0, 200, 200));
    // The order of adding gives the numbers used below: the viewport with the camera is 0, the one
    // without is 1.
    runner_->GetLevel()->AddViewportValue(seeing.Get());
    runner_->GetLevel()->AddViewportValue(blind.Get());

    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
    sprite->SetAnimations({Grid()});
    layer_->AddGameObjectValue(sprite.Get());
    Core::RefPtr<Sprite> bare(TAV_NEW Sprite());
    layer_->AddGameObjectValue(bare.Get());
    // Frames are run before asking, so that the camera and the sprites have been through the
    // level's update with their new places.
    runner_->RunFrames(2);

    EXPECT_TRUE(sprite->IsInViewportValue(seeing.Get()));
    // The `u` matters: a plain 0 could mean a null pointer as well as a number, and the call would
    // be ambiguous between the two overloads.
    EXPECT_TRUE(sprite->IsInViewportValue(0u));
    EXPECT_FALSE(sprite->IsInViewportValue(blind.Get()));
    EXPECT_FALSE(sprite->IsInViewportValue(1u));
    // The level has only viewports 0 and 1. An unknown number answers false, as a null pointer
    // does.
    EXPECT_FALSE(sprite->IsInViewportValue(7u));
    EXPECT_FALSE(sprite->IsInViewportValue(nullptr));
    // This viewport does see the origin, so the answer comes from the sprite having no animations
    // and hence no box.
    EXPECT_FALSE(bare->IsInViewportValue(seeing.Get()));

    // The edge of the view is about 100 units out, and a 32 wide sprite at 1000 cannot reach back
    // to it.
    sprite->SetPositionXYValue(1000.0f, 0.0f);
    runner_->RunFrames(2);
    EXPECT_FALSE(sprite->IsInViewportValue(seeing.Get()));
    EXPECT_FALSE(sprite->IsInViewportValue(0u));
}

}  // namespace
}  // namespace Tavrin::testing

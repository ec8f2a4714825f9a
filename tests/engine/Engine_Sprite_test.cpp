// Sprites and sprite animations: the animation step, playback control, the draw and texture
// matrices, culling and the head-up display, copies, and frameless or missing animations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SceneTestSupport.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"

namespace Engine {
namespace {

using testing::MakeAnimation;
using testing::Translation;

// Base for the sprite tests. GoogleTest builds a new fixture object for each test, so each one
// starts with its own recording renderer and no draws left over from the test before.
class SpriteTest : public ::testing::Test {
protected:
    // The default sheet of 256 x 128 holds four columns and four rows of 64 x 32 cells. Tests pass
    // other sizes when the sheet's proportions matter to the texture matrix.
    Core::RefPtr<Renderer::ITexture> Texture(int width = 256, int height = 128) {
        return Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture("sheet.png", width, height));
    }

    Core::RefPtr<testing::CapturingRenderer> renderer_{TAV_NEW testing::CapturingRenderer()};
};

// One row of the table: an animation, how the sprite is set up, the dt of each step, and
// what each step must leave behind.
struct StepCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters and digits.
    const char* name;
    // One delay in seconds per frame, so the length of this list is also the number of frames.
    std::vector<float> delays;
    bool loop;
    int loopStart;
    int loopEnd;
    float speed;
    // The time passed to each Update call. The three lists after it run parallel to this one and
    // are indexed without a bounds check, so each needs at least as many entries as there are
    // steps.
    std::vector<float> steps;
    std::vector<int> frames;
    // What IsEndOfAnimation must answer after each step. In a looping row it is true only on the
    // step that wraps, and it falls back to false when the next step moves on normally.
    std::vector<bool> ends;
    std::vector<bool> playing;
};

// GoogleTest prints a failing parameter through this operator. It has to stay in the namespace of
// StepCase to be found by argument lookup; without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << c.name; }

class SpriteStepTable : public SpriteTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SpriteStepTable, StepsAsTheTableSays) {
    const StepCase& c = GetParam();
    std::vector<SpriteFrame> frames;
    // Frame i sits in column i of row 0. Only the delays influence stepping, so the cells merely
    // have to be distinct.
    for (std::size_t i = 0; i < c.delays.size(); ++i) frames.push_back(SpriteFrame{static_cast<int>(i), 0, c.delays[i]});
    Core::RefPtr<SpriteAnimation> animation(TAV_NEW SpriteAnimation(Texture(), 64, 32, frames));
    // The constructor already sets a loop over all frames, so the row's range has to be set
    // afterwards to replace it, including ranges that are reversed or lie outside the frames.
    animation->SetLoopStartingFrame(c.loopStart);
    animation->SetLoopEndingFrame(c.loopEnd);
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{animation}));
    sprite->SetLoop(c.loop);
    sprite->SetAnimationSpeed(c.speed);
    // A new sprite is stopped, and without this call no step would move it.
    sprite->SetPlaying(true);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        sprite->Update(c.steps[i]);
        EXPECT_EQ(sprite->GetFrameIndex(), c.frames[i]) << "step " << i;
        EXPECT_EQ(sprite->IsEndOfAnimation(), c.ends[i]) << "step " << i;
        EXPECT_EQ(sprite->IsPlaying(), c.playing[i]) << "step " << i;
        // Holds for every row whatever the table says: a loop range past the end must not leave an
        // index that points outside the frames.
        EXPECT_LT(sprite->GetFrameIndex(), static_cast<int>(c.delays.size()));
    }
}

// With delays of 0.1 a step of 0.15 passes exactly one delay and a step of 0.05 passes none, which
// keeps the rows below easy to follow by hand.
const std::vector<float> k3x01 = {0.1f, 0.1f, 0.1f};
const std::vector<float> k4x01 = {0.1f, 0.1f, 0.1f, 0.1f};

// The rows fix these rules: dt times speed is added to a timer, and once the timer is greater than
// the delay the sprite moves one frame and the timer starts again from zero. In the dropped-excess
// row, 0.25 moves to frame 1; 0.05 is then too little, and 0.05 + 0.06 = 0.11 moves to frame 2.
// Had the spare 0.15 been carried over, the second step would have moved already. A loop range of
// 2 to 1 runs 0, 1, 2 and then stays on 2, with the end flag set at each repeat.
INSTANTIATE_TEST_SUITE_P(
    Examples, SpriteStepTable,
    ::testing::Values(
        StepCase{"TenSecondsAdvanceExactlyOneFrame", k3x01, true, 0, 2, 1.0f, {10.0f}, {1}, {false}, {true}},
        StepCase{"NonLoopingStopsOnTheLastFrameWithTheEndFlag", k3x01, false, 0, 2, 1.0f,
                 {0.15f, 0.15f, 0.15f, 0.15f}, {1, 2, 2, 2}, {false, false, true, true},
                 {true, true, false, false}},
        StepCase{"LoopRangeOneToTwoPlays0121212", k4x01, true, 1, 2, 1.0f, {0.15f, 0.15f, 0.15f, 0.15f, 0.15f},
                 {1, 2, 1, 2, 1}, {false, false, true, false, true}, {true, true, true, true, true}},
        StepCase{"TheTimerMustPassTheDelay", {0.25f, 0.25f}, true, 0, 1, 1.0f, {0.25f, 0.25f}, {0, 1},
                 {false, false}, {true, true}},
        StepCase{"TheExcessIsDropped", k3x01, true, 0, 2, 1.0f, {0.25f, 0.05f, 0.06f}, {1, 1, 2},
                 {false, false, false}, {true, true, true}},
        StepCase{"SpeedZeroFreezes", k3x01, true, 0, 2, 0.0f, {1.0f, 1.0f}, {0, 0}, {false, false}, {true, true}},
        StepCase{"NegativeSpeedNeverAdvances", k3x01, true, 0, 2, -2.0f, {1.0f, 1.0f}, {0, 0}, {false, false},
                 {true, true}},
        StepCase{"SpeedScalesTheTimer", k3x01, true, 0, 2, 2.0f, {0.06f, 0.06f}, {1, 2}, {false, false},
                 {true, true}},
        StepCase{"LoopStartAfterLoopEndRepeatsTheStart", k4x01, true, 2, 1, 1.0f, {0.15f, 0.15f, 0.15f, 0.15f},
                 {1, 2, 2, 2}, {false, true, true, true}, {true, true, true, true}},
        StepCase{"ALoopRangePastTheFramesStaysInside", k3x01, true, 1, 10, 1.0f, {0.15f, 0.15f, 0.15f, 0.15f},
                 {1, 2, 1, 2}, {false, false, true, false}, {true, true, true, true}},
        StepCase{"ANegativeLoopRangeStaysInside", k3x01, true, -4, -7, 1.0f, {0.15f, 0.15f}, {0, 0},
                 {true, true}, {true, true}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, AStoppedSpriteDoesNotStepAndPlayingAgainAfterTheEndRestartsFromZero) {
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{MakeAnimation(Texture(), 3, 0.1f)}));
    // Ten times the frame delay, so a sprite that ran its timer while stopped would show it here.
    sprite->Update(1.0f);
    EXPECT_EQ(sprite->GetFrameIndex(), 0) << "a new sprite does not play";
    sprite->SetLoop(false);
    sprite->SetPlaying(true);
    // The steps reach frame 1, then frame 2; the third finds no frame left, so it stays on 2, sets
    // the end flag and stops playing.
    for (int i = 0; i < 3; ++i) sprite->Update(0.15f);
    ASSERT_TRUE(sprite->IsEndOfAnimation());
    ASSERT_FALSE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetFrameIndex(), 2);
    // Starting to play with the end flag set rewinds at once, before any Update. The step after it
    // shows that the sprite really runs again.
    sprite->SetPlaying(true);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    sprite->Update(0.15f);
    EXPECT_EQ(sprite->GetFrameIndex(), 1);
}

TEST_F(SpriteTest, StoppingGoesToFrameZeroButKeepsTimerAndEndFlagAndPausingHolds) {
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{MakeAnimation(Texture(), 3, 0.1f)}));
    sprite->SetPlaying(true);
    sprite->Update(0.15f);
    // The first step dropped its excess, so the timer now holds exactly 0.05. A value other than
    // zero is needed to tell later whether pausing or stopping cleared it.
    sprite->Update(0.05f);
    ASSERT_EQ(sprite->GetFrameIndex(), 1);
    sprite->Pause();
    EXPECT_TRUE(sprite->IsPaused());
    EXPECT_FALSE(sprite->IsPlaying());
    sprite->Update(1.0f);
    EXPECT_EQ(sprite->GetFrameIndex(), 1);
    EXPECT_FLOAT_EQ(sprite->GetFrameTimer(), 0.05f);
    // Stopping a paused sprite also ends the pause. The frame goes back to 0 but the 0.05 stays in
    // the timer, so the first frame after a restart is shown for a shorter time.
    sprite->SetPlaying(false);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    EXPECT_FLOAT_EQ(sprite->GetFrameTimer(), 0.05f);
    EXPECT_FALSE(sprite->IsPaused());
}

// The number returned by SetAnimationIndex has two meanings. When the animation changes, or is
// forced, it is the frame count of the new one: 5 for run, 0 for empty. When nothing happens it is
// the index that was passed in, which is why -1 comes back as -1.
TEST_F(SpriteTest, ChoosingAnimationsByIndexAndByName) {
    Core::RefPtr<SpriteAnimation> walk = MakeAnimation(Texture(), 3, 0.1f);
    walk->SetName("walk");
    Core::RefPtr<SpriteAnimation> run = MakeAnimation(Texture(), 5, 0.1f);
    run->SetName("run");
    Core::RefPtr<SpriteAnimation> empty(TAV_NEW SpriteAnimation());
    empty->SetName("empty");
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{walk, run, empty}));

    EXPECT_EQ(sprite->SetAnimationIndex(3, true), 3) << "past the list: nothing";
    EXPECT_EQ(sprite->SetAnimationIndex(-1, true), -1) << "negative is past the list too";
    EXPECT_EQ(sprite->SetAnimationIndex(0, false), 0) << "already current";
    EXPECT_EQ(sprite->GetAnimationIndex(), 0);

    // Moves off frame 0 first, since otherwise the reset made by the change to another animation
    // could not be seen.
    sprite->SetFrameIndex(2, false);
    EXPECT_EQ(sprite->SetAnimationByName("run", false), 5);
    EXPECT_EQ(sprite->GetAnimationName(), "run");
    EXPECT_EQ(sprite->GetFrameIndex(), 0);

    // Frame 4 is valid in the five frames of run but in neither of the others. The frameless
    // animation has no frame to reset to, so the index survives the change.
    sprite->SetFrameIndex(4, false);
    EXPECT_EQ(sprite->SetAnimationIndex(2, false), 0);
    EXPECT_EQ(sprite->GetAnimationIndex(), 2);
    EXPECT_EQ(sprite->GetFrameIndex(), 4) << "a frameless animation keeps the old frame index";

    // Names are compared with case, so this finds no match and falls back to animation 0. The
    // result 3 is the frame count of walk.
    EXPECT_EQ(sprite->SetAnimationByName("Walk", false), 3) << "no such name: animation 0";
    EXPECT_EQ(sprite->GetAnimationIndex(), 0);
    EXPECT_EQ(sprite->SetAnimationByName("nothing", false), 0) << "0 current and not forced: nothing";
    sprite->SetFrameIndex(1, false);
    // Forcing restarts even the animation that is already current: the result is its frame count
    // instead of 0, and the frame goes from 1 back to 0.
    EXPECT_EQ(sprite->SetAnimationByName("nothing", true), 3);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    EXPECT_EQ(sprite->GetAnimation(1).Get(), run.Get());
    // An index past the list gives a null pointer, so callers have to test the result before using
    // it.
    EXPECT_FALSE(sprite->GetAnimation(7));
}

TEST_F(SpriteTest, FrameControlStaysInsideTheCurrentAnimation) {
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{MakeAnimation(Texture(), 4, 0.1f)}));
    sprite->SetPlaying(true);
    sprite->Update(0.05f);
    // Four frames make 3 the last valid index. Force does not override the range check; it only
    // decides whether choosing the same frame again clears the timer.
    sprite->SetFrameIndex(4, true);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    EXPECT_FLOAT_EQ(sprite->GetFrameTimer(), 0.05f) << "refused: nothing changes";
    sprite->SetFrameIndex(0, false);
    EXPECT_FLOAT_EQ(sprite->GetFrameTimer(), 0.05f) << "the same frame unforced keeps the timer";
    sprite->SetFrameIndex(0, true);
    EXPECT_EQ(sprite->GetFrameTimer(), 0.0f);
    sprite->GoToLastFrame(false);
    EXPECT_EQ(sprite->GetFrameIndex(), 3);
    EXPECT_EQ(sprite->GetCurrentFrame().column, 3);
    sprite->GoToFirstFrame(false);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);

    // With no animation at all, each of these calls must return quietly: there is no last frame to
    // go to, no delay to compare with and no name to give.
    Core::RefPtr<Sprite> bare(TAV_NEW Sprite());
    bare->GoToLastFrame(true);
    bare->SetFrameIndex(0, true);
    bare->SetPlaying(true);
    bare->Update(1.0f);
    EXPECT_EQ(bare->GetFrameIndex(), 0);
    EXPECT_FALSE(bare->GetCurrentAnimation());
    EXPECT_TRUE(bare->GetAnimationName().empty());
}

// A scene graph whose camera at z = 500 sees the origin, rendered in one viewport.
class SpriteSceneTest : public SpriteTest {
protected:
    void SetUp() override {
        scene_ = Core::RefPtr<SceneGraph>(TAV_NEW SceneGraph(renderer_.Get()));
        // The camera gets its position from the group above it, so the tests move the view by
        // changing that group's transform.
        Core::RefPtr<TransformationGroup> eye(TAV_NEW TransformationGroup());
        eye->SetTransform(Translation(0.0f, 0.0f, 500.0f));
        camera_ = Core::RefPtr<Camera>(TAV_NEW Camera(90.0f, 0.1f, 10000.0f));
        eye->AddChild(camera_);
        scene_->AddChild(eye);
        scene_->SetViewportCount(1);
    }

    // A sprite under its own transformation group at (x, y).
    Core::RefPtr<Sprite> Place(const Sprite::AnimationList& animations, float x, float y) {
        Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
        place->SetTransform(Translation(x, y, 0.0f));
        Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(animations));
        place->AddChild(sprite);
        scene_->AddChild(place);
        return sprite;
    }

    // Draws are cleared first so that the list holds this frame only. Update with a dt of zero
    // brings transforms and boxes up to date after changes to the tree without advancing any
    // animation, and it has to run before the viewport is rendered.
    void RenderFrame() {
        renderer_->draws.clear();
        scene_->Update(0.0f);
        scene_->RenderViewport(camera_, Core::RefPtr<Viewport>(TAV_NEW Viewport(0, 0, 1280, 768)));
    }

    Core::RefPtr<SceneGraph> scene_;
    Core::RefPtr<Camera> camera_;
};

TEST_F(SpriteSceneTest, DrawsItsFrameAsAQueueQuadScaledToTheFrameWithItsCellInTextureSpace) {
    // Only the low eight bits of a column count: 259 & 255 = 3. A cell is 64 / 256 = 0.25 wide and
    // 32 / 128 = 0.25 high, so column 3, row 1 starts at (0.75, 0.25).
    std::vector<SpriteFrame> frames{{0, 0, 0.1f}, {259, 1, 0.1f}};
    Core::RefPtr<SpriteAnimation> animation(TAV_NEW SpriteAnimation(Texture(256, 128), 64, 32, frames));
    Core::RefPtr<Sprite> sprite = Place(Sprite::AnimationList{animation}, 100.0f, 50.0f);
    // The alpha of 0 given here is replaced by SetOpacity on the next line, so the 0.75 seen in
    // the draw can only come from the opacity.
    sprite->SetColor(0.5f, 0.25f, 0.125f, 0.0f);
    sprite->SetOpacity(0.75f);
    sprite->SetFrameIndex(1, false);
    RenderFrame();
    ASSERT_EQ(renderer_->draws.size(), 1u);
    const testing::CapturedDraw& draw = renderer_->draws[0];
    // Elements 0 and 5 hold the scale and 12 and 13 the translation. The quad takes the frame's
    // size in world units and the position of its parent group.
    EXPECT_EQ(draw.world.m[0], 64.0f);
    EXPECT_EQ(draw.world.m[5], 32.0f);
    EXPECT_EQ(draw.world.m[12], 100.0f);
    EXPECT_EQ(draw.world.m[13], 50.0f);
    // Cell (259 & 255, 1) of 64 x 32 cells on a 256 x 128 sheet.
    EXPECT_EQ(draw.texture.m[0], 0.25f);
    EXPECT_EQ(draw.texture.m[5], 0.25f);
    EXPECT_EQ(draw.texture.m[12], 0.75f);
    EXPECT_EQ(draw.texture.m[13], 0.25f);
    EXPECT_EQ(draw.color, Math::Color(0.5f, 0.25f, 0.125f, 0.75f)) << "opacity is the alpha";
    EXPECT_EQ(draw.textureName, "sheet.png");
}

// The texture matrix is the product of the cell's translation and the cell size's scale, bit for
// bit (zeros keep the sign the product gives them), on sheets whose sizes divide into cells
// exactly and not, and for frames of a negative width.
TEST_F(SpriteSceneTest, TheTextureMatrixIsTheCellsTranslationTimesItsScale) {
    struct Case {
        int sheetWidth, sheetHeight, frameWidth, frameHeight, column, row;
    };
    // The 300 x 70 sheet gives quotients that a float cannot hold exactly, and column 255 is the
    // largest that the eight-bit mask leaves unchanged.
    const Case cases[] = {
        {256, 128, 64, 32, 0, 0}, {256, 128, 64, 32, 3, 1}, {300, 70, 64, 32, 2, 1},
        {256, 128, 64, 32, 255, 3}, {256, 128, -64, 32, 0, 1}, {256, 128, -64, -32, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frameWidth << " x " << c.frameHeight << " cell " << c.column << ", "
                                        << c.row);
        std::vector<SpriteFrame> frames{{c.column, c.row, 0.1f}};
        Core::RefPtr<SpriteAnimation> animation(
            TAV_NEW SpriteAnimation(Texture(c.sheetWidth, c.sheetHeight), c.frameWidth, c.frameHeight, frames));
        Core::RefPtr<Sprite> sprite = Place(Sprite::AnimationList{animation}, 0.0f, 0.0f);
        // The order of rounding matters to a bitwise comparison: the quotient is rounded to float
        // first and only then multiplied by the column or row.
        const float u = static_cast<float>(static_cast<double>(c.frameWidth) / c.sheetWidth);
        const float v = static_cast<float>(static_cast<double>(c.frameHeight) / c.sheetHeight);
        Math::Matrix4 translation, scale;
        Math::TranslationMatrix4(translation, static_cast<float>(c.column) * u, static_cast<float>(c.row) * v, 0.0f);
        Math::ScaleMatrix4(scale, u, v, 1.0f);
        const Math::Matrix4 expected = translation * scale;
        // An ordinary comparison takes 0 and -0 as equal, but memcmp does not. Column 0 with a
        // width of -64 produces such a case, as 0 times -0.25 is a negative zero going into the
        // product.
        EXPECT_EQ(std::memcmp(sprite->GetTextureMatrix().m, expected.m, sizeof expected.m), 0);
        RenderFrame();
        ASSERT_EQ(renderer_->draws.size(), 1u);
        EXPECT_EQ(std::memcmp(renderer_->draws[0].texture.m, expected.m, sizeof expected.m), 0);
        sprite->SetVisible(false, false);   // the next case draws alone
    }
}

// A flip turns the quad over by a negative scale of the frame's size, 64 to -64 across and 32 to
// -32 upwards, so the texture matrix must stay the same bit for bit.
TEST_F(SpriteSceneTest, MirroringNegatesTheScaleAndKeepsTheCell) {
    Core::RefPtr<Sprite> sprite = Place(Sprite::AnimationList{MakeAnimation(Texture(), 2, 0.1f)}, 0.0f, 0.0f);
    const Math::Matrix4 plainTexture = sprite->GetTextureMatrix();
    sprite->SetFlipHorizontal(true);
    scene_->Update(0.0f);
    EXPECT_EQ(sprite->GetDrawMatrix().m[0], -64.0f);
    EXPECT_EQ(sprite->GetDrawMatrix().m[5], 32.0f);
    EXPECT_EQ(std::memcmp(sprite->GetTextureMatrix().m, plainTexture.m, sizeof plainTexture.m), 0);
    sprite->SetFlipVertical(true);
    // Read without another scene update, so the draw matrix has to take in the second flip by
    // itself.
    EXPECT_EQ(sprite->GetDrawMatrix().m[5], -32.0f);
}

TEST_F(SpriteSceneTest, OffScreenSpritesAreCulledButHeadUpDisplaySpritesNeverAre) {
    const Sprite::AnimationList animations{MakeAnimation(Texture(), 2, 0.1f)};
    Core::RefPtr<Sprite> seen = Place(animations, 0.0f, 0.0f);
    Core::RefPtr<Sprite> away = Place(animations, 100000.0f, 0.0f);
    Core::RefPtr<Sprite> hud = Place(animations, 100000.0f, 0.0f);
    // The red value serves as a label that tells the sprites apart in the recorded draws. The last
    // two stand at the same far position, so only the head-up display setting separates them.
    seen->SetColor(0.1f, 1, 1, 1);
    away->SetColor(0.2f, 1, 1, 1);
    hud->SetColor(0.3f, 1, 1, 1);
    hud->SetHUDObject(true);
    RenderFrame();
    std::vector<float> drawn;
    for (const testing::CapturedDraw& draw : renderer_->draws) drawn.push_back(draw.color.r);
    // Compares order as well as content: the scene's sprite is drawn first and the head-up display
    // sprite after it.
    EXPECT_EQ(drawn, (std::vector<float>{0.1f, 0.3f}));
}

// A sprite keeps the answer of its last cull only while neither its box nor the frustum changes:
// each row moves the camera, the sprite or its frame size, and the sprite is drawn exactly when
// it is in view after the move. The camera at z 500 with a 90-degree view sees x up to about 500
// (more across, for the window's aspect) at z 0.
TEST_F(SpriteSceneTest, TheCullFollowsEveryMoveOfTheCameraAndOfTheSprite) {
    Core::RefPtr<SpriteAnimation> small = MakeAnimation(Texture(), 2, 0.1f);   // 64 x 32 frames
    std::vector<SpriteFrame> frames{{0, 0, 0.1f}};
    // Centred at x = 2000, a frame 4000 wide reaches from 0 to 4000 and so into the view, while
    // the 64-wide frame at the same place begins at 1968 and stays outside.
    Core::RefPtr<SpriteAnimation> wide(TAV_NEW SpriteAnimation(Texture(), 4000, 32, frames));
    Core::RefPtr<Sprite> sprite = Place(Sprite::AnimationList{small, wide}, 2000.0f, 0.0f);
    // The casts hold because Place and SetUp put the sprite and the camera each under a
    // TransformationGroup.
    TransformationGroup& place = static_cast<TransformationGroup&>(*sprite->GetParent());
    TransformationGroup& eye = static_cast<TransformationGroup&>(*camera_->GetParent());
    struct Step {
        const char* what;
        float cameraX, spriteX;
        int animation;
        bool drawn;
    };
    // The rows share one sprite and one camera, so their order matters: each starts from the cull
    // result of the row before. The rows where nothing moves check that a kept answer is right
    // both for a hidden and for a visible sprite. The view reaches 500 * 1280 / 768, about 833
    // units, to either side of the camera, so an offset of 2000 is well outside.
    const Step steps[] = {
        {"beside the view", 0.0f, 2000.0f, 0, false},
        {"nothing moved", 0.0f, 2000.0f, 0, false},
        {"the camera came over", 2000.0f, 2000.0f, 0, true},
        {"nothing moved again", 2000.0f, 2000.0f, 0, true},
        {"the sprite left", 2000.0f, 0.0f, 0, false},
        {"the camera followed", 0.0f, 0.0f, 0, true},
        {"the sprite left again", 0.0f, 2000.0f, 0, false},
        {"its frame grew to reach the view", 0.0f, 2000.0f, 1, true},
        {"back to the small frame", 0.0f, 2000.0f, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        eye.SetTransform(Translation(step.cameraX, 0.0f, 500.0f));
        place.SetTransform(Translation(step.spriteX, 0.0f, 0.0f));
        sprite->SetAnimationIndex(step.animation, false);
        RenderFrame();
        EXPECT_EQ(renderer_->draws.size(), step.drawn ? 1u : 0u);
    }
}

TEST_F(SpriteSceneTest, HiddenSpritesAndSpritesWithoutAFrameToShowDrawNothing) {
    Core::RefPtr<SpriteAnimation> walk = MakeAnimation(Texture(), 2, 0.1f);
    Core::RefPtr<SpriteAnimation> empty(TAV_NEW SpriteAnimation());
    Core::RefPtr<Sprite> sprite = Place(Sprite::AnimationList{walk, empty}, 0.0f, 0.0f);
    RenderFrame();
    EXPECT_EQ(renderer_->draws.size(), 1u);

    sprite->SetAnimationIndex(1, false);
    sprite->SetPlaying(true);
    RenderFrame();
    EXPECT_TRUE(renderer_->draws.empty()) << "switched to an animation without frames";
    // A long step while playing an animation without frames has no delay to read and no next
    // frame; the call only has to return.
    sprite->Update(5.0f);

    // Going back to the animation that did draw leaves visibility as the only reason for the empty
    // result.
    sprite->SetAnimationIndex(0, false);
    sprite->SetVisible(false, false);
    RenderFrame();
    EXPECT_TRUE(renderer_->draws.empty());

    // Three more ways to have nothing to show: no animations, a null entry in the list, and frames
    // without a texture. The first sprite is still hidden, so any draw would come from one of
    // these.
    Place(Sprite::AnimationList{}, 0.0f, 0.0f);
    Place(Sprite::AnimationList{Core::RefPtr<SpriteAnimation>()}, 0.0f, 0.0f);
    Place(Sprite::AnimationList{MakeAnimation(Core::RefPtr<Renderer::ITexture>(), 2, 0.1f)}, 0.0f, 0.0f);
    RenderFrame();
    EXPECT_TRUE(renderer_->draws.empty());
}

TEST_F(SpriteSceneTest, TheWorldBoxFollowsTheDrawnRectangleAndTheParentKeepsItsOwn) {
    Core::RefPtr<Sprite> sprite = Place(Sprite::AnimationList{MakeAnimation(Texture(), 2, 0.1f)}, 100.0f, 50.0f);
    scene_->Update(0.0f);
    // Kept as a copy so that the parent's box can be compared after the sprite's box has been
    // computed. An empty group's box reaches 5 units each way from its origin, hence 100 + 5 and
    // 50 + 5.
    const Math::Box parentBox = sprite->GetParent()->GetBoundingVolume().GetWorldBox();
    EXPECT_EQ(parentBox.corners[0], Math::Vector3(105.0f, 55.0f, 5.0f)) << "a sprite does not widen its parent";
    Math::Box box;
    sprite->ComputeWorldBoundingBox(box);
    // The 64 x 32 frame is centred on (100, 50): x runs from 68 to 132 and y from 34 to 66. The
    // box is one unit deep, from z = -1 to 0. Capital letters in the corner names stand for the
    // larger coordinate.
    EXPECT_EQ(box.corners[Math::Box::kXYZ], Math::Vector3(132.0f, 66.0f, 0.0f));
    EXPECT_EQ(box.corners[Math::Box::kxyz], Math::Vector3(68.0f, 34.0f, -1.0f));
    EXPECT_EQ(sprite->GetBoundingVolume().GetWorldBox().corners[0], box.corners[0]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sprite->GetParent()->GetBoundingVolume().GetWorldBox().corners[i], parentBox.corners[i]);
}

TEST_F(SpriteTest, ACopySharesTheAnimationsAndTakesEveryField) {
    Core::RefPtr<SpriteAnimation> walk = MakeAnimation(Texture(), 3, 0.1f);
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{walk}));
    sprite->SetPlaying(true);
    sprite->Update(0.15f);
    // Leaves the sprite on frame 1 with 0.05 in its timer, both different from a new sprite's
    // values, so a field left out of the copy would show.
    sprite->Update(0.05f);
    sprite->SetFlipVertical(true);
    sprite->SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    // Taken just before the copy. A rise of exactly one means that the clone holds a reference to
    // the same animation and has not duplicated it.
    const std::int32_t count = walk->GetRefCount();
    Core::RefPtr<Sprite> copy(static_cast<Sprite*>(sprite->Clone()));
    EXPECT_EQ(copy->GetAnimation(0).Get(), walk.Get());
    EXPECT_EQ(walk->GetRefCount(), count + 1);
    EXPECT_EQ(copy->GetFrameIndex(), 1);
    EXPECT_FLOAT_EQ(copy->GetFrameTimer(), 0.05f);
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_TRUE(copy->GetFlipVertical());
    EXPECT_EQ(copy->GetColor(), Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(SpriteTest, TheRegistryMakesAnEmptyBlackSprite) {
    Core::RefPtr<Core::Object> made(Core::CreateObjectByName("Engine::Sprite"));
    auto* sprite = dynamic_cast<Sprite*>(made.Get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetAnimationCount(), 0);
    EXPECT_EQ(sprite->GetColor(), Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    Core::RefPtr<Core::Object> animation(Core::CreateObjectByName("Engine::SpriteAnimation"));
    EXPECT_NE(dynamic_cast<SpriteAnimation*>(animation.Get()), nullptr);
}

TEST_F(SpriteTest, AnAnimationLoopsOverAllItsFramesAndSavesOnlyItsTexturesFileName) {
    Core::RefPtr<SpriteAnimation> animation = MakeAnimation(Texture(), 5, 0.1f);
    EXPECT_EQ(animation->GetLoopStartingFrame(), 0);
    EXPECT_EQ(animation->GetLoopEndingFrame(), 4);
    // With no frames the loop end is 0, not the -1 that count minus one would give.
    Core::RefPtr<SpriteAnimation> none(TAV_NEW SpriteAnimation(Texture(), 8, 8, {}));
    EXPECT_EQ(none->GetLoopEndingFrame(), 0);
    // Asking for a frame past the end yields one with zero delay, so the index is checked before
    // the frame list is read.
    EXPECT_EQ(animation->GetFrame(9).delay, 0.0f);
    // The name is what follows the last separator of either kind, even when one path mixes both.
    EXPECT_EQ(SpriteAnimation::GetTextureFileName("C:\\Game\\Resources\\Animations\\Hero.png"), "Hero.png");
    EXPECT_EQ(SpriteAnimation::GetTextureFileName("/opt/game\\Resources\\Animations/Hero.png"), "Hero.png");
    EXPECT_EQ(SpriteAnimation::GetTextureFileName("Hero.png"), "Hero.png");
}

// A sheet is saved by its path below the animations folder, with backslashes; one directly in the
// folder, or outside it, by its bare name.
TEST(SpriteAnimationNames, ASheetIsStoredByItsPathBelowTheFolder) {
    // The folder mixes both separators, and so do some paths below, so the comparison has to treat
    // them as equal.
    const Core::String folder("/nowhere-quorrin/Game\\Resources\\Animations");
    // The folder must match as whole components from the start: AnimationsOld only shares its
    // first letters, and the path under /elsewhere only its ending, so both fall back to the bare
    // name.
    const struct {
        const char* path;
        const char* stored;
    } cases[] = {
        {"/nowhere-quorrin/Game/Resources/Animations/Strips/wall_second.png", "Strips\\wall_second.png"},
        {"/nowhere-quorrin/Game\\Resources\\Animations\\Screens\\menu.png", "Screens\\menu.png"},
        {"/nowhere-quorrin/Game/Resources/Animations/Strips/Deep/a.png", "Strips\\Deep\\a.png"},
        {"/nowhere-quorrin/Game/Resources/Animations/arrow.png", "arrow.png"},
        {"/nowhere-quorrin/Game/Resources/Tiles/arrow.png", "arrow.png"},
        {"/nowhere-quorrin/Game/Resources/AnimationsOld/Strips/arrow.png", "arrow.png"},
        {"/elsewhere/Resources/Animations/Strips/arrow.png", "arrow.png"},
        {"arrow.png", "arrow.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpriteAnimation::GetStoredTextureName(Core::String(c.path), folder), Core::String(c.stored)) << c.path;
}

// A saved name is read back when it is a relative path inside the folder, in either separator;
// anything that could leave the folder or name a drive fails the load and changes nothing.
TEST(SpriteAnimationNames, ALoadTakesOnlyNamesInsideTheFolder) {
    // The check goes component by component. A name with .. is refused even where it would end up
    // inside the folder again, as in Strips\..\x.png, and so are a single dot, an empty component
    // and a colon anywhere.
    const struct {
        const char* name;
        bool loads;
    } cases[] = {
        {"", true},
        {"arrow.png", true},
        {"Strips\\x.png", true},
        {"Strips/x.png", true},
        {"Strips\\Deep\\x.png", true},
        {"..\\x.png", false},
        {"../x.png", false},
        {"Strips\\..\\..\\x.png", false},
        {"Strips\\..\\x.png", false},
        {"C:\\x.png", false},
        {"C:x.png", false},
        {"Strips\\C:x.png", false},
        {"\\x.png", false},
        {"/x.png", false},
        {"Strips\\\\x.png", false},
        {"Strips\\", false},
        {".\\x.png", false},
        {".", false},
        {"..", false},
    };
    for (const auto& c : cases) {
        // The record is written by hand in the order in which Load reads it, beginning with a
        // count of one frame and that frame's three fields. A change to the saved layout has to be
        // repeated here.
        Core::MemoryFile record;
        record.WriteI32(1);
        record.WriteI32(0);
        record.WriteI32(0);
        record.WriteF32(0.1f);
        Core::WriteString(record, std::string("walk"));
        Core::WriteString(record, std::string(c.name));
        for (std::int32_t value : {0, 0, 16, 16}) record.WriteI32(value);
        // Starts with three frames while the record holds one, so the frame count afterwards shows
        // whether the load replaced the contents or left them alone.
        Core::RefPtr<SpriteAnimation> animation = MakeAnimation(Core::RefPtr<Renderer::ITexture>(), 3, 0.2f, 8, 8);
        Core::MemoryFile reading(record.GetData(), record.GetSize());
        animation->Load(reading);
        EXPECT_EQ(!reading.Fail(), c.loads) << c.name;
        EXPECT_EQ(animation->GetFrameCount(), c.loads ? 1 : 3) << c.name;
    }
}

}  // namespace
}  // namespace Engine

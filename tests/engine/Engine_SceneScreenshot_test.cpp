// The scene graph drawn through the OpenGL renderer on a headless display: an animated sprite
// sheet stepping from frame to frame, two viewports showing the scene twice with one head-up
// display sprite over both, and the debug boxes of the whole tree. Pixels are read back and
// checked; each frame is also written as scene-*.png into $TAVRIN_SCREENSHOT_DIR (or the working
// directory) for a person to look at. The sprite sheet is drawn here, at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "core/Core_ContentFault.h"
#include "core/Core_Path.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"
#include "pal/PAL_Paths.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/OGLTestSupport.h"

namespace Engine {
namespace {

using Renderer::testing::Rgba;
using Renderer::testing::TestImage;
using testing::Scale;
using testing::Translation;

constexpr int kCell = 64;
// Frame k of the sheet: a disc of colour k with a white hand pointing up, right, down, left.
const Rgba kFrameColors[4] = {{220, 40, 40, 255}, {40, 200, 60, 255}, {50, 90, 230, 255}, {240, 210, 30, 255}};
const Math::Color kClearColor(0.1f, 0.12f, 0.2f, 1.0f);
const Rgba kClear{26, 31, 51, 255};

// Cell (column, row) counts rows from the bottom of the picture, as the engine's surfaces do.
void DrawCell(TestImage& sheet, int frame) {
    const int column = frame % 2, row = frame / 2;
    const int left = column * kCell, top = sheet.height - (row + 1) * kCell;
    const int handX[4] = {0, 1, 0, -1}, handY[4] = {-1, 0, 1, 0};   // picture rows grow downwards
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const float dx = x + 0.5f - kCell / 2.0f, dy = y + 0.5f - kCell / 2.0f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            Rgba c{0, 0, 0, 0};
            if (distance < 28.0f) {
                c = kFrameColors[frame];
                if (distance > 24.0f) c = Rgba{static_cast<std::uint8_t>(c.r / 2), static_cast<std::uint8_t>(c.g / 2),
                                               static_cast<std::uint8_t>(c.b / 2), 255};
                const float along = dx * handX[frame] + dy * handY[frame];
                const float across = std::fabs(dx * handY[frame] - dy * handX[frame]);
                if (along > -2.0f && along < 22.0f && across < 3.5f) c = Rgba{250, 250, 250, 255};
            }
            sheet.Set(left + x, top + y, c);
        }
    }
}

std::string WriteSheet(const std::string& path) {
    TestImage sheet(2 * kCell, 2 * kCell);
    for (int frame = 0; frame < 4; ++frame) DrawCell(sheet, frame);
    return Renderer::testing::WritePng(path, sheet);
}

bool Near(const Rgba& a, const Rgba& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class SceneScreenshot : public Renderer::testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        sheet_ = Renderer::TextureOGL::Load(WriteSheet("scene_sheet.png").c_str(), true);
        ASSERT_TRUE(sheet_);
        scene_ = Core::RefPtr<SceneGraph>(TAV_NEW SceneGraph(renderer_.Get()));

        std::vector<SpriteFrame> frames;
        for (int k = 0; k < 4; ++k) frames.push_back(SpriteFrame{k % 2, k / 2, 0.1f});
        walk_ = Core::RefPtr<SpriteAnimation>(TAV_NEW SpriteAnimation(sheet_, kCell, kCell, frames));
        walk_->SetName("walk");

        // At z = h / (2 tan 45 deg) one world unit is one pixel of a 768-pixel-high viewport. The
        // camera goes first, so that its debug box is drawn under every sprite.
        Core::RefPtr<TransformationGroup> eye(TAV_NEW TransformationGroup());
        eye->SetTransform(Translation(0.0f, 0.0f, 384.0f));
        camera_ = Core::RefPtr<Camera>(TAV_NEW Camera(90.0f, 0.1f, 10000.0f));
        eye->AddChild(camera_);
        scene_->AddChild(eye);

        walker_ = Place(-160.0f, 0.0f, 2.0f);
        walker_->SetPlaying(true);
        Core::RefPtr<Sprite> still = Place(160.0f, 0.0f, 1.5f);
        still->SetFrameIndex(2, true);
        still->SetFlipHorizontal(true);
        for (int k = 0; k < 4; ++k) Place(-180.0f + 120.0f * k, -230.0f, 1.0f)->SetFrameIndex(k, true);

        hud_ = Place(0.0f, 300.0f, 1.0f);
        hud_->SetHUDObject(true);
        hud_->SetFrameIndex(3, true);
        hud_->SetOpacity(0.5f);

        // Transformation groups with nothing in them: only their boxes show, when bounds are shown.
        Core::RefPtr<TransformationGroup> zone(TAV_NEW TransformationGroup());
        zone->SetTransform(Translation(0.0f, 200.0f, 0.0f) * Scale(8.0f, 8.0f, 1.0f));
        scene_->AddChild(zone);
        Core::RefPtr<TransformationGroup> turned(TAV_NEW TransformationGroup());
        Math::Matrix4 turn;
        Math::RotationZMatrix4(turn, 30.0f);
        turned->SetTransform(Translation(-420.0f, 180.0f, 0.0f) * turn * Scale(6.0f, 6.0f, 1.0f));
        scene_->AddChild(turned);

        scene_->Update(0.0f);
    }

    void TearDown() override {
        scene_.Release();
        walk_.Release();
        walker_.Release();
        hud_.Release();
        camera_.Release();
        sheet_.Release();
        RendererTest::TearDown();
    }

    // A sprite of the walk animation under its own transformation group.
    Core::RefPtr<Sprite> Place(float x, float y, float scale) {
        Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
        place->SetTransform(Translation(x, y, 0.0f) * Scale(scale, scale, 1.0f));
        Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{walk_}));
        place->AddChild(sprite);
        scene_->AddChild(place);
        return sprite;
    }

    Core::RefPtr<Viewport> MakeViewport(int x, int width) {
        Core::RefPtr<Viewport> viewport(TAV_NEW Viewport(x, 0, width, kHeight));
        viewport->SetClearColor(kClearColor);
        return viewport;
    }

    // One frame of `viewports` side by side; the picture as drawn (read before any swap), also
    // written out as a screenshot.
    std::vector<std::uint8_t> RenderFrame(const std::vector<Core::RefPtr<Viewport>>& viewports, const std::string& name) {
        renderer_->Clear(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        scene_->SetViewportCount(static_cast<int>(viewports.size()));
        for (std::size_t i = 0; i < viewports.size(); ++i) {
            scene_->SetViewportIndex(static_cast<int>(i));
            scene_->RenderViewport(camera_, viewports[i]);
        }
        const std::vector<std::uint8_t> pixels =
            Renderer::testing::ReadAndWriteScreenshot(*renderer_, kWidth, kHeight, "scene-" + name);
        return pixels;
    }

    Rgba At(const std::vector<std::uint8_t>& frame, int x, int y) const { return PixelOf(frame, kWidth, x, y); }

    Core::RefPtr<Renderer::ITexture> sheet_;
    Core::RefPtr<SceneGraph> scene_;
    Core::RefPtr<SpriteAnimation> walk_;
    Core::RefPtr<Sprite> walker_;
    Core::RefPtr<Sprite> hud_;
    Core::RefPtr<Camera> camera_;
};

TEST_F(SceneScreenshot, AnAnimatedSpriteSheetPlaysFromFrameToFrame) {
    const std::vector<Core::RefPtr<Viewport>> whole{MakeViewport(0, kWidth)};
    const std::vector<std::uint8_t> first = RenderFrame(whole, "sprite-frame-0");
    // The walker, twice the cell size, stands at window (480, 384).
    EXPECT_TRUE(Near(At(first, 480 - 24, 384 - 24), kFrameColors[0])) << At(first, 480 - 24, 384 - 24);
    EXPECT_TRUE(Near(At(first, 480, 384 + 30), Rgba{250, 250, 250, 255})) << "the hand points up";
    EXPECT_TRUE(Near(At(first, 480 + 70, 384), kClear, 1)) << "nothing beyond the cell";

    scene_->Update(0.15f);
    const std::vector<std::uint8_t> second = RenderFrame(whole, "sprite-frame-1");
    EXPECT_EQ(walker_->GetFrameIndex(), 1);
    EXPECT_TRUE(Near(At(second, 480 - 24, 384 - 24), kFrameColors[1])) << At(second, 480 - 24, 384 - 24);
    EXPECT_TRUE(Near(At(second, 480 + 30, 384), Rgba{250, 250, 250, 255})) << "the hand points right";
    // The sheet's row 1 is its upper half: the still sprite shows frame 2, mirrored.
    EXPECT_TRUE(Near(At(second, 800 - 18, 384 - 18), kFrameColors[2])) << At(second, 800 - 18, 384 - 18);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Near(At(second, 460 + 120 * k - 12, 154 - 12), kFrameColors[k])) << k;
}

TEST_F(SceneScreenshot, TwoViewportsShowTheSceneTwiceAndTheHeadUpDisplayOnce) {
    const std::vector<std::uint8_t> frame =
        RenderFrame({MakeViewport(0, kWidth / 2), MakeViewport(kWidth / 2, kWidth / 2)}, "two-viewports");
    // Each 640-pixel viewport is centred on its own half: the walker appears at x 160 and 800.
    EXPECT_TRUE(Near(At(frame, 160 - 24, 384 - 24), kFrameColors[0])) << At(frame, 160 - 24, 384 - 24);
    EXPECT_TRUE(Near(At(frame, 800 - 24, 384 - 24), kFrameColors[0])) << At(frame, 800 - 24, 384 - 24);
    // The head-up display sprite, half transparent, over the whole display at (640, 684): blended
    // once over the clear colour. Drawn twice it would be brighter.
    const Rgba once{static_cast<std::uint8_t>((kFrameColors[3].r + kClear.r) / 2),
                    static_cast<std::uint8_t>((kFrameColors[3].g + kClear.g) / 2),
                    static_cast<std::uint8_t>((kFrameColors[3].b + kClear.b) / 2), 255};
    EXPECT_TRUE(Near(At(frame, 640 - 12, 684 - 12), once, 4)) << At(frame, 640 - 12, 684 - 12);
    int hudPixelsLeft = 0, hudPixelsRight = 0;
    for (int x = 600; x < 680; ++x) {
        if (Near(At(frame, x, 684 - 12), kClear, 1)) continue;
        (x < 640 ? hudPixelsLeft : hudPixelsRight)++;
    }
    EXPECT_GT(hudPixelsLeft, 10);
    EXPECT_GT(hudPixelsRight, 10);
    EXPECT_TRUE(Near(At(frame, 160 - 24, 684 - 12), kClear, 1)) << "no second head-up display in a viewport of its own";
}

TEST_F(SceneScreenshot, ShowingBoundsOnTheWholeTreeDrawsTheDebugBoxes) {
    const std::vector<Core::RefPtr<Viewport>> whole{MakeViewport(0, kWidth)};
    const std::vector<std::uint8_t> plain = RenderFrame(whole, "no-bounds");
    EXPECT_TRUE(Near(At(plain, 640, 584), kClear, 1));

    scene_->SetShowBounds(true, true);
    scene_->Update(0.0f);
    const std::vector<std::uint8_t> bounds = RenderFrame(whole, "show-bounds");
    // The empty zone's box, 80 pixels wide at (640, 584), and the scene's box around everything.
    EXPECT_FALSE(Near(At(bounds, 640, 584), At(plain, 640, 584), 1)) << At(bounds, 640, 584);
    EXPECT_FALSE(Near(At(bounds, 640, 584), At(bounds, 640 + 60, 584), 1)) << "the zone box has edges of its own";
    EXPECT_TRUE(Near(At(bounds, 480 - 24, 384 - 24), kFrameColors[0])) << "sprites stay on top of their boxes";
}

using SceneTextures = Renderer::testing::RendererTest;

TEST_F(SceneTextures, AnAnimationFindsItsSheetBesideTheExecutableAndSavesItsNameBack) {
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/Animations";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    WriteSheet(folder + "/walk sheet.png");

    const std::vector<std::uint8_t> golden = testing::ReadSeed("texture_animation");
    bool failed = true;
    Core::RefPtr<Core::Object> object = testing::LoadStream(golden, &failed);
    ASSERT_FALSE(failed);
    auto* animation = dynamic_cast<SpriteAnimation*>(object.Get());
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->GetTexture());
    EXPECT_EQ(animation->GetTexture()->GetWidth(), 2 * kCell) << "the sheet itself, not a stand-in pattern";
    EXPECT_TRUE(animation->GetTexture()->HasMipmaps());
    EXPECT_EQ(testing::SavedStream(animation), golden);
    object.Release();
}

// A sheet in a subfolder of Animations is saved by its path below the folder and comes back as
// itself: not the placeholder, and not a same-named picture directly in Animations.
TEST_F(SceneTextures, AnAnimationFromASubfolderComesBackWithItsOwnSheet) {
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/Animations";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "/Strips'").c_str()), 0);
    WriteSheet(folder + "/Strips/strip sheet.png");
    Renderer::testing::WritePng(folder + "/strip sheet.png", TestImage(kCell, kCell));   // the decoy

    std::vector<std::string> faults;
    const Core::ContentFaultListener previous = Core::SetContentFaultListener(
        [&faults](const std::string& path, const std::string& what) { faults.push_back(path + " " + what); });
    const std::string path = std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Animations\\Strips\\strip sheet.png";
    Core::RefPtr<Renderer::ITexture> sheet =
        Renderer::TextureOGL::Load(Core::ResolvePath(path).c_str(), true);
    ASSERT_TRUE(sheet);
    Core::RefPtr<SpriteAnimation> made(TAV_NEW SpriteAnimation(sheet, kCell, kCell, {SpriteFrame{1, 1, 0.1f}}));
    const std::vector<std::uint8_t> saved = testing::SavedStream(made.Get());
    const std::string stored = "Strips\\strip sheet.png";
    EXPECT_NE(std::search(saved.begin(), saved.end(), stored.begin(), stored.end()), saved.end());

    bool failed = true;
    Core::RefPtr<Core::Object> object = testing::LoadStream(saved, &failed);
    ASSERT_FALSE(failed);
    auto* animation = dynamic_cast<SpriteAnimation*>(object.Get());
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->GetTexture());
    EXPECT_FALSE(animation->GetTexture()->IsPlaceholder());
    EXPECT_EQ(animation->GetTexture()->GetWidth(), 2 * kCell) << "the sheet in Strips, not the one beside it";
    EXPECT_EQ(animation->GetTexture().Get(), sheet.Get()) << "the loaded texture is the one already made";
    EXPECT_EQ(testing::SavedStream(animation), saved);
    Core::SetContentFaultListener(previous);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
    object.Release();
}

}  // namespace
}  // namespace Engine

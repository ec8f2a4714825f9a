// Text in the default font, a tile map with an animated tile, a circle, lines and an additive
// particle burst drawn through the OpenGL renderer on a headless display. The frame is read back,
// checked at a few places and written as leaves.png into $TAVRIN_SCREENSHOT_DIR (or the working
// directory) for a person to look at. The tile sheet and the spark are drawn here, at test time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_Lines.h"
#include "engine/Engine_ParticleSystem.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Text.h"
#include "engine/Engine_TileMap.h"
#include "engine/Engine_Viewport.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/OGLTestSupport.h"

namespace Engine {
namespace {

using Renderer::testing::Rgba;
using Renderer::testing::TestImage;
using testing::Scale;
using testing::Translation;

// Runs a whole scene through the real renderer and judges it by single pixels. The fixture sets up
// a scene graph and a camera so that scene units match window pixels; Place hangs each node in
// that scene, RenderFrame advances and draws it and hands back the pixels, and At picks a scene
// point out of them. The two Write functions paint PNG files that the test loads again as
// textures. Nodes must be placed before the first RenderFrame, because the three calls share one
// running scene and the checks compare its first and last frames.
constexpr int kTile = 16;
constexpr std::uint8_t kAnimatedTile = 0x00;

// Tile t sits at sheet column t >> 4 and row t & 15, rows counted from the bottom of the image.
void DrawTile(TestImage& sheet, int tile, Rgba fill, Rgba edge, bool diamond) {
    // Tile 0xF1 is column 15, row 1, so left is 240 and top is 256 - 2 * 16 = 224 in the 256-pixel
    // sheet.
    const int left = (tile >> 4) * kTile, top = sheet.height - ((tile & 15) + 1) * kTile;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const bool border = x == 0 || y == 0 || x == kTile - 1 || y == kTile - 1;
            // The centre 7.5 lies between pixels, so the shape is symmetric: on row 7 it covers x
            // 4 to 11.
            const bool inDiamond = std::abs(x - 7.5f) + std::abs(y - 7.5f) < 5.0f;
            sheet.Set(left + x, top + y, border ? edge : (diamond && inDiamond ? Rgba{255, 255, 255, 255} : fill));
        }
    }
}

std::string WriteSheet(const std::string& path) {
    TestImage sheet(16 * kTile, 16 * kTile);
    for (int t = 0; t < 256; ++t) {
        // Green runs from 90 to 180 and blue from 40 to 100, so neither overflows a byte and the
        // edge's g - 30 cannot wrap below zero. The yellow gem's green of 220 stays above every
        // plain tile.
        const std::uint8_t g = static_cast<std::uint8_t>(90 + (t & 15) * 6), b = static_cast<std::uint8_t>(40 + (t >> 4) * 4);
        DrawTile(sheet, t, Rgba{30, g, b, 255}, Rgba{20, static_cast<std::uint8_t>(g - 30), b, 255}, false);
    }
    // The animation's frames: yellow, orange and red gems.
    DrawTile(sheet, 0xF0, Rgba{250, 220, 40, 255}, Rgba{120, 90, 10, 255}, true);
    DrawTile(sheet, 0xF1, Rgba{250, 140, 30, 255}, Rgba{120, 60, 10, 255}, true);
    DrawTile(sheet, 0xF2, Rgba{230, 50, 40, 255}, Rgba{110, 20, 10, 255}, true);
    return Renderer::testing::WritePng(path, sheet);
}

std::string WriteSpark(const std::string& path) {
    TestImage spark(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float d = std::sqrt((x - 15.5f) * (x - 15.5f) + (y - 15.5f) * (y - 15.5f)) / 16.0f;
            // The clamp has to come before the squaring: a corner pixel has d of about 1.37, and
            // squaring -0.37 would give it a visible alpha of 34 instead of 0. The four middle
            // pixels get 232.
            const float a = std::max(0.0f, 1.0f - d);
            spark.Set(x, y, Rgba{255, 255, 255, static_cast<std::uint8_t>(255 * a * a)});
        }
    }
    return Renderer::testing::WritePng(path, spark);
}

class LeavesScreenshot : public Renderer::testing::RendererTest {
protected:
    void SetUp() override {
        // The base goes first, since the scene graph is built on its renderer_.
        RendererTest::SetUp();
        scene_ = Core::RefPtr<SceneGraph>(TAV_NEW SceneGraph(renderer_.Get()));
        Core::RefPtr<TransformationGroup> eye(TAV_NEW TransformationGroup());
        eye->SetTransform(Translation(0.0f, 0.0f, 384.0f));   // one unit is one pixel at z 0
        // Half of 90 degrees has a tangent of 1, so at distance 384 the view reaches 384 units
        // from its axis. Angle and distance have to change together, or At no longer finds the
        // right pixels.
        camera_ = Core::RefPtr<Camera>(TAV_NEW Camera(90.0f, 0.1f, 10000.0f));
        eye->AddChild(camera_);
        scene_->AddChild(eye);
    }

    void TearDown() override {
        // The scene was given a plain pointer to the renderer, so it is let go before the base
        // tears down. The test body's own references are gone by then.
        scene_.Release();
        camera_.Release();
        RendererTest::TearDown();
    }

    // Takes a newly created node and holds it by reference before anything else is allocated. The
    // node gets a group of its own to carry the transform, and the returned reference lets the
    // test go on configuring it after it joins the scene.
    template <class T>
    Core::RefPtr<T> Place(T* node, const Math::Matrix4& transform) {
        Core::RefPtr<T> held(node);
        Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
        place->SetTransform(transform);
        place->AddChild(held);
        scene_->AddChild(place);
        return held;
    }

    std::vector<std::uint8_t> RenderFrame(float dt, const std::string& name) {
        // Time moves before drawing, so a dt of 0 shows the scene in its starting state.
        scene_->Update(dt);
        renderer_->Clear(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        Core::RefPtr<Viewport> viewport(TAV_NEW Viewport(0, 0, kWidth, kHeight));
        viewport->SetClearColor(Math::Color(0.08f, 0.09f, 0.15f, 1.0f));
        scene_->SetViewportCount(1);
        scene_->SetViewportIndex(0);
        scene_->RenderViewport(camera_, viewport);
        const std::vector<std::uint8_t> pixels =
            Renderer::testing::ReadAndWriteScreenshot(*renderer_, kWidth, kHeight, name);
        return pixels;
    }

    // Window pixel of scene point (x, y): the origin is the window's centre.
    Rgba At(const std::vector<std::uint8_t>& frame, float x, float y) const {
        return PixelOf(frame, kWidth, static_cast<int>(kWidth / 2 + x), static_cast<int>(kHeight / 2 + y));
    }

    Core::RefPtr<SceneGraph> scene_;
    Core::RefPtr<Camera> camera_;
};

TEST_F(LeavesScreenshot, TextTilesAnimatedTileCircleAndAdditiveParticlesShow) {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    // Stops here when the variable is unset, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(source, nullptr);
    Core::RefPtr<BitmapFont> font(
        TAV_NEW BitmapFont(Core::String(std::string(source) + "/Resources/Fonts/DefaultFont/DefaultFont")));
    ASSERT_TRUE(font->IsLoaded());
    ASSERT_TRUE(font->GetTexture());

    // Translation * Scale scales the node about its own origin first and then moves it, so the
    // offset stays in unscaled pixels.
    Core::RefPtr<Text> title = Place(TAV_NEW Text(Core::String("Quorrin: text, tiles, a circle and sparks"), false),
                                     Translation(-600.0f, 320.0f, 0.0f) * Scale(2.0f, 2.0f, 1.0f));
    title->SetFont(font);
    Core::RefPtr<Text> body = Place(TAV_NEW Text(Core::String("The quick brown fox jumps over the lazy dog.\n"
                                                              "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\n"
                                                              "\tTabbed line\r\nCarriage return, line feed."),
                                                 false),
                                    Translation(-600.0f, 250.0f, 0.0f));
    body->SetFont(font);
    body->SetColor(Math::Color(0.7f, 0.9f, 1.0f, 1.0f));

    Core::RefPtr<Renderer::ITexture> sheet = Renderer::TextureOGL::Load(WriteSheet("leaves_sheet.png").c_str(), false);
    Core::RefPtr<TileBank> bank(TAV_NEW TileBank(sheet));
    // Cells holding tile 0x00 show the three gems in turn, in place of the plain tile painted in
    // that slot.
    bank->SetTileAnimation(kAnimatedTile, {TileProperty{0xF0, 0.1f}, TileProperty{0xF1, 0.1f}, TileProperty{0xF2, 0.1f}});
    // A 16-unit tile doubled is 32 pixels, so the map spans 768 by 384 pixels, from (-600, -360)
    // to (168, 24).
    Core::RefPtr<TileMap> map = Place(TAV_NEW TileMap(24, 12, bank), Translation(-600.0f, -360.0f, 0.0f) * Scale(2.0f, 2.0f, 1.0f));
    for (int c = 0; c < 24; ++c)
        for (int r = 0; r < 12; ++r) map->SetTileVisible(c, r, true);
    // Columns 2, 7, 12, 17 and 22; the pixel checks read the one in column 2.
    for (int c = 2; c < 24; c += 5) map->SetTile(c, 9, TileCell(kAnimatedTile));
    map->SetTileFlipHorizontal(3, 3, true);

    Core::RefPtr<Circle> circle = Place(TAV_NEW Circle(140.0f, 5), Translation(300.0f, 140.0f, 0.0f));
    circle->SetColor(Math::Color(1.0f, 0.85f, 0.2f, 1.0f));
    Core::RefPtr<Lines> cross = Place(TAV_NEW Lines(), Translation(300.0f, 140.0f, 0.0f));
    cross->AddLine(Math::Vector3(-160, 0, 0), Math::Vector3(160, 0, 0));
    cross->AddLine(Math::Vector3(0, -160, 0), Math::Vector3(0, 160, 0));
    cross->SetColor(Math::Color(0.4f, 0.8f, 1.0f, 1.0f));

    Core::RefPtr<Renderer::ITexture> spark = Renderer::TextureOGL::Load(WriteSpark("leaves_spark.png").c_str(), true);
    constexpr int kSparks = 160;
    Core::RefPtr<ParticleSystem> burst = Place(TAV_NEW ParticleSystem(spark, kSparks), Translation(300.0f, -200.0f, 0.0f));
    // Leaves room for all the sparks, whose centres stay within 138 units of the origin.
    burst->SetBoundsSize(600.0f);
    // Each spark adds its colour times its alpha to what is already there, so overlaps grow
    // brighter and the drawing order among sparks does not matter.
    burst->SetBlendFactors(Renderer::kBlendSourceAlpha, Renderer::kBlendOne);
    for (int k = 0; k < kSparks; ++k) {
        // Steps of 137.5 degrees keep neighbours apart, and the square root spreads the sparks
        // evenly over the area rather than crowding the centre. Spark 40 lands at 5500 degrees,
        // which is 100, with a reach of 8 + 130 * 0.5 = 73.
        const float angle = k * 137.5f * 3.14159265f / 180.0f;
        const float reach = 8.0f + 130.0f * std::sqrt(static_cast<float>(k) / kSparks);
        // Written straight into the particle array, so k must stay below the count given to the
        // constructor. The eighth value cycles through 0.45, 0.60 and 0.75.
        burst->GetParticles()[k] = Particle{reach * std::cos(angle), reach * std::sin(angle), 0.0f, 1.6f, 1.6f,
                                            static_cast<float>(k * 7), 1.0f, 0.45f + 0.3f * (k % 3) / 2.0f, 0.1f, 0.8f};
    }

    const std::vector<std::uint8_t> first = RenderFrame(0.0f, "leaves-frame0");
    // Drawn for its time step; its pixels are not checked. Each 0.15 is longer than one gem's 0.1
    // but shorter than two, so the test expects yellow, then orange, then red.
    RenderFrame(0.15f, "leaves-frame1");
    const std::vector<std::uint8_t> frame = RenderFrame(0.15f, "leaves");
    const Rgba background = At(frame, 0.0f, 0.0f);

    // The animated cells (column 2, row 9: scene x -600 + 2.5 * 32, y -360 + 9.5 * 32) move from
    // the yellow gem to the red one; their diamond centre is white in every frame.
    const Rgba gemBefore = At(first, -600.0f + 2 * 32 + 6, -360.0f + 9 * 32 + 6);
    // Six pixels into the cell is tile pixel 3 at double size: inside the one-pixel edge and, at
    // 4.5 + 4.5 = 9, outside the diamond, so the gem's fill colour is read.
    const Rgba gemAfter = At(frame, -600.0f + 2 * 32 + 6, -360.0f + 9 * 32 + 6);
    // The fills have green 220 for yellow, 140 for orange and 50 for red, so orange would fail
    // both limits.
    EXPECT_GT(gemBefore.g, 180) << "yellow first";
    EXPECT_LT(gemAfter.g, 100) << "red after two steps";
    // The circle's rightmost point and the burst's core.
    EXPECT_FALSE(At(frame, 300.0f + 140.0f, 140.0f) == background);
    // Takes the highest red on a grid around the burst, so the check does not depend on exactly
    // where sparks overlap.
    int brightest = 0;
    for (int y = -150; y <= 150; y += 3)
        for (int x = -150; x <= 150; x += 3) brightest = std::max<int>(brightest, At(frame, 300.0f + x, -200.0f + y).r);
    EXPECT_GT(brightest, 200) << "additive sparks pile up beyond one spark's half-strength red";
    // Some pixel of the title's first glyph is lit.
    bool lit = false;
    // Searches a box 30 wide and 40 high, up and right from the title's origin, and stops at the
    // first hit. The title's colour is never set, so this relies on the default having a strong
    // red.
    for (int y = 0; y < 40 && !lit; ++y)
        for (int x = 0; x < 30 && !lit; ++x) lit = At(frame, -600.0f + x, 320.0f + y).r > 150;
    EXPECT_TRUE(lit);
}

}  // namespace
}  // namespace Engine

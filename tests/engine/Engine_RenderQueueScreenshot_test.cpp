// The render queue through the OpenGL renderer on a headless display: where viewport
// backgrounds, overlay points and queue quads land, read back pixel by pixel. Each test also
// leaves its frame as a PNG in the working directory for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/OGLTestSupport.h"

namespace Engine {
namespace {

using Renderer::testing::Rgba;
using Renderer::testing::TestImage;

const Rgba kBlack{0, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kYellow{255, 255, 0, 255};
const Rgba kGrey{128, 128, 128, 255};

class RenderQueueScreenshot : public Renderer::testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        queue_.SetRenderer(renderer_.Get());
        queue_.SetViewportCount(1);
        queue_.SetViewportIndex(0);
    }
    void TearDown() override {
        queue_.Clear();
        RendererTest::TearDown();
    }

    // The back buffer as drawn (read before any swap), also written to `name`.png.
    std::vector<std::uint8_t> Frame(const std::string& name) {
        std::vector<std::uint8_t> pixels;
        renderer_->ReadPixels(pixels);
        const std::size_t row = (static_cast<std::size_t>(kWidth) * 3 + 3) / 4 * 4;
        std::vector<std::uint8_t> topFirst(static_cast<std::size_t>(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&pixels[row * static_cast<std::size_t>(kHeight - 1 - y)], kWidth * 3,
                        &topFirst[static_cast<std::size_t>(y) * kWidth * 3]);
        stbi_write_png((name + ".png").c_str(), kWidth, kHeight, 3, topFirst.data(), kWidth * 3);
        return pixels;
    }
    Rgba At(const std::vector<std::uint8_t>& frame, int x, int y) const { return PixelOf(frame, kWidth, x, y); }

    RenderQueue queue_;
};

// A 200 x 100 image with a one-pixel frame of four colours around grey, so that a quad that is
// off by one pixel, or scaled, shows the wrong colour at some edge.
std::string FramedImage() {
    TestImage image(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) image.Set(x, y, kGrey);
    for (int y = 0; y < 100; ++y) {
        image.Set(0, y, kRed);
        image.Set(199, y, kGreen);
    }
    for (int x = 1; x < 199; ++x) {
        image.Set(x, 0, kYellow);    // the top row of the file is the top of the picture
        image.Set(x, 99, kBlue);
    }
    return Renderer::testing::WritePng("framed.png", image);
}

TEST_F(RenderQueueScreenshot, ViewportBackgroundFillsExactlyItsRectangle) {
    renderer_->Clear(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    Viewport viewport(100, 50, 200, 100);
    viewport.SetBackground(FramedImage().c_str());
    ASSERT_TRUE(viewport.GetBackground());
    viewport.SetClearColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));   // white shows where the quad misses

    viewport.Begin(*renderer_);
    viewport.Clear(*renderer_);
    viewport.DrawBackground();
    queue_.Flush();
    queue_.Clear();
    viewport.End(*renderer_);
    const std::vector<std::uint8_t> frame = Frame("viewport_background");

    for (int y = 51; y < 149; ++y) {
        EXPECT_EQ(At(frame, 100, y), kRed) << y;
        EXPECT_EQ(At(frame, 101, y), kGrey) << y;
        EXPECT_EQ(At(frame, 298, y), kGrey) << y;
        EXPECT_EQ(At(frame, 299, y), kGreen) << y;
        EXPECT_EQ(At(frame, 99, y), kBlack) << y;
        EXPECT_EQ(At(frame, 300, y), kBlack) << y;
    }
    for (int x = 101; x < 299; ++x) {
        EXPECT_EQ(At(frame, x, 50), kBlue) << x;
        EXPECT_EQ(At(frame, x, 51), kGrey) << x;
        EXPECT_EQ(At(frame, x, 148), kGrey) << x;
        EXPECT_EQ(At(frame, x, 149), kYellow) << x;
        EXPECT_EQ(At(frame, x, 49), kBlack) << x;
        EXPECT_EQ(At(frame, x, 150), kBlack) << x;
    }
    EXPECT_EQ(renderer_->GetViewport(), Renderer::Viewport(0, 0, kWidth, kHeight));
}

// Points are drawn smoothed (the renderer turns point smoothing on), so a point at a pixel
// corner lights some of the four pixels around that corner and nothing else.
TEST_F(RenderQueueScreenshot, OverlayPointsLandOnTheCentreAndCornerPixels) {
    renderer_->Clear(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    static const float kPoints[9] = {0.0f, 0.0f, 0.0f, 640.0f, 384.0f, 0.0f, -640.0f, -384.0f, 0.0f};
    RenderItem points;
    points.overlay = true;
    points.primitiveType = Renderer::kPrimitivePoints;
    points.vertexArray = kPoints;
    points.vertexCount = 3;
    points.color = Math::Color(1.0f, 0.0f, 0.0f, 1.0f);
    queue_.Submit(points);
    queue_.Flush();
    queue_.Clear();
    const std::vector<std::uint8_t> frame = Frame("overlay_points");

    // The window corners the three points land on: the centre, the top right, the bottom left.
    const int corners[3][2] = {{640, 384}, {1280, 768}, {0, 0}};
    int lit[3] = {0, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba c = At(frame, x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0) continue;
            bool near = false;
            for (int i = 0; i < 3; ++i) {
                if ((x == corners[i][0] - 1 || x == corners[i][0]) && (y == corners[i][1] - 1 || y == corners[i][1])) {
                    near = true;
                    ++lit[i];
                }
            }
            EXPECT_TRUE(near) << "lit away from every point: " << x << "," << y;
            EXPECT_GT(c.r, 0) << x << "," << y;
            EXPECT_EQ(c.g, 0);
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_GT(lit[i], 0) << i;
    EXPECT_FALSE(At(frame, 1279, 767) == kBlack);   // the top-right pixel itself
}

TEST_F(RenderQueueScreenshot, QueueQuadDrawsItsTextureAndDiscardsTransparentTexels) {
    renderer_->Clear(Math::Color(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    TestImage image(2, 1);
    image.Set(0, 0, kRed);
    image.Set(1, 0, Rgba{255, 255, 255, 0});
    const std::string path = Renderer::testing::WritePng("half.png", image);
    Math::Matrix4 projection;
    Math::OrthographicMatrix4(projection, 0.0f, static_cast<float>(kWidth), 0.0f, static_cast<float>(kHeight));
    renderer_->SetProjectionMatrix(projection);

    RenderItem sprite;
    sprite.useQueueQuad = true;
    sprite.texture = Renderer::TextureOGL::Load(path.c_str(), false);
    Math::Matrix4 place, scale;
    Math::TranslationMatrix4(place, 400.0f, 300.0f, 0.0f);
    Math::ScaleMatrix4(scale, 200.0f, 100.0f, 1.0f);
    sprite.worldMatrix = place * scale;
    queue_.Submit(sprite);
    queue_.Flush();
    queue_.Clear();
    const std::vector<std::uint8_t> frame = Frame("queue_quad");

    EXPECT_EQ(At(frame, 310, 300), kRed);     // the opaque texel
    EXPECT_EQ(At(frame, 490, 300), kBlue);    // the transparent texel: nothing written
    EXPECT_EQ(At(frame, 400, 360), kBlue);    // above the quad
    EXPECT_EQ(At(frame, 290, 300), kBlue);    // left of it
}

}  // namespace
}  // namespace Engine

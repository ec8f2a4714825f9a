// A thousand mixed items (sprites from three sheets in two frames, mirrored, tinted and faded;
// texts; tile maps) at a few depths, drawn by the render queue through runs of like items and
// again item by item, through the OpenGL renderer on a headless display. The two frames may
// differ only by float rounding in the merged quad draws: one unit per channel at most. Both are
// written as runs.png and runs-per-item.png into $TAVRIN_SCREENSHOT_DIR (or the working folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_Text.h"
#include "engine/Engine_TileMap.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/OGLTestSupport.h"

namespace Engine {
namespace {

using Renderer::testing::Rgba;
using Renderer::testing::TestImage;
using testing::Scale;
using testing::Translation;

constexpr int kSprites = 800;
constexpr int kTexts = 120;
constexpr int kTileMaps = 80;
constexpr int kCell = 32;

// Two 32 x 32 cells side by side: a soft disc whose colour depends on the sheet and the cell,
// with fully transparent corners and an off-centre mark, so that a flip or a wrong cell shows.
std::string WriteSheet(const std::string& path, int sheet) {
    TestImage image(2 * kCell, kCell);
    for (int cell = 0; cell < 2; ++cell) {
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                const float dx = (x - 15.5f) / 16.0f, dy = (y - 15.5f) / 16.0f;
                const float d = dx * dx + dy * dy;
                const bool mark = x > 20 && x < 27 && y > 6 && y < 13;
                const std::uint8_t alpha = d >= 1.0f ? 0 : static_cast<std::uint8_t>(255 * (1.0f - 0.7f * d));
                image.Set(cell * kCell + x, y,
                          Rgba{static_cast<std::uint8_t>(mark ? 255 : 60 + 90 * sheet + x * 2),
                               static_cast<std::uint8_t>(mark ? 255 : 200 - 80 * cell - y * 3),
                               static_cast<std::uint8_t>(mark ? 255 : 40 + 70 * sheet + 60 * cell), alpha});
            }
        }
    }
    return Renderer::testing::WritePng(path, image);
}

std::string WriteTiles(const std::string& path) {
    constexpr int kTile = 16;
    TestImage sheet(16 * kTile, 16 * kTile);
    for (int t = 0; t < 256; ++t) {
        const int left = (t >> 4) * kTile, top = sheet.height - ((t & 15) + 1) * kTile;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                const bool border = x == 0 || y == 0 || x == kTile - 1 || y == kTile - 1;
                sheet.Set(left + x, top + y,
                          Rgba{static_cast<std::uint8_t>(30 + (t & 15) * 12), static_cast<std::uint8_t>(border ? 40 : 140),
                               static_cast<std::uint8_t>(60 + (t >> 4) * 10), 255});
            }
    }
    return Renderer::testing::WritePng(path, sheet);
}

class RunsScreenshot : public Renderer::testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        scene_ = Core::RefPtr<SceneGraph>(TAV_NEW SceneGraph(renderer_.Get()));
        Core::RefPtr<TransformationGroup> eye(TAV_NEW TransformationGroup());
        eye->SetTransform(Translation(0.0f, 0.0f, 384.0f));   // one unit is one pixel at z 0
        camera_ = Core::RefPtr<Camera>(TAV_NEW Camera(90.0f, 0.1f, 10000.0f));
        eye->AddChild(camera_);
        scene_->AddChild(eye);
    }

    void TearDown() override {
        scene_.Release();
        camera_.Release();
        RendererTest::TearDown();
    }

    template <class T>
    void Place(T* node, const Math::Matrix4& transform) {
        Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
        place->SetTransform(transform);
        place->AddChild(Core::RefPtr<T>(node));
        scene_->AddChild(place);
    }

    std::vector<std::uint8_t> RenderFrame(const std::string& name) {
        scene_->Update(0.0f);
        renderer_->Clear(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        Core::RefPtr<Viewport> viewport(TAV_NEW Viewport(0, 0, kWidth, kHeight));
        viewport->SetClearColor(Math::Color(0.1f, 0.1f, 0.12f, 1.0f));
        scene_->SetViewportCount(1);
        scene_->SetViewportIndex(0);
        scene_->RenderViewport(camera_, viewport);
        const std::vector<std::uint8_t> pixels =
            Renderer::testing::ReadAndWriteScreenshot(*renderer_, kWidth, kHeight, name);
        return pixels;
    }

    Core::RefPtr<SceneGraph> scene_;
    Core::RefPtr<Camera> camera_;
};

TEST_F(RunsScreenshot, AThousandMixedItemsDrawTheSameThroughRunsAsItemByItem) {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    Core::RefPtr<BitmapFont> font(
        TAV_NEW BitmapFont(Core::String(std::string(source) + "/Resources/Fonts/DefaultFont/DefaultFont")));
    ASSERT_TRUE(font->IsLoaded());

    Core::RefPtr<SpriteAnimation> animations[3];
    for (int s = 0; s < 3; ++s) {
        const Core::RefPtr<Renderer::ITexture> sheet =
            Renderer::TextureOGL::Load(WriteSheet("runs_sheet" + std::to_string(s) + ".png", s).c_str(), false);
        ASSERT_TRUE(sheet);
        animations[s] = Core::RefPtr<SpriteAnimation>(
            TAV_NEW SpriteAnimation(sheet, kCell, kCell, {SpriteFrame{0, 0, 0.1f}, SpriteFrame{1, 0, 0.1f}}));
    }
    Core::RefPtr<TileBank> bank(TAV_NEW TileBank(Renderer::TextureOGL::Load(WriteTiles("runs_tiles.png").c_str(), false)));

    // Placement from the engine's own kind of generator, so that the scene is the same each run.
    std::uint32_t seed = 2024;
    auto next = [&seed](int range) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF) % range;
    };
    int sprites = 0, texts = 0, maps = 0;
    for (int k = 0; k < kSprites + kTexts + kTileMaps; ++k) {
        const float x = static_cast<float>(next(1240) - 620), y = static_cast<float>(next(728) - 364);
        const float z = -0.5f * static_cast<float>(next(3));
        // Mostly sprites in stretches of one sheet (runs), now and then a text or a tile map.
        const int roll = next(1000);
        if (roll < 120 && texts < kTexts) {
            Text* text = TAV_NEW Text(Core::String("Run " + std::to_string(k)), false);
            text->SetFont(font);
            text->SetColor(Math::Color(0.6f + 0.4f * (k % 2), 0.8f, 1.0f, 1.0f));
            Place(text, Translation(x, y, z));
            ++texts;
        } else if (roll < 200 && maps < kTileMaps) {
            TileMap* map = TAV_NEW TileMap(3, 2, bank);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 2; ++r) {
                    map->SetTileVisible(c, r, true);
                    map->SetTile(c, r, TileCell(static_cast<std::uint8_t>(next(256))));
                }
            Place(map, Translation(x, y, z));
            ++maps;
        } else if (sprites < kSprites) {
            Sprite* sprite = TAV_NEW Sprite(Sprite::AnimationList{animations[(sprites / 40) % 3]});
            sprite->SetFrameIndex(sprites % 7 == 0 ? 1 : 0, true);
            sprite->SetFlipHorizontal(sprites % 5 == 0);
            sprite->SetFlipVertical(sprites % 11 == 0);
            // Tints and fades in stretches, as a scene's sprites share them.
            sprite->SetColor(1.0f, 0.5f + 0.5f * static_cast<float>((sprites / 12) % 3) / 2.0f, 1.0f, 1.0f);
            sprite->SetOpacity((sprites / 8) % 4 == 0 ? 0.5f : 1.0f);
            const float size = sprites % 9 == 0 ? 1.5f : 1.0f;
            Place(sprite, Translation(x, y, z) * Scale(size, size, 1.0f));
            ++sprites;
        }
    }
    ASSERT_EQ(sprites, kSprites);

    RenderQueue* queue = RenderQueue::Get();
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(queue->IsDrawingRuns());
    const std::vector<std::uint8_t> runs = RenderFrame("runs");
    queue->SetDrawRuns(false);
    const std::vector<std::uint8_t> perItem = RenderFrame("runs-per-item");
    ASSERT_EQ(runs.size(), perItem.size());

    int largest = 0, differing = 0, lit = 0;
    const Rgba background = PixelOf(perItem, kWidth, 0, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba a = PixelOf(runs, kWidth, x, y), b = PixelOf(perItem, kWidth, x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            largest = std::max(largest, d);
            if (d > 0) ++differing;
            if (!(b == background)) ++lit;
        }
    }
    EXPECT_LE(largest, 1) << differing << " pixels differ";
    std::cout << differing << " pixels differ, by " << largest << " at most\n";
    // Most of the screen is covered, so the comparison compares something.
    EXPECT_GT(lit, kWidth * kHeight / 3);
}

}  // namespace
}  // namespace Engine

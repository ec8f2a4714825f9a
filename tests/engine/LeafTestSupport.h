#pragma once
// Shared pieces of the text, tile-map and primitive tests: a scene whose camera at z = 500 sees
// the origin through one 1280 x 768 viewport on the capturing fake renderer, and a writer of
// bitmap-font metric files with chosen values.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"

namespace Engine {
namespace testing {

class LeafSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Core::RefPtr<SceneGraph>(TAV_NEW SceneGraph(renderer_.Get()));
        Core::RefPtr<TransformationGroup> eye(TAV_NEW TransformationGroup());
        eye->SetTransform(Translation(0.0f, 0.0f, 500.0f));
        camera_ = Core::RefPtr<Camera>(TAV_NEW Camera(90.0f, 0.1f, 10000.0f));
        eye->AddChild(camera_);
        scene_->AddChild(eye);
        scene_->SetViewportCount(1);
    }

    // `node` under its own transformation group at (x, y).
    template <class T>
    Core::RefPtr<T> Place(T* node, float x, float y) {
        Core::RefPtr<T> held(node);
        Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
        place->SetTransform(Translation(x, y, 0.0f));
        place->AddChild(held);
        scene_->AddChild(place);
        return held;
    }

    void RenderFrame(float dt = 0.0f) {
        renderer_->draws.clear();
        scene_->Update(dt);
        scene_->RenderViewport(camera_, Core::RefPtr<Viewport>(TAV_NEW Viewport(0, 0, 1280, 768)));
    }

    Core::RefPtr<CapturingRenderer> renderer_{TAV_NEW CapturingRenderer()};
    Core::RefPtr<SceneGraph> scene_;
    Core::RefPtr<Camera> camera_;
};

// The values of one metric file, in the order the file stores them.
struct FontFile {
    std::u16string face = u"Fixture";
    // File order: slots 0, 1, 2, 3 (cell size), 4, 5, 9 (line height), 8.
    std::int32_t header[8] = {0, 2, 0, 16, 0, 3, 20, 0};
    struct Record {
        std::int32_t boxWidth, advance, boxHeight;
        float cellOffset;
        std::int32_t bearing, boxOffset;
    };
    Record glyphs[96];
    // A negative count to write in place of the face's length, when set.
    bool overrideCount = false;
    std::int32_t count = 0;

    FontFile() {
        // Code 32 + k: box k % 7 + 4 wide, advance k % 5 + 6, box 10 high, offset 1, no bearing.
        for (int k = 0; k < 96; ++k) glyphs[k] = Record{k % 7 + 4, k % 5 + 6, 10, 1.0f, 0, k % 3};
    }
    Record& Of(char c) { return glyphs[static_cast<unsigned char>(c) - 32]; }

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out;
        auto i32 = [&out](std::int32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        };
        i32(overrideCount ? count : static_cast<std::int32_t>(face.size()));
        for (char16_t unit : face) {
            out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            out.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        for (std::int32_t v : header) i32(v);
        for (int k = 0; k < 96; ++k) {
            out.push_back(static_cast<std::uint8_t>(32 + k));
            out.push_back(0);
            const Record& g = glyphs[k];
            std::uint32_t bits = 0;
            std::memcpy(&bits, &g.cellOffset, 4);
            for (std::int32_t v : {g.boxWidth, g.advance, g.boxHeight, 0, 0, static_cast<std::int32_t>(bits), g.bearing, g.boxOffset})
                i32(v);
        }
        return out;
    }

    // Writes <base>.fbf; the base comes back.
    std::string Write(const std::string& base) const {
        const std::vector<std::uint8_t> bytes = Bytes();
        std::ofstream(base + ".fbf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
        return base;
    }
};

inline Core::RefPtr<Renderer::ITexture> FakeSheet(const char* path, int width, int height) {
    return Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture(path, width, height));
}

}  // namespace testing
}  // namespace Engine

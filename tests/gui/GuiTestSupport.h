#pragma once
// Shared pieces of the GUI tests: a recording fake renderer with a 1280 x 768 display, a render
// queue to collect the GUI list, the GUI graphics object on a fake white texture, and writers of
// skin descriptors with chosen states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "core/Core_File.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Rectangle.h"
#include "gui/Gui_ScriptClasses.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "renderer/Renderer_FakeRenderer.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace testing {

// A descriptor's bytes: the count (or `count` when given), then each state's eight floats.
inline std::vector<std::uint8_t> DescriptorBytes(const std::vector<SkinEdges>& states, long long count = -1) {
    Core::MemoryFile file;
    file.WriteU32(static_cast<std::uint32_t>(count < 0 ? static_cast<long long>(states.size()) : count));
    for (const SkinEdges& state : states) WriteSkinEdges(file, state);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

inline SkinEdges Edges(std::initializer_list<float> values) {
    SkinEdges edges;
    int i = 0;
    for (float value : values) edges.values[i++] = value;
    return edges;
}

inline Core::RefPtr<Renderer::ITexture> FakeTexture(const char* path, int width, int height, bool mipmaps = false) {
    return Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture(path, width, height, mipmaps));
}

// Playback keyboard and mouse fed one frame at a time: the mouse at a place with its buttons, and
// the set of engine keys down this frame (a key down on consecutive frames is held).
class InputFeed {
public:
    InputFeed() : mouse(Input::CreatePlaybackMouse()), keyboard(Input::CreatePlaybackKeyboard()) {}

    void Frame(float x, float y, bool left, std::initializer_list<int> keysDown = {}, bool right = false) {
        buttons_[0].Update(left);
        buttons_[1].Update(false);
        buttons_[2].Update(right);
        std::uint8_t block[Input::kMouseSnapshotSize] = {};
        for (int b = 0; b < 3; ++b) buttons_[b].ToBytes(block + Input::kSnapshotButtonsOffset + b * Input::KeyRecord::kSize);
        WriteI32(block + Input::kSnapshotXOffset, static_cast<std::int32_t>(x));
        WriteI32(block + Input::kSnapshotYOffset, static_cast<std::int32_t>(y));
        block[Input::kSnapshotInWindowOffset] = 1;
        block[Input::kSnapshotMovedOffset] = (x != lastX_ || y != lastY_) ? 1 : 0;
        lastX_ = x;
        lastY_ = y;
        ASSERT_TRUE(mouse->ImportSnapshot(block, sizeof(block)));
        for (auto& key : keys_)
            if (std::find(keysDown.begin(), keysDown.end(), key.first) == keysDown.end()) key.second.Update(false);
        for (int key : keysDown) keys_[key].Update(true);
        std::vector<std::uint8_t> bytes;
        for (auto it = keys_.begin(); it != keys_.end();) {
            if (!it->second.Any()) {
                it = keys_.erase(it);
                continue;
            }
            std::uint8_t record[Input::kKeyStateRecordSize] = {};
            it->second.ToBytes(record);
            WriteI32(record + 8, Input::EngineKeyToVirtualKey(it->first));
            bytes.insert(bytes.end(), record, record + sizeof(record));
            ++it;
        }
        keyboard->InjectRecords(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    }

    Core::RefPtr<Input::MouseImp> mouse;
    Core::RefPtr<Input::KeyboardImp> keyboard;

private:
    static void WriteI32(std::uint8_t* at, std::int32_t value) {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
    Input::KeyRecord buttons_[3];
    std::map<int, Input::KeyRecord> keys_;
    float lastX_ = 0.0f, lastY_ = 0.0f;
};

// A HUD on the recording fake renderer, its input fed frame by frame through `feed_`: what the
// control tests stand on. A fixture that adds its own pieces calls this SetUp first and this
// TearDown last.
class HudInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue_ = std::make_unique<Engine::RenderQueue>();
        if (drawsToRenderer_) queue_->SetRenderer(renderer_.Get());
        hud_ = std::make_unique<HUD>(std::make_unique<Graphics>(FakeTexture("White.png", 8, 8, drawsToRenderer_)));
        hud_->SetInput(feed_.mouse.Get(), feed_.keyboard.Get());
    }
    void TearDown() override {
        hud_.reset();
        queue_.reset();
    }

    // Set before SetUp: the queue draws to the fake renderer, and the GUI's white texture has
    // mipmaps as a loaded one would.
    bool drawsToRenderer_ = false;
    Core::RefPtr<Renderer::FakeRenderer> renderer_{TAV_NEW Renderer::FakeRenderer(1280, 768)};
    std::unique_ptr<Engine::RenderQueue> queue_;
    InputFeed feed_;
    std::unique_ptr<HUD> hud_;
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue_ = std::make_unique<Engine::RenderQueue>();
        queue_->SetRenderer(renderer_.Get());
        graphics_ = std::make_unique<Graphics>(FakeTexture("White.png", 8, 8, true));
    }

    void TearDown() override {
        graphics_.reset();
        queue_.reset();
    }

    Core::RefPtr<Renderer::FakeRenderer> renderer_{TAV_NEW Renderer::FakeRenderer(1280, 768)};
    std::unique_ptr<Engine::RenderQueue> queue_;
    std::unique_ptr<Graphics> graphics_;
};

// A Lua state with the GUI's script classes, a HUD on the fake renderer and a render queue.
class GuiScriptTest : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        if (HasFatalFailure()) return;
        queue_ = std::make_unique<Engine::RenderQueue>();
        hud_ = std::make_unique<HUD>(std::make_unique<Graphics>(FakeTexture("White.png", 8, 8)));
        RegisterGuiScriptClasses(L);
    }
    void TearDown() override {
        hud_.reset();
        queue_.reset();
        LuaTest::ScriptingTest::TearDown();
    }

    Core::RefPtr<Renderer::FakeRenderer> renderer_{TAV_NEW Renderer::FakeRenderer(1280, 768)};
    std::unique_ptr<Engine::RenderQueue> queue_;
    std::unique_ptr<HUD> hud_;
};

}  // namespace testing
}  // namespace GUI

#pragma once
// Shared pieces of the GUI tests: a recording fake renderer with a 1280 x 768 display, a render
// queue to collect the GUI list, the GUI graphics object on a fake white texture, and writers of
// skin descriptors with chosen states.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/Core_File.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_Rectangle.h"
#include "renderer/Renderer_FakeRenderer.h"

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

}  // namespace testing
}  // namespace GUI

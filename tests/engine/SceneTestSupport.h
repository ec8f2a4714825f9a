#pragma once
// Shared pieces of the scene-graph tests: a fake renderer that captures what each draw would
// show, object-stream helpers, the record seeds written by fuzz/make_scene_seeds.py, and nodes
// that log their updates and attachments.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Core_File.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_NodeController.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_TransformationGroup.h"
#include "renderer/Renderer_FakeRenderer.h"

namespace Engine {
namespace testing {

// What one draw would have shown.
struct CapturedDraw {
    Math::Matrix4 world;
    Math::Matrix4 texture;
    Math::Matrix4 view;
    Math::Matrix4 projection;
    Math::Color color;
    std::string textureName;
    Renderer::Viewport viewport;
};

class CapturingRenderer : public Renderer::FakeRenderer {
public:
    using FakeRenderer::FakeRenderer;

    void DrawRange(int first, int last) override {
        Capture();
        FakeRenderer::DrawRange(first, last);
    }
    void Draw(int count) override {
        Capture();
        FakeRenderer::Draw(count);
    }

    std::vector<CapturedDraw> draws;

private:
    void Capture() {
        CapturedDraw draw;
        draw.world = GetWorldMatrix();
        draw.texture = GetTextureMatrix(0);
        draw.view = GetViewMatrix();
        draw.projection = GetProjectionMatrix();
        draw.color = GetColor();
        const Core::RefPtr<Renderer::ITexture> texture = GetTexture(0);
        draw.textureName = texture ? texture->GetPath().ToStd() : std::string();
        draw.viewport = GetViewport();
        draws.push_back(draw);
    }
};

// The object stream of one reference to `object`, as a fresh file writes it.
inline std::vector<std::uint8_t> SavedStream(Core::Object* object) {
    Core::MemoryFile file;
    file.WriteObject(object);
    EXPECT_FALSE(file.Fail());
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// The first object of the stream, counted; empty when the read failed.
inline Core::RefPtr<Core::Object> LoadStream(const std::vector<std::uint8_t>& bytes, bool* failed = nullptr) {
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::RefPtr<Core::Object> object(file.ReadObject());
    if (failed) *failed = file.Fail();
    return object;
}

inline std::string SeedFolder() {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    return std::string(source ? source : ".") + "/fuzz/corpus/engine_scene_records";
}

inline std::vector<std::uint8_t> ReadSeed(const std::string& name) {
    std::ifstream in(SeedFolder() + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Math::Matrix4 Translation(float x, float y, float z) {
    Math::Matrix4 m;
    Math::TranslationMatrix4(m, x, y, z);
    return m;
}

inline Math::Matrix4 Scale(float x, float y, float z) {
    Math::Matrix4 m;
    Math::ScaleMatrix4(m, x, y, z);
    return m;
}

// The order in which nodes of a test tree were updated, attached and detached.
inline std::vector<std::string>& EventLog() {
    static std::vector<std::string> log;
    return log;
}

// Logs "<prefix><node name>" for each tick, attach and detach it sees.
class LoggingController : public NodeController {
public:
    LoggingController() = default;
    LoggingController(const LoggingController& other) = default;
    LoggingController* Clone() const override { return TAV_NEW LoggingController(*this); }

    void Attach(Node* node) override { attaches.push_back(node); }
    void Update(float dt) override {
        lastDt = dt;
        EventLog().push_back("update " + (GetNode() ? GetNode()->GetName().ToStd() : std::string("?")));
    }

    std::vector<Node*> attaches;
    float lastDt = -1.0f;
};

// A node type of the engine with its controller list opened for tests, and its attach and
// detach notifications logged.
template <class Base>
class Logged : public Base {
public:
    using Base::Base;
    using Base::AddController;

    Logged* Clone() const override { return TAV_NEW Logged(*this); }
    void OnAttach() override { EventLog().push_back("attach " + this->GetName().ToStd()); }
    void OnDetach() override { EventLog().push_back("detach " + this->GetName().ToStd()); }

    // Adds a logging controller, so that updates of this node are logged under its name.
    Core::RefPtr<LoggingController> Log() {
        Core::RefPtr<LoggingController> controller(TAV_NEW LoggingController());
        AddController(controller);
        return controller;
    }
};

template <class T>
Core::RefPtr<T> Named(T* node, const char* name) {
    Core::RefPtr<T> held(node);
    held->SetName(name);
    return held;
}

// An animation of `count` frames on a sheet texture, each `delay` seconds, cells along row 0.
inline Core::RefPtr<SpriteAnimation> MakeAnimation(const Core::RefPtr<Renderer::ITexture>& texture, int count,
                                                   float delay, int frameWidth = 64, int frameHeight = 32) {
    std::vector<SpriteFrame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(SpriteFrame{i, 0, delay});
    return Core::RefPtr<SpriteAnimation>(TAV_NEW SpriteAnimation(texture, frameWidth, frameHeight, frames));
}

}  // namespace testing
}  // namespace Engine

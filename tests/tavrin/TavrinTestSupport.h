#pragma once
// Shared pieces of the framework tests: a game object that writes what happens to it into a
// trace, and a fixture with a running game (through the headless runner) and one layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"

namespace Tavrin::testing {

using Trace = std::vector<std::string>;

class TraceObject : public GameObject {
public:
    TraceObject(Trace& trace, std::string label) : trace_(&trace), label_(std::move(label)) {}
    void OnStart() override { Note("start"); }
    void OnEnd() override { Note("end"); }
    void Update(float) override { Note("update"); }
    void AfterUpdate(float) override { Note("after"); }
    void PostUpdate(float) override { Note("post"); }
    void PrePhysicsUpdate(float) override { Note("prephysics"); }
    void Detach() override {
        if (!IsDetached()) Note("detach");
        GameObject::Detach();
    }
    void DestroyObject() override {
        Note("destroy");
        GameObject::DestroyObject();
    }

private:
    void Note(const char* what) { trace_->push_back(label_ + ":" + what); }
    Trace* trace_;
    std::string label_;
};

// A running game with one layer in its level (after the first frame).
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        runner_ = std::make_unique<GameRunner>();
        runner_->RunFrame();
        ASSERT_NE(runner_->GetLevel(), nullptr);
        layer_ = Core::RefPtr<Layer>(TAV_NEW Layer(0.0f));
        ASSERT_TRUE(runner_->GetLevel()->AddLayerValue(layer_));
    }
    void TearDown() override {
        layer_.Release();
        runner_.reset();
    }

    Game& GetGame() const { return runner_->GetGame(); }

    // Objects that stay in the layer write into it until the game shuts down in TearDown.
    Trace trace_;
    std::unique_ptr<GameRunner> runner_;
    Core::RefPtr<Layer> layer_;
};

}  // namespace Tavrin::testing

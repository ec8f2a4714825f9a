#include "tavrin/Tavrin_Level.h"

#include "engine/Engine_SceneGraph.h"

namespace Tavrin {

Level::~Level() { Clear(); }

void Level::UpdateLayers(float dt) {
    UpdateScript(dt);
    for (const Core::RefPtr<Layer>& layer : layers_) layer->UpdateObjects(dt);
}

void Level::PostUpdateLayers(float dt) {
    for (const Core::RefPtr<Layer>& layer : layers_) layer->PostUpdateObjects(dt);
}

void Level::PrePhysicsUpdateLayers(float dt) {
    for (const Core::RefPtr<Layer>& layer : layers_) layer->PrePhysicsUpdateObjects(dt);
}

void Level::UpdateTransforms() {
    for (const Core::RefPtr<Layer>& layer : layers_) layer->UpdateTransforms();
}

void Level::EndLayers() {
    for (const Core::RefPtr<Layer>& layer : layers_) layer->EndObjects();
}

void Level::Clear() {
    if (cleared_) return;
    cleared_ = true;
    Engine::SceneGraph* sceneGraph = Engine::SceneGraph::GetCurrent();
    for (const Core::RefPtr<Layer>& layer : layers_) {
        layer->Clear();
        if (sceneGraph) sceneGraph->RemoveChild(Core::RefPtr<Engine::Node>(layer->GetSceneNode().Get()));
    }
}

bool Level::AddLayerValue(const Core::RefPtr<Layer>& layer) {
    if (!layer || layer->IsInLevel()) return false;
    layer->SetIndexValue(static_cast<std::uint32_t>(layers_.size()));
    layer->SetInLevel(true);
    layers_.push_back(layer);
    if (Engine::SceneGraph* sceneGraph = Engine::SceneGraph::GetCurrent()) {
        sceneGraph->AddChild(Core::RefPtr<Engine::Node>(layer->GetSceneNode().Get()));
    }
    return true;
}

Layer* Level::GetLayerValue(std::uint32_t index) const {
    return index < layers_.size() ? layers_[index].Get() : nullptr;
}

}  // namespace Tavrin

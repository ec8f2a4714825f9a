#include "tavrin/Tavrin_Level.h"

#include <algorithm>

#include "engine/Engine_SceneGraph.h"
#include "math/Math_Vector3.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_JukeBox.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Tavrin {

Level::~Level() { Clear(); }

void Level::UpdateLayers(float dt) {
    UpdateScript(dt);
    for (const Core::RefPtr<Layer>& layer : layers_) layer->UpdateObjects(dt);
    UpdateListener();
    if (jukebox_) jukebox_->Update(dt);
}

// With no active listener camera the listener stays where it was.
void Level::UpdateListener() {
    const Camera* camera = Camera::GetActiveListener();
    Game* game = Game::GetInstance();
    ::Sound::SoundEngine* sound = game ? game->GetSoundEngineValue() : nullptr;
    if (!camera || !sound) return;
    const Math::Vector2D& position = camera->GetPositionValue();
    sound->SetListenerPosition(Math::Vector3(position.x, position.y, camera->GetListenerDepth()));
}

void Level::RenderViewports() {
    Engine::SceneGraph* scene = Engine::SceneGraph::GetCurrent();
    if (!scene) return;
    // A viewport's render cannot change the list, but a copy keeps each one alive for its pass.
    const std::vector<Core::RefPtr<Viewport>> viewports = viewports_;
    scene->SetViewportCount(static_cast<int>(viewports.size()));
    for (std::size_t i = 0; i < viewports.size(); ++i) {
        scene->SetViewportIndex(static_cast<int>(i));
        viewports[i]->Render();
    }
}

void Level::AddViewportValue(Viewport* viewport) {
    if (!viewport) return;
    for (const Core::RefPtr<Viewport>& listed : viewports_) {
        if (listed.Get() == viewport) return;
    }
    viewports_.push_back(Core::RefPtr<Viewport>(viewport));
}

void Level::RemoveViewportValue(Viewport* viewport) {
    for (auto it = viewports_.begin(); it != viewports_.end(); ++it) {
        if (it->Get() == viewport) {
            viewports_.erase(it);
            return;
        }
    }
}

Viewport* Level::GetViewportValue(std::uint32_t index) const {
    return index < viewports_.size() ? viewports_[index].Get() : nullptr;
}

void Level::SetJukeBoxValue(JukeBox* jukebox) { jukebox_ = jukebox; }

JukeBox* Level::GetJukeBoxValue() const { return jukebox_.Get(); }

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
    viewports_.clear();
    if (jukebox_) {
        jukebox_->StopMusicValue();
        jukebox_.Release();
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

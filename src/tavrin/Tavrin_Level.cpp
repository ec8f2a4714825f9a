#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_FileCount.h"

#include <algorithm>
#include <unordered_set>

#include <lua.hpp>

#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "engine/Engine_SceneGraph.h"
#include "math/Math_Vector3.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_JukeBox.h"
#include "tavrin/Tavrin_ScriptBlock.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Tavrin {

namespace {

// Level scripts live in Resources/Scripts beside the executable; a name that leaves that folder
// (from a script or a saved game) names no script.
std::string LevelScriptPath(const Core::String& scriptName) {
    Game* game = Game::GetInstance();
    const std::string folder = Core::ToNativePath(std::string(game ? game->GetDirectoryValue().c_str() : "") +
                                                  "\\Resources\\Scripts");
    const std::string joined = Core::JoinContained(folder, Core::ToNativePath(std::string(scriptName.c_str())));
    return joined.empty() ? joined : Core::ResolvePath(joined);
}

}  // namespace

TAV_REGISTER_CLASS(Level, "Tavrin::Level", &Level::Create)

Level::Level() = default;

Level::Level(lua_State*) {}

Core::Object* Level::Create() { return TAV_NEW Level(); }

Level::~Level() {
    Clear();
    jukebox_.Release();
}

// --- script ---

bool Level::ScriptCanRun() const { return script_.CanRun(); }

bool Level::CallScript(const char* name, int argumentCount) { return script_.Call(name, argumentCount, scriptName_.ToStd()); }

void Level::OnStart() {
    if (ScriptCanRun()) CallScript("OnStart");
}

void Level::OnEnd() {
    if (ScriptCanRun()) CallScript("OnEnd");
}

void Level::Update(float dt) {
    if (!ScriptCanRun()) return;
    lua_pushnumber(script_.GetThread(), dt);
    CallScript("Update", 1);
}

bool Level::RunScriptValue() {
    if (!script_.Ensure()) return false;
    script_.SetSelf(*this);
    const std::string path = LevelScriptPath(scriptName_);
    bool ran = !path.empty();
    if (ran) {
        const int status = script_.RunChunkOrFile(nullptr, path.c_str());
        ran = status == 0 || status == LUA_YIELD;
    } else {
        ReportScriptError(scriptName_.c_str(), "names no level script inside Resources/Scripts");
    }
    return CallScript("Constructor") && ran;
}

// --- per-frame passes ---

void Level::UpdateLayers(float dt) {
    Update(dt);
    // A layer's update may run scripts that add layers; the copy keeps the pass to this frame's.
    const std::vector<Core::RefPtr<Layer>> layers = layers_;
    for (const Core::RefPtr<Layer>& layer : layers) layer->UpdateObjects(dt);
    UpdateListener();
    if (jukebox_) jukebox_->Update(dt);
}

// With no active listener camera the listener stays where it was; a camera in no layer hears at
// depth 0.
void Level::UpdateListener() {
    const Camera* camera = Camera::GetActiveListener();
    if (!camera) return;
    // Asked only with a listener to place: asking opens a sound engine not opened yet.
    Game* game = Game::GetInstance();
    ::Sound::SoundEngine* sound = game ? game->GetSoundEngineValue() : nullptr;
    if (!sound) return;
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

void Level::UpdatePausedLayers(float dt) {
    const std::vector<Core::RefPtr<Layer>> layers = layers_;
    for (const Core::RefPtr<Layer>& layer : layers) {
        if (layer->GetRunsWhilePausedValue()) layer->UpdateObjects(dt);
    }
    UpdateListener();
    if (jukebox_) jukebox_->Update(dt);
    for (const Core::RefPtr<Layer>& layer : layers) {
        if (!layer->GetRunsWhilePausedValue()) continue;
        layer->PostUpdateObjects(dt);
        layer->PrePhysicsUpdateObjects(dt);
    }
}

void Level::UpdatePausedCollision(float dt) {
    for (const Core::RefPtr<Layer>& layer : layers_) {
        if (layer->GetRunsWhilePausedValue()) layer->UpdateCollisionPass(dt);
    }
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

// --- contents ---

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

Layer* Level::FindLayerValue(const Core::String& name) const {
    for (const Core::RefPtr<Layer>& layer : layers_) {
        if (layer->GetNameValue() == name) return layer.Get();
    }
    return nullptr;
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

Viewport* Level::FindViewportValue(const Core::String& name) const {
    for (const Core::RefPtr<Viewport>& viewport : viewports_) {
        if (viewport->GetNameValue() == name) return viewport.Get();
    }
    return nullptr;
}

void Level::SetJukeBoxValue(JukeBox* jukebox) { jukebox_ = jukebox; }

JukeBox* Level::GetJukeBoxValue() const { return jukebox_.Get(); }

void Level::GetAllObjectsValue(std::vector<GameObject*>& out) const {
    out.clear();
    std::vector<GameObject*> layerObjects;
    for (const Core::RefPtr<Layer>& layer : layers_) {
        layer->GetObjectsValue(layerObjects);
        out.insert(out.end(), layerObjects.begin(), layerObjects.end());
    }
}

void Level::GetObjectsByNameValue(const Core::String& name, std::vector<GameObject*>& out) const {
    out.clear();
    std::vector<GameObject*> layerObjects;
    for (const Core::RefPtr<Layer>& layer : layers_) {
        layer->GetObjectsByNameValue(name, layerObjects);
        out.insert(out.end(), layerObjects.begin(), layerObjects.end());
    }
}

// A counted reference rather than ownership by deletion: an object also held elsewhere (a layer's
// object, a jukebox) must not be deleted under its other holder.
void Level::AddManagedObjectValue(Core::Object* object, const Core::String& name) {
    if (!object) return;
    managed_.push_back(ManagedObject{Core::RefPtr<Core::Object>(object), name});
}

// --- end of the level ---

void Level::ClearLayersAndScript() {
    for (const Core::RefPtr<Layer>& layer : layers_) layer->Clear();
    layers_.clear();
    viewports_.clear();
    if (jukebox_) {
        jukebox_->StopMusicValue();
        jukebox_.Release();
    }
}

bool Level::IsRunning() const {
    const Game* game = Game::GetInstance();
    return game && game->GetCurrentLevelValue() == this;
}

// The scene graph is the running level's: only that level empties it, nodes other code added
// included. Any other level that ends (one a script made and dropped, one a factory could not
// finish, one a refused load read) takes off only its own layers, or it would blank the picture
// of the level that runs.
void Level::Clear() { Empty(IsRunning()); }

void Level::Discard() { Empty(false); }

void Level::Empty(bool ownsSceneGraph) {
    if (cleared_) return;
    cleared_ = true;
    Engine::SceneGraph* sceneGraph = Engine::SceneGraph::GetCurrent();
    if (sceneGraph && !ownsSceneGraph) {
        for (const Core::RefPtr<Layer>& layer : layers_)
            sceneGraph->RemoveChild(Core::RefPtr<Engine::Node>(layer->GetSceneNode().Get()));
    }
    ClearLayersAndScript();
    if (sceneGraph && ownsSceneGraph) sceneGraph->RemoveAllChildren();
    script_.Destroy();
    managed_.clear();
}

// --- saved games ---

void Level::Save(Core::File& file) {
    file.WriteI32(static_cast<std::int32_t>(layers_.size()));
    for (const Core::RefPtr<Layer>& layer : layers_) file.WriteObject(layer.Get());
    file.WriteI32(static_cast<std::int32_t>(viewports_.size()));
    for (const Core::RefPtr<Viewport>& viewport : viewports_) file.WriteObject(viewport.Get());
    Math::WriteColor(file, clearColor_);
    Core::WriteString(file, name_);
    file.WriteObject(jukebox_.Get());
    file.WriteBool(cleared_);
    file.WriteBool(clearBackBuffer_);
    Core::WriteString(file, scriptName_);
    SaveCollisionReferences(file);
    SaveScriptBlock(file);
}

void Level::SaveCollisionReferences(Core::File& file) const {
    std::vector<GameObject*> objects;
    GetAllObjectsValue(objects);
    for (GameObject* object : objects) {
        if (const Sprite* sprite = dynamic_cast<const Sprite*>(object)) sprite->SaveCollisionReferences(file);
    }
}

bool Level::LoadCollisionReferences(Core::File& file) {
    std::vector<GameObject*> objects;
    GetAllObjectsValue(objects);
    for (GameObject* object : objects) {
        Sprite* sprite = dynamic_cast<Sprite*>(object);
        if (sprite && !sprite->LoadCollisionReferences(file, this)) return false;
    }
    return true;
}

// The script's own block is present only when the script could write it; its head tells a reader
// whose script cannot run (or that runs none) what the stream holds.
void Level::SaveScriptBlock(Core::File& file) {
    const bool present = ScriptCanRun();
    ScriptBlockWriter block(file, present, static_cast<std::int32_t>(managed_.size()));
    if (!present) return;
    for (const ManagedObject& entry : managed_) entry.object->Save(file);
    block.EndRecords();
    CallScript("Save");
}

void Level::LoadScriptBlock(Core::File& file) {
    ScriptBlockReader block;
    if (!block.ReadHead(file) || !block.IsPresent()) return;
    if (Game::IsCheckingSavedGame()) {
        block.SkipRecords(file);
        return;
    }
    // Only the script that wrote the block, with the same managed objects, can read it.
    if (!ScriptCanRun() || block.GetCount() != static_cast<std::int32_t>(managed_.size())) {
        file.SetFailed();
        return;
    }
    block.BeginRecords(file);
    for (const ManagedObject& entry : managed_) {
        entry.object->Load(file);
        if (file.Fail()) return;
    }
    if (!block.EndRecords(file)) return;
    CallScript("Load");
}

// Mount links (children and parent) are not counted: a game object that a saved level names only
// there is held by nothing once the read ends, and would outlive the level. Every object a mount
// reaches must be held by one of the level's layers.
bool Level::MountsStayInLayers(const std::vector<Core::RefPtr<Layer>>& layers) {
    std::unordered_set<const GameObject*> held;
    for (const Core::RefPtr<Layer>& layer : layers) {
        for (const auto& entry : layer->objects_) held.insert(entry.second.Get());
        for (const auto& entry : layer->nameIndex_) {
            for (const Core::RefPtr<GameObject>& object : entry.second) held.insert(object.Get());
        }
        for (const Layer::ObjectList* list : {&layer->pendingAdditions_, &layer->pendingRemovals_}) {
            for (const Core::RefPtr<GameObject>& object : *list) held.insert(object.Get());
        }
    }
    for (const GameObject* object : held) {
        const GameObject* parent = object->GetParentValue();
        if (parent && held.count(parent) == 0) return false;
        for (int i = 0; i < object->GetChildrenCount(); ++i) {
            if (held.count(object->GetChild(i)) == 0) return false;
        }
    }
    return true;
}

// Reads into temporaries and takes them only when the whole record read; then the script runs
// again ("self", "Constructor") and reads its own block, unless the read is a saved game's check,
// which runs no script code.
//
// A record that breaks off anywhere is thrown away with the read, as a read level that is refused
// is (Discard): the level, never the running one, ends holding nothing and clearing only its own
// layers from the scene graph, and its script, which would hold the level as "self" and keep it
// and all it holds (its sounds and music too) alive, goes.
void Level::Load(Core::File& file) {
    struct DiscardOnFailure {
        ~DiscardOnFailure() {
            if (file.Fail()) level.Discard();
        }
        Level& level;
        const Core::File& file;
    } discardOnFailure{*this, file};
    std::int32_t count = 0;
    if (!ReadCount(file, count)) return;
    std::vector<Core::RefPtr<Layer>> layers;
    for (std::int32_t i = 0; i < count; ++i) {
        Layer* layer = Core::ReadObjectAs<Layer>(file);
        if (file.Fail()) return;
        // A level lists each of its layers once, and never a null one.
        if (!layer || std::find(layers.begin(), layers.end(), Core::RefPtr<Layer>(layer)) != layers.end()) {
            file.SetFailed();
            return;
        }
        layers.emplace_back(layer);
    }
    if (!ReadCount(file, count)) return;
    std::vector<Core::RefPtr<Viewport>> viewports;
    for (std::int32_t i = 0; i < count; ++i) {
        Viewport* viewport = Core::ReadObjectAs<Viewport>(file);
        if (file.Fail()) return;
        if (viewport) viewports.emplace_back(viewport);
    }
    Math::Color color;
    Core::String name, scriptName;
    Math::ReadColor(file, color);
    Core::ReadString(file, name);
    if (file.Fail()) return;
    const Core::RefPtr<JukeBox> jukebox(Core::ReadObjectAs<JukeBox>(file));
    bool cleared = false, clearBackBuffer = false;
    if (file.Fail() || !file.ReadBool(cleared) || !file.ReadBool(clearBackBuffer)) return;
    Core::ReadString(file, scriptName);
    if (file.Fail()) return;
    if (!MountsStayInLayers(layers)) {
        file.SetFailed();
        return;
    }

    for (const Core::RefPtr<Layer>& layer : layers) AddLayerValue(layer);
    viewports_ = std::move(viewports);
    clearColor_ = color;
    name_ = name;
    jukebox_ = jukebox;
    // A level that is read back is live whatever the record says; a cleared one would never be
    // emptied again at the next switch.
    static_cast<void>(cleared);
    clearBackBuffer_ = clearBackBuffer;
    scriptName_ = scriptName;
    if (!LoadCollisionReferences(file)) return;
    if (!scriptName_.empty() && !Game::IsCheckingSavedGame()) RunScriptValue();
    LoadScriptBlock(file);
}

}  // namespace Tavrin

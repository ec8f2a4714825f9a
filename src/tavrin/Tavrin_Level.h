#pragma once
// The level the game runs: its layers in order (a layer's position is its index), the viewports
// that draw them, an optional jukebox, a clear colour, and the level script whose "Constructor",
// "OnStart", "Update", "OnEnd", "Save" and "Load" the framework calls. The factory makes levels,
// usually by running their script; the game holds the current one by a counted reference. The
// level owns its layers, viewports, jukebox, script and managed objects.
//
// Life: created (no script), script run, started by the game, updated every frame, ended
// (EndLayers, then OnEnd), cleared once, released. A loaded level runs its script's "Constructor"
// and "Load" again but is not started.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "math/Math_Color.h"
#include "script/Lua_ScriptHost.h"
#include "tavrin/Tavrin_JukeBox.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Viewport.h"

class LuaScript;

namespace Tavrin {

class Level : public Core::Object {
    friend struct LevelScript;   // its script methods
public:
    Level();
    // A script's `Level.new`, which reads no argument.
    explicit Level(lua_State* L);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() override;

    static Core::Object* Create();
    LuaScript* GetScriptEngine() override { return script_.Get(); }
    const char* GetClassName() const override { return "Tavrin::Level"; }
    std::size_t GetSize() const override { return sizeof(Level); }
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // The script's "OnStart", "OnEnd" and "Update" (dt), each only while the script runs (not
    // suspended); a missing function or an error in one is ignored.
    virtual void OnStart();
    virtual void OnEnd();
    virtual void Update(float dt);
    // Draws the level's viewports in order, telling the scene graph their count and each index.
    virtual void RenderViewports();
    // Empties the level once: layers cleared, layers and viewports released, the jukebox stopped,
    // the script destroyed, managed objects released. The level the game runs also takes every
    // node off the scene graph's root; any other level takes off only its own layers' nodes.
    virtual void Clear();
    // Whether this is the game's current level.
    bool IsRunning() const;

    // Runs the level script: "self" is set, the file under Resources\Scripts runs, then
    // "Constructor". Running it again reuses the same script. False when the level cannot be
    // played as its script meant: the name leaves the folder, the file cannot be read or its
    // chunk fails, or "Constructor" raises an error (which is reported, naming the script).
    bool RunScriptValue();
    void SetScriptNameValue(const Core::String& name) { scriptName_ = name; }
    const Core::String& GetScriptNameValue() const { return scriptName_; }
    bool ScriptCanRun() const;

    // Frame step 11: the script's update, every layer's object update in layer order, then the
    // sound listener goes to the active listener camera and the jukebox updates.
    void UpdateLayers(float dt);
    void PostUpdateLayers(float dt);
    void PrePhysicsUpdateLayers(float dt);
    // The same steps while the game's world is paused: only the layers that run while paused
    // (Layer::SetRunsWhilePausedValue) update and have their collision pass; the level's own
    // update waits; the listener and the jukebox go on.
    void UpdatePausedLayers(float dt);
    void UpdatePausedCollision(float dt);
    void UpdateTransforms();
    // OnEnd of every object of every layer.
    void EndLayers();

    // The layer gets its index and its node goes under the current scene graph. Refused (false)
    // for null or a layer that is in a level already.
    bool AddLayerValue(const Core::RefPtr<Layer>& layer);
    Layer* GetLayerValue(std::uint32_t index) const;
    std::uint32_t GetLayerCount() const { return static_cast<std::uint32_t>(layers_.size()); }
    std::uint32_t GetLayersCountValue() const { return GetLayerCount(); }
    // The first layer of that name, or null.
    Layer* FindLayerValue(const Core::String& name) const;

    // Ignored for null or a viewport already listed.
    void AddViewportValue(Viewport* viewport);
    // Its first occurrence; nothing when absent.
    void RemoveViewportValue(Viewport* viewport);
    Viewport* GetViewportValue(std::uint32_t index) const;
    Viewport* FindViewportValue(const Core::String& name) const;
    std::uint32_t GetViewportsCount() const { return static_cast<std::uint32_t>(viewports_.size()); }
    // Replaces the jukebox (the old one is released without being stopped).
    void SetJukeBoxValue(JukeBox* jukebox);
    JukeBox* GetJukeBoxValue() const;

    // All objects of all layers, layers in order, each layer in object-id order.
    void GetAllObjectsValue(std::vector<GameObject*>& out) const;
    // The objects of that name, layers in order, each in its layer's name-index order.
    void GetObjectsByNameValue(const Core::String& name, std::vector<GameObject*>& out) const;

    // The level holds a counted reference to each.
    void AddManagedObjectValue(Core::Object* object, const Core::String& name);

    void SetNameValue(const Core::String& name) { name_ = name; }
    const Core::String& GetNameValue() const { return name_; }

    void SetClearBackBuffer(bool clear) { clearBackBuffer_ = clear; }
    bool GetClearBackBuffer() const { return clearBackBuffer_; }
    void SetClearColor(const Math::Color& color) { clearColor_ = color; }
    const Math::Color& GetClearColor() const { return clearColor_; }
    bool IsCleared() const { return cleared_; }

    // A level read by a load that is then thrown away: emptied as a level that is not running is
    // (its layers leave the scene graph, the running level's nodes stay).
    void Discard();

private:
    struct ManagedObject {
        Core::RefPtr<Core::Object> object;
        Core::String name;
    };

    void UpdateListener();
    // False when the function raised an error (then reported); true when it ran or is absent.
    bool CallScript(const char* name, int argumentCount = 0);
    // Every sprite's contacts, by the object ids of the objects they touch (layers in order).
    void SaveCollisionReferences(Core::File& file) const;
    bool LoadCollisionReferences(Core::File& file);
    static bool MountsStayInLayers(const std::vector<Core::RefPtr<Layer>>& layers);
    void SaveScriptBlock(Core::File& file);
    void LoadScriptBlock(Core::File& file);
    void ClearLayersAndScript();
    // Clear's steps; with `ownsSceneGraph` every node leaves the scene graph, else the level's own.
    void Empty(bool ownsSceneGraph);
    int PushObjects(lua_State* L, const std::vector<GameObject*>& objects);

    ScriptHost script_;
    std::vector<ManagedObject> managed_;
    Core::String scriptName_;
    std::vector<Core::RefPtr<Layer>> layers_;
    std::vector<Core::RefPtr<Viewport>> viewports_;
    Math::Color clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Core::String name_;
    Core::RefPtr<JukeBox> jukebox_;
    bool cleared_ = false;
    bool clearBackBuffer_ = false;
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

template <>
const char* const LuaBinding<Tavrin::Level>::className;
template <>
const MethodRecord<Tavrin::Level> LuaBinding<Tavrin::Level>::methods[];
extern template class LuaBinding<Tavrin::Level>;

#pragma once
// The level the game runs: its layers in order and the per-frame passes the game's frame calls
// over them, its viewports in drawing order and its optional jukebox. The level's script and saved
// state build on this class; until they do, the frame's script update is the hook below.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "math/Math_Color.h"
#include "tavrin/Tavrin_JukeBox.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Tavrin {

class Level : public Core::Object {
public:
    Level() = default;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() override;

    const char* GetClassName() const override { return "Tavrin::Level"; }
    std::size_t GetSize() const override { return sizeof(Level); }

    virtual void OnStart() {}
    virtual void OnEnd() {}
    // The level script's "Update" runs here, before the layers.
    virtual void UpdateScript(float /*dt*/) {}
    // Draws the level's viewports in order, telling the scene graph their count and each index.
    virtual void RenderViewports();

    // Frame step 11: the script's update, every layer's object update in layer order, then the
    // sound listener goes to the active listener camera and the jukebox updates.
    void UpdateLayers(float dt);
    void PostUpdateLayers(float dt);
    void PrePhysicsUpdateLayers(float dt);
    void UpdateTransforms();
    // OnEnd of every object of every layer.
    void EndLayers();
    // Clears every layer once (objects detached, static collision removed).
    virtual void Clear();

    // The layer gets its index and its node goes under the current scene graph. Refused (false)
    // for null or a layer that is in a level already.
    bool AddLayerValue(const Core::RefPtr<Layer>& layer);
    Layer* GetLayerValue(std::uint32_t index) const;
    std::uint32_t GetLayerCount() const { return static_cast<std::uint32_t>(layers_.size()); }

    // Ignored for null or a viewport already listed.
    void AddViewportValue(Viewport* viewport);
    // Its first occurrence; nothing when absent.
    void RemoveViewportValue(Viewport* viewport);
    Viewport* GetViewportValue(std::uint32_t index) const;
    std::uint32_t GetViewportsCount() const { return static_cast<std::uint32_t>(viewports_.size()); }
    // Replaces the jukebox (the old one is released without being stopped).
    void SetJukeBoxValue(JukeBox* jukebox);
    JukeBox* GetJukeBoxValue() const;

    void SetNameValue(const Core::String& name) { name_ = name; }
    const Core::String& GetNameValue() const { return name_; }

    void SetClearBackBuffer(bool clear) { clearBackBuffer_ = clear; }
    bool GetClearBackBuffer() const { return clearBackBuffer_; }
    void SetClearColor(const Math::Color& color) { clearColor_ = color; }
    const Math::Color& GetClearColor() const { return clearColor_; }

private:
    void UpdateListener();

    std::vector<Core::RefPtr<Layer>> layers_;
    std::vector<Core::RefPtr<Viewport>> viewports_;
    Core::RefPtr<JukeBox> jukebox_;
    Core::String name_;
    Math::Color clearColor_;
    bool clearBackBuffer_ = false;
    bool cleared_ = false;
};

}  // namespace Tavrin

#pragma once
// The level the game runs: its layers in order and the per-frame passes the game's frame calls
// over them. The level's script, viewports, jukebox and saved state build on this class; until
// they do, the frame's script update and viewport rendering are the overridable hooks below.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "math/Math_Color.h"
#include "tavrin/Tavrin_Layer.h"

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
    // Draws the level's viewports in order.
    virtual void RenderViewports() {}

    // Frame step 11: the script's update, then every layer's object update in layer order.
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

    void SetClearBackBuffer(bool clear) { clearBackBuffer_ = clear; }
    bool GetClearBackBuffer() const { return clearBackBuffer_; }
    void SetClearColor(const Math::Color& color) { clearColor_ = color; }
    const Math::Color& GetClearColor() const { return clearColor_; }

private:
    std::vector<Core::RefPtr<Layer>> layers_;
    Math::Color clearColor_;
    bool clearBackBuffer_ = false;
    bool cleared_ = false;
};

}  // namespace Tavrin

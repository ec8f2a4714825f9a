#pragma once
// A rectangle of the window through which the level is drawn by one camera. The level keeps its
// viewports in drawing order and renders each one every frame; a later viewport draws over an
// earlier one where they overlap. Without a camera a viewport draws nothing at all.
//
// The camera is not owned: a script may destroy it in the middle of a level, so the viewport
// keeps the camera's weak anchor and treats a camera that is gone as no camera.
//
// Backgrounds live under Resources/Viewports Backgrounds/<level name>/; a saved viewport stores
// only the picture's file name and reloads it from the current level's folder.
#include <cstdint>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "core/Core_WeakTarget.h"
#include "engine/Engine_Viewport.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

struct lua_State;

namespace Tavrin {

class Camera;

class Viewport : public Core::Object, public Core::WeakTarget {
    friend struct ViewportScript;   // its script methods
public:
    Viewport() : Viewport(0, 0, 800, 600) {}
    // A negative width or height becomes 0.
    Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // A script's `new`: x, y, width, height with exactly four arguments, else (0, 0, 800, 600).
    explicit Viewport(lua_State* L);
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;
    ~Viewport() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "Tavrin::Viewport"; }
    std::size_t GetSize() const override { return sizeof(Viewport); }
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Draws the game's scene graph through the camera into the rectangle; nothing without one.
    void Render(float dt = 0.0f);

    void SetCameraValue(Camera* camera);
    // The camera, or null when there is none or it no longer exists.
    Camera* GetCameraValue() const;

    void SetRectangleValue(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void SetPositionValue(std::int32_t x, std::int32_t y);
    void SetWidthValue(std::int32_t width);
    void SetHeightValue(std::int32_t height);
    std::int32_t GetXValue() const { return viewport_->GetX(); }
    std::int32_t GetYValue() const { return viewport_->GetY(); }
    std::int32_t GetWidthValue() const { return viewport_->GetWidth(); }
    std::int32_t GetHeightValue() const { return viewport_->GetHeight(); }
    Math::Vector2D GetPositionValue() const;
    void SetClearColorValue(const Math::Color& color) { viewport_->SetClearColor(color); }
    const Math::Color& GetClearColorValue() const { return viewport_->GetClearColor(); }
    void SetNameValue(const Core::String& name) { name_ = name; }
    const Core::String& GetNameValue() const { return name_; }
    // Stores the path and loads the picture as the background.
    void SetBackgroundValue(const Core::String& path);
    const Core::String& GetBackgroundValue() const { return background_; }
    const Core::RefPtr<Engine::Viewport>& GetEngineViewport() const { return viewport_; }

private:
    void ForgetCamera();

    Core::RefPtr<Engine::Viewport> viewport_;
    Core::String name_;
    Core::String background_;
    Camera* camera_ = nullptr;               // not owned; valid while cameraAnchor_ is alive
    Core::WeakAnchor* cameraAnchor_ = nullptr;   // one reference held
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

// A viewport made by a script's `new` is handed to a level, which then owns it.
template <>
inline constexpr bool kLuaOwnsNew<Tavrin::Viewport> = false;
template <>
const char* const LuaBinding<Tavrin::Viewport>::className;
template <>
const MethodRecord<Tavrin::Viewport> LuaBinding<Tavrin::Viewport>::methods[];
extern template class LuaBinding<Tavrin::Viewport>;

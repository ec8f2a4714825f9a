#pragma once
// The game object through which a viewport looks at the level. It carries an Engine::Camera
// (perspective, near 0.1, far 10000) under its own scene node, so the camera sits and turns
// wherever the object does.
//
// One camera at a time is the active listener: the level puts the sound listener at it every
// frame, and positional sounds take their depth from its layer. The first camera made while
// there is none takes the part; leaving the level (Detach) or being destroyed gives it up, so
// the process-wide pointer never names a camera that is gone. A camera in no layer is heard at
// depth 0.
#include "engine/Engine_Camera.h"
#include "math/Math_Frustum.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

class Camera : public GameObject {
    friend struct CameraScript;   // its script methods
public:
    static constexpr float kDefaultFieldOfView = 45.0f;
    static constexpr float kNearPlane = 0.1f;
    static constexpr float kFarPlane = 10000.0f;
    // Free-fly steps per call: world units and degrees.
    static constexpr float kFreeFlyStep = 4.0f;
    static constexpr float kFreeFlyTurn = 4.0f;

    Camera() : Camera(kDefaultFieldOfView) {}
    explicit Camera(float fieldOfView);
    // A script's `new`: the field of view from argument 1 when it is given, else 45.
    explicit Camera(lua_State* L);
    // Clones the camera node; the copy never becomes the active listener by itself.
    Camera(const Camera& other);
    ~Camera() override;

    TAV_DECLARE_CLASS(Camera)

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void Detach() override;

    void SetFOVValue(float fieldOfView);
    float GetFOVValue() const { return fieldOfView_; }
    const Core::RefPtr<Engine::Camera>& GetCameraNode() const { return cameraNode_; }
    void BuildFrustumValue(Math::Frustum& frustum, std::int32_t width, std::int32_t height) const;

    static Camera* GetActiveListener();
    void MakeActiveListenerValue();
    bool IsActiveListenerValue() const { return GetActiveListener() == this; }
    // The depth at which this camera hears: its layer's z order, or 0 in no layer.
    float GetListenerDepth() const;
    static void SaveActiveListener(Core::File& file);
    static void LoadActiveListener(Core::File& file);

    // One free-fly step from the keyboard (shared by every camera): the arrows, Q/A and Z/X move,
    // W/S, the side arrows and V/C turn, R resets; the object's scene node takes the result.
    void UpdateFromKeyboardValue();
    // The free-fly state, for inspection.
    static Math::Vector3 GetFreeFlyPosition();
    static void ResetFreeFly();

private:
    void GiveUpListener();
    void AttachCameraNode();

    Core::RefPtr<Engine::Camera> cameraNode_;
    float fieldOfView_ = kDefaultFieldOfView;
    std::uint8_t cameraDetached_ = 0;
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

// A camera made by a script's `new` is handed to a layer, which then owns it.
template <>
inline constexpr bool kLuaOwnsNew<Tavrin::Camera> = false;
template <>
const char* const LuaBinding<Tavrin::Camera>::className;
template <>
const MethodRecord<Tavrin::Camera> LuaBinding<Tavrin::Camera>::methods[];
template <>
const LuaTableBase LuaBinding<Tavrin::Camera>::tableBase;
extern template class LuaBinding<Tavrin::Camera>;

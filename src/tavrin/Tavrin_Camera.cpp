/*
 * Gives a game object an engine camera node beneath its own scene node, and looks after the field
 * of view, the active listener and a keyboard-driven free-fly pose. Two constructors settle the
 * field of view and then build the node from it, the copy constructor clones the source's node,
 * and later changes go through SetFOVValue, which updates both the stored value and the node. The
 * listener pointer and the free-fly pose are file-level state, so they belong to no single camera.
 * Save and Load handle the same fields in the same order, and the tables at the end expose the
 * CameraScript functions to Lua.
 */
#include "tavrin/Tavrin_Camera.h"

#include "tavrin/Tavrin_ScriptClone.h"

#include "tavrin/Tavrin_ScriptClasses.h"

#include <lua.hpp>

#include "core/Core_File.h"
#include "input/Internal_Keyboard.h"
#include "math/Math_Matrix4.h"
#include "math/Math_Quaternion.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Layer.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(Camera, "Tavrin::Camera")

namespace {

// Null while no camera has the part. The pointer owns nothing, so its holder must clear it through
// GiveUpListener before it goes away.
Camera* g_activeListener = nullptr;

// Free-fly state, shared by every camera.
Math::Vector3 g_freeFlyPosition{0.0f, 0.0f, 0.0f};
Math::Quaternion InitialOrientation() {
    // A turn of 0 degrees is the identity whatever the axis, so free flight starts out facing
    // along -z.
    Math::Quaternion q;
    Math::Vector3 axis(0.0f, 0.0f, -1.0f);
    Math::Quaternion::FromAxisAngle(q, axis, 0.0f);
    return q;
}
Math::Quaternion g_freeFlyOrientation = InitialOrientation();

// Engine key codes of the free-fly keys.
enum FreeFlyKey : int {
    kKeyLeft = 32,
    kKeyUp = 33,
    kKeyRight = 34,
    kKeyDown = 35,
    kKeyA = 53,
    kKeyC = 55,
    kKeyR = 70,
    kKeyS = 71,
    kKeyV = 74,
    kKeyW = 75,
    kKeyX = 76,
    kKeyZ = 78,
    kKeyQ = 69,
};

// Turns a local direction into a world one by transforming v and subtracting where the origin
// went, so a translation in m cancels out. If m sends the origin to (5, 0, 0) and v = (0, 0, -1)
// to (5, 0, -1), the result is (0, 0, -1).
Math::Vector3 Direction(const Math::Matrix4& m, const Math::Vector3& origin, const Math::Vector3& v) {
    Math::Vector3 moved;
    Math::TransformVector3(moved, m, v);
    Math::Vector3 d(moved.x - origin.x, moved.y - origin.y, moved.z - origin.z);
    d.Normalize();
    return d;
}

void Turn(Math::Quaternion& q, Math::Vector3 axis, float degrees) {
    Math::Quaternion step;
    Math::Quaternion::FromAxisAngle(step, axis, degrees);
    // Repeated products drift away from unit length, hence the normalisation after each step.
    q *= step;
    q.Normalize();
}

void Move(Math::Vector3& p, const Math::Vector3& direction, float amount) {
    p.x += direction.x * amount;
    p.y += direction.y * amount;
    p.z += direction.z * amount;
}

}  // namespace

Camera::Camera(float fieldOfView) : fieldOfView_(fieldOfView) {
    AttachCameraNode();
    if (!g_activeListener) g_activeListener = this;
}

Camera::Camera(lua_State* L) : GameObject(L) {
    // This has to come before AttachCameraNode, which hands fieldOfView_ to the new node.
    if (L && lua_gettop(L) >= 1) fieldOfView_ = static_cast<float>(LuaMethodArgs::Number64(L, 1));
    AttachCameraNode();
    if (!g_activeListener) g_activeListener = this;
}

Camera::Camera(const Camera& other)
    : GameObject(other), fieldOfView_(other.fieldOfView_), cameraDetached_(other.cameraDetached_) {
    if (other.cameraNode_) cameraNode_ = other.cameraNode_->Clone();
    // When the source has no node, or cloning gives none, the copy builds one from the copied
    // field of view.
    if (!cameraNode_) cameraNode_ = TAV_NEW Engine::Camera(fieldOfView_, kNearPlane, kFarPlane);
    GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(cameraNode_.Get()));
    // The script hook runs last, once the copy's node is in place, and gets the source camera as
    // its one argument.
    if (IsScriptEnabled() && ScriptCanRun()) {
        const_cast<Camera&>(other).PushToLua(GetScriptThread());
        CallScript("OnClone", 1);
    }
}

Camera::~Camera() {
    // Whether or not it left its level, a camera that goes must not stay the listener.
    GiveUpListener();
    cameraDetached_ = 1;
    cameraNode_.Release();
}

void Camera::AttachCameraNode() {
    cameraNode_ = TAV_NEW Engine::Camera(fieldOfView_, kNearPlane, kFarPlane);
    GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(cameraNode_.Get()));
}

void Camera::GiveUpListener() {
    // Clears the pointer only for its holder and picks no successor. It then stays null until a
    // camera is made other than by copying, asks for the part, or is loaded into it.
    if (g_activeListener == this) g_activeListener = nullptr;
}

void Camera::Detach() {
    if (cameraDetached_) return;
    GiveUpListener();
    // Set before the base call, so a Detach reached again from inside it returns at the top.
    cameraDetached_ = 1;
    GameObject::Detach();
}

void Camera::SetFOVValue(float fieldOfView) {
    fieldOfView_ = fieldOfView;
    if (cameraNode_) cameraNode_->SetFOV(fieldOfView);
}

void Camera::BuildFrustumValue(Math::Frustum& frustum, std::int32_t width, std::int32_t height) const {
    if (cameraNode_) cameraNode_->BuildFrustum(frustum, width, height);
}

Camera* Camera::GetActiveListener() { return g_activeListener; }

// The former holder needs no notice, because IsActiveListenerValue compares against this pointer
// and no camera keeps a flag of its own.
void Camera::MakeActiveListenerValue() { g_activeListener = this; }

float Camera::GetListenerDepth() const {
    const Layer* layer = GetLayerValue();
    return layer ? layer->GetZOrderValue() : 0.0f;
}

void Camera::SaveActiveListener(Core::File& file) { file.WriteObject(g_activeListener); }

void Camera::LoadActiveListener(Core::File& file) {
    Camera* camera = Core::ReadObjectAs<Camera>(file);
    // A failed read leaves the present listener in place.
    if (!file.Fail()) g_activeListener = camera;
}

Math::Vector3 Camera::GetFreeFlyPosition() { return g_freeFlyPosition; }

void Camera::ResetFreeFly() {
    g_freeFlyPosition = Math::Vector3(0.0f, 0.0f, 0.0f);
    g_freeFlyOrientation = InitialOrientation();
    g_freeFlyOrientation.Normalize();
}

void Camera::UpdateFromKeyboardValue() {
    Math::Quaternion& q = g_freeFlyOrientation;
    Math::Vector3& p = g_freeFlyPosition;
    q.Normalize();
    Math::Matrix4 m;
    Math::QuaternionToMatrix(q, m);
    Math::Vector3 origin;
    Math::TransformVector3(origin, m, Math::Vector3(0.0f, 0.0f, 0.0f));
    // The three axes are taken once, from the pose at the start of the call, so the order in which
    // the keys are tested does not bend later moves or turns.
    const Math::Vector3 forward = Direction(m, origin, Math::Vector3(0.0f, 0.0f, -1.0f));
    const Math::Vector3 right = Direction(m, origin, Math::Vector3(1.0f, 0.0f, 0.0f));
    const Math::Vector3 up = Direction(m, origin, Math::Vector3(0.0f, 1.0f, 0.0f));

    Game* game = Game::GetInstance();
    const Input::Keyboard* keyboard = game ? game->GetKeyboard().Get() : nullptr;
    if (keyboard) {
        auto pressed = [keyboard](int key) { return keyboard->IsPressed(key); };
        // Keys add up independently: kKeyUp with kKeyX moves 4 units forward and 4 right, about
        // 5.66 in all, while kKeyUp with kKeyDown cancels out.
        if (pressed(kKeyUp)) Move(p, forward, kFreeFlyStep);
        if (pressed(kKeyDown)) Move(p, forward, -kFreeFlyStep);
        if (pressed(kKeyQ)) Move(p, up, kFreeFlyStep);
        if (pressed(kKeyA)) Move(p, up, -kFreeFlyStep);
        if (pressed(kKeyZ)) Move(p, right, -kFreeFlyStep);
        if (pressed(kKeyX)) Move(p, right, kFreeFlyStep);
        if (pressed(kKeyW)) Turn(q, right, -kFreeFlyTurn);
        if (pressed(kKeyS)) Turn(q, right, kFreeFlyTurn);
        if (pressed(kKeyRight)) Turn(q, up, kFreeFlyTurn);
        if (pressed(kKeyLeft)) Turn(q, up, -kFreeFlyTurn);
        if (pressed(kKeyV)) Turn(q, forward, kFreeFlyTurn);
        if (pressed(kKeyC)) Turn(q, forward, -kFreeFlyTurn);
        // Tested last, so it discards the moves and turns of this same call. p refers to the
        // shared position, so the object is placed at the origin at once, but m still holds the
        // old orientation until the next call.
        if (pressed(kKeyR)) ResetFreeFly();
    }
    // A turn made in this call shows from the next call on; a move shows at once.
    Math::Matrix4 place;
    Math::TranslationMatrix4(place, p.x, p.y, p.z);
    GetSceneNode()->SetTransform(place * m);
}

void Camera::Save(Core::File& file) {
    GameObject::Save(file);
    file.WriteU8(cameraDetached_);
    file.WriteF32(fieldOfView_);
}

void Camera::Load(Core::File& file) {
    GameObject::Load(file);
    std::uint8_t detached = 0;
    float fieldOfView = kDefaultFieldOfView;
    // Both values go into locals first, so a short or failed file leaves the camera's own flag and
    // field of view as they were.
    if (file.Fail() || !file.ReadU8(detached) || !file.ReadF32(fieldOfView)) return;
    cameraDetached_ = detached;
    // Goes through the setter so that the existing node takes the loaded angle too.
    SetFOVValue(fieldOfView);
}

// --- script methods ---

int CameraScript::SetFOV(Camera& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetFOVValue(static_cast<float>(LuaMethodArgs::Number64(L, 1)));
    return 0;
}

int CameraScript::GetFOV(Camera& self, lua_State* L) {
    lua_pushnumber(L, self.fieldOfView_);
    return 1;
}

int CameraScript::UpdateFromKeyboard(Camera& self, lua_State*) {
    self.UpdateFromKeyboardValue();
    return 0;
}

int CameraScript::MakeActiveListener(Camera& self, lua_State*) {
    self.MakeActiveListenerValue();
    return 0;
}

int CameraScript::IsActiveListener(Camera& self, lua_State* L) {
    lua_pushboolean(L, self.IsActiveListenerValue());
    return 1;
}

}  // namespace Tavrin

using Tavrin::Camera;

template <>
const char* const LuaBinding<Camera>::className = "Camera";
// GameObject's records, then its own.
template <>
const LuaTableBase LuaBinding<Camera>::tableBase =
    LuaInheritTable<Camera, Tavrin::GameObject>(nullptr, Tavrin::kGameObjectOwnerAndCollidedDataMethods);
// The two network entries forward to GameObject's script functions, the rest act on the Camera
// itself, and the null pair ends the table.
template <>
const MethodRecord<Camera> LuaBinding<Camera>::methods[] = {
    {"SaveNetworkData", &LuaBaseFunction<Camera, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaSaveNetworkData>},
    {"LoadNetworkData", &LuaBaseFunction<Camera, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaLoadNetworkData>},
    {"SetFOV", &Tavrin::CameraScript::SetFOV},
    {"GetFOV", &Tavrin::CameraScript::GetFOV},
    {"UpdateFromKeyboard", &Tavrin::CameraScript::UpdateFromKeyboard},
    {"MakeActiveListener", &Tavrin::CameraScript::MakeActiveListener},
    {"IsActiveListener", &Tavrin::CameraScript::IsActiveListener},
    {"Clone", &Tavrin::CloneForScript<Camera>},
    {nullptr, nullptr},
};
// The header declares this instantiation extern, so users of the binding rely on the definition
// made here.
template class LuaBinding<Camera>;

/*
 * Wraps an engine viewport, a rectangle drawn through a camera, for the game, its saved files and
 * its scripts. Rectangle changes pass through SetRectangleValue, which keeps sizes from going
 * negative, and Render hands the engine viewport and the camera's node to the current scene graph.
 * The camera is not owned: a counted weak anchor tells whether it still exists, so code reads it
 * through GetCameraValue and not from camera_. Save reduces the background to a level name and a
 * file name, from which Load rebuilds a path.
 */
#include "tavrin/Tavrin_Viewport.h"

#include <algorithm>
#include <string>

#include <lua.hpp>

#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "engine/Engine_SceneGraph.h"
#include "script/Lua_Converters.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Level.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

namespace {

// A width of -20 becomes 0. Positions do not pass through here and may be negative.
std::int32_t NotNegative(std::int32_t value) { return std::max<std::int32_t>(value, 0); }

// The part of a path after its last separator, either kind.
Core::String FileNameOf(const Core::String& path) {
    // art/sky.png gives sky.png, a path without a separator is returned whole, and one that ends
    // in a separator gives an empty name.
    const std::size_t cut = path.find_last_of("\\/");
    return cut == Core::String::npos ? path : path.SubstringFrom(cut + 1);
}

// Resources/Viewports Backgrounds/<level>/<file>, or empty when either name would leave its folder.
std::string BackgroundPath(const Core::String& level, const Core::String& file) {
    // Load passes both names from a saved file, and each must be a single path component. Both
    // kinds of slash are refused, whichever one the platform itself uses.
    if (file.find('/') != Core::String::npos || file.find('\\') != Core::String::npos) return std::string();
    if (level.find('/') != Core::String::npos || level.find('\\') != Core::String::npos) return std::string();
    Game* game = Game::GetInstance();
    const std::string folder = Core::ToNativePath(std::string(game ? game->GetDirectoryValue().c_str() : "") +
                                                  "\\Resources\\Viewports Backgrounds");
    // Joining in two steps holds the level inside the backgrounds folder and the file inside that
    // level's own folder. A name such as two dots has no slash and gets this far, so an empty join
    // has to be treated as a refusal.
    const std::string levelFolder = Core::JoinContained(folder, std::string(level.c_str()));
    if (levelFolder.empty()) return std::string();
    const std::string joined = Core::JoinContained(levelFolder, std::string(file.c_str()));
    return joined.empty() ? joined : Core::ResolvePath(joined);
}

std::int32_t IntegerArg(lua_State* L, int index) { return LuaNumberToInt(LuaMethodArgs::Number64(L, index)); }

}  // namespace

TAV_REGISTER_CLASS(Viewport, "Tavrin::Viewport", &Viewport::Create)

Viewport::Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    : viewport_(TAV_NEW Engine::Viewport(x, y, NotNegative(width), NotNegative(height))) {}

// Starts from the default viewport and takes x, y, width and height from the script. With any
// other argument count the default rectangle stays and no error is raised.
Viewport::Viewport(lua_State* L) : Viewport() {
    if (L && lua_gettop(L) == 4) {
        SetRectangleValue(IntegerArg(L, 1), IntegerArg(L, 2), IntegerArg(L, 3), IntegerArg(L, 4));
    }
}

Viewport::~Viewport() { ForgetCamera(); }

// The factory named in the registration above. It takes no arguments, so the object starts out
// default-built.
Core::Object* Viewport::Create() { return TAV_NEW Viewport(); }

// Clears both pointers together, since camera_ cannot be trusted without its anchor. Only the
// anchor's reference is given back, as none was taken on the camera. A second call finds nothing
// to release.
void Viewport::ForgetCamera() {
    if (cameraAnchor_) cameraAnchor_->Release();
    cameraAnchor_ = nullptr;
    camera_ = nullptr;
}

// The old anchor is released before the new one is stored and counted, so a viewport holds one
// anchor reference or none. Setting the same living camera again returns early and leaves the
// count alone. Null detaches the camera.
void Viewport::SetCameraValue(Camera* camera) {
    if (camera == GetCameraValue()) return;
    ForgetCamera();
    if (!camera) return;
    camera_ = camera;
    cameraAnchor_ = camera->GetWeakAnchor();
    cameraAnchor_->AddRef();
}

// The reference keeps the anchor valid after the camera is gone, so it can be asked even when
// camera_ points to a destroyed object. A dead camera reads as null.
Camera* Viewport::GetCameraValue() const {
    return cameraAnchor_ && cameraAnchor_->IsAlive() ? camera_ : nullptr;
}

void Viewport::Render(float) {
    Camera* camera = GetCameraValue();
    Engine::SceneGraph* scene = Engine::SceneGraph::GetCurrent();
    if (!camera || !scene || !camera->GetCameraNode()) return;
    scene->RenderViewport(camera->GetCameraNode(), viewport_);
}

void Viewport::SetRectangleValue(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    viewport_->SetRectangle(x, y, NotNegative(width), NotNegative(height));
}

// This and the size setters send the full rectangle again with the other values as they stand:
// moving a 320 by 200 viewport to 10, 20 sends 10, 20, 320, 200.
void Viewport::SetPositionValue(std::int32_t x, std::int32_t y) {
    SetRectangleValue(x, y, GetWidthValue(), GetHeightValue());
}

void Viewport::SetWidthValue(std::int32_t width) { SetRectangleValue(GetXValue(), GetYValue(), width, GetHeightValue()); }

void Viewport::SetHeightValue(std::int32_t height) {
    SetRectangleValue(GetXValue(), GetYValue(), GetWidthValue(), height);
}

Math::Vector2D Viewport::GetPositionValue() const {
    return Math::Vector2D(static_cast<float>(GetXValue()), static_cast<float>(GetYValue()));
}

// background_ keeps the path as given, for GetBackground and Save, and only the engine viewport
// receives the resolved form.
void Viewport::SetBackgroundValue(const Core::String& path) {
    background_ = path;
    viewport_->SetBackground(Core::ResolvePath(std::string(path.c_str())).c_str());
}

// The field order must match Load. A camera that has been destroyed is written as null, and the
// level recorded is the one current at the moment of saving, or an empty name when there is none.
void Viewport::Save(Core::File& file) {
    Core::WriteString(file, name_);
    file.WriteObject(GetCameraValue());
    file.WriteI32(GetXValue());
    file.WriteI32(GetYValue());
    file.WriteI32(GetWidthValue());
    file.WriteI32(GetHeightValue());
    Math::WriteColor(file, GetClearColorValue());
    const Game* game = Game::GetInstance();
    const Level* level = game ? game->GetCurrentLevelValue() : nullptr;
    Core::WriteString(file, level ? level->GetNameValue() : Core::String());
    Core::WriteString(file, FileNameOf(background_));
}

// Reads into locals and assigns only after the last failure test, so a record cut short leaves the
// viewport as it was.
void Viewport::Load(Core::File& file) {
    Core::String name, levelName, backgroundName;
    Core::ReadString(file, name);
    if (file.Fail()) return;
    Camera* camera = Core::ReadObjectAs<Camera>(file);
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    if (file.Fail() || !file.ReadI32(x) || !file.ReadI32(y) || !file.ReadI32(width) || !file.ReadI32(height)) return;
    Math::Color color(0.0f, 0.0f, 0.0f, 1.0f);
    Math::ReadColor(file, color);
    Core::ReadString(file, levelName);
    Core::ReadString(file, backgroundName);
    if (file.Fail()) return;
    name_ = name;
    // A null camera in the record detaches the present one.
    SetCameraValue(camera);
    SetRectangleValue(x, y, width, height);
    SetClearColorValue(color);
    if (backgroundName.empty()) return;
    // A name that would leave the level's background folder loads nothing.
    const std::string path = BackgroundPath(levelName, backgroundName);
    // From here background_ holds the rebuilt path, so GetBackground returns that and not the text
    // set before saving.
    if (!path.empty()) SetBackgroundValue(Core::String(path.c_str()));
}

// --- script methods ---

int ViewportScript::GetWidth(Viewport& self, lua_State* L) {
    lua_pushinteger(L, self.GetWidthValue());
    return 1;
}

int ViewportScript::GetHeight(Viewport& self, lua_State* L) {
    lua_pushinteger(L, self.GetHeightValue());
    return 1;
}

// Fewer than four arguments change nothing, so a partial rectangle is not applied.
int ViewportScript::Set(Viewport& self, lua_State* L) {
    if (lua_gettop(L) >= 4) self.SetRectangleValue(IntegerArg(L, 1), IntegerArg(L, 2), IntegerArg(L, 3), IntegerArg(L, 4));
    return 0;
}

int ViewportScript::Get(Viewport& self, lua_State* L) {
    lua_pushinteger(L, self.GetXValue());
    lua_pushinteger(L, self.GetYValue());
    lua_pushinteger(L, self.GetWidthValue());
    lua_pushinteger(L, self.GetHeightValue());
    return 4;
}

int ViewportScript::SetWidth(Viewport& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetWidthValue(IntegerArg(L, 1));
    return 0;
}

int ViewportScript::SetHeight(Viewport& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetHeightValue(IntegerArg(L, 1));
    return 0;
}

// Accepts a single point table or two numbers. A table with further arguments does not match the
// first form and ends in the type error.
int ViewportScript::SetPosition(Viewport& self, lua_State* L) {
    const int count = lua_gettop(L);
    if (count == 1 && lua_istable(L, 1)) {
        const Math::Vector2D point = LuaToPoint2D(L, 1);
        self.SetPositionValue(LuaNumberToInt(point.x), LuaNumberToInt(point.y));
        return 0;
    }
    // The error names the first argument at fault: 1 when the first is not a number, otherwise 2,
    // which also covers a missing second one. Lua counts numeric strings as numbers here.
    if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2))
        LuaArgTypeError(L, lua_isnumber(L, 1) ? 2 : 1, LuaMethodArgs::kPointOrNumbersForm);
    self.SetPositionValue(IntegerArg(L, 1), IntegerArg(L, 2));
    return 0;
}

int ViewportScript::SetPositionX(Viewport& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetPositionValue(IntegerArg(L, 1), self.GetYValue());
    return 0;
}

int ViewportScript::SetPositionY(Viewport& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetPositionValue(self.GetXValue(), IntegerArg(L, 1));
    return 0;
}

int ViewportScript::GetPosition(Viewport& self, lua_State* L) { return LuaPushPoint2D(L, self.GetPositionValue()); }

int ViewportScript::GetPositionX(Viewport& self, lua_State* L) {
    lua_pushnumber(L, self.GetXValue());
    return 1;
}

int ViewportScript::GetPositionY(Viewport& self, lua_State* L) {
    lua_pushnumber(L, self.GetYValue());
    return 1;
}

int ViewportScript::SetClearColor(Viewport& self, lua_State* L) {
    LuaMethodArgs::CheckTable(L, 1, LuaMethodArgs::kColorForm);
    self.SetClearColorValue(LuaToColor(L, 1));
    return 0;
}

int ViewportScript::GetClearColor(Viewport& self, lua_State* L) { return LuaPushColor(L, self.GetClearColorValue()); }

// nil is not userdata, so a script can replace the camera through this method but cannot detach
// it.
int ViewportScript::SetCamera(Viewport& self, lua_State* L) {
    if (lua_gettop(L) < 1 || !lua_isuserdata(L, 1)) return 0;
    // Only a camera has the node a viewport draws through; any other object is ignored. A camera
    // of a class derived from Camera (a game's following camera) is a camera too.
    if (Camera* camera = LuaToDerived<Camera>(L, 1)) self.SetCameraValue(camera);
    return 0;
}

// Without a living camera no value is returned, which an assignment in the script sees as nil.
int ViewportScript::GetCamera(Viewport& self, lua_State* L) {
    Camera* camera = self.GetCameraValue();
    if (!camera) return 0;
    return camera->PushToLua(L);
}

int ViewportScript::SetName(Viewport& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetNameValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int ViewportScript::GetName(Viewport& self, lua_State* L) {
    lua_pushstring(L, self.name_.c_str());
    return 1;
}

int ViewportScript::SetBackground(Viewport& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetBackgroundValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int ViewportScript::GetBackground(Viewport& self, lua_State* L) {
    lua_pushstring(L, self.background_.c_str());
    return 1;
}

}  // namespace Tavrin

using Tavrin::Viewport;

template <>
const char* const LuaBinding<Viewport>::className = "Viewport";
// Script names and their handlers. The closing pair of nulls marks the end, so new entries go
// before it.
template <>
const MethodRecord<Viewport> LuaBinding<Viewport>::methods[] = {
    {"GetWidth", &Tavrin::ViewportScript::GetWidth},
    {"GetHeight", &Tavrin::ViewportScript::GetHeight},
    {"Set", &Tavrin::ViewportScript::Set},
    {"Get", &Tavrin::ViewportScript::Get},
    {"SetWidth", &Tavrin::ViewportScript::SetWidth},
    {"SetHeight", &Tavrin::ViewportScript::SetHeight},
    {"SetPosition", &Tavrin::ViewportScript::SetPosition},
    {"SetPositionX", &Tavrin::ViewportScript::SetPositionX},
    {"SetPositionY", &Tavrin::ViewportScript::SetPositionY},
    {"GetPosition", &Tavrin::ViewportScript::GetPosition},
    {"GetPositionX", &Tavrin::ViewportScript::GetPositionX},
    {"GetPositionY", &Tavrin::ViewportScript::GetPositionY},
    {"SetClearColor", &Tavrin::ViewportScript::SetClearColor},
    {"GetClearColor", &Tavrin::ViewportScript::GetClearColor},
    {"SetCamera", &Tavrin::ViewportScript::SetCamera},
    {"GetCamera", &Tavrin::ViewportScript::GetCamera},
    {"SetName", &Tavrin::ViewportScript::SetName},
    {"GetName", &Tavrin::ViewportScript::GetName},
    {"SetBackground", &Tavrin::ViewportScript::SetBackground},
    {"GetBackground", &Tavrin::ViewportScript::GetBackground},
    {nullptr, nullptr},
};
template class LuaBinding<Viewport>;

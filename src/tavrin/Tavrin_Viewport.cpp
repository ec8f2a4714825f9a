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

namespace Tavrin {

namespace {

std::int32_t NotNegative(std::int32_t value) { return std::max<std::int32_t>(value, 0); }

// The part of a path after its last separator, either kind.
Core::String FileNameOf(const Core::String& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == Core::String::npos ? path : path.SubstringFrom(cut + 1);
}

// Resources/Viewports Backgrounds/<level>/<file>, or empty when either name would leave its folder.
std::string BackgroundPath(const Core::String& level, const Core::String& file) {
    if (file.find('/') != Core::String::npos || file.find('\\') != Core::String::npos) return std::string();
    if (level.find('/') != Core::String::npos || level.find('\\') != Core::String::npos) return std::string();
    Game* game = Game::GetInstance();
    const std::string folder = Core::ToNativePath(std::string(game ? game->GetDirectoryValue().c_str() : "") +
                                                  "\\Resources\\Viewports Backgrounds");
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

Viewport::Viewport(lua_State* L) : Viewport() {
    if (L && lua_gettop(L) == 4) {
        SetRectangleValue(IntegerArg(L, 1), IntegerArg(L, 2), IntegerArg(L, 3), IntegerArg(L, 4));
    }
}

Viewport::~Viewport() { ForgetCamera(); }

Core::Object* Viewport::Create() { return TAV_NEW Viewport(); }

void Viewport::ForgetCamera() {
    if (cameraAnchor_) cameraAnchor_->Release();
    cameraAnchor_ = nullptr;
    camera_ = nullptr;
}

void Viewport::SetCameraValue(Camera* camera) {
    if (camera == GetCameraValue()) return;
    ForgetCamera();
    if (!camera) return;
    camera_ = camera;
    cameraAnchor_ = camera->GetWeakAnchor();
    cameraAnchor_->AddRef();
}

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

void Viewport::SetBackgroundValue(const Core::String& path) {
    background_ = path;
    viewport_->SetBackground(Core::ResolvePath(std::string(path.c_str())).c_str());
}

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
    SetCameraValue(camera);
    SetRectangleValue(x, y, width, height);
    SetClearColorValue(color);
    if (backgroundName.empty()) return;
    // A name that would leave the level's background folder loads nothing.
    const std::string path = BackgroundPath(levelName, backgroundName);
    if (!path.empty()) SetBackgroundValue(Core::String(path.c_str()));
}

// --- script methods ---

int Viewport::GetWidth(lua_State* L) {
    lua_pushinteger(L, GetWidthValue());
    return 1;
}

int Viewport::GetHeight(lua_State* L) {
    lua_pushinteger(L, GetHeightValue());
    return 1;
}

int Viewport::Set(lua_State* L) {
    if (lua_gettop(L) >= 4) SetRectangleValue(IntegerArg(L, 1), IntegerArg(L, 2), IntegerArg(L, 3), IntegerArg(L, 4));
    return 0;
}

int Viewport::Get(lua_State* L) {
    lua_pushinteger(L, GetXValue());
    lua_pushinteger(L, GetYValue());
    lua_pushinteger(L, GetWidthValue());
    lua_pushinteger(L, GetHeightValue());
    return 4;
}

int Viewport::SetWidth(lua_State* L) {
    if (lua_gettop(L) >= 1) SetWidthValue(IntegerArg(L, 1));
    return 0;
}

int Viewport::SetHeight(lua_State* L) {
    if (lua_gettop(L) >= 1) SetHeightValue(IntegerArg(L, 1));
    return 0;
}

int Viewport::SetPosition(lua_State* L) {
    const int count = lua_gettop(L);
    if (count == 1 && lua_istable(L, 1)) {
        const Math::Vector2D point = LuaToPoint2D(L, 1);
        SetPositionValue(LuaNumberToInt(point.x), LuaNumberToInt(point.y));
    } else if (count >= 2) {
        SetPositionValue(IntegerArg(L, 1), IntegerArg(L, 2));
    }
    return 0;
}

int Viewport::SetPositionX(lua_State* L) {
    if (lua_gettop(L) >= 1) SetPositionValue(IntegerArg(L, 1), GetYValue());
    return 0;
}

int Viewport::SetPositionY(lua_State* L) {
    if (lua_gettop(L) >= 1) SetPositionValue(GetXValue(), IntegerArg(L, 1));
    return 0;
}

int Viewport::GetPosition(lua_State* L) { return LuaPushPoint2D(L, GetPositionValue()); }

int Viewport::GetPositionX(lua_State* L) {
    lua_pushnumber(L, GetXValue());
    return 1;
}

int Viewport::GetPositionY(lua_State* L) {
    lua_pushnumber(L, GetYValue());
    return 1;
}

int Viewport::SetClearColor(lua_State* L) {
    if (lua_gettop(L) >= 1 && lua_istable(L, 1)) SetClearColorValue(LuaToColor(L, 1));
    return 0;
}

int Viewport::GetClearColor(lua_State* L) { return LuaPushColor(L, GetClearColorValue()); }

int Viewport::SetCamera(lua_State* L) {
    if (lua_gettop(L) < 1 || !lua_isuserdata(L, 1)) return 0;
    // Only a camera has the node a viewport draws through; any other object is ignored. A camera
    // of a class derived from Camera (a game's following camera) is a camera too.
    if (Camera* camera = LuaToDerived<Camera>(L, 1)) SetCameraValue(camera);
    return 0;
}

int Viewport::GetCamera(lua_State* L) {
    Camera* camera = GetCameraValue();
    if (!camera) return 0;
    return camera->PushToLua(L);
}

int Viewport::SetName(lua_State* L) {
    if (lua_gettop(L) >= 1) SetNameValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int Viewport::GetName(lua_State* L) {
    lua_pushstring(L, name_.c_str());
    return 1;
}

int Viewport::SetBackground(lua_State* L) {
    if (lua_gettop(L) >= 1) SetBackgroundValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int Viewport::GetBackground(lua_State* L) {
    lua_pushstring(L, background_.c_str());
    return 1;
}

}  // namespace Tavrin

using Tavrin::Viewport;

template <>
const char* const LuaBinding<Viewport>::className = "Viewport";
template <>
const MethodRecord<Viewport> LuaBinding<Viewport>::methods[] = {
    {"GetWidth", &LuaMemberMethod<Viewport, &Viewport::GetWidth>},
    {"GetHeight", &LuaMemberMethod<Viewport, &Viewport::GetHeight>},
    {"Set", &LuaMemberMethod<Viewport, &Viewport::Set>},
    {"Get", &LuaMemberMethod<Viewport, &Viewport::Get>},
    {"SetWidth", &LuaMemberMethod<Viewport, &Viewport::SetWidth>},
    {"SetHeight", &LuaMemberMethod<Viewport, &Viewport::SetHeight>},
    {"SetPosition", &LuaMemberMethod<Viewport, &Viewport::SetPosition>},
    {"SetPositionX", &LuaMemberMethod<Viewport, &Viewport::SetPositionX>},
    {"SetPositionY", &LuaMemberMethod<Viewport, &Viewport::SetPositionY>},
    {"GetPosition", &LuaMemberMethod<Viewport, &Viewport::GetPosition>},
    {"GetPositionX", &LuaMemberMethod<Viewport, &Viewport::GetPositionX>},
    {"GetPositionY", &LuaMemberMethod<Viewport, &Viewport::GetPositionY>},
    {"SetClearColor", &LuaMemberMethod<Viewport, &Viewport::SetClearColor>},
    {"GetClearColor", &LuaMemberMethod<Viewport, &Viewport::GetClearColor>},
    {"SetCamera", &LuaMemberMethod<Viewport, &Viewport::SetCamera>},
    {"GetCamera", &LuaMemberMethod<Viewport, &Viewport::GetCamera>},
    {"SetName", &LuaMemberMethod<Viewport, &Viewport::SetName>},
    {"GetName", &LuaMemberMethod<Viewport, &Viewport::GetName>},
    {"SetBackground", &LuaMemberMethod<Viewport, &Viewport::SetBackground>},
    {"GetBackground", &LuaMemberMethod<Viewport, &Viewport::GetBackground>},
    {nullptr, nullptr},
};
template class LuaBinding<Viewport>;

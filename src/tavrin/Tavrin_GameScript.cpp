// The game's script methods for levels, saved games, replays, display and sound. Arguments from
// stack index 1; numbers are read strictly, setters given no argument do nothing, and a method
// with nothing to answer pushes nothing.
#include <lua.hpp>

#include "collision/Collision_Engine.h"
#include "collision/Collision_ScriptBindings.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_PhysicsEngine.h"
#include "script/Lua_Binding.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameMethods.h"

namespace Tavrin {

namespace {

using namespace LuaMethodArgs;

int PushString(lua_State* L, const Core::String& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// A new table {1 = first, ...}, or nothing at all for an empty list.
int PushNamesOrNothing(lua_State* L, const std::vector<std::string>& names) {
    if (names.empty()) return 0;
    lua_createtable(L, static_cast<int>(names.size()), 0);
    int index = 0;
    for (const std::string& name : names) {
        lua_pushlstring(L, name.data(), name.size());
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

}  // namespace

int Game::LuaSetTitle(lua_State* L) {
    if (Has(L, 1)) SetTitleValue(Text(L, 1));
    return 0;
}

int Game::LuaGetTitle(lua_State* L) { return PushString(L, GetTitleValue()); }
int Game::LuaGetIcon(lua_State* L) { return PushString(L, GetIconValue()); }

int Game::LuaSetIcon(lua_State* L) {
    if (Has(L, 1)) SetIconValue(Text(L, 1));
    return 0;
}

int Game::LuaGetDirectory(lua_State* L) { return PushString(L, GetDirectoryValue()); }
int Game::LuaGetExecutableName(lua_State* L) { return PushString(L, GetExecutableNameValue()); }
int Game::LuaGetExecutableNameNoExtension(lua_State* L) { return PushString(L, GetExecutableNameNoExtensionValue()); }

// Nil while no level is current (before the first frame).
int Game::LuaGetCurrentLevel(lua_State* L) {
    if (!level_) {
        lua_pushnil(L);
        return 1;
    }
    return level_->PushToLua(L);
}

int Game::LuaGetCurrentLevelIndex(lua_State* L) { return PushNumber(L, currentLevelIndex_); }
int Game::LuaGetLevelsCount(lua_State* L) { return PushNumber(L, GetLevelsCountValue()); }

// A number is an index (unsigned: -1 is never below the count); a string a level name.
int Game::LuaGoToLevel(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName level = NumberOrNameArg(L, 1);
    if (level.isNumber) GoToLevelIndexValue(static_cast<std::uint32_t>(LuaNumberToInt(level.number)));
    else GoToLevelValue(level.name);
    return 0;
}

int Game::LuaGoToNextLevel(lua_State*) {
    GoToNextLevelValue();
    return 0;
}

int Game::LuaGoToPreviousLevel(lua_State*) {
    GoToPreviousLevelValue();
    return 0;
}

int Game::LuaGoToLastLevel(lua_State*) {
    GoToLastLevelValue();
    return 0;
}

int Game::LuaGoToFirstLevel(lua_State*) {
    GoToFirstLevelValue();
    return 0;
}

int Game::LuaGoToStartingLevel(lua_State*) {
    GoToStartingLevelValue();
    return 0;
}

int Game::LuaRestartLevel(lua_State*) {
    RestartLevelValue();
    return 0;
}

int Game::LuaSave(lua_State* L) {
    if (Has(L, 1)) RequestSave(Text(L, 1));
    return 0;
}

int Game::LuaLoad(lua_State* L) {
    if (Has(L, 1)) RequestLoad(Text(L, 1));
    return 0;
}

int Game::LuaGetCollisionEngine(lua_State* L) {
    if (!collision_) return 0;
    return collision_->PushToLua(L);
}

int Game::LuaGetPhysicsEngine(lua_State* L) {
    if (!physics_) return 0;
    return physics_->PushToLua(L);
}

int Game::LuaNothing(lua_State*) { return 0; }

int Game::LuaSetMasterVolume(lua_State* L) {
    if (Has(L, 1)) SetMasterVolumeValue(Number(L, 1));
    return 0;
}

int Game::LuaGetMasterVolume(lua_State* L) { return PushNumber(L, GetMasterVolumeValue()); }
int Game::LuaGetResolutionWidth(lua_State* L) { return PushNumber(L, resolutionWidth_); }
int Game::LuaGetResolutionHeight(lua_State* L) { return PushNumber(L, resolutionHeight_); }

// Only a live collision actor; the game owns it from then on.
int Game::LuaAddCollisionAssets(lua_State* L) {
    if (Collision2D::CollisionActor* actor = LuaBinding<Collision2D::CollisionActor>::To(L, 1)) {
        AddCollisionAssetValue(actor);
    }
    return 0;
}

int Game::LuaGetCollisionAssets(lua_State* L) {
    lua_createtable(L, static_cast<int>(collisionAssets_.size()), 0);
    int index = 0;
    for (Collision2D::CollisionActor* actor : collisionAssets_) {
        if (!lua_checkstack(L, 2)) break;
        actor->PushToLua(L);
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

int Game::LuaReplayRecordingStart(lua_State* L) {
    if (Has(L, 1)) BeginReplayRecording(Text(L, 1));
    return 0;
}

int Game::LuaReplayRecordingStop(lua_State*) {
    EndReplayRecording();
    return 0;
}

int Game::LuaReplayStart(lua_State* L) {
    if (Has(L, 1)) BeginReplayPlayback(Text(L, 1));
    return 0;
}

int Game::LuaReplayStop(lua_State*) {
    EndReplayPlayback();
    return 0;
}

int Game::LuaGetSavedGames(lua_State* L) { return PushNamesOrNothing(L, GetSavedGamesValue()); }
int Game::LuaGetReplayFiles(lua_State* L) { return PushNamesOrNothing(L, GetReplayFilesValue()); }

int Game::LuaSetDesiredFrameRate(lua_State* L) {
    if (Has(L, 1)) SetTargetFrameRate(Number(L, 1));
    return 0;
}

int Game::LuaGetDesiredFrameRate(lua_State* L) { return PushNumber(L, GetTargetFrameRate()); }
int Game::LuaGetCurrentFrameRate(lua_State* L) { return PushNumber(L, GetFrameRate()); }

int Game::LuaLockFrameRate(lua_State* L) {
    if (Has(L, 1)) SetFrameRateLock(Flag(L, 1));
    return 0;
}

int Game::LuaIsFrameRateLocked(lua_State* L) { return PushBool(L, IsFrameRateLocked()); }
int Game::LuaIsVSync(lua_State* L) { return PushBool(L, IsVSync()); }
int Game::LuaIsFullScreen(lua_State* L) { return PushBool(L, IsFullScreen()); }

int Game::LuaSetVSync(lua_State* L) {
    if (Has(L, 1)) SetVSync(Flag(L, 1));
    return 0;
}

int Game::LuaToggleFullScreen(lua_State* L) {
    if (!Has(L, 1)) return 0;
    const bool fullScreen = Flag(L, 1);
    if (fullScreen != IsFullScreen()) SetFullScreen(fullScreen);
    return 0;
}

int Game::LuaAutoToggleFullScreen(lua_State*) {
    ToggleFullScreen();
    return 0;
}

int Game::LuaGetKeyboard(lua_State* L) {
    const Core::RefPtr<Input::KeyboardImp> keyboard = GetKeyboard();
    if (!keyboard) return 0;
    return keyboard->PushToLua(L);
}

int Game::LuaGetMouse(lua_State* L) {
    const Core::RefPtr<Input::MouseImp> mouse = GetMouse();
    if (!mouse) return 0;
    return mouse->PushToLua(L);
}

int Game::LuaExit(lua_State*) {
    Engine::Application::Quit();
    return 0;
}

int Game::LuaSetOneWayCollision(lua_State* L) {
    if (Has(L, 1)) SetOneWayCollisionValue(Flag(L, 1));
    return 0;
}

int Game::LuaAddManagedObject(lua_State* L) {
    if (!Has(L, 2)) return 0;
    Core::Object* object = nullptr;
    if (LuaToEngineObject(L, 1, &object) != LuaEngineValue::kLive) return 0;
    AddManagedObjectValue(object, Text(L, 2));
    return 0;
}

}  // namespace Tavrin

// The game's own table, complete but never registered: a concrete game registers its own class,
// whose table is built on this one, with an "ObjectFunction" of its own in the first place.
// "GetSoundEngine" and "GetSceneGraph" answer nothing.
template <>
const char* const LuaBinding<Tavrin::Game>::className = "Game";
template <>
const MethodRecord<Tavrin::Game> LuaBinding<Tavrin::Game>::methods[] = {
    {"ObjectFunction", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaNothing>},
    {"SetTitle", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaSetTitle>},
    {"GetTitle", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetTitle>},
    {"SetIcon", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaSetIcon>},
    {"GetIcon", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetIcon>},
    {"GetDirectory", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetDirectory>},
    {"GetExecutableName", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetExecutableName>},
    {"GetExecutableNameNoExtension", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetExecutableNameNoExtension>},
    {"GetCurrentLevel", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetCurrentLevel>},
    {"GetCurrentLevelIndex", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetCurrentLevelIndex>},
    {"GetLevelsCount", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetLevelsCount>},
    {"GoToLevel", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGoToLevel>},
    {"GoToNextLevel", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGoToNextLevel>},
    {"GoToPreviousLevel", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGoToPreviousLevel>},
    {"GoToLastLevel", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGoToLastLevel>},
    {"GoToFirstLevel", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGoToFirstLevel>},
    {"GoToStartingLevel", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGoToStartingLevel>},
    {"RestartLevel", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaRestartLevel>},
    {"Save", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaSave>},
    {"Load", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaLoad>},
    {"GetCollisionEngine", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetCollisionEngine>},
    {"GetPhysicsEngine", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetPhysicsEngine>},
    {"GetSoundEngine", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaNothing>},
    {"GetNetworkEngine", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetNetworkEngine>},
    {"GetSceneGraph", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaNothing>},
    {"SetMasterVolume", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaSetMasterVolume>},
    {"GetMasterVolume", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetMasterVolume>},
    {"GetResolutionWidth", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetResolutionWidth>},
    {"GetResolutionHeight", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetResolutionHeight>},
    {"AddCollisionAssets", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaAddCollisionAssets>},
    {"GetCollisionAssets", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetCollisionAssets>},
    {"NetworkStart", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaNetworkStart>},
    {"NetworkShutdown", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaNetworkShutdown>},
    {"HostNetworkGame", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaHostNetworkGame>},
    {"JoinNetworkGame", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaJoinNetworkGame>},
    {"IsNetworkGame", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaIsNetworkGame>},
    {"IsServer", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaIsServer>},
    {"GetOnlineSessionsCount", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetOnlineSessionsCount>},
    {"GetOnlineSession", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetOnlineSession>},
    {"ReplayRecordingStart", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaReplayRecordingStart>},
    {"ReplayRecordingStop", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaReplayRecordingStop>},
    {"ReplayStart", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaReplayStart>},
    {"ReplayStop", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaReplayStop>},
    {"SetDesiredFrameRate", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaSetDesiredFrameRate>},
    {"LockFrameRate", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaLockFrameRate>},
    {"IsFrameRateLocked", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaIsFrameRateLocked>},
    {"GetDesiredFrameRate", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetDesiredFrameRate>},
    {"GetCurrentFrameRate", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetCurrentFrameRate>},
    {"GetKeyboard", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetKeyboard>},
    {"GetMouse", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetMouse>},
    {"SetVSync", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaSetVSync>},
    {"IsVSync", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaIsVSync>},
    {"ToggleFullScreen", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaToggleFullScreen>},
    {"IsFullScreen", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaIsFullScreen>},
    {"AutoToggleFullScreen", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaAutoToggleFullScreen>},
    {"Exit", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaExit>},
    {"GetReplayFiles", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetReplayFiles>},
    {"GetSavedGames", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaGetSavedGames>},
    {"SetOneWayCollision", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaSetOneWayCollision>},
    {"AddManagedObject", &LuaMemberMethod<Tavrin::Game, &Tavrin::Game::LuaAddManagedObject>},
    {nullptr, nullptr},
};

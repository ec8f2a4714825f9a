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
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

namespace {

using namespace LuaMethodArgs;

// The length goes along with the bytes, so a text with a zero byte inside is not cut short, and an
// empty text arrives as an empty string rather than nil. The 1 returned is the number of results
// Lua takes from the top of the stack.
int PushString(lua_State* L, const Core::String& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// A new table {1 = first, ...}, or nothing at all for an empty list.
int PushNamesOrNothing(lua_State* L, const std::vector<std::string>& names) {
    // With zero results an assignment in the script receives nil, so a script must test the answer
    // before it walks the list.
    if (names.empty()) return 0;
    // The size makes room in the array part up front; it does not limit the table.
    lua_createtable(L, static_cast<int>(names.size()), 0);
    int index = 0;
    for (const std::string& name : names) {
        lua_pushlstring(L, name.data(), name.size());
        // The name just pushed is on top and the table lies under it at -2. lua_rawseti pops the
        // name, so the table is on top again for the next round and for the return. Counting up
        // before use gives the first name key 1, as Lua lists expect.
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

}  // namespace

// The argument is tested before it is read, so a bare call leaves the title alone. The setters
// below follow the same pattern.
int GameScript::LuaSetTitle(Game& self, lua_State* L) {
    if (Has(L, 1)) self.SetTitleValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int GameScript::LuaGetTitle(Game& self, lua_State* L) { return PushString(L, self.GetTitleValue()); }
int GameScript::LuaGetIcon(Game& self, lua_State* L) { return PushString(L, self.GetIconValue()); }

int GameScript::LuaSetIcon(Game& self, lua_State* L) {
    if (Has(L, 1)) self.SetIconValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int GameScript::LuaGetDirectory(Game& self, lua_State* L) { return PushString(L, self.GetDirectoryValue()); }
int GameScript::LuaGetExecutableName(Game& self, lua_State* L) { return PushString(L, self.GetExecutableNameValue()); }
int GameScript::LuaGetExecutableNameNoExtension(Game& self, lua_State* L) { return PushString(L, self.GetExecutableNameNoExtensionValue()); }

// Nil while no level is current (before the first frame).
int GameScript::LuaGetCurrentLevel(Game& self, lua_State* L) {
    // The nil is pushed and counted as one result, unlike the engine getters below, which return
    // no value at all. The difference shows when a script passes the call straight on as the last
    // argument of another call.
    if (!self.level_) {
        lua_pushnil(L);
        return 1;
    }
    // The level pushes itself, and what it returns is handed to Lua as the number of results.
    return self.level_->PushToLua(L);
}

// The stored index is pushed without a look at level_, so a script gets a number here even while
// LuaGetCurrentLevel answers nil.
int GameScript::LuaGetCurrentLevelIndex(Game& self, lua_State* L) { return PushNumber(L, self.currentLevelIndex_); }
int GameScript::LuaGetLevelsCount(Game& self, lua_State* L) { return PushNumber(L, self.GetLevelsCountValue()); }

// A number is an index (unsigned: -1 is never below the count); a string a level name.
int GameScript::LuaGoToLevel(Game& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const NumberOrName level = NumberOrNameArg(L, 1);
    // The cast to unsigned turns -1 into 4294967295, so a negative index fails the same upper
    // bound test as one that is too large.
    if (level.isNumber) self.GoToLevelIndexValue(static_cast<std::uint32_t>(LuaNumberToInt(level.number)));
    else self.GoToLevelValue(level.name);
    return 0;
}

// Script arguments are ignored in this and the following level moves, and no result is pushed, so
// a script has to ask for the current level to learn whether anything changed.
int GameScript::LuaGoToNextLevel(Game& self, lua_State*) {
    self.GoToNextLevelValue();
    return 0;
}

int GameScript::LuaGoToPreviousLevel(Game& self, lua_State*) {
    self.GoToPreviousLevelValue();
    return 0;
}

int GameScript::LuaGoToLastLevel(Game& self, lua_State*) {
    self.GoToLastLevelValue();
    return 0;
}

int GameScript::LuaGoToFirstLevel(Game& self, lua_State*) {
    self.GoToFirstLevelValue();
    return 0;
}

int GameScript::LuaGoToStartingLevel(Game& self, lua_State*) {
    self.GoToStartingLevelValue();
    return 0;
}

int GameScript::LuaRestartLevel(Game& self, lua_State*) {
    self.RestartLevelValue();
    return 0;
}

// The name is passed on as a request and nothing comes back, so the script cannot tell from this
// call whether a save was written. LuaLoad works the same way.
int GameScript::LuaSave(Game& self, lua_State* L) {
    if (Has(L, 1)) self.RequestSave(LuaMethodArgs::Text(L, 1));
    return 0;
}

int GameScript::LuaLoad(Game& self, lua_State* L) {
    if (Has(L, 1)) self.RequestLoad(LuaMethodArgs::Text(L, 1));
    return 0;
}

int GameScript::LuaGetCollisionEngine(Game& self, lua_State* L) {
    if (!self.collision_) return 0;
    // The game's holder keeps ownership: get() lends the pointer to the binding without releasing
    // it.
    return LuaBinding<Collision2D::CollisionEngine>::Push(L, self.collision_.get());
}

int GameScript::LuaGetPhysicsEngine(Game& self, lua_State* L) {
    // Without a physics engine the call returns no value, so a script should test the answer
    // before calling methods on it.
    if (!self.physics_) return 0;
    return self.physics_->PushToLua(L);
}

// Stands behind table names that must stay callable though they have no answer. A script calling
// one gets no value instead of the Lua error for calling a missing method.
int GameScript::LuaNothing(Game&, lua_State*) { return 0; }

// The number is passed on as read, with no range applied at this level.
int GameScript::LuaSetMasterVolume(Game& self, lua_State* L) {
    if (Has(L, 1)) self.SetMasterVolumeValue(Number(L, 1));
    return 0;
}

int GameScript::LuaGetMasterVolume(Game& self, lua_State* L) { return PushNumber(L, self.GetMasterVolumeValue()); }
int GameScript::LuaGetResolutionWidth(Game& self, lua_State* L) { return PushNumber(L, self.resolutionWidth_); }
int GameScript::LuaGetResolutionHeight(Game& self, lua_State* L) { return PushNumber(L, self.resolutionHeight_); }

// Only a live collision actor; the game owns it from then on.
int GameScript::LuaAddCollisionAssets(Game& self, lua_State* L) {
    // The pointer is declared and tested in one step: when To yields null the call ends quietly,
    // adding nothing and pushing nothing.
    if (Collision2D::CollisionActor* actor = LuaBinding<Collision2D::CollisionActor>::To(L, 1)) {
        self.AddCollisionAssetValue(actor);
    }
    return 0;
}

// An empty list still gives an empty table here, unlike PushNamesOrNothing, so a script can loop
// over the answer without testing for nil first.
int GameScript::LuaGetCollisionAssets(Game& self, lua_State* L) {
    lua_createtable(L, static_cast<int>(self.collisionAssets_.size()), 0);
    int index = 0;
    for (Collision2D::CollisionActor* actor : self.collisionAssets_) {
        // Room is asked for before each push. If Lua cannot grow its stack the loop ends early,
        // and the script gets a table with the actors stored so far.
        if (!lua_checkstack(L, 2)) break;
        LuaBinding<Collision2D::CollisionActor>::Push(L, actor);
        // This counts on Push leaving exactly one value on top, with the table just below it at
        // -2.
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

int GameScript::LuaReplayRecordingStart(Game& self, lua_State* L) {
    if (Has(L, 1)) self.BeginReplayRecording(LuaMethodArgs::Text(L, 1));
    return 0;
}

// Takes no name: it ends the recording that LuaReplayRecordingStart began, while LuaReplayStop
// ends playback. The two pairs go through separate methods of the game.
int GameScript::LuaReplayRecordingStop(Game& self, lua_State*) {
    self.EndReplayRecording();
    return 0;
}

int GameScript::LuaReplayStart(Game& self, lua_State* L) {
    if (Has(L, 1)) self.BeginReplayPlayback(LuaMethodArgs::Text(L, 1));
    return 0;
}

int GameScript::LuaReplayStop(Game& self, lua_State*) {
    self.EndReplayPlayback();
    return 0;
}

// The list lives until the whole return statement is done, even if it is handed over by value, so
// the helper's reference stays valid while the table is filled.
int GameScript::LuaGetSavedGames(Game& self, lua_State* L) { return PushNamesOrNothing(L, self.GetSavedGamesValue()); }
int GameScript::LuaGetReplayFiles(Game& self, lua_State* L) { return PushNamesOrNothing(L, self.GetReplayFilesValue()); }

int GameScript::LuaSetDesiredFrameRate(Game& self, lua_State* L) {
    if (Has(L, 1)) self.SetTargetFrameRate(Number(L, 1));
    return 0;
}

// Answers the wished rate that LuaSetDesiredFrameRate sets, while LuaGetCurrentFrameRate reads a
// separate value from the game. The two need not agree.
int GameScript::LuaGetDesiredFrameRate(Game& self, lua_State* L) { return PushNumber(L, self.GetTargetFrameRate()); }
int GameScript::LuaGetCurrentFrameRate(Game& self, lua_State* L) { return PushNumber(L, self.GetFrameRate()); }

int GameScript::LuaLockFrameRate(Game& self, lua_State* L) {
    if (Has(L, 1)) self.SetFrameRateLock(Flag(L, 1));
    return 0;
}

int GameScript::LuaIsFrameRateLocked(Game& self, lua_State* L) { return PushBool(L, self.IsFrameRateLocked()); }
int GameScript::LuaIsVSync(Game& self, lua_State* L) { return PushBool(L, self.IsVSync()); }
int GameScript::LuaIsFullScreen(Game& self, lua_State* L) { return PushBool(L, self.IsFullScreen()); }

int GameScript::LuaSetVSync(Game& self, lua_State* L) {
    if (Has(L, 1)) self.SetVSync(Flag(L, 1));
    return 0;
}

// Takes the wished state and does not flip it: true while already in full screen changes nothing.
// LuaAutoToggleFullScreen is the one that flips, and it needs no argument.
int GameScript::LuaToggleFullScreen(Game& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const bool fullScreen = Flag(L, 1);
    // The display is asked to change only when the wished state differs from the present one, so a
    // script may repeat the call without a needless mode switch.
    if (fullScreen != self.IsFullScreen()) self.SetFullScreen(fullScreen);
    return 0;
}

int GameScript::LuaAutoToggleFullScreen(Game& self, lua_State*) {
    self.ToggleFullScreen();
    return 0;
}

int GameScript::LuaGetKeyboard(Game& self, lua_State* L) {
    // The local reference keeps the keyboard alive until it has been pushed. Without a keyboard
    // the script gets no value.
    const Core::RefPtr<Input::KeyboardImp> keyboard = self.GetKeyboard();
    if (!keyboard) return 0;
    return keyboard->PushToLua(L);
}

int GameScript::LuaGetMouse(Game& self, lua_State* L) {
    const Core::RefPtr<Input::MouseImp> mouse = self.GetMouse();
    if (!mouse) return 0;
    return mouse->PushToLua(L);
}

// Goes to the application and not to the game, so the game argument is unused.
int GameScript::LuaExit(Game&, lua_State*) {
    Engine::Application::Quit();
    return 0;
}

// The setter is static: the setting is not kept per game object, whichever game the script calls
// it on.
int GameScript::LuaSetOneWayCollision(Game&, lua_State* L) {
    if (Has(L, 1)) Game::SetOneWayCollisionValue(Flag(L, 1));
    return 0;
}

int GameScript::LuaAddManagedObject(Game& self, lua_State* L) {
    // Both arguments are needed, the object and its name, so the test looks at the second one.
    // With one argument the call does nothing.
    if (!Has(L, 2)) return 0;
    Core::Object* object = nullptr;
    // Any answer other than kLive ends the call, so an object that is no longer live does not
    // reach the game's list, and the pointer is used only once it has been filled in.
    if (LuaToEngineObject(L, 1, &object) != LuaEngineValue::kLive) return 0;
    self.AddManagedObjectValue(object, LuaMethodArgs::Text(L, 2));
    return 0;
}

}  // namespace Tavrin

// The game's own table, complete but never registered: a concrete game registers its own class,
// whose table is built on this one, with an "ObjectFunction" of its own in the first place.
// "GetSoundEngine" and "GetSceneGraph" answer nothing.
template <>
const char* const LuaBinding<Tavrin::Game>::className = "Game";
// The strings are the names scripts call, so changing one breaks the scripts that use it, while
// the C++ names can change freely. Several names may share one function, as those with LuaNothing
// do. The pair of nulls marks the end, so new rows go above it.
template <>
const MethodRecord<Tavrin::Game> LuaBinding<Tavrin::Game>::methods[] = {
    {"ObjectFunction", &Tavrin::GameScript::LuaNothing},
    {"SetTitle", &Tavrin::GameScript::LuaSetTitle},
    {"GetTitle", &Tavrin::GameScript::LuaGetTitle},
    {"SetIcon", &Tavrin::GameScript::LuaSetIcon},
    {"GetIcon", &Tavrin::GameScript::LuaGetIcon},
    {"GetDirectory", &Tavrin::GameScript::LuaGetDirectory},
    {"GetExecutableName", &Tavrin::GameScript::LuaGetExecutableName},
    {"GetExecutableNameNoExtension", &Tavrin::GameScript::LuaGetExecutableNameNoExtension},
    {"GetCurrentLevel", &Tavrin::GameScript::LuaGetCurrentLevel},
    {"GetCurrentLevelIndex", &Tavrin::GameScript::LuaGetCurrentLevelIndex},
    {"GetLevelsCount", &Tavrin::GameScript::LuaGetLevelsCount},
    {"GoToLevel", &Tavrin::GameScript::LuaGoToLevel},
    {"GoToNextLevel", &Tavrin::GameScript::LuaGoToNextLevel},
    {"GoToPreviousLevel", &Tavrin::GameScript::LuaGoToPreviousLevel},
    {"GoToLastLevel", &Tavrin::GameScript::LuaGoToLastLevel},
    {"GoToFirstLevel", &Tavrin::GameScript::LuaGoToFirstLevel},
    {"GoToStartingLevel", &Tavrin::GameScript::LuaGoToStartingLevel},
    {"RestartLevel", &Tavrin::GameScript::LuaRestartLevel},
    {"Save", &Tavrin::GameScript::LuaSave},
    {"Load", &Tavrin::GameScript::LuaLoad},
    {"GetCollisionEngine", &Tavrin::GameScript::LuaGetCollisionEngine},
    {"GetPhysicsEngine", &Tavrin::GameScript::LuaGetPhysicsEngine},
    {"GetSoundEngine", &Tavrin::GameScript::LuaNothing},
    {"GetNetworkEngine", &Tavrin::GameScript::LuaGetNetworkEngine},
    {"GetSceneGraph", &Tavrin::GameScript::LuaNothing},
    {"SetMasterVolume", &Tavrin::GameScript::LuaSetMasterVolume},
    {"GetMasterVolume", &Tavrin::GameScript::LuaGetMasterVolume},
    {"GetResolutionWidth", &Tavrin::GameScript::LuaGetResolutionWidth},
    {"GetResolutionHeight", &Tavrin::GameScript::LuaGetResolutionHeight},
    {"AddCollisionAssets", &Tavrin::GameScript::LuaAddCollisionAssets},
    {"GetCollisionAssets", &Tavrin::GameScript::LuaGetCollisionAssets},
    {"NetworkStart", &Tavrin::GameScript::LuaNetworkStart},
    {"NetworkShutdown", &Tavrin::GameScript::LuaNetworkShutdown},
    {"HostNetworkGame", &Tavrin::GameScript::LuaHostNetworkGame},
    {"JoinNetworkGame", &Tavrin::GameScript::LuaJoinNetworkGame},
    {"IsNetworkGame", &Tavrin::GameScript::LuaIsNetworkGame},
    {"IsServer", &Tavrin::GameScript::LuaIsServer},
    {"GetOnlineSessionsCount", &Tavrin::GameScript::LuaGetOnlineSessionsCount},
    {"GetOnlineSession", &Tavrin::GameScript::LuaGetOnlineSession},
    {"ReplayRecordingStart", &Tavrin::GameScript::LuaReplayRecordingStart},
    {"ReplayRecordingStop", &Tavrin::GameScript::LuaReplayRecordingStop},
    {"ReplayStart", &Tavrin::GameScript::LuaReplayStart},
    {"ReplayStop", &Tavrin::GameScript::LuaReplayStop},
    {"SetDesiredFrameRate", &Tavrin::GameScript::LuaSetDesiredFrameRate},
    {"LockFrameRate", &Tavrin::GameScript::LuaLockFrameRate},
    {"IsFrameRateLocked", &Tavrin::GameScript::LuaIsFrameRateLocked},
    {"GetDesiredFrameRate", &Tavrin::GameScript::LuaGetDesiredFrameRate},
    {"GetCurrentFrameRate", &Tavrin::GameScript::LuaGetCurrentFrameRate},
    {"GetKeyboard", &Tavrin::GameScript::LuaGetKeyboard},
    {"GetMouse", &Tavrin::GameScript::LuaGetMouse},
    {"SetVSync", &Tavrin::GameScript::LuaSetVSync},
    {"IsVSync", &Tavrin::GameScript::LuaIsVSync},
    {"ToggleFullScreen", &Tavrin::GameScript::LuaToggleFullScreen},
    {"IsFullScreen", &Tavrin::GameScript::LuaIsFullScreen},
    {"AutoToggleFullScreen", &Tavrin::GameScript::LuaAutoToggleFullScreen},
    {"Exit", &Tavrin::GameScript::LuaExit},
    {"GetReplayFiles", &Tavrin::GameScript::LuaGetReplayFiles},
    {"GetSavedGames", &Tavrin::GameScript::LuaGetSavedGames},
    {"SetOneWayCollision", &Tavrin::GameScript::LuaSetOneWayCollision},
    {"AddManagedObject", &Tavrin::GameScript::LuaAddManagedObject},
    {nullptr, nullptr},
};

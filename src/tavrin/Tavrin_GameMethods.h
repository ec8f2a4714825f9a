#pragma once
// The script methods of the game. The game class itself is never registered with the binding: a
// concrete game registers its own class, whose table splices these records in (with its own
// "ObjectFunction"), so scripts reach them on the running game:
//
//   template <>
//   const MethodRecord<MyGame> LuaBinding<MyGame>::methods[] = {
//       TAVRIN_GAME_METHODS(MyGame),
//       {"ObjectFunction", &LuaMemberMethod<MyGame, &MyGame::LuaObjectFunction>},
//       {nullptr, nullptr},
//   };
//
// The network methods ("NetworkStart", "HostNetworkGame", ...) belong to the game's network layer
// and are spliced in beside these by the class that offers them.
#include "script/Lua_Binding.h"
#include "tavrin/Tavrin_Game.h"

#define TAVRIN_GAME_METHOD(Class, name, member) \
    { name, &LuaMemberMethod<Class, &Tavrin::Game::member> }

#define TAVRIN_GAME_METHODS(Class)                                                           \
    TAVRIN_GAME_METHOD(Class, "SetTitle", LuaSetTitle),                                      \
        TAVRIN_GAME_METHOD(Class, "GetTitle", LuaGetTitle),                                  \
        TAVRIN_GAME_METHOD(Class, "GetIcon", LuaGetIcon),                                    \
        TAVRIN_GAME_METHOD(Class, "SetIcon", LuaSetIcon),                                    \
        TAVRIN_GAME_METHOD(Class, "GetDirectory", LuaGetDirectory),                          \
        TAVRIN_GAME_METHOD(Class, "GetExecutableName", LuaGetExecutableName),                \
        TAVRIN_GAME_METHOD(Class, "GetExecutableNameNoExtension", LuaGetExecutableNameNoExtension), \
        TAVRIN_GAME_METHOD(Class, "GetCurrentLevel", LuaGetCurrentLevel),                    \
        TAVRIN_GAME_METHOD(Class, "GetCurrentLevelIndex", LuaGetCurrentLevelIndex),          \
        TAVRIN_GAME_METHOD(Class, "GetLevelsCount", LuaGetLevelsCount),                      \
        TAVRIN_GAME_METHOD(Class, "GoToLevel", LuaGoToLevel),                                \
        TAVRIN_GAME_METHOD(Class, "GoToNextLevel", LuaGoToNextLevel),                        \
        TAVRIN_GAME_METHOD(Class, "GoToPreviousLevel", LuaGoToPreviousLevel),                \
        TAVRIN_GAME_METHOD(Class, "GoToLastLevel", LuaGoToLastLevel),                        \
        TAVRIN_GAME_METHOD(Class, "GoToFirstLevel", LuaGoToFirstLevel),                      \
        TAVRIN_GAME_METHOD(Class, "GoToStartingLevel", LuaGoToStartingLevel),                \
        TAVRIN_GAME_METHOD(Class, "RestartLevel", LuaRestartLevel),                          \
        TAVRIN_GAME_METHOD(Class, "Save", LuaSave),                                          \
        TAVRIN_GAME_METHOD(Class, "Load", LuaLoad),                                          \
        TAVRIN_GAME_METHOD(Class, "GetCollisionEngine", LuaGetCollisionEngine),              \
        TAVRIN_GAME_METHOD(Class, "GetPhysicsEngine", LuaGetPhysicsEngine),                  \
        TAVRIN_GAME_METHOD(Class, "GetSoundEngine", LuaNothing),                             \
        TAVRIN_GAME_METHOD(Class, "GetSceneGraph", LuaNothing),                              \
        TAVRIN_GAME_METHOD(Class, "SetMasterVolume", LuaSetMasterVolume),                    \
        TAVRIN_GAME_METHOD(Class, "GetMasterVolume", LuaGetMasterVolume),                    \
        TAVRIN_GAME_METHOD(Class, "GetResolutionWidth", LuaGetResolutionWidth),              \
        TAVRIN_GAME_METHOD(Class, "GetResolutionHeight", LuaGetResolutionHeight),            \
        TAVRIN_GAME_METHOD(Class, "AddCollisionAssets", LuaAddCollisionAssets),              \
        TAVRIN_GAME_METHOD(Class, "GetCollisionAssets", LuaGetCollisionAssets),              \
        TAVRIN_GAME_METHOD(Class, "ReplayRecordingStart", LuaReplayRecordingStart),          \
        TAVRIN_GAME_METHOD(Class, "ReplayRecordingStop", LuaReplayRecordingStop),            \
        TAVRIN_GAME_METHOD(Class, "ReplayStart", LuaReplayStart),                            \
        TAVRIN_GAME_METHOD(Class, "ReplayStop", LuaReplayStop),                              \
        TAVRIN_GAME_METHOD(Class, "GetSavedGames", LuaGetSavedGames),                        \
        TAVRIN_GAME_METHOD(Class, "GetReplayFiles", LuaGetReplayFiles),                      \
        TAVRIN_GAME_METHOD(Class, "SetDesiredFrameRate", LuaSetDesiredFrameRate),            \
        TAVRIN_GAME_METHOD(Class, "GetDesiredFrameRate", LuaGetDesiredFrameRate),            \
        TAVRIN_GAME_METHOD(Class, "GetCurrentFrameRate", LuaGetCurrentFrameRate),            \
        TAVRIN_GAME_METHOD(Class, "LockFrameRate", LuaLockFrameRate),                        \
        TAVRIN_GAME_METHOD(Class, "IsFrameRateLocked", LuaIsFrameRateLocked),                \
        TAVRIN_GAME_METHOD(Class, "IsVSync", LuaIsVSync),                                    \
        TAVRIN_GAME_METHOD(Class, "IsFullScreen", LuaIsFullScreen),                          \
        TAVRIN_GAME_METHOD(Class, "SetVSync", LuaSetVSync),                                  \
        TAVRIN_GAME_METHOD(Class, "ToggleFullScreen", LuaToggleFullScreen),                  \
        TAVRIN_GAME_METHOD(Class, "AutoToggleFullScreen", LuaAutoToggleFullScreen),          \
        TAVRIN_GAME_METHOD(Class, "GetKeyboard", LuaGetKeyboard),                            \
        TAVRIN_GAME_METHOD(Class, "GetMouse", LuaGetMouse),                                  \
        TAVRIN_GAME_METHOD(Class, "Exit", LuaExit),                                          \
        TAVRIN_GAME_METHOD(Class, "SetOneWayCollision", LuaSetOneWayCollision),              \
        TAVRIN_GAME_METHOD(Class, "AddManagedObject", LuaAddManagedObject)

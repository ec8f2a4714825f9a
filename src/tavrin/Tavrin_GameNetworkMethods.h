/*
 * Adds network support to a game's Lua method table through one macro that expands to a
 * comma-separated run of method records for starting the network, hosting, joining and querying
 * sessions.
 */
#pragma once
// The game's network script methods, spliced into a concrete game's class table beside
// TAVRIN_GAME_METHODS (Tavrin_GameMethods.h):
//
//   const MethodRecord<MyGame> LuaBinding<MyGame>::methods[] = {
//       TAVRIN_GAME_METHODS(MyGame),
//       TAVRIN_GAME_NETWORK_METHODS(MyGame),
//       ...
#include "tavrin/Tavrin_GameMethods.h"

// The last record carries no trailing comma, so the table that uses the macro writes the one that
// follows. A new entry goes before the last one, with its own comma and backslash, or the macro
// ends early.
#define TAVRIN_GAME_NETWORK_METHODS(Class)                                              \
    TAVRIN_GAME_METHOD(Class, "GetNetworkEngine", LuaGetNetworkEngine),                 \
        TAVRIN_GAME_METHOD(Class, "NetworkStart", LuaNetworkStart),                     \
        TAVRIN_GAME_METHOD(Class, "NetworkShutdown", LuaNetworkShutdown),               \
        TAVRIN_GAME_METHOD(Class, "HostNetworkGame", LuaHostNetworkGame),               \
        TAVRIN_GAME_METHOD(Class, "JoinNetworkGame", LuaJoinNetworkGame),               \
        TAVRIN_GAME_METHOD(Class, "IsNetworkGame", LuaIsNetworkGame),                   \
        TAVRIN_GAME_METHOD(Class, "IsServer", LuaIsServer),                             \
        TAVRIN_GAME_METHOD(Class, "GetOnlineSessionsCount", LuaGetOnlineSessionsCount), \
        TAVRIN_GAME_METHOD(Class, "GetOnlineSession", LuaGetOnlineSession)

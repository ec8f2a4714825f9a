#pragma once
// The game application: the framework game with the game's four shared flags and its hooks. One
// MyGame is the running game; scripts reach it through Game.Get() as a "MyGame" value and call the
// framework game's script methods on it. Scripts cannot make another: a second game would take
// the global window, renderer, mouse and keyboard over from the running one, so "MyGame(...)" and
// "MyGame.new(...)" raise a script error. MyGame has no entry in the class registry and no script
// of its own.
#include <cstdint>

#include <lua.hpp>

#include "game/Quorrin_GameClass.h"
#include "tavrin/Tavrin_Game.h"

namespace Quorrin {

class MyGame : public Tavrin::Game {
public:
    using ScriptBase = Tavrin::Game;

    MyGame(const Core::RefPtr<Tavrin::LevelFactory>& factory, const Engine::ApplicationSettings& settings,
           std::uint32_t startIndex);

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* L) override;

    // The script method "ObjectFunction": the game has no script to call, so it answers nothing.
    int ObjectFunction(lua_State* L);

    // Plain flags that change nothing by themselves; the level start sets them.
    bool paused = false;
    bool restartFromCheckpoint = false;
    bool muted = false;
    bool fullScreen = true;
};

}  // namespace Quorrin

template <>
inline constexpr bool kLuaOwnsNew<Quorrin::MyGame> = false;
template <>
inline constexpr bool kLuaNewNeedsFirstValue<Quorrin::MyGame> = true;
template <>
struct LuaHasObjectScript<Quorrin::MyGame, void> : std::false_type {};
template <>
Quorrin::MyGame* LuaConstruct<Quorrin::MyGame>(lua_State* L);
template <>
const char* const LuaBinding<Quorrin::MyGame>::className;
template <>
const MethodRecord<Quorrin::MyGame> LuaBinding<Quorrin::MyGame>::methods[];
extern template class LuaBinding<Quorrin::MyGame>;

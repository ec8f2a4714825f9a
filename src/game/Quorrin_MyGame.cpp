#include "game/Quorrin_MyGame.h"

#include "tavrin/Tavrin_GameMethods.h"

namespace Quorrin {

MyGame::MyGame(const Core::RefPtr<Tavrin::LevelFactory>& factory, const Engine::ApplicationSettings& settings,
               std::uint32_t startIndex)
    : Tavrin::Game(factory, settings, startIndex) {}

int MyGame::PushToLua(lua_State* L) { return LuaBinding<MyGame>::Push(L, this); }

int MyGame::ObjectFunction(lua_State* /*L*/) { return 0; }

}  // namespace Quorrin

using Quorrin::MyGame;

template <>
MyGame* LuaConstruct<MyGame>(lua_State* L) {
    luaL_error(L, "MyGame: scripts reach the running game through Game.Get() and cannot make another");
    return nullptr;
}

template <>
const char* const LuaBinding<MyGame>::className = "MyGame";

// "ObjectFunction" first, the game's own; then the framework game's methods as they stand.
template <>
const MethodRecord<MyGame> LuaBinding<MyGame>::methods[] = {
    {"ObjectFunction", &LuaMemberMethod<MyGame, &MyGame::ObjectFunction>},
    TAVRIN_GAME_METHODS(MyGame),
    {nullptr, nullptr},
};

template class LuaBinding<MyGame>;

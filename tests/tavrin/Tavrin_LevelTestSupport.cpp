/*
 * Binds a scripted test game to Lua and turns each level-factory request into a protected call of
 * a global Lua function. ScriptedGame prepares the main state and makes the game with a
 * ScriptLevelFactory, whose overrides then go through CallFactory. The factory object keeps no
 * state of its own: what it answers lives in the Lua globals, so the factory script must have run
 * before the first request.
 */
#include "Tavrin_LevelTestSupport.h"

#include <filesystem>
#include <fstream>

#include <lua.hpp>

#include "collision/Collision_ScriptBindings.h"
#include "pal/PAL_Paths.h"
#include "physics/Physics_ScriptBindings.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_GameMethods.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_Viewport.h"

template <>
inline Tavrin::testing::ScriptGame* LuaConstruct<Tavrin::testing::ScriptGame>(lua_State*) {
    return nullptr;
}
template <>
const char* const LuaBinding<Tavrin::testing::ScriptGame>::className = "TestGame";
// The framework game's table without its "ObjectFunction".
namespace {
// The null entry ends the list.
const char* const kTestGameLeavesOut[] = {"ObjectFunction", nullptr};
}  // namespace
template <>
const LuaTableBase LuaBinding<Tavrin::testing::ScriptGame>::tableBase =
    LuaInheritTable<Tavrin::testing::ScriptGame, Tavrin::Game>(nullptr, kTestGameLeavesOut);
template <>
const MethodRecord<Tavrin::testing::ScriptGame> LuaBinding<Tavrin::testing::ScriptGame>::methods[] = {
    {nullptr, nullptr},
};
// Must follow the specializations above, since C++ requires them to be declared before anything
// instantiates those members.
template class LuaBinding<Tavrin::testing::ScriptGame>;

namespace Tavrin::testing {

namespace {

// Calls the main state's global `name` with the values on top (`arguments` of them); true with
// one result on top, false (stack restored) when the function is missing or raises.
bool CallFactory(lua_State* L, const char* name, int arguments) {
    // The height below the arguments, so resetting to it on failure drops the arguments too and
    // callers pop nothing. With one argument on an otherwise empty stack, base is 0; the function
    // lands at 2 and is moved to 1, under its argument, where lua_pcall expects it.
    const int base = lua_gettop(L) - arguments;
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, base);
        return false;
    }
    lua_insert(L, base + 1);
    if (lua_pcall(L, arguments, 1, 0) != 0) {
        lua_settop(L, base);
        return false;
    }
    return true;
}

std::string Folder(const char* name) {
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/" + name;
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

std::string ScriptsFolder() { return Folder("Resources/Scripts"); }

void WriteScript(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on file before a
    // script load can follow. Binary mode keeps line endings as given.
    std::ofstream(ScriptsFolder() + "/" + name, std::ios::binary) << text;
}

std::string EmptySavesFolder() {
    const std::string folder = Folder("Saves");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    return folder;
}

std::uint32_t ScriptLevelFactory::GetLevelsCount() {
    lua_State* L = GetMainLuaState();
    if (!L || !CallFactory(L, "GetLevelsCount", 0)) return 0;
    const double count = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    // Zero, negative and NaN answers all give 0; a fraction is cut, so 2.9 gives 2.
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

Core::RefPtr<Level> ScriptLevelFactory::CreateLevel(std::uint32_t index) {
    lua_State* L = GetMainLuaState();
    if (!L) return Core::RefPtr<Level>();
    lua_pushnumber(L, index);
    if (!CallFactory(L, "CreateLevel", 1)) return Core::RefPtr<Level>();
    // Taken before the pop, while the stack still keeps the Lua value from being collected.
    Core::RefPtr<Level> level(LuaToDerived<Level>(L, -1));
    lua_pop(L, 1);
    return level;
}

void ScriptLevelFactory::Reset() {
    lua_State* L = GetMainLuaState();
    // One result is requested, so even a Reset that returns nothing leaves a nil to pop.
    if (L && CallFactory(L, "Reset", 0)) lua_pop(L, 1);
}

bool ScriptLevelFactory::GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) {
    lua_State* L = GetMainLuaState();
    if (!L) return false;
    lua_pushlstring(L, name.data(), name.size());
    if (!CallFactory(L, "GetLevelIndexFromName", 1)) return false;
    // An answer that is not a number counts as -1, the same as an unknown name; `index` is then
    // left untouched.
    const double found = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
    lua_pop(L, 1);
    if (found < 0) return false;
    index = static_cast<std::uint32_t>(found);
    return true;
}

int ScriptGame::PushToLua(lua_State* L) { return LuaBinding<ScriptGame>::Push(L, this); }

GameRunner::GameMaker ScriptedGame(const std::string& factoryScript, ScriptGameMaker make) {
    // Captures copies, because the maker runs after ScriptedGame has returned.
    return [factoryScript, make](const Engine::ApplicationSettings& settings) {
        lua_State* L = GetMainLuaState();
        const std::string library = std::string(TAVRIN_TEST_SOURCE_DIR) + "/tests/script/scripts/Library.lua";
        if (LoadScriptSource(L, library.c_str()) == 0) lua_pcall(L, 0, 0, 0);
        // Clears the whole stack, including an error message left by a failed load or run.
        lua_settop(L, 0);
        // Classes are registered before the factory script runs, so its top-level code can already
        // use them.
        RegisterFrameworkScriptClasses(L);
        LuaBinding<Level>::Register(L);
        LuaBinding<Viewport>::Register(L);
        LuaBinding<Camera>::Register(L);
        LuaBinding<Sound>::Register(L);
        LuaBinding<Physics2D::MassProperties>::Register(L);
        LuaBinding<Collision2D::CollisionActor>::Register(L);
        LuaBinding<ScriptGame>::Register(L);
        const std::string path = ScriptsFolder() + "/" + factoryScript;
        if (LoadScriptSource(L, path.c_str()) == 0) lua_pcall(L, 0, 0, 0);
        lua_settop(L, 0);
        const Core::RefPtr<LevelFactory> factory(TAV_NEW ScriptLevelFactory());
        Core::RefPtr<ScriptGame> game = make ? make(factory, settings) : Core::RefPtr<ScriptGame>(TAV_NEW ScriptGame(factory, settings));
        // Set after the factory script has run, so that script's top-level code cannot reach this
        // game, though its functions can when called later.
        LuaBinding<ScriptGame>::Push(L, game.Get());
        lua_setglobal(L, "game");
        return Core::RefPtr<Game>(game.Get());
    };
}

}  // namespace Tavrin::testing

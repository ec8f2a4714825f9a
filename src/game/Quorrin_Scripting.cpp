#include "game/Quorrin_Scripting.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "bindings/Bindings_EngineClasses.h"
#include "core/Core_Clock.h"
#include "game/Quorrin_GameClasses.h"
#include "gui/Gui_HUD.h"
#include "math/Math_Random.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_Binding.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Game.h"

namespace Quorrin {

const char* const kLibraryScripts[kLibraryScriptCount] = {
    "Vector2D.lua", "Point2D.lua",  "Color.lua",     "Input.lua",     "Physics.lua",
    "Sound.lua",    "ParticleSystem.lua", "Path.lua", "TileMap.lua", "Collision2D.lua",
    "Math.lua",     "Matrix3x3.lua", "Matrix4x4.lua", "Network.lua",  "GUI.lua",
};

namespace {

constexpr const char* kLibraryFolder = "\\Resources\\Scripts\\Library\\";
constexpr int kStackRoom = 100;
// The library scripts before this one are the ones run before the stack is widened.
constexpr std::size_t kStackWideningBefore = 9;

int GameGet(lua_State* L) {
    Tavrin::Game* game = Tavrin::Game::GetInstance();
    if (!game) return 0;
    return game->PushToLua(L);
}

int TimeGetTime(lua_State* L) {
    lua_pushnumber(L, Core::GetTimeMs());
    return 1;
}

int HudGet(lua_State* L) {
    GUI::HUD* hud = GUI::HUD::GetInstance();
    if (!hud) return 0;
    return LuaBinding<GUI::HUD>::Push(L, hud);
}

// The seed as the game reads it: truncated toward zero to 64 bits, of which the low 32 count.
// Values beyond the 64-bit range are clamped first (the conversion would be undefined).
unsigned SeedFrom(lua_Number value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9.2233720368547748e18;   // 2^63, the first double past int64's range
    std::int64_t whole;
    if (value >= kLimit) whole = INT64_MAX;
    else if (value <= -kLimit) whole = INT64_MIN;
    else whole = static_cast<std::int64_t>(value);
    return static_cast<unsigned>(static_cast<std::uint64_t>(whole) & 0xffffffffu);
}

int RandomSetSeed(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    Math::SeedRandom(SeedFrom(luaL_checknumber(L, 1)));
    return 0;
}

// Lua 5.1's math.random over the engine's generator, with the same arithmetic as the original
// over a C library whose largest value is 32767.
int MathRandom(lua_State* L) {
    const lua_Number r = static_cast<lua_Number>(Math::NextRandomValue() % Math::kRandomMax) /
                         static_cast<lua_Number>(Math::kRandomMax);
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, r);
        return 1;
    case 1: {
        const int upper = luaL_checkint(L, 1);
        luaL_argcheck(L, 1 <= upper, 1, "interval is empty");
        lua_pushnumber(L, std::floor(r * upper) + 1);
        return 1;
    }
    case 2: {
        const int lower = luaL_checkint(L, 1);
        const int upper = luaL_checkint(L, 2);
        luaL_argcheck(L, lower <= upper, 2, "interval is empty");
        lua_pushnumber(L, std::floor(r * (upper - lower + 1)) + lower);
        return 1;
    }
    default:
        return luaL_error(L, "wrong number of arguments");
    }
}

int MathRandomSeed(lua_State* L) {
    Math::SeedRandom(SeedFrom(luaL_checknumber(L, 1)));
    return 0;
}

// Puts `function` under `name` in the global table `table`, made when it does not exist yet.
void SetLibraryFunction(lua_State* L, const char* table, const char* name, lua_CFunction function) {
    lua_getglobal(L, table);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, table);
    }
    lua_pushcfunction(L, function);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

}  // namespace

void RunLibraryScripts(lua_State* L, const std::string& libraryFolder) {
    const std::string folder =
        libraryFolder.empty() ? std::string(PAL::GetExecutableDirectory()) + kLibraryFolder : libraryFolder;
    for (std::size_t i = 0; i < kLibraryScriptCount; ++i) {
        if (i == kStackWideningBefore) lua_checkstack(L, kStackRoom);
        const std::string path = folder + kLibraryScripts[i];
        const int top = lua_gettop(L);
        if (LoadScriptSource(L, path.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            ReportScriptError(kLibraryScripts[i], lua_tostring(L, -1));
        }
        lua_settop(L, top);
    }
}

void RegisterGameLibraries(lua_State* L) {
    SetLibraryFunction(L, "Game", "Get", &GameGet);
    SetLibraryFunction(L, "Time", "GetTime", &TimeGetTime);
    SetLibraryFunction(L, "HUD", "Get", &HudGet);
    SetLibraryFunction(L, "Random", "SetSeed", &RandomSetSeed);
    SetLibraryFunction(L, "math", "random", &MathRandom);
    SetLibraryFunction(L, "math", "randomseed", &MathRandomSeed);
}

void InitializeScripting() {
    lua_State* L = GetMainLuaState();
    if (!L) return;
    RunLibraryScripts(L);
    // The engine's classes, with the "GUI" library among them, then the game's classes and MyGame.
    Bindings::RegisterEngineScriptClasses(L);
    RegisterGameScriptClasses(L);
    RegisterGameLibraries(L);
}

}  // namespace Quorrin

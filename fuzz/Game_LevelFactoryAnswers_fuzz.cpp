// The level factory's reading of its script's answers. The factory script answers each call with
// a value the input chooses: nil, any number (NaN, infinities and huge ones included), a string,
// a table, a boolean, a function, a level, an engine value of another class, or an error. The
// factory must answer only a count, a level the script made or a known index, and leave its
// script's stack as it found it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <lua.hpp>

#include "game/Quorrin_MyLevelFactory.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_Binding.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_SpriteAnimation.h"

namespace {

const std::uint8_t* g_data = nullptr;
std::size_t g_size = 0;

std::uint8_t NextByte() {
    if (g_size == 0) return 0;
    --g_size;
    return *g_data++;
}

// The value of the next answer, as the input says.
int NextAnswer(lua_State* L) {
    switch (NextByte() % 10) {
    case 0:
        lua_pushnil(L);
        return 1;
    case 1: {
        double value = 0.0;
        std::uint64_t bits = 0;
        for (unsigned i = 0; i < sizeof bits; ++i) bits |= std::uint64_t{NextByte()} << (8 * i);
        std::memcpy(&value, &bits, sizeof value);
        lua_pushnumber(L, value);
        return 1;
    }
    case 2:
        lua_pushnumber(L, static_cast<std::int8_t>(NextByte()));
        return 1;
    case 3: {
        char text[4] = {static_cast<char>(NextByte()), static_cast<char>(NextByte()), 0, 0};
        lua_pushstring(L, text);
        return 1;
    }
    case 4:
        lua_newtable(L);
        return 1;
    case 5:
        lua_pushboolean(L, NextByte() & 1);
        return 1;
    case 6:
        lua_pushcfunction(L, &NextAnswer);
        return 1;
    case 7:
        return luaL_error(L, "no answer");
    case 8:
        luaL_dostring(L, "return Level()");
        return 1;
    default:
        luaL_dostring(L, "return SpriteAnimation('x', 1, 1)");
        return 1;
    }
}

constexpr const char* kFactoryText =
    "function GetLevelsCount() return NextAnswer() end\n"
    "function CreateLevel(index) return NextAnswer() end\n"
    "function GetLevelIndexFromName(name) return NextAnswer() end\n"
    "function Reset() return NextAnswer() end\n";

// The script state and the factory's file, made once; each input gets a factory of its own, so
// the scripts its resets make go with it.
void Prepare() {
    static const bool prepared = [] {
        InitScripting();
        lua_State* L = GetMainLuaState();
        LuaBinding<Tavrin::Level>::Register(L);
        LuaBinding<Tavrin::SpriteAnimation>::Register(L);
        lua_register(L, "NextAnswer", &NextAnswer);
        const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/FuzzScripts";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/LevelFactory.Lua") << kFactoryText;
        return true;
    }();
    (void)prepared;
}

constexpr int kMaxSteps = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Prepare();
    Core::RefPtr<Quorrin::MyLevelFactory> factory(
        TAV_NEW Quorrin::MyLevelFactory("\\Resources\\FuzzScripts\\LevelFactory.Lua"));
    g_data = data;
    g_size = size;
    for (int step = 0; step < kMaxSteps && g_size > 0; ++step) {
        switch (NextByte() % 4) {
        case 0:
            factory->GetLevelsCount();
            break;
        case 1:
            factory->CreateLevel(NextByte());
            break;
        case 2: {
            std::uint32_t index = 12345;
            if (!factory->GetLevelIndexFromName("Main", index) && index != 12345) __builtin_trap();
            break;
        }
        default:
            factory->Reset();
            break;
        }
        if (lua_State* thread = factory->GetScript() ? factory->GetScript()->GetThread() : nullptr) {
            if (lua_gettop(thread) != 0) __builtin_trap();
        }
    }
    factory.Release();
    lua_gc(GetMainLuaState(), LUA_GCCOLLECT, 0);
    return 0;
}

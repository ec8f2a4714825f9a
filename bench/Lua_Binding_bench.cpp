// A bound method call from Lua against a bare lua_CFunction doing the same work. Each benchmark
// iteration runs a Lua loop of kCallsPerLoop calls, so the figures are per call (items/s).
#include <benchmark/benchmark.h>

#include <string>

#include <lua.hpp>

#include "script/Lua_Shapes2D.h"
#include "script/Lua_ScriptEngine.h"

namespace {

constexpr int kCallsPerLoop = 1000;

// Reads the radius with no receiver check, as an unchecked binding would.
int BareGetRadius(lua_State* L) {
    const auto* circle = *static_cast<Math::Circle2D**>(lua_touserdata(L, 1));
    lua_pushnumber(L, circle->radius);
    return 1;
}

// The main state with Circle2D registered, the global C, and a compiled loop `Loop`.
lua_State* Prepare(benchmark::State& state, const char* loopBody) {
    InitScripting();
    lua_State* L = GetMainLuaState();
    LuaBinding<Math::Circle2D>::Register(L);
    lua_register(L, "BareGetRadius", BareGetRadius);
    const std::string code = std::string("C = Circle2D() local C = C local Bare = BareGetRadius local Method = C.GetRadius\n"
                                         "function Loop(n) local r = 0 for i = 1, n do ") +
                             loopBody + " end return r end";
    if (luaL_dostring(L, code.c_str()) != 0) state.SkipWithError(lua_tostring(L, -1));
    return L;
}

void RunLoops(benchmark::State& state, const char* loopBody) {
    lua_State* L = Prepare(state, loopBody);
    for (auto _ : state) {
        lua_getglobal(L, "Loop");
        lua_pushinteger(L, kCallsPerLoop);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
    ShutdownScripting();
}

void BM_BareCFunction(benchmark::State& state) { RunLoops(state, "r = Bare(C)"); }
void BM_BoundMethodCall(benchmark::State& state) { RunLoops(state, "r = Method(C)"); }
void BM_BoundMethodWithLookup(benchmark::State& state) { RunLoops(state, "r = C:GetRadius()"); }
void BM_EmptyLoop(benchmark::State& state) { RunLoops(state, "r = i"); }

BENCHMARK(BM_EmptyLoop);
BENCHMARK(BM_BareCFunction);
BENCHMARK(BM_BoundMethodCall);
BENCHMARK(BM_BoundMethodWithLookup);

}  // namespace

// A bound GameObject method against a hand-written host function doing the same work, in one Lua
// state, as the binding template's own benchmark does with its test classes. Game objects have
// scripts of their own, so a method looked up with o:Method() goes through the "__index" host
// function (properties, then the class table) rather than straight to the class table; the
// benchmarks show that lookup and the bare call apart. Each iteration runs a Lua loop of
// kCallsPerLoop calls; "x_hand" is bound CPU time / hand-written CPU time, timed in alternation.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include <lua.hpp>

#include "core/Core_Memory.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_ScriptClasses.h"

namespace {

constexpr int kCallsPerLoop = 1000;

// The usual hand-written method: the Lua library's named-userdata check, then the work.
int HandGetPositionX(lua_State* L) {
    auto* object = *static_cast<Tavrin::GameObject**>(luaL_checkudata(L, 1, "HandGameObject"));
    lua_pushnumber(L, object->GetPositionValue().x);
    return 1;
}

lua_State* Prepare(benchmark::State& state, Tavrin::GameObject* object) {
    InitScripting();
    lua_State* L = GetMainLuaState();
    Tavrin::RegisterFrameworkScriptClasses(L);
    luaL_newmetatable(L, "HandGameObject");
    lua_newtable(L);
    lua_pushcfunction(L, HandGetPositionX);
    lua_setfield(L, -2, "GetPositionX");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    auto** hand = static_cast<Tavrin::GameObject**>(lua_newuserdata(L, sizeof(Tavrin::GameObject*)));
    *hand = object;
    luaL_getmetatable(L, "HandGameObject");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "H");
    LuaBinding<Tavrin::GameObject>::Push(L, object);
    lua_setglobal(L, "O");
    const char* code =
        "local O, H = O, H local Method = GameObject.GetPositionX\n"
        "function Hand(n) local r = 0 for i = 1, n do r = H:GetPositionX() end return r end\n"
        "function Lookup(n) local r = 0 for i = 1, n do r = O:GetPositionX() end return r end\n"
        "function Call(n) local r = 0 for i = 1, n do r = Method(O) end return r end\n";
    if (luaL_dostring(L, code) != 0) state.SkipWithError(lua_tostring(L, -1));
    return L;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double RunLoop(benchmark::State& state, lua_State* L, const char* name) {
    const double start = ThreadSeconds();
    lua_getglobal(L, name);
    lua_pushinteger(L, kCallsPerLoop);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_pop(L, 1);
        return 0.0;
    }
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return ThreadSeconds() - start;
}

void RunRatio(benchmark::State& state, const char* loop) {
    Core::RefPtr<Tavrin::GameObject> object(TAV_NEW Tavrin::GameObject());
    object->SetPositionXYValue(2.0f, 3.0f);
    lua_State* L = Prepare(state, object.Get());
    double bound = 0.0;
    double hand = 0.0;
    for (auto _ : state) {
        bound += RunLoop(state, L, loop);
        hand += RunLoop(state, L, "Hand");
    }
    state.counters["x_hand"] = hand > 0.0 ? bound / hand : 0.0;
    state.counters["bound_ns"] = bound * 1e9 / (static_cast<double>(state.iterations()) * kCallsPerLoop);
    state.counters["hand_ns"] = hand * 1e9 / (static_cast<double>(state.iterations()) * kCallsPerLoop);
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
    ShutdownScripting();
}

void BM_GameObjectMethodRatio(benchmark::State& state) { RunRatio(state, "Lookup"); }
void BM_GameObjectCallWithoutLookupRatio(benchmark::State& state) { RunRatio(state, "Call"); }

BENCHMARK(BM_GameObjectMethodRatio);
BENCHMARK(BM_GameObjectCallWithoutLookupRatio);

}  // namespace

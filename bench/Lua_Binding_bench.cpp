// Bound method calls from Lua against hand-written host functions doing the same work, in one Lua
// state. Each benchmark iteration runs a Lua loop of kCallsPerLoop calls, so the figures are per
// call (items/s). The *Ratio benchmarks time a bound call and the hand-written method that checks
// its receiver with luaL_checkudata in alternation and report "x_hand": bound CPU time / hand CPU time.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include <lua.hpp>

#include "core/Core_WeakTarget.h"
#include "script/Lua_Shapes2D.h"
#include "script/Lua_ScriptEngine.h"

namespace {

constexpr int kCallsPerLoop = 1000;

// A circle that a container owns: its values are tracked.
struct TrackedCircle : Core::WeakTarget {
    TrackedCircle() = default;
    explicit TrackedCircle(lua_State*) {}
    float radius = 2.0f;
};

// A counted circle: its values hold references.
struct CountedCircle : Core::Object {
    CountedCircle() = default;
    explicit CountedCircle(lua_State* L) : Core::Object(L) {}
    float radius = 2.0f;
};

template <class T>
int GetRadiusOf(T& self, lua_State* L) {
    lua_pushnumber(L, self.radius);
    return 1;
}

}  // namespace

template <>
const char* const LuaBinding<TrackedCircle>::className = "TrackedCircle";
template <>
const MethodRecord<TrackedCircle> LuaBinding<TrackedCircle>::methods[] = {{"GetRadius", GetRadiusOf<TrackedCircle>},
                                                                          {nullptr, nullptr}};
template <>
const char* const LuaBinding<CountedCircle>::className = "CountedCircle";
template <>
const MethodRecord<CountedCircle> LuaBinding<CountedCircle>::methods[] = {{"GetRadius", GetRadiusOf<CountedCircle>},
                                                                          {nullptr, nullptr}};

namespace {

// Reads the radius with no receiver check, as an unchecked binding would.
int BareGetRadius(lua_State* L) {
    const auto* circle = *static_cast<Math::Circle2D**>(lua_touserdata(L, 1));
    lua_pushnumber(L, circle->radius);
    return 1;
}

// The usual hand-written method: the Lua library's named-userdata check, then the work.
int HandGetRadius(lua_State* L) {
    const auto* circle = *static_cast<Math::Circle2D**>(luaL_checkudata(L, 1, "HandCircle"));
    lua_pushnumber(L, circle->radius);
    return 1;
}

Math::Circle2D g_handCircle(Math::Vector2D(), 2.0f);
TrackedCircle g_tracked;

// The main state with the classes registered; globals C (Circle2D), T (tracked), K (counted), H (a
// hand-written class whose metatable's __index is its method table), and a compiled loop `Loop`
// (and `Hand` running the hand-written method) over `loopBody`.
lua_State* Prepare(benchmark::State& state, const char* loopBody) {
    InitScripting();
    lua_State* L = GetMainLuaState();
    LuaBinding<Math::Circle2D>::Register(L);
    LuaBinding<TrackedCircle>::Register(L);
    LuaBinding<CountedCircle>::Register(L);
    lua_register(L, "BareGetRadius", BareGetRadius);

    luaL_newmetatable(L, "HandCircle");
    lua_newtable(L);
    lua_pushcfunction(L, HandGetRadius);
    lua_setfield(L, -2, "GetRadius");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    auto** hand = static_cast<Math::Circle2D**>(lua_newuserdata(L, sizeof(Math::Circle2D*)));
    *hand = &g_handCircle;
    luaL_getmetatable(L, "HandCircle");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "H");
    LuaBinding<TrackedCircle>::Push(L, &g_tracked);
    lua_setglobal(L, "T");

    const std::string code = std::string(
                                 "C = Circle2D() K = CountedCircle()\n"
                                 "local C, T, K, H = C, T, K, H local Bare = BareGetRadius local Method = C.GetRadius\n"
                                 "local TrackedMethod = T.GetRadius\n"
                                 "function Hand(n) local r = 0 for i = 1, n do r = H:GetRadius() end return r end\n"
                                 "function Loop(n) local r = 0 for i = 1, n do ") +
                             loopBody + " end return r end";
    if (luaL_dostring(L, code.c_str()) != 0) state.SkipWithError(lua_tostring(L, -1));
    return L;
}

// CPU seconds of this thread: other work on the machine does not count.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs the global loop `name` once; the CPU seconds it took.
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

void RunLoops(benchmark::State& state, const char* loopBody) {
    lua_State* L = Prepare(state, loopBody);
    for (auto _ : state) RunLoop(state, L, "Loop");
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
    ShutdownScripting();
}

// The bound loop and the hand-written loop in alternation, timed by thread CPU time.
void RunRatio(benchmark::State& state, const char* loopBody) {
    lua_State* L = Prepare(state, loopBody);
    double bound = 0.0;
    double hand = 0.0;
    for (auto _ : state) {
        bound += RunLoop(state, L, "Loop");
        hand += RunLoop(state, L, "Hand");
    }
    state.counters["x_hand"] = hand > 0.0 ? bound / hand : 0.0;
    state.counters["bound_ns"] = bound * 1e9 / (static_cast<double>(state.iterations()) * kCallsPerLoop);
    state.counters["hand_ns"] = hand * 1e9 / (static_cast<double>(state.iterations()) * kCallsPerLoop);
    ShutdownScripting();
}

void BM_EmptyLoop(benchmark::State& state) { RunLoops(state, "r = i"); }
void BM_BareCFunction(benchmark::State& state) { RunLoops(state, "r = Bare(C)"); }
void BM_HandWrittenMethod(benchmark::State& state) { RunLoops(state, "r = H:GetRadius()"); }
void BM_BoundMethodCall(benchmark::State& state) { RunLoops(state, "r = Method(C)"); }
void BM_BoundMethodWithLookup(benchmark::State& state) { RunLoops(state, "r = C:GetRadius()"); }

// Copied (Circle2D), tracked and counted values through o:Method(), and the tracked check alone.
void BM_PlainValueMethodRatio(benchmark::State& state) { RunRatio(state, "r = C:GetRadius()"); }
void BM_TrackedValueMethodRatio(benchmark::State& state) { RunRatio(state, "r = T:GetRadius()"); }
void BM_CountedValueMethodRatio(benchmark::State& state) { RunRatio(state, "r = K:GetRadius()"); }
void BM_TrackedCheckWithoutLookupRatio(benchmark::State& state) { RunRatio(state, "r = TrackedMethod(T)"); }
void BM_PlainCheckWithoutLookupRatio(benchmark::State& state) { RunRatio(state, "r = Method(C)"); }

BENCHMARK(BM_EmptyLoop);
BENCHMARK(BM_BareCFunction);
BENCHMARK(BM_HandWrittenMethod);
BENCHMARK(BM_BoundMethodCall);
BENCHMARK(BM_BoundMethodWithLookup);
BENCHMARK(BM_PlainValueMethodRatio);
BENCHMARK(BM_TrackedValueMethodRatio);
BENCHMARK(BM_CountedValueMethodRatio);
BENCHMARK(BM_TrackedCheckWithoutLookupRatio);
BENCHMARK(BM_PlainCheckWithoutLookupRatio);

}  // namespace

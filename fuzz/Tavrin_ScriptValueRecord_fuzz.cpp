// The script value record reader over damaged input (a peer's network data): it pushes no more
// values than it reports, leaves nothing on the stack when it refuses a record, and what it
// accepted writes back into a record that reads back to the same number of values.
#include <cstdint>
#include <cstdlib>

#include <lua.hpp>

#include "core/Core_File.h"
#include "tavrin/Tavrin_ScriptValueRecord.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

const char kConstructors[] = R"(
function CreatePoint() return { className = "Point2D", X = 0, Y = 0 } end
function CreateVector() return { className = "Vector2D", X = 0, Y = 0 } end
function CreateColor() return { className = "Color", R = 0, G = 0, B = 0, A = 1 } end
)";

lua_State* State() {
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        Require(luaL_dostring(state, kConstructors) == 0);
        return state;
    }();
    return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lua_State* L = State();
    lua_settop(L, 0);
    Core::MemoryFile in(data, size);
    const int pushed = Tavrin::ReadScriptValueRecord(L, in);
    Require(pushed >= 0 && lua_gettop(L) == pushed);
    if (in.Fail()) Require(pushed == 0);
    if (pushed > 0) {
        Core::MemoryFile again;
        Tavrin::WriteScriptValueRecord(L, 1, pushed, again);
        lua_settop(L, 0);
        Core::MemoryFile back(again.GetData(), again.GetSize());
        Require(Tavrin::ReadScriptValueRecord(L, back) == pushed && !back.Fail() && back.Remaining() == 0);
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}

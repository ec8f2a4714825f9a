#include "game/Quorrin_MyLevelFactory.h"

#include <cmath>
#include <limits>
#include <string>

#include <lua.hpp>

#include "pal/PAL_Paths.h"
#include "script/Lua_Binding.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Level.h"

namespace Quorrin {

namespace {

constexpr const char* kWhere = "LevelFactory.Lua";

void ReportFailure(const char* function, const char* text) {
    const std::string where = std::string(kWhere) + " " + function;
    ReportScriptError(where.c_str(), text);
}

}  // namespace

MyLevelFactory::MyLevelFactory() : MyLevelFactory(kScriptPath) {}

MyLevelFactory::MyLevelFactory(const char* scriptPath) : path_(scriptPath ? scriptPath : kScriptPath) { Reload(); }

MyLevelFactory::~MyLevelFactory() {
    for (LuaScript* script : scripts_) DestroyScript(script);
}

bool MyLevelFactory::Reload() {
    LuaScript* script = CreateScript();
    if (!script) return false;
    scripts_.push_back(script);
    script_ = script;
    ReleaseReplacedScripts();
    const std::string path = std::string(PAL::GetExecutableDirectory()) + path_.c_str();
    return script_->Run(path.c_str()) == 0;
}

// A replaced script goes as soon as none of the factory's calls is running in it; otherwise every
// level switch would keep one more script (and all it holds) until the game ends.
void MyLevelFactory::ReleaseReplacedScripts() {
    if (callsRunning_ != 0) return;
    for (auto it = scripts_.begin(); it != scripts_.end();) {
        if (*it == script_) {
            ++it;
            continue;
        }
        DestroyScript(*it);
        it = scripts_.erase(it);
    }
}

lua_State* MyLevelFactory::Thread() const {
    if (!script_) return nullptr;
    lua_State* thread = script_->GetThread();
    // A thread parked in a wait of its top-level code cannot take a call.
    if (!thread || lua_status(thread) != 0) return nullptr;
    return thread;
}

bool MyLevelFactory::Call(const char* name, int arguments, int results) {
    lua_State* L = Thread();
    if (!L) return false;
    const int base = lua_gettop(L) - arguments;
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    if (!lua_isfunction(L, -1)) {
        ReportFailure(name, "is not a function");
        lua_settop(L, base);
        return false;
    }
    lua_insert(L, base + 1);
    ++callsRunning_;
    const int status = lua_pcall(L, arguments, results, 0);
    --callsRunning_;
    if (status != 0) {
        ReportFailure(name, lua_tostring(L, -1));
        lua_settop(L, base);
        return false;
    }
    return true;
}

std::uint32_t MyLevelFactory::GetLevelsCount() {
    lua_State* L = Thread();
    if (!L || !Call("GetLevelsCount", 0)) return 0;
    std::uint32_t count = 0;
    if (lua_type(L, -1) == LUA_TNUMBER) {
        const double value = std::trunc(lua_tonumber(L, -1));
        if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
            count = std::numeric_limits<std::uint32_t>::max();
        } else if (value > 0.0) {
            count = static_cast<std::uint32_t>(value);
        }
    } else {
        ReportFailure("GetLevelsCount", "did not answer a number");
    }
    lua_pop(L, 1);
    return count;
}

// A level the factory does not answer lets go of what it made at once, while the engines still
// hold its layers, bodies and sounds under the ids it knows: its script holds the level itself
// ("self"), so nothing would ever collect it.
Core::RefPtr<Tavrin::Level> MyLevelFactory::Dropped(Tavrin::Level& level) {
    level.Clear();
    return Core::RefPtr<Tavrin::Level>();
}

Core::RefPtr<Tavrin::Level> MyLevelFactory::CreateLevel(std::uint32_t index) {
    lua_State* L = Thread();
    if (!L) return Core::RefPtr<Tavrin::Level>();
    lua_pushnumber(L, static_cast<lua_Number>(index));
    if (!Call("CreateLevel", 1, 2)) return Core::RefPtr<Tavrin::Level>();
    // Only a level the script made is taken; any other value is no level.
    Core::RefPtr<Tavrin::Level> level(LuaToDerived<Tavrin::Level>(L, -2));
    if (!level) {
        ReportFailure("CreateLevel", lua_isnil(L, -2) ? ("answered no level for index " + std::to_string(index)).c_str()
                                                      : "did not answer a level");
    }
    // The second answer names the level's own script; the game's level classes cannot name it
    // themselves, since their script tables leave out SetScript and RunScript.
    const int scriptType = lua_type(L, -1);
    const std::string script = scriptType == LUA_TSTRING ? lua_tostring(L, -1) : std::string();
    lua_pop(L, 2);
    if (!level) return level;
    if (scriptType != LUA_TNIL && scriptType != LUA_TSTRING) {
        ReportFailure("CreateLevel", "did not answer a script name");
        return Dropped(*level);
    }
    if (!script.empty()) {
        level->SetScriptNameValue(Core::String(script.c_str()));
        // A level whose script cannot be read, or whose constructor fails (its ground missing,
        // say), would be played broken: it is no level. Its script has named the failure.
        if (!level->RunScriptValue()) return Dropped(*level);
    }
    return level;
}

bool MyLevelFactory::GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) {
    lua_State* L = Thread();
    if (!L) return false;
    lua_pushstring(L, name.c_str());
    if (!Call("GetLevelIndexFromName", 1)) return false;
    bool known = false;
    if (lua_type(L, -1) == LUA_TNUMBER) {
        const double value = std::trunc(lua_tonumber(L, -1));
        if (value >= 0.0 && value <= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
            index = static_cast<std::uint32_t>(value);
            known = true;
        }
    } else {
        ReportFailure("GetLevelIndexFromName", "did not answer a number");
    }
    lua_pop(L, 1);
    return known;
}

void MyLevelFactory::Reset() {
    if (!Reload()) return;
    lua_State* L = Thread();
    if (!L) return;
    lua_getfield(L, LUA_GLOBALSINDEX, "Reset");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    ++callsRunning_;
    const int status = lua_pcall(L, 0, 0, 0);
    --callsRunning_;
    if (status != 0) {
        ReportFailure("Reset", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

}  // namespace Quorrin

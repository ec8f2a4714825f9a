/*
 * Collects the script classes by name before main and later registers them with a Lua state. The
 * GameScriptClassEntry constructors fill the map; registration walks the name array instead, so
 * the class list fixes the order, not the map's sorting.
 */
#include "game/Quorrin_GameClasses.h"

#include <cstring>
#include <map>

#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_MyGame.h"

namespace Quorrin {

#define QUORRIN_CLASS_NAME(Class) #Class,
const char* const kGameClassNames[kGameClassCount] = {QUORRIN_GAME_CLASSES(QUORRIN_CLASS_NAME)};
#undef QUORRIN_CLASS_NAME

namespace {

struct NameLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Every game class's script class by name, entered before main by each class's source.
std::map<const char*, const LuaNamedClass*, NameLess>& ScriptClasses() {
    // Local to the function so that it is constructed on first use, whichever source's static
    // entry runs first.
    static std::map<const char*, const LuaNamedClass*, NameLess> classes;
    return classes;
}

}  // namespace

GameScriptClassEntry::GameScriptClassEntry(const LuaNamedClass& scriptClass) {
    // A name entered twice keeps its first class.
    ScriptClasses().emplace(scriptClass.Name(), &scriptClass);
}

const LuaNamedClass* FindGameScriptClass(const char* name) {
    const auto found = ScriptClasses().find(name);
    return found == ScriptClasses().end() ? nullptr : found->second;
}

void RegisterGameScriptClasses(lua_State* L) {
    for (const char* name : kGameClassNames)
        if (const LuaNamedClass* scriptClass = FindGameScriptClass(name)) scriptClass->Register(L);
    lua_checkstack(L, 100);
    LuaBinding<MyGame>::Register(L);
}

}  // namespace Quorrin

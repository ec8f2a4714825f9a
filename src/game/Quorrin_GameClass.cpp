/*
 * Decides which of the base's method records a game class's script table keeps, and checks a
 * derived table against that rule. DerivedTableComplete walks the base table and asks KeepsMethod
 * about each name, which filters through one of the two name lists.
 */
#include "game/Quorrin_GameClass.h"

#include <cstdlib>

#include "game/Quorrin_MethodTables.h"

namespace Quorrin {

void RaiseConstructorArgumentError(lua_State* L, int index, const char* className, const char* expected) {
    luaL_error(L, "bad argument #%d to '%s' (%s expected, got %s)", index, className, expected,
               luaL_typename(L, index));
    std::abort();   // luaL_error does not return
}

const char* const kScriptOnlyMethods[] = {"ObjectFunction",   "ResetAge",        "Destroy",         "SetScript", "RunScript",
                                           "AddManagedObject", "SaveNetworkData", "LoadNetworkData", "Clone",     nullptr};
const char* const kFormMethods[] = {"SetName", nullptr};

bool DerivedTableComplete(const LuaNamedClass& derived, const LuaMethodTable& base, TableRule rule) {
    const LuaMethodTable& table = derived.Table();
    std::size_t position = 0;
    for (const LuaMethodEntry& entry : base) {
        if (!KeepsMethod(rule, entry.name)) continue;
        // Compares record addresses, not names: the kept base records must lead the derived table,
        // in the base's order and without gaps.
        if (position >= table.size() || table[position].target != &entry) return false;
        ++position;
    }
    // Entries after the kept ones are not examined, so a class may append its own.
    return true;
}

bool KeepsMethod(TableRule rule, const char* name) {
    switch (rule) {
    case TableRule::kObjectMethods:
        return LuaTableKeeps(LuaTableBase{nullptr, nullptr, nullptr, kScriptOnlyMethods}, name);
    case TableRule::kFormSetName:
        return LuaTableKeeps(LuaTableBase{nullptr, nullptr, kFormMethods, nullptr}, name);
    }
    return false;
}

}  // namespace Quorrin

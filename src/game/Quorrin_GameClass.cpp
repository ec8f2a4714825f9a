#include "game/Quorrin_GameClass.h"

#include <cstdlib>

#include "game/Quorrin_MethodTables.h"

namespace Quorrin {

void RaiseConstructorArgumentError(lua_State* L, int index, const char* className, const char* expected) {
    luaL_error(L, "bad argument #%d to '%s' (%s expected, got %s)", index, className, expected,
               luaL_typename(L, index));
    std::abort();   // luaL_error does not return
}

bool KeepsMethod(TableRule rule, const char* name) {
    switch (rule) {
    case TableRule::kObjectMethods:
        // What only an object with a script of its own can use; a game object has none.
        for (const char* scriptOnly : {"ObjectFunction", "ResetAge", "Destroy", "SetScript", "RunScript",
                                       "AddManagedObject", "SaveNetworkData", "LoadNetworkData", "Clone"}) {
            if (std::strcmp(name, scriptOnly) == 0) return false;
        }
        return true;
    case TableRule::kFormSetName:
        return std::strcmp(name, "SetName") == 0;
    }
    return false;
}

}  // namespace Quorrin

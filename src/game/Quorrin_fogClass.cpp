/*
 * Default-built fog starts out falling; fog built by a script starts rising when the Lua stack
 * holds any value.
 */
#include "game/Quorrin_fogClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(fogClass)

namespace Quorrin {

fogClass::fogClass() = default;

fogClass::fogClass(lua_State* L) : GameSprite(L) {
    if (lua_gettop(L) >= 1) rising = true;
}

fogClass::fogClass(const fogClass& other) : GameSprite(other), rising(other.rising) {}

}  // namespace Quorrin

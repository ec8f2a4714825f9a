#include "game/Quorrin_ClickAnyKey.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ClickAnyKey)

namespace Quorrin {

ClickAnyKey::ClickAnyKey() = default;

ClickAnyKey::ClickAnyKey(lua_State* L) : GameText(L) {
    if (lua_gettop(L) >= 2) fadeIn = 1;
}

ClickAnyKey::ClickAnyKey(const ClickAnyKey& other) : GameText(other), fadeIn(other.fadeIn) {}

}  // namespace Quorrin

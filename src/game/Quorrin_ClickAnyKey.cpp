#include "game/Quorrin_ClickAnyKey.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ClickAnyKey)

namespace Quorrin {

ClickAnyKey::ClickAnyKey() = default;

ClickAnyKey::ClickAnyKey(lua_State* L) : GameText(L) {
    if (lua_gettop(L) >= 2) fadeIn = 1;
}

ClickAnyKey::ClickAnyKey(const ClickAnyKey& other) : GameText(other), fadeIn(other.fadeIn) {}

// Pulses between transparent and opaque, 0.01 a frame, turning at either end.
void ClickAnyKey::Update(float /*dt*/) {
    const float opacity = GetOpacityValue();
    if (opacity >= 1.0f || opacity <= 0.0f) fadeIn = !fadeIn;
    SetOpacityValue(opacity + (fadeIn ? 0.01f : -0.01f));
}

}  // namespace Quorrin

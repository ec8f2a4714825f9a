/*
 * Drives the spike and the fog once per update, in fixed steps that ignore the frame time. The
 * spike copies its look from the player's active character and keeps its last look when no player
 * is found.
 */
#include "game/Quorrin_LevelProps.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_WorldCommon.h"

QUORRIN_IMPLEMENT_CLASS(SpikeClass)

QUORRIN_IMPLEMENT_CLASS(fogClass)

namespace Quorrin {

void SpikeClass::Update(float /*dt*/) {
    const PlayerClass* player = Find<PlayerClass>("player");
    if (!player) return;
    // Hidden objects keep colliding: only the drawing follows the active character.
    SetVisibleValue(!player->firstActive);
    SetOpacityValue(player->firstActive ? 1.0f : 0.4f);
}

fogClass::fogClass() = default;

fogClass::fogClass(lua_State* L) : GameSprite(L) {
    // An argument on the Lua stack starts the fog rising, whatever its value.
    if (lua_gettop(L) >= 1) rising = true;
}

fogClass::fogClass(const fogClass& other) : GameSprite(other), rising(other.rising) {}

void fogClass::Update(float /*dt*/) {
    const float opacity = GetOpacityValue();
    // Rising fog found at 1 turns and steps down to 0.995 in the same update.
    if (opacity >= 1.0f || opacity <= 0.0f) rising = !rising;
    const float opacityStep = rising ? 0.005f : -0.005f;
    const float drift = rising ? 0.05f : -0.05f;
    SetOpacityValue(opacity + opacityStep);
    SetPositionXValue(GetPositionValue().x + drift);
}

}  // namespace Quorrin

QUORRIN_IMPLEMENT_CLASS(SoundClass)

/*
 * Sets the zone up through StartHitZone, then has it shadow the PlayerClass object "player" in
 * every update.
 */
#include "game/Quorrin_hitClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_CLASS(hitClass)

namespace Quorrin {

void hitClass::OnStart() { StartHitZone(*this); }

void hitClass::Update(float /*dt*/) {
    ShadowObject<PlayerClass>(*this, "player");
}

}  // namespace Quorrin

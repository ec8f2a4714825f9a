/*
 * Sets the zone up through StartHitZone, then has it shadow the Player3Class object "player" in
 * every update.
 */
#include "game/Quorrin_hit3Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player3Class.h"

QUORRIN_IMPLEMENT_CLASS(hit3Class)

namespace Quorrin {

void hit3Class::OnStart() { StartHitZone(*this); }

void hit3Class::Update(float /*dt*/) {
    ShadowObject<Player3Class>(*this, "player");
}

}  // namespace Quorrin

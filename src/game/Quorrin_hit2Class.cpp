/*
 * Sets the zone up through StartHitZone, then has it shadow the LoverClass object "lover" in every
 * update.
 */
#include "game/Quorrin_hit2Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_LoverClass.h"

QUORRIN_IMPLEMENT_CLASS(hit2Class)

namespace Quorrin {

void hit2Class::OnStart() { StartHitZone(*this); }

void hit2Class::Update(float /*dt*/) {
    ShadowObject<LoverClass>(*this, "lover");
}

}  // namespace Quorrin

/*
 * Runs the checkpoint test against Player4Class in every update by passing this sprite to
 * TakeCheckpoint.
 */
#include "game/Quorrin_Check4Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player4Class.h"

QUORRIN_IMPLEMENT_CLASS(Check4Class)

namespace Quorrin {

void Check4Class::Update(float /*dt*/) {
    TakeCheckpoint<Player4Class>(*this);
}

}  // namespace Quorrin

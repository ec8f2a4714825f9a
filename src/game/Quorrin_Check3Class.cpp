/*
 * Runs TakeCheckpoint for Player3Class on this sprite in every update, with no state of its own.
 */
#include "game/Quorrin_Check3Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player3Class.h"

QUORRIN_IMPLEMENT_CLASS(Check3Class)

namespace Quorrin {

void Check3Class::Update(float /*dt*/) {
    TakeCheckpoint<Player3Class>(*this);
}

}  // namespace Quorrin

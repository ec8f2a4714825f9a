/*
 * Passes this sprite to TakeCheckpoint for Player2Class in every update; the class itself keeps no
 * state.
 */
#include "game/Quorrin_Check2Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player2Class.h"

QUORRIN_IMPLEMENT_CLASS(Check2Class)

namespace Quorrin {

void Check2Class::Update(float /*dt*/) {
    TakeCheckpoint<Player2Class>(*this);
}

}  // namespace Quorrin

/*
 * Lets TakeCheckpoint test this sprite against PlayerClass in every update, adding no state.
 */
#include "game/Quorrin_CheckClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_CLASS(CheckClass)

namespace Quorrin {

void CheckClass::Update(float /*dt*/) {
    TakeCheckpoint<PlayerClass>(*this);
}

}  // namespace Quorrin

/*
 * Defines the checkpoint design classes as rows of one behaviour that differ only in the player
 * class they serve. Update calls the row's function on the checkpoint, so another player class
 * needs a row but no new update code.
 */
#include "game/Quorrin_Checkpoint.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_WorldCommon.h"

QUORRIN_IMPLEMENT_ROWS(Checkpoint)

QUORRIN_GAME_ROW(Checkpoint, CheckClass, &TakeCheckpoint<PlayerClass>)
QUORRIN_GAME_ROW(Checkpoint, Check2Class, &TakeCheckpoint<Player2Class>)
QUORRIN_GAME_ROW(Checkpoint, Check3Class, &TakeCheckpoint<Player3Class>)
QUORRIN_GAME_ROW(Checkpoint, Check4Class, &TakeCheckpoint<Player4Class>)

namespace Quorrin {

void Checkpoint::Update(float /*dt*/) { GetValues().take(*this); }

}  // namespace Quorrin

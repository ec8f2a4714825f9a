/*
 * Registers GoToMain; its Update stays the empty one it inherits.
 */
#include "game/Quorrin_GoToMain.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(GoToMain)

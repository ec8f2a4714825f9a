/*
 * Registers GoMainClass; its Update stays the empty one it inherits.
 */
#include "game/Quorrin_GoMainClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(GoMainClass)

/*
 * Holds the ladder's macro-supplied definitions and adds no behaviour to them.
 */
#include "game/Quorrin_LadderClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(LadderClass)

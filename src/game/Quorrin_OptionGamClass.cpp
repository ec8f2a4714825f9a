/*
 * Adds no update of its own to the shared sprite base.
 */
#include "game/Quorrin_OptionGamClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(OptionGamClass)

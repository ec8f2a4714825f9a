/*
 * Holds this sprite's macro-supplied definitions and adds no behaviour to them.
 */
#include "game/Quorrin_LevelClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(LevelClass)

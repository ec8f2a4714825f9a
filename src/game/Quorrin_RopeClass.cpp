/*
 * Expands the shared class implementation macro for RopeClass, a tile map.
 */
#include "game/Quorrin_RopeClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(RopeClass)

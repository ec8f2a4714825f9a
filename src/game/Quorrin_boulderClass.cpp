#include "game/Quorrin_boulderClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(boulderClass)

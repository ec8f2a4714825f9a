#include "game/Quorrin_LoverClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(LoverClass)

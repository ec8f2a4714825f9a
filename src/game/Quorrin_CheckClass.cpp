#include "game/Quorrin_CheckClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(CheckClass)

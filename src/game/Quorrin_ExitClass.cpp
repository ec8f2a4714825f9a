#include "game/Quorrin_ExitClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ExitClass)

#include "game/Quorrin_Check3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Check3Class)

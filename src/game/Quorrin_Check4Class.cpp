#include "game/Quorrin_Check4Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Check4Class)

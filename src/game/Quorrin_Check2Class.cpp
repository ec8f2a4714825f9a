#include "game/Quorrin_Check2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Check2Class)

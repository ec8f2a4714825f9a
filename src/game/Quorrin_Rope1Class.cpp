#include "game/Quorrin_Rope1Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Rope1Class)

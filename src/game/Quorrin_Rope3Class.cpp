#include "game/Quorrin_Rope3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Rope3Class)

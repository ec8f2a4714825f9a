#include "game/Quorrin_hit3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(hit3Class)

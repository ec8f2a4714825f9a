#include "game/Quorrin_hit2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(hit2Class)

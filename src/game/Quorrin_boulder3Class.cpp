#include "game/Quorrin_boulder3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(boulder3Class)

#include "game/Quorrin_boulder2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(boulder2Class)

#include "game/Quorrin_boulder4Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(boulder4Class)

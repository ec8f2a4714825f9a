#include "game/Quorrin_copy1enemy1Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(copy1enemy1Class)

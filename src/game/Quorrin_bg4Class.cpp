#include "game/Quorrin_bg4Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(bg4Class)

#include "game/Quorrin_Arrow2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Arrow2Class)

#include "game/Quorrin_Arrow3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Arrow3Class)

#include "game/Quorrin_CursorClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(CursorClass)

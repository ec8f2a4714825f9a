#include "game/Quorrin_backMenuclass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(backMenuclass)

#include "game/Quorrin_Main_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_LEVEL_CLASS(Main_Class)

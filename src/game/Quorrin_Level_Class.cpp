#include "game/Quorrin_Level_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_LEVEL_CLASS(Level_Class)

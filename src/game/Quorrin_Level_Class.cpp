#include "game/Quorrin_Level_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Level_Class)

#include "game/Quorrin_Main_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Main_Class)

#include "game/Quorrin_Story13_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story13_Class)

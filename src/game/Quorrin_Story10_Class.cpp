#include "game/Quorrin_Story10_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story10_Class)

#include "game/Quorrin_Story9_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story9_Class)

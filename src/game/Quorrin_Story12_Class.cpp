#include "game/Quorrin_Story12_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story12_Class)

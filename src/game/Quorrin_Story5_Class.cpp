#include "game/Quorrin_Story5_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story5_Class)

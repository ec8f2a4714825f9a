#include "game/Quorrin_Camera5Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Camera5Class)

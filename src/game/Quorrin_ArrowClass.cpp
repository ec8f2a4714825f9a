#include "game/Quorrin_ArrowClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ArrowClass)

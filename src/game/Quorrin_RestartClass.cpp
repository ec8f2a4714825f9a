#include "game/Quorrin_RestartClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(RestartClass)

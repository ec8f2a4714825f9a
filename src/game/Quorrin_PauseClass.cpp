#include "game/Quorrin_PauseClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(PauseClass)

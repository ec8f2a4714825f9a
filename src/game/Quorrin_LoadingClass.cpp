#include "game/Quorrin_LoadingClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(LoadingClass)

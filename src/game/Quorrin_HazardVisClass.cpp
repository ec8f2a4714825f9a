#include "game/Quorrin_HazardVisClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HazardVisClass)

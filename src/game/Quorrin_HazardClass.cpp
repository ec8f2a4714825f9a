#include "game/Quorrin_HazardClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HazardClass)

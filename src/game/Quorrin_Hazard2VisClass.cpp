#include "game/Quorrin_Hazard2VisClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard2VisClass)

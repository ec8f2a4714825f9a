#include "game/Quorrin_Hazard3VisClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard3VisClass)

#include "game/Quorrin_Hazard4VisClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard4VisClass)

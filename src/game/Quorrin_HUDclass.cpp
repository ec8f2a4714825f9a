#include "game/Quorrin_HUDclass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HUDclass)

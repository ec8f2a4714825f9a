#include "game/Quorrin_HUD2class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HUD2class)

#include "game/Quorrin_HUD3class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HUD3class)

#include "game/Quorrin_bg3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(bg3Class)

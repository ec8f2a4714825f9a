#include "game/Quorrin_bg2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(bg2Class)

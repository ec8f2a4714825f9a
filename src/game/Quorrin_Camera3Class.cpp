#include "game/Quorrin_Camera3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Camera3Class)

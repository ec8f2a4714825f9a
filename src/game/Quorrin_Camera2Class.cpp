#include "game/Quorrin_Camera2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Camera2Class)

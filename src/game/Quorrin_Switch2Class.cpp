#include "game/Quorrin_Switch2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Switch2Class)

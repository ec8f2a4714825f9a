#include "game/Quorrin_Switch21Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Switch21Class)

#include "game/Quorrin_Switch1Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Switch1Class)

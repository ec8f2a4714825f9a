#include "game/Quorrin_Switch3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Switch3Class)

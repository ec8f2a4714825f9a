#include "game/Quorrin_Control3_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Control3_Class)

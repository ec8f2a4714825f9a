#include "game/Quorrin_Control1_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Control1_Class)

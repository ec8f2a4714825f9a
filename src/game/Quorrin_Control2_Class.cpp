#include "game/Quorrin_Control2_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Control2_Class)

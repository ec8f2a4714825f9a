#include "game/Quorrin_Last_Level.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Last_Level)

#include "game/Quorrin_Last_Level.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_LEVEL_CLASS(Last_Level)

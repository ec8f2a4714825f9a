#include "game/Quorrin_MuteClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(MuteClass)

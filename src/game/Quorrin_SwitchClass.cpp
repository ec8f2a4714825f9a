#include "game/Quorrin_SwitchClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(SwitchClass)

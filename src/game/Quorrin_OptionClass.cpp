#include "game/Quorrin_OptionClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(OptionClass)

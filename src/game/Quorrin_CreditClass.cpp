#include "game/Quorrin_CreditClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(CreditClass)

#include "game/Quorrin_QuoteClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(QuoteClass)

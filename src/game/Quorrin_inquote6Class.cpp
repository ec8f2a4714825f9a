#include "game/Quorrin_inquote6Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote6Class)

#include "game/Quorrin_inquote4Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote4Class)

#include "game/Quorrin_inquote8Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote8Class)

#include "game/Quorrin_inquote3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote3Class)

#include "game/Quorrin_inquote5Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote5Class)

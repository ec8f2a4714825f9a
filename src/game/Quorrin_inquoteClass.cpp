#include "game/Quorrin_inquoteClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquoteClass)

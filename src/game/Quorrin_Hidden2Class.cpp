#include "game/Quorrin_Hidden2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hidden2Class)

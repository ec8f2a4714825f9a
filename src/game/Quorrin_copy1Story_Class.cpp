#include "game/Quorrin_copy1Story_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(copy1Story_Class)

#include "game/Quorrin_Friend_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Friend_Class)

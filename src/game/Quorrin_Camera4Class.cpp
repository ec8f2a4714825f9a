#include "game/Quorrin_Camera4Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Camera4Class)

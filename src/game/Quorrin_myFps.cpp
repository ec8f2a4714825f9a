#include "game/Quorrin_myFps.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(myFps)

#include "game/Quorrin_SpikeClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(SpikeClass)

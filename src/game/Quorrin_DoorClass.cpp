#include "game/Quorrin_DoorClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(DoorClass)

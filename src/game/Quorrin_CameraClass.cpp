#include "game/Quorrin_CameraClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(CameraClass)

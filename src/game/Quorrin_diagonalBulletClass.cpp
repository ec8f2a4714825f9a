#include "game/Quorrin_diagonalBulletClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(diagonalBulletClass)

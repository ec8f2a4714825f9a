/*
 * Implements diagonalShooterClass through the class macro alone, with no method bodies here.
 */
#include "game/Quorrin_diagonalShooterClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(diagonalShooterClass)

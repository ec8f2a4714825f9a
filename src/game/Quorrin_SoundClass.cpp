/*
 * Holds only macro-made definitions; SoundClass builds on its GameSound base.
 */
#include "game/Quorrin_SoundClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(SoundClass)

#include "game/Quorrin_QuitClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(QuitClass)

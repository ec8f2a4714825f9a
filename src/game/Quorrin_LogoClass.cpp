#include "game/Quorrin_LogoClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(LogoClass)

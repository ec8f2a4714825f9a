#include "game/Quorrin_HiddenClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HiddenClass)

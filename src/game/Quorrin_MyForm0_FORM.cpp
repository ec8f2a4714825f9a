#include "game/Quorrin_MyForm0_FORM.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(MyForm0)

#include "game/Quorrin_ResumeClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ResumeClass)

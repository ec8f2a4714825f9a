#include "game/Quorrin_TutorialClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(TutorialClass)

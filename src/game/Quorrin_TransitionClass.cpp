#include "game/Quorrin_TransitionClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(TransitionClass)

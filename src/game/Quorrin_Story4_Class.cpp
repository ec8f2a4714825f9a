/*
 * Places the Story4_Class panel's region between 4067 and 4947.
 */
#include "game/Quorrin_Story4_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story4_Class)

const Quorrin::FadeRegion Quorrin::Story4_Class::kRegion = {4067.0f, 4947.0f, -FadeRegion::kOpen};

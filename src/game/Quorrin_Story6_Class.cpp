/*
 * Gives Story6_Class its region, equal to the one in its StoryPanel row.
 */
#include "game/Quorrin_Story6_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story6_Class)

const Quorrin::FadeRegion Quorrin::Story6_Class::kRegion = {1806.0f, 2300.0f, -FadeRegion::kOpen};

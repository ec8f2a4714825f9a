/*
 * Sets where Story13_Class shows, with the same numbers as its StoryPanel row.
 */
#include "game/Quorrin_Story13_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story13_Class)

const Quorrin::FadeRegion Quorrin::Story13_Class::kRegion = {1350.0f, 1600.0f, -FadeRegion::kOpen};

/*
 * Defines where Story9_Class shows, between 1400 and 1850, as its StoryPanel row does.
 */
#include "game/Quorrin_Story9_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story9_Class)

const Quorrin::FadeRegion Quorrin::Story9_Class::kRegion = {1400.0f, 1850.0f, -FadeRegion::kOpen};

/*
 * Defines the region that Story3_Class::Update hands to FadeByRegion each time.
 */
#include "game/Quorrin_Story3_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story3_Class)

const Quorrin::FadeRegion Quorrin::Story3_Class::kRegion = {3074.0f, 3754.0f, -FadeRegion::kOpen};

/*
 * Holds the first story panel's region, which copy1Story_Class's row repeats.
 */
#include "game/Quorrin_Story_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story_Class)

const Quorrin::FadeRegion Quorrin::Story_Class::kRegion = {254.0f, 759.0f, -FadeRegion::kOpen};

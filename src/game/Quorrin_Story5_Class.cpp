/*
 * Holds the Story5_Class region, whose first two bounds are both negative.
 */
#include "game/Quorrin_Story5_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story5_Class)

const Quorrin::FadeRegion Quorrin::Story5_Class::kRegion = {-800.0f, -340.0f, -FadeRegion::kOpen};

/*
 * Supplies the Story8_Class region, from -800 to -200.
 */
#include "game/Quorrin_Story8_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story8_Class)

const Quorrin::FadeRegion Quorrin::Story8_Class::kRegion = {-800.0f, -200.0f, -FadeRegion::kOpen};

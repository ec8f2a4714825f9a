/*
 * Supplies the class's constant fade region, the same object for every instance.
 */
#include "game/Quorrin_Control3_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Control3_Class)

const Quorrin::FadeRegion Quorrin::Control3_Class::kRegion = {1250.0f, 1600.0f, -FadeRegion::kOpen};

/*
 * Gives the class its one shared fade region, fixed at -200 and 250.
 */
#include "game/Quorrin_Control2_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Control2_Class)

const Quorrin::FadeRegion Quorrin::Control2_Class::kRegion = {-200.0f, 250.0f, -FadeRegion::kOpen};

/*
 * Sets the Story7_Class region, which has its own third value, -262.
 */
#include "game/Quorrin_Story7_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story7_Class)

const Quorrin::FadeRegion Quorrin::Story7_Class::kRegion = {3680.0f, 4300.0f, -262.0f};

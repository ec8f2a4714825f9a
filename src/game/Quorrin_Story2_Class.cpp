/*
 * Supplies the region Story2_Class fades by, running from 1375 to 1900.
 */
#include "game/Quorrin_Story2_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story2_Class)

const Quorrin::FadeRegion Quorrin::Story2_Class::kRegion = {1375.0f, 1900.0f, -FadeRegion::kOpen};

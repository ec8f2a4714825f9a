/*
 * Gives Story12_Class the region, 550 to 800, that its Update fades by.
 */
#include "game/Quorrin_Story12_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story12_Class)

const Quorrin::FadeRegion Quorrin::Story12_Class::kRegion = {550.0f, 800.0f, -FadeRegion::kOpen};

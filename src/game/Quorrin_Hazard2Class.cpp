/*
 * Supplies the rules UpdateHazard applies; the empty range leaves segments and touches to end it.
 */
#include "game/Quorrin_Hazard2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard2Class)

namespace Quorrin {

const HazardRules Hazard2Class::kRules = {false, {}, {0, 1}, HazardWatch::kPlayer2Class, {}, true};

}  // namespace Quorrin

/*
 * Rules for an always drawn hazard that passes static segments: from y 200 it ends below -800.
 */
#include "game/Quorrin_HazardVisClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HazardVisClass)

namespace Quorrin {

const HazardRules HazardVisClass::kRules = {false, {RangeKind::kBelow, 1000.0f}, {}, HazardWatch::kNobody, {1}, false};

}  // namespace Quorrin

/*
 * Rules for an always drawn hazard: started at y 100, it ends below -300.
 */
#include "game/Quorrin_Hazard2VisClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard2VisClass)

namespace Quorrin {

const HazardRules Hazard2VisClass::kRules = {false, {RangeKind::kBelow, 400.0f}, {0, 1}, HazardWatch::kNobody, {1}, false};

}  // namespace Quorrin

/*
 * Rules for an always drawn hazard: started at y 0, it ends below -400.
 */
#include "game/Quorrin_Hazard3VisClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard3VisClass)

namespace Quorrin {

const HazardRules Hazard3VisClass::kRules = {false, {RangeKind::kBelow, 400.0f}, {0, 1}, HazardWatch::kNobody, {1}, false};

}  // namespace Quorrin

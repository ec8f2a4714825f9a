/*
 * Rules for a flipped, rising hazard: started at y 100, it ends above 500.
 */
#include "game/Quorrin_Hazard4VisClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Hazard4VisClass)

namespace Quorrin {

const HazardRules Hazard4VisClass::kRules = {true, {RangeKind::kAbove, 400.0f}, {0, 1}, HazardWatch::kNobody, {1}, false};

}  // namespace Quorrin

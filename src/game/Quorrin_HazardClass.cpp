/*
 * Rules for a hazard hidden from the first character: started at y 0, it ends below -1000.
 */
#include "game/Quorrin_HazardClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(HazardClass)

namespace Quorrin {

const HazardRules HazardClass::kRules = {false, {RangeKind::kBelow, 1000.0f}, {}, HazardWatch::kPlayerClass, {}, true};

}  // namespace Quorrin

/*
 * Holds the destroy rules of ArrowClass, with range 900 and no switch step.
 */
#include "game/Quorrin_ArrowClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ArrowClass)

namespace Quorrin {

const ArrowRules ArrowClass::kRules = {{3, 1}, {}, {}, {RangeKind::kBelow, 900.0f}, nullptr};

}  // namespace Quorrin

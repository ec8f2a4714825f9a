/*
 * Holds the destroy rules Arrow2Class hands to UpdateArrow, with no switch step.
 */
#include "game/Quorrin_Arrow2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Arrow2Class)

namespace Quorrin {

const ArrowRules Arrow2Class::kRules = {{3, 11, 1}, {}, {}, {RangeKind::kBelow, 1000.0f}, nullptr};

}  // namespace Quorrin

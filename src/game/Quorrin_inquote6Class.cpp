/*
 * Gives the quote its text and its region, bounded by -800 and -200, third value open.
 */
#include "game/Quorrin_inquote6Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote6Class)

const char* const Quorrin::inquote6Class::kLine = "\"My jealousy caused a mess...\"";
const Quorrin::FadeRegion Quorrin::inquote6Class::kRegion = {-800.0f, -200.0f, -FadeRegion::kOpen};

/*
 * Gives the quote its text and its region, bounded by -800 and -340, third value open.
 */
#include "game/Quorrin_inquote3Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote3Class)

const char* const Quorrin::inquote3Class::kLine = "\"We both had our eyes on her and protected her from danger.\"";
const Quorrin::FadeRegion Quorrin::inquote3Class::kRegion = {-800.0f, -340.0f, -FadeRegion::kOpen};

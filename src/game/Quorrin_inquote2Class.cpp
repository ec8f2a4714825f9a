/*
 * Gives the quote its text and its region, bounded by 3074 and 3754, third value open.
 */
#include "game/Quorrin_inquote2Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote2Class)

const char* const Quorrin::inquote2Class::kLine = "\"We knew how to put our strengths together to trick enemies.\"";
const Quorrin::FadeRegion Quorrin::inquote2Class::kRegion = {3074.0f, 3754.0f, -FadeRegion::kOpen};

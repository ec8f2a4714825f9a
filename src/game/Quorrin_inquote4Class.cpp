/*
 * Gives the quote its text and its region, bounded by 1806 and 2300, third value open.
 */
#include "game/Quorrin_inquote4Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote4Class)

const char* const Quorrin::inquote4Class::kLine = "\"The rivalry was intense.\"";
const Quorrin::FadeRegion Quorrin::inquote4Class::kRegion = {1806.0f, 2300.0f, -FadeRegion::kOpen};

/*
 * Gives the quote its two-row text and its region, bounded by 1375 and 1900, third value open.
 */
#include "game/Quorrin_inquote1Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote1Class)

const char* const Quorrin::inquote1Class::kLine = "\"But I was always stronger ...\"\n\t\t\t Press  C  to Swap";
const Quorrin::FadeRegion Quorrin::inquote1Class::kRegion = {1375.0f, 1900.0f, -FadeRegion::kOpen};

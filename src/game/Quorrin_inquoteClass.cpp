/*
 * Gives the quote its two-row text and its region, bounded by 254 and 759, third value open.
 */
#include "game/Quorrin_inquoteClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquoteClass)

const char* const Quorrin::inquoteClass::kLine = "\"He could always see the bigger picture ...\" \n\t\t\t\t\t\t Press  C  to Swap";
const Quorrin::FadeRegion Quorrin::inquoteClass::kRegion = {254.0f, 759.0f, -FadeRegion::kOpen};

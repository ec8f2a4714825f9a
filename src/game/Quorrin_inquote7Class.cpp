/*
 * Defines the line that Update sets and the region it tests the player against.
 */
#include "game/Quorrin_inquote7Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote7Class)

const char* const Quorrin::inquote7Class::kLine = "\"There was plenty of gunfire at that time.\"";
const Quorrin::FadeRegion Quorrin::inquote7Class::kRegion = {1200.0f, 1503.0f, -FadeRegion::kOpen};

/*
 * Gives the quote its text and its region, whose third value is -262 rather than open.
 */
#include "game/Quorrin_inquote5Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote5Class)

const char* const Quorrin::inquote5Class::kLine = "\"But in the end, she fell for you.\"";
const Quorrin::FadeRegion Quorrin::inquote5Class::kRegion = {3680.0f, 4300.0f, -262.0f};

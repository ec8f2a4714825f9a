/*
 * Gives the quote its text and its region, whose third value is -148 rather than open.
 */
#include "game/Quorrin_inquote8Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(inquote8Class)

const char* const Quorrin::inquote8Class::kLine = "\"We then took the leap of faith.\"";
const Quorrin::FadeRegion Quorrin::inquote8Class::kRegion = {2980.0f, 4300.0f, -148.0f};

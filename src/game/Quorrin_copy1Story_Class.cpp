/*
 * Defines the fade region of copy1Story_Class, with kOpen negated as its third value.
 */
#include "game/Quorrin_copy1Story_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(copy1Story_Class)

const Quorrin::FadeRegion Quorrin::copy1Story_Class::kRegion = {254.0f, 759.0f, -FadeRegion::kOpen};

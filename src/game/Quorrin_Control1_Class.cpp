/*
 * Defines the single fade region that all instances of the class share.
 */
#include "game/Quorrin_Control1_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Control1_Class)

const Quorrin::FadeRegion Quorrin::Control1_Class::kRegion = {-500.0f, -250.0f, -FadeRegion::kOpen};

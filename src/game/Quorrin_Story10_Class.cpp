/*
 * Fixes the Story10_Class panel's region, matching its row in StoryPanel.
 */
#include "game/Quorrin_Story10_Class.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(Story10_Class)

const Quorrin::FadeRegion Quorrin::Story10_Class::kRegion = {4800.0f, FadeRegion::kOpen, -148.0f};

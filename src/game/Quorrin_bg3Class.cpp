/*
 * Matches the background to the active character of Player3Class in every update.
 */
#include "game/Quorrin_bg3Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player3Class.h"

QUORRIN_IMPLEMENT_CLASS(bg3Class)

void Quorrin::bg3Class::Update(float /*dt*/) { FollowCharacter<Player3Class>(*this); }

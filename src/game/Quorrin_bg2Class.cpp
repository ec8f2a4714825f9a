/*
 * Matches the background to the active character of Player2Class in every update.
 */
#include "game/Quorrin_bg2Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"

QUORRIN_IMPLEMENT_CLASS(bg2Class)

void Quorrin::bg2Class::Update(float /*dt*/) { FollowCharacter<Player2Class>(*this); }

/*
 * Matches the background to the active character of PlayerClass in every update.
 */
#include "game/Quorrin_bgClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_CLASS(bgClass)

void Quorrin::bgClass::Update(float /*dt*/) { FollowCharacter<PlayerClass>(*this); }

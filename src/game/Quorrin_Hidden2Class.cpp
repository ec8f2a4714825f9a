/*
 * Hides the object by the active character of the Player2Class "player", checked every update.
 */
#include "game/Quorrin_Hidden2Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_Player2Class.h"

QUORRIN_IMPLEMENT_CLASS(Hidden2Class)

void Quorrin::Hidden2Class::Update(float /*dt*/) { ShowToSecondCharacter<Player2Class>(*this); }

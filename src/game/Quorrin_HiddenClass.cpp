/*
 * Hides the object by the active character of the PlayerClass "player", checked every update.
 */
#include "game/Quorrin_HiddenClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_CLASS(HiddenClass)

void Quorrin::HiddenClass::Update(float /*dt*/) { ShowToSecondCharacter<PlayerClass>(*this); }

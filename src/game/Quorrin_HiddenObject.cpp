#include "game/Quorrin_HiddenObject.h"

#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_ROWS(HiddenObject)

// The first level's follows the PlayerClass "player", the second level's the Player2Class one.
QUORRIN_GAME_ROW(HiddenObject, HiddenClass, &ShowToSecondCharacter<PlayerClass>)
QUORRIN_GAME_ROW(HiddenObject, Hidden2Class, &ShowToSecondCharacter<Player2Class>)

void Quorrin::HiddenObject::Update(float /*dt*/) { GetValues().showToSecondCharacter(*this); }

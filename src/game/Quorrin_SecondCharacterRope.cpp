#include "game/Quorrin_SecondCharacterRope.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_WorldCommon.h"

QUORRIN_IMPLEMENT_ROWS(SecondCharacterRope)

// The first level's vine, and the one the third to fifth levels share.
QUORRIN_GAME_ROW(SecondCharacterRope, Rope1Class, &ShowToSecondCharacter<PlayerClass>)
QUORRIN_GAME_ROW(SecondCharacterRope, Rope3Class, &ShowToSecondCharacter<Player3Class>)

namespace Quorrin {

void SecondCharacterRope::OnStart() { SetVisibleValue(false); }

void SecondCharacterRope::Update(float /*dt*/) { GetValues().showToSecondCharacter(*this); }

}  // namespace Quorrin

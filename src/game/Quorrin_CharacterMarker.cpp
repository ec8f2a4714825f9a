/*
 * Defines the HUD marker design classes as rows of one behaviour. Update calls the row's function
 * on the marker itself, and that function's template argument selects whose active character is
 * marked.
 */
#include "game/Quorrin_CharacterMarker.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_WorldCommon.h"

QUORRIN_IMPLEMENT_ROWS(CharacterMarker)

QUORRIN_GAME_ROW(CharacterMarker, HUDclass, &MarkActiveCharacter<PlayerClass>)
QUORRIN_GAME_ROW(CharacterMarker, HUD2class, &MarkActiveCharacter<Player2Class>)
QUORRIN_GAME_ROW(CharacterMarker, HUD3class, &MarkActiveCharacter<Player3Class>)

namespace Quorrin {

void CharacterMarker::Update(float /*dt*/) { GetValues().mark(*this); }

}  // namespace Quorrin

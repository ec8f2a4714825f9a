/*
 * Updates the marker through the shared MarkActiveCharacter template, instantiated for
 * Player3Class as the player type.
 */
#include "game/Quorrin_HUD3class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player3Class.h"

QUORRIN_IMPLEMENT_CLASS(HUD3class)

namespace Quorrin {

void HUD3class::Update(float /*dt*/) {
    MarkActiveCharacter<Player3Class>(*this);
}

}  // namespace Quorrin

/*
 * Updates the marker through the shared MarkActiveCharacter template, instantiated for
 * Player2Class as the player type.
 */
#include "game/Quorrin_HUD2class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player2Class.h"

QUORRIN_IMPLEMENT_CLASS(HUD2class)

namespace Quorrin {

void HUD2class::Update(float /*dt*/) {
    MarkActiveCharacter<Player2Class>(*this);
}

}  // namespace Quorrin

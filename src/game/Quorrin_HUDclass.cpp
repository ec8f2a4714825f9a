/*
 * Updates the marker through the shared MarkActiveCharacter template, instantiated for PlayerClass
 * as the player type.
 */
#include "game/Quorrin_HUDclass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_CLASS(HUDclass)

namespace Quorrin {

void HUDclass::Update(float /*dt*/) {
    MarkActiveCharacter<PlayerClass>(*this);
}

}  // namespace Quorrin

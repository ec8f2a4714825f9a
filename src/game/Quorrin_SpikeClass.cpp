#include "game/Quorrin_SpikeClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_CLASS(SpikeClass)

namespace Quorrin {

void SpikeClass::Update(float /*dt*/) {
    const PlayerClass* player = Find<PlayerClass>("player");
    if (!player) return;
    // Hidden objects keep colliding: only the drawing follows the active character.
    SetVisibleValue(!player->firstActive);
    SetOpacityValue(player->firstActive ? 1.0f : 0.4f);
}

}  // namespace Quorrin

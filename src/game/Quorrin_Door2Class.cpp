#include "game/Quorrin_Door2Class.h"

#include "game/Quorrin_DoorSteps.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"

QUORRIN_IMPLEMENT_CLASS(Door2Class)

namespace Quorrin {

void Door2Class::OnStart() { opened = false; }

// The girl's door: it opens for "lover" and only the second character sees it, though it opens
// for her whether it is seen or not.
void Door2Class::Update(float /*dt*/) {
    TransitionClass* transition = Find<TransitionClass>("transition");
    const Player2Class* player = Find<Player2Class>("player");
    DoorSteps::OpenFor(*this, opened, "lover");
    if (player) {
        SetVisibleValue(!player->firstActive);
        SetOpacityValue(player->firstActive ? 1.0f : 0.8f);
    }
    DoorSteps::WipeWhenOpen(*this, transition);
}

}  // namespace Quorrin

/*
 * Opens for "player", then runs the wipe step. Opening goes first, so the wipe step tests the
 * animation it has just set.
 */
#include "game/Quorrin_DoorClass.h"

#include "game/Quorrin_DoorSteps.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(DoorClass)

namespace Quorrin {

void DoorClass::OnStart() { opened = false; }

void DoorClass::Update(float /*dt*/) {
    TransitionClass* transition = Find<TransitionClass>("transition");
    DoorSteps::OpenFor(*this, opened, "player");
    DoorSteps::WipeWhenOpen(*this, transition);
}

}  // namespace Quorrin

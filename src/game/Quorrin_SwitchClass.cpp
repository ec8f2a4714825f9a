/*
 * Opens two barriers to the player once a sprite named "enemy" touches the plate, and has
 * "boulder2" redo its own step by clearing its switchDone flag.
 */
#include "game/Quorrin_SwitchClass.h"

#include "game/Quorrin_Boulder.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_SwitchSteps.h"

QUORRIN_IMPLEMENT_CLASS(SwitchClass)

namespace Quorrin {

using namespace SwitchSteps;

void SwitchClass::OnStart() {
    activated = false;
    // Makes the wall opaque again, since a press leaves it at opacity zero.
    SetOpacity("wall2", 1.0f);
    RefuseGroup<PlayerClass>("player", 6);
}

void SwitchClass::Update(float /*dt*/) {
    // The flag is tested first, so a pressed switch no longer looks at contacts.
    if (activated || !Touches(*this, "enemy")) return;
    MakeTransparent("wall2");
    RefuseGroup<PlayerClass>("player", 6);
    activated = true;
    MakeTransparent("placeholder");
    // The boulder gives up collision group 5 again at its next update.
    if (Boulder* boulder = Tavrin::FindObject<Boulder>("boulder2", "boulderClass")) boulder->switchDone = false;
    ShowPressed(*this);
    PlaySound("button1");
}

}  // namespace Quorrin

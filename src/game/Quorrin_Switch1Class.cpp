/*
 * While either boulder touches the plate, each update hides "wall" and makes the player refuse
 * collision group 3.
 */
#include "game/Quorrin_Switch1Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_SwitchSteps.h"

QUORRIN_IMPLEMENT_CLASS(Switch1Class)

namespace Quorrin {

using namespace SwitchSteps;

void Switch1Class::Update(float /*dt*/) {
    if (!Touches(*this, "boulder") && !Touches(*this, "boulder1")) return;
    MakeTransparent("wall");
    // Making the wall transparent does not open it; this refusal does.
    RefuseGroup<PlayerClass>("player", 3);
    SetCurrentAnimationIndexValue(1, false);
    PlaySound("button1");
    PlayValue(true);
}

}  // namespace Quorrin

/*
 * Lets two characters open the way for each other: whoever stands on the plate clears a wall for
 * the other one, through that other's collision object.
 */
#include "game/Quorrin_Switch2Class.h"

#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_SwitchSteps.h"

QUORRIN_IMPLEMENT_CLASS(Switch2Class)

namespace Quorrin {

using namespace SwitchSteps;

void Switch2Class::Update(float /*dt*/) {
    if (Touches(*this, "player")) {
        PlaySound("button1");
        MakeTransparent("wall");
        RefuseGroup<LoverClass>("lover", 10);
        ShowPressed(*this);
    }
    // Not an else: with both on the plate in one frame, both walls open.
    if (Touches(*this, "lover")) {
        PlaySound("button1");
        MakeTransparent("wall1");
        RefuseGroup<Player2Class>("player", 11);
        ShowPressed(*this);
    }
}

}  // namespace Quorrin

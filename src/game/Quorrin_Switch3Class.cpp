/*
 * Waits for one of four boulders to touch the plate, then opens two walls and the teleporter once,
 * leaving later updates to return at once.
 */
#include "game/Quorrin_Switch3Class.h"

#include "game/Quorrin_Boulder.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_SwitchSteps.h"

QUORRIN_IMPLEMENT_CLASS(Switch3Class)

namespace Quorrin {

using namespace SwitchSteps;

namespace {
constexpr const char* kBoulders[] = {"boulder", "boulder1", "boulder2", "boulder3"};
}  // namespace

void Switch3Class::Update(float /*dt*/) {
    if (activated) return;
    bool pressed = false;
    // After the first hit the || skips the remaining contact tests.
    for (const char* boulder : kBoulders) pressed = pressed || Touches(*this, boulder);
    if (!pressed) return;
    ShowPressed(*this);
    activated = true;
    MakeTransparent("wall");
    MakeTransparent("wall1");
    RefuseGroup<Player3Class>("player", 11);
    // All four boulders refuse the group, not just the one that pressed, so each can pass.
    for (const char* boulder : kBoulders) RefuseGroup<Boulder>(boulder, 11, "boulder3Class");
    MakeTransparent("teleporterin");
    PlaySound("button1");
}

}  // namespace Quorrin

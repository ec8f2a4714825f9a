#include "game/Quorrin_timerClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(timerClass)

namespace Quorrin {

void timerClass::OnStart() {
    coolingDown = false;
    coolCount = 0;
}

// Counts ten of its own updates after a swap; it runs while the game is paused too.
void timerClass::Update(float /*dt*/) {
    if (coolingDown) ++coolCount;
    if (coolCount == 10) {
        coolCount = 0;
        coolingDown = false;
    }
    SetTextValue(Core::String(coolCount == 0 ? "Switch Ready" : "Cooling Down"));
}

}  // namespace Quorrin

#include "game/Quorrin_timerClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player4Class.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_CLASS(timerClass)

namespace Quorrin {

namespace {

// Every player swaps but the player of the long fall once it has landed: from then on there is
// no swap to be ready for.
bool SwapExists() {
    const Player4Class* faller = Tavrin::FindObject<Player4Class>(Core::String("player"));
    return !faller || faller->fallActive;
}

}  // namespace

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
    SetTextValue(Core::String(!SwapExists() ? "" : coolCount == 0 ? "Switch Ready" : "Cooling Down"));
}

}  // namespace Quorrin

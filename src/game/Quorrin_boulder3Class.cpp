/*
 * Lets the player push a boulder and brings "boulder2" back after a fall. The push runs first, so
 * it works even in a level without "boulder2". Each boulder holds its own pair of return flags,
 * which OnStart resets.
 */
#include "game/Quorrin_boulder3Class.h"

#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_BoulderPush.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player3Class.h"

QUORRIN_IMPLEMENT_CLASS(boulder3Class)

namespace Quorrin {

namespace {
constexpr PushRules kBoulder3Push = {0, 200050, false, true};
constexpr float kBoulder3FallenBelowY = -472.0f;
}  // namespace

void boulder3Class::OnStart() {
    pushForce = 0;
    if (Collision2D::DynamicObject* collision = GetCollisionObjectValue()) collision->SetCanCollideFlag(5, 1);
    switchDone = false;
    respawnArmed = true;
    respawnDone = false;
}

// Each boulder3Class puts "boulder2" back once, the first time it has fallen.
void boulder3Class::Update(float /*dt*/) {
    PushBoulder<Player3Class>(*this, pushForce, kBoulder3Push);
    boulder3Class* fallen = Tavrin::FindObject<boulder3Class>("boulder2");
    if (!fallen) return;
    if (respawnArmed && fallen->GetPositionValue().y < kBoulder3FallenBelowY) respawnArmed = false;
    // A fall to y -480 clears respawnArmed just above and is answered here in the same update;
    // later falls find respawnDone set.
    if (!respawnArmed && !respawnDone) {
        // The new y of -451 is above the limit of -472, so the boulder does not count as fallen
        // where it is put.
        fallen->SetOldPositionXYValue(-323.0f, -451.0f);
        respawnDone = true;
    }
}

}  // namespace Quorrin

/*
 * Pushes a boulder and takes it out of collision group 5 once "switch2" is activated. The switch
 * is not told about the boulder: each update looks it up by name after the push and reads its
 * flag. A level without that switch leaves the group alone.
 */
#include "game/Quorrin_boulderClass.h"

#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_BoulderPush.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_SwitchClass.h"

QUORRIN_IMPLEMENT_CLASS(boulderClass)

namespace Quorrin {

namespace {
constexpr PushRules kBoulderPush = {-200050, 200050, true, false};
constexpr std::uint8_t kSwitchGroup = 5;
}  // namespace

void boulderClass::OnStart() {
    pushForce = 0;
    // Restores the group that an earlier press took away; switchDone is reset with it, or the next
    // press would be ignored.
    if (Collision2D::DynamicObject* collision = GetCollisionObjectValue()) collision->SetCanCollideFlag(kSwitchGroup, 1);
    switchDone = false;
}

void boulderClass::Update(float /*dt*/) {
    PushBoulder<PlayerClass>(*this, pushForce, kBoulderPush);
    const SwitchClass* pressed = Tavrin::FindObject<SwitchClass>("switch2");
    if (pressed && pressed->activated && !switchDone) {
        if (Collision2D::DynamicObject* collision = GetCollisionObjectValue()) collision->SetCanCollideFlag(kSwitchGroup, 0);
        switchDone = true;
    }
}

}  // namespace Quorrin

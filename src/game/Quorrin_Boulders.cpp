#include "game/Quorrin_Boulders.h"

#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_Switches.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_ROWS(Boulder)

// The first level's boulder: pushed either way, with the push animation and sound, and released
// by "switch2".
QUORRIN_GAME_ROW(Boulder, boulderClass, &PushBoulder<PlayerClass>, {-200050, 200050, true, false}, "switch2",
                 {{nullptr, 0.0f, 0.0f}, {nullptr, 0.0f, 0.0f}}, 0.0f, false)
// The second level's: pushed right only; every one of them puts the fallen "boulder" and
// "boulder1" back.
QUORRIN_GAME_ROW(Boulder, boulder2Class, &PushBoulder<Player2Class>, {0, 200000, false, false}, nullptr,
                 {{"boulder", 1025.0f, 128.0f}, {"boulder1", 2555.0f, 128.0f}}, -622.0f, false)
// The third level's: pushed right only, touched only by the able character; each puts "boulder2"
// back once, the first time it has fallen.
QUORRIN_GAME_ROW(Boulder, boulder3Class, &PushBoulder<Player3Class>, {0, 200050, false, true}, nullptr,
                 {{"boulder2", -323.0f, -451.0f}, {nullptr, 0.0f, 0.0f}}, -472.0f, true)

QUORRIN_IMPLEMENT_CLASS(boulder4Class)

namespace Quorrin {

namespace {
constexpr std::uint8_t kSwitchGroup = 5;
}  // namespace

void Boulder::OnStart() {
    pushForce = 0;
    if (Collision2D::DynamicObject* collision = GetCollisionObjectValue()) collision->SetCanCollideFlag(kSwitchGroup, 1);
    switchDone = false;
    respawnArmed = true;
    respawnDone = false;
}

void Boulder::Update(float /*dt*/) {
    GetValues().push(*this, pushForce, GetValues().rules);
    if (GetValues().releasingSwitch) ReleaseOnSwitch();
    PutBackFallen();
}

void Boulder::ReleaseOnSwitch() {
    const SwitchClass* pressed = Tavrin::FindObject<SwitchClass>(GetValues().releasingSwitch);
    if (pressed && pressed->activated && !switchDone) {
        if (Collision2D::DynamicObject* collision = GetCollisionObjectValue()) collision->SetCanCollideFlag(kSwitchGroup, 0);
        switchDone = true;
    }
}

void Boulder::PutBackFallen() {
    const BoulderValues& values = GetValues();
    for (const BoulderReturn& back : values.returns) {
        if (!back.name) continue;
        Boulder* fallen = Tavrin::FindObject<Boulder>(back.name, GetClassName());
        if (!fallen) continue;
        if (!values.returnsOnce) {
            if (fallen->GetPositionValue().y < values.fallenBelowY) fallen->SetOldPositionXYValue(back.x, back.y);
            continue;
        }
        if (respawnArmed && fallen->GetPositionValue().y < values.fallenBelowY) respawnArmed = false;
        if (!respawnArmed && !respawnDone) {
            fallen->SetOldPositionXYValue(back.x, back.y);
            respawnDone = true;
        }
    }
}

namespace {
constexpr float kNearDistance = 430.0f;
constexpr float kPullStep = 2.0f;
}  // namespace

void boulder4Class::Update(float /*dt*/) {
    const Player4Class* player = Tavrin::FindObject<Player4Class>("player");
    if (!player || !(GetPositionValue().x - kNearDistance < player->GetPositionValue().x)) return;
    // The pull is off its body once something removed the body's forces (or the body itself).
    if (pull && pull->GetBody()) {
        pull->SetMagnitude(pull->GetMagnitude() + kPullStep);
        return;
    }
    Core::RefPtr<Physics2D::GravityForce> fresh(TAV_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), kPullStep));
    if (AddForceValue(Core::RefPtr<Physics2D::Force>(fresh.Get()))) pull = fresh;
}

}  // namespace Quorrin

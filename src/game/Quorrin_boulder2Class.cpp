#include "game/Quorrin_boulder2Class.h"

#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_BoulderPush.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"

QUORRIN_IMPLEMENT_CLASS(boulder2Class)

namespace Quorrin {

namespace {
// Right only: the force is 0 before the push, raised by 200000.
constexpr PushRules kBoulder2Push = {0, 200000, false, false};
constexpr float kBoulder2FallenBelowY = -622.0f;
}  // namespace

void boulder2Class::OnStart() {
    pushForce = 0;
    if (Collision2D::DynamicObject* collision = GetCollisionObjectValue()) collision->SetCanCollideFlag(5, 1);
    switchDone = false;
}

// Every boulder2Class puts the fallen "boulder" and "boulder1" of its level back.
void boulder2Class::Update(float /*dt*/) {
    PushBoulder<Player2Class>(*this, pushForce, kBoulder2Push);
    struct Return {
        const char* name;
        float x, y;
    };
    for (const Return& back : {Return{"boulder", 1025.0f, 128.0f}, Return{"boulder1", 2555.0f, 128.0f}}) {
        boulder2Class* fallen = Tavrin::FindObject<boulder2Class>(back.name);
        if (fallen && fallen->GetPositionValue().y < kBoulder2FallenBelowY) fallen->SetOldPositionXYValue(back.x, back.y);
    }
}

}  // namespace Quorrin

#include "game/Quorrin_boulder4Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player4Class.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_CLASS(boulder4Class)

namespace Quorrin {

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

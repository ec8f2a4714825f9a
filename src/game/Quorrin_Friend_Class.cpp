#include "game/Quorrin_Friend_Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerCommon.h"

QUORRIN_IMPLEMENT_CLASS(Friend_Class)

namespace Quorrin {

namespace {
// The friend's place below the landed player, and how fast it sinks there.
constexpr float kRestBelowPlayer = 110.0f;
constexpr float kSinkStep = 1.0f;
constexpr std::int32_t kPlayerLandedAnimation = 2;
constexpr std::int32_t kFriendAnimation = 1;
}  // namespace

void Friend_Class::OnStart() {
    arrived = false;
    SetVisibleValue(false);
    appeared = false;
}

// Shown at the player once its fall is over, then sinks to 110 below it; the player waits for
// that (it reads `arrived`). Only a Player4Class "player" has a fall to wait for.
void Friend_Class::Update(float /*dt*/) {
    Player4Class* player = Find<Player4Class>("player");
    if (!player) return;
    if (!player->fallActive && !appeared) {
        player->SetCurrentAnimationIndexValue(kPlayerLandedAnimation, false);
        SetPositionValue(player->GetPositionValue());
        SetVisibleValue(true);
        SetCurrentAnimationIndexValue(kFriendAnimation, false);
        PlayValue(true);
        appeared = true;
    }
    if (!appeared || arrived) return;
    const float rest = player->GetPositionValue().y - kRestBelowPlayer;
    if (rest <= GetPositionValue().y) SetPositionYValue(GetPositionValue().y - kSinkStep);
    if (rest >= GetPositionValue().y) {
        arrived = true;
        player->PlayValue(true);
    }
}

}  // namespace Quorrin

/*
 * Keeps this camera on the Player2Class object named "player", within x 50 to 3240, by passing
 * itself to FollowPlayerNamed in every update.
 */
#include "game/Quorrin_Camera2Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player2Class.h"

QUORRIN_IMPLEMENT_CLASS(Camera2Class)

namespace Quorrin {

void Camera2Class::Update(float /*dt*/) {
    FollowPlayerNamed<Player2Class>(*this, 50.0f, 3240.0f);
}

}  // namespace Quorrin

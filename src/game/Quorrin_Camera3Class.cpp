/*
 * Hands this camera to FollowPlayerNamed in every update, which follows the Player3Class object
 * "player" within x 52 to 4850.
 */
#include "game/Quorrin_Camera3Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player3Class.h"

QUORRIN_IMPLEMENT_CLASS(Camera3Class)

namespace Quorrin {

void Camera3Class::Update(float /*dt*/) {
    FollowPlayerNamed<Player3Class>(*this, 52.0f, 4850.0f);
}

}  // namespace Quorrin

/*
 * Follows the PlayerClass object "player" in every update through FollowPlayerNamed, within x 0 to
 * 4650.
 */
#include "game/Quorrin_CameraClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_PlayerClass.h"

QUORRIN_IMPLEMENT_CLASS(CameraClass)

namespace Quorrin {

void CameraClass::Update(float /*dt*/) {
    FollowPlayerNamed<PlayerClass>(*this, 0.0f, 4650.0f);
}

}  // namespace Quorrin

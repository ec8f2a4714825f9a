/*
 * Binds three camera design classes to one Update. Each row pairs the follow function instantiated
 * for one player class with its own x range, and Update hands the camera and those row values to
 * that function.
 */
#include "game/Quorrin_FollowCamera.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_WorldCommon.h"

QUORRIN_IMPLEMENT_ROWS(FollowCamera)

QUORRIN_GAME_ROW(FollowCamera, CameraClass, &FollowPlayerNamed<PlayerClass>, 0.0f, 4650.0f)
QUORRIN_GAME_ROW(FollowCamera, Camera2Class, &FollowPlayerNamed<Player2Class>, 50.0f, 3240.0f)
QUORRIN_GAME_ROW(FollowCamera, Camera3Class, &FollowPlayerNamed<Player3Class>, 52.0f, 4850.0f)

namespace Quorrin {

void FollowCamera::Update(float /*dt*/) {
    const FollowCameraValues& values = GetValues();
    values.follow(*this, values.minX, values.maxX);
}

}  // namespace Quorrin

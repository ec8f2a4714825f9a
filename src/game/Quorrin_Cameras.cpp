/*
 * Drives the level cameras. For the first three, a row supplies a follow function and an x range,
 * and one shared update passes the camera to it. The fourth level's camera keeps state of its own:
 * OnStart sets up climb and shake, and the updates then climb, track the fall, or shake and
 * follow. The closing level's camera only clamps x to 0 through 4400.
 */
#include "game/Quorrin_Cameras.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_WorldCommon.h"

QUORRIN_IMPLEMENT_ROWS(FollowCamera)

QUORRIN_GAME_ROW(FollowCamera, CameraClass, &FollowPlayerNamed<PlayerClass>, 0.0f, 4650.0f)
QUORRIN_GAME_ROW(FollowCamera, Camera2Class, &FollowPlayerNamed<Player2Class>, 50.0f, 3240.0f)
QUORRIN_GAME_ROW(FollowCamera, Camera3Class, &FollowPlayerNamed<Player3Class>, 52.0f, 4850.0f)

QUORRIN_IMPLEMENT_CLASS(Camera4Class)
QUORRIN_IMPLEMENT_CLASS(Camera5Class)

namespace Quorrin {

void FollowCamera::Update(float /*dt*/) {
    const FollowCameraValues& values = GetValues();
    values.follow(*this, values.minX, values.maxX);
}

void Camera4Class::OnStart() {
    // These repeat the member initialisers in the header, which a clone also starts from because
    // the copy constructor leaves the fields out; change both together.
    introRise = true;
    shakeCount = 10;
    shakeLimit = 10;
    shakeBackX = false;
    shakeStep = 2;
    shakeBackY = false;
}

// Rises at level start, follows the opening fall from below, then follows the player along x
// with a shake beyond x 1200.
void Camera4Class::Update(float /*dt*/) {
    Player4Class* player = Find<Player4Class>("player");
    if (introRise) {
        SetPositionYValue(GetPositionValue().y + 30.0f);
        // The test comes after the step, so the climb overshoots by up to 30: from 0 it takes 187
        // updates and ends at 5610.
        if (GetPositionValue().y > 5600.0f) introRise = false;
    }
    if (!player) return;
    if (player->fallActive) {
        if (!introRise) {
            SetPositionXYValue(player->GetPositionValue().x, player->GetPositionValue().y - 205.0f);
        }
        if (GetPositionValue().y < 380.0f) SetPositionYValue(380.0f);
        SetPositionXValue(500.0f);
        if (GetPositionValue().y > 6000.0f) SetPositionYValue(6000.0f);
        return;
    }
    if (!player->respawning && GetPositionValue().x > 1200.0f) {
        float x = GetPositionValue().x;
        float y = GetPositionValue().y;
        if (shakeBackX) {
            x -= static_cast<float>(shakeStep);
            if (--shakeCount <= 0) shakeBackX = false;
        }
        // Not an else: when the count has just run down to 0, x turns and steps forward in the
        // same update, so the two moves cancel.
        if (!shakeBackX) {
            x += static_cast<float>(shakeStep);
            if (++shakeCount >= shakeLimit) shakeBackX = true;
        }
        // y moves the same counter again, so while both axes go the same way the count changes by
        // two per update.
        if (shakeBackY) {
            y -= static_cast<float>(shakeStep);
            if (--shakeCount <= 0) shakeBackY = false;
        }
        if (!shakeBackY) {
            y += static_cast<float>(shakeStep);
            if (++shakeCount >= shakeLimit) shakeBackY = true;
        }
        SetPositionXYValue(x, y);
    }
    FollowPlayer(*this, *player, 500.0f, 5620.0f);
}

void Camera5Class::Update(float /*dt*/) {
    const float x = GetPositionValue().x;
    if (x < 0.0f) SetPositionXValue(0.0f);
    if (x > 4400.0f) SetPositionXValue(4400.0f);
}

}  // namespace Quorrin

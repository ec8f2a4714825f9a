/*
 * Moves a camera by fixed steps per update through a climb, a fall tracked from below the player,
 * and an ordinary follow that shakes past x 1200. The climb runs even without a player; the rest
 * needs one. While the player's fallActive is set the update returns early, so neither shake nor
 * follow runs.
 */
#include "game/Quorrin_Camera4Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"
#include "game/Quorrin_Player4Class.h"

QUORRIN_IMPLEMENT_CLASS(Camera4Class)

namespace Quorrin {

void Camera4Class::OnStart() {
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
        if (GetPositionValue().y > 5600.0f) introRise = false;
    }
    if (!player) return;
    if (player->fallActive) {
        if (!introRise) {
            SetPositionXYValue(player->GetPositionValue().x, player->GetPositionValue().y - 205.0f);
        }
        // After the climb y is the player's minus 205, so a player at 500 gives 295, which is
        // lifted to 380 here.
        if (GetPositionValue().y < 380.0f) SetPositionYValue(380.0f);
        // Replaces the player's x set above, so the view stays in one column during the fall.
        SetPositionXValue(500.0f);
        if (GetPositionValue().y > 6000.0f) SetPositionYValue(6000.0f);
        return;
    }
    if (!player->respawning && GetPositionValue().x > 1200.0f) {
        float x = GetPositionValue().x;
        float y = GetPositionValue().y;
        // With count and limit both 10, the first pass adds 2 to x, counts 11 and turns x; y then
        // adds 2, counts 12 and turns too.
        if (shakeBackX) {
            x -= static_cast<float>(shakeStep);
            if (--shakeCount <= 0) shakeBackX = false;
        }
        if (!shakeBackX) {
            x += static_cast<float>(shakeStep);
            if (++shakeCount >= shakeLimit) shakeBackX = true;
        }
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

}  // namespace Quorrin

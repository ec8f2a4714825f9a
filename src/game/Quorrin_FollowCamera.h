#pragma once
// The following cameras of the first three levels: one behaviour, each design class a row naming
// the follow of its player class and the camera's x range. In every update the camera follows the
// object "player" of that class (see FollowPlayer: it leads a walking player, closes in on a
// standing one, pans back after a respawn) and keeps to [minX, maxX]; without that player the
// update changes nothing. The copy constructor (Clone) copies the camera part; Save and Load are
// the camera's.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct FollowCameraValues {
    void (*follow)(Tavrin::Camera& camera, float minX, float maxX);   // FollowPlayerNamed of the player class
    float minX;   // the camera's x range
    float maxX;
};

class FollowCamera : public GameCamera<FollowCamera> {
    QUORRIN_ROW_CLASS(FollowCamera, FollowCameraValues)
public:
    explicit FollowCamera(const Row& row) { SetRow(row); }
    FollowCamera(const Row& row, lua_State* L) : GameCamera(L) { SetRow(row); }
    FollowCamera(const FollowCamera& other) = default;

    void Update(float dt) override;
};

}  // namespace Quorrin

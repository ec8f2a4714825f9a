#pragma once
// The level cameras: the following camera of the first three levels (one behaviour, a row each),
// the fourth level's camera, which follows the opening fall, and the closing level's, which only
// keeps within its range.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// The following cameras of the first three levels: one behaviour, each design class a row naming
// the follow of its player class and the camera's x range. In every update the camera follows the
// object "player" of that class (see FollowPlayer: it leads a walking player, closes in on a
// standing one, pans back after a respawn) and keeps to [minX, maxX]; without that player the
// update changes nothing. The copy constructor (Clone) copies the camera part; Save and Load are
// the camera's.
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

// The level's camera: follows the player of its family and pans back after a respawn. The copy
// constructor (Clone) copies the camera part only.
class Camera4Class : public GameCamera<Camera4Class> {
    QUORRIN_GAME_CLASS(Camera4Class)
public:
    Camera4Class() = default;
    explicit Camera4Class(lua_State* L) : GameCamera(L) {}
    void OnStart() override;
    void Update(float dt) override;
    Camera4Class(const Camera4Class& other) : GameCamera(other) {}

    bool introRise = true;   // still climbing at level start
    std::int32_t shakeCount = 10;   // shake counter, shared by both axes
    std::int32_t shakeLimit = 10;   // upper bound of the counter
    bool shakeBackX = false;   // horizontal shake is moving back
    std::int32_t shakeStep = 2;   // shake step per update and axis
    bool shakeBackY = false;   // vertical shake is moving back
};

// The level's camera: follows the player of its family and pans back after a respawn.
class Camera5Class : public GameCamera<Camera5Class> {
    QUORRIN_GAME_CLASS(Camera5Class)
public:
    Camera5Class() = default;
    explicit Camera5Class(lua_State* L) : GameCamera(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin

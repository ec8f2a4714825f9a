#pragma once
// The level's camera: follows the player of its family and pans back after a respawn. The copy
// constructor (Clone) copies the camera part only.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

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

}  // namespace Quorrin

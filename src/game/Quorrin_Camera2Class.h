#pragma once
// The level's camera: follows the player of its family and pans back after a respawn.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Camera2Class : public GameCamera<Camera2Class> {
    QUORRIN_GAME_CLASS(Camera2Class)
public:
    Camera2Class() = default;
    explicit Camera2Class(lua_State* L) : GameCamera(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin

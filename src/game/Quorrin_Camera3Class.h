#pragma once
// The level's camera: follows the player of its family and pans back after a respawn.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Camera3Class : public GameCamera<Camera3Class> {
    QUORRIN_GAME_CLASS(Camera3Class)
public:
    Camera3Class() = default;
    explicit Camera3Class(lua_State* L) : GameCamera(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin

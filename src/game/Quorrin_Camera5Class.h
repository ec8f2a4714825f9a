#pragma once
// The level's camera: follows the player of its family and pans back after a respawn.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Camera5Class : public GameCamera<Camera5Class> {
    QUORRIN_GAME_CLASS(Camera5Class)
public:
    Camera5Class() = default;
    explicit Camera5Class(lua_State* L) : GameCamera(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin

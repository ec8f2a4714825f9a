#pragma once
// The level's camera: follows the player of its family and pans back after a respawn.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class CameraClass : public GameCamera<CameraClass> {
    QUORRIN_GAME_CLASS(CameraClass)
public:
    CameraClass() = default;
    explicit CameraClass(lua_State* L) : GameCamera(L) {}
    void Update(float dt) override;
};

}  // namespace Quorrin

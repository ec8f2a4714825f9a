/*
 * A text object whose update replaces its text with the game's current frame rate.
 */
#pragma once
// The frame-rate display.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class myFps : public GameText<myFps> {
    QUORRIN_GAME_CLASS(myFps)
public:
    myFps() = default;
    explicit myFps(lua_State* L) : GameText(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// Story or control panel: fades in while the player is in its region.
#include "game/Quorrin_Fade.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Story3_Class : public GameSprite<Story3_Class> {
    QUORRIN_GAME_CLASS(Story3_Class)
public:
    Story3_Class() = default;
    explicit Story3_Class(lua_State* L) : GameSprite(L) {}

    // Where the player must stand for the panel to show.
    static const FadeRegion kRegion;

    void OnStart() override { SetOpacityValue(0.0f); }
    void Update(float /*dt*/) override { FadeByRegion(*this, kRegion); }
};

}  // namespace Quorrin

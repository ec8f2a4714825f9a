#pragma once
// In-level quote: a line that fades in while the player is in its region.
#include "game/Quorrin_Fade.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class inquote7Class : public GameText<inquote7Class> {
    QUORRIN_GAME_CLASS(inquote7Class)
public:
    inquote7Class() = default;
    explicit inquote7Class(lua_State* L) : GameText(L) {}

    // The line the quote always shows, and where the player must stand for it to show.
    static const char* const kLine;
    static const FadeRegion kRegion;

    void OnStart() override { SetOpacityValue(0.0f); }
    // The line is set again in every update, so whatever a script wrote lasts one frame.
    void Update(float /*dt*/) override {
        bool inside = false;
        if (!FindPlayerInside(kRegion, inside)) return;
        SetTextValue(kLine);
        FadeStep(*this, inside);
    }
};

}  // namespace Quorrin

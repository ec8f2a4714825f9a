#pragma once
// Hit zone: shadows a character and extends its danger contacts.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class hit2Class : public GameSprite<hit2Class> {
    QUORRIN_GAME_CLASS(hit2Class)
public:
    hit2Class() = default;
    explicit hit2Class(lua_State* L) : GameSprite(L) {}
    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

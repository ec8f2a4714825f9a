#pragma once
// Hit zone: shadows a character and extends its danger contacts.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class hit3Class : public GameSprite<hit3Class> {
    QUORRIN_GAME_CLASS(hit3Class)
public:
    hit3Class() = default;
    explicit hit3Class(lua_State* L) : GameSprite(L) {}
    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

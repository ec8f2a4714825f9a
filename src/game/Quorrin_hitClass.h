#pragma once
// Hit zone: shadows a character and extends its danger contacts.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class hitClass : public GameSprite<hitClass> {
    QUORRIN_GAME_CLASS(hitClass)
public:
    hitClass() = default;
    explicit hitClass(lua_State* L) : GameSprite(L) {}
    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

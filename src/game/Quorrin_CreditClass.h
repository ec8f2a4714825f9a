#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class CreditClass : public GameSprite<CreditClass> {
    QUORRIN_GAME_CLASS(CreditClass)
public:
    CreditClass() = default;
    explicit CreditClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

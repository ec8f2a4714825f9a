#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class backclass : public GameSprite<backclass> {
    QUORRIN_GAME_CLASS(backclass)
public:
    backclass() = default;
    explicit backclass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

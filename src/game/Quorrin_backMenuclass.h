#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class backMenuclass : public GameSprite<backMenuclass> {
    QUORRIN_GAME_CLASS(backMenuclass)
public:
    backMenuclass() = default;
    explicit backMenuclass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

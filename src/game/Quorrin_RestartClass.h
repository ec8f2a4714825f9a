#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class RestartClass : public GameSprite<RestartClass> {
    QUORRIN_GAME_CLASS(RestartClass)
public:
    RestartClass() = default;
    explicit RestartClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

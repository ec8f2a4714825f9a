#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class StartClass : public GameSprite<StartClass> {
    QUORRIN_GAME_CLASS(StartClass)
public:
    StartClass() = default;
    explicit StartClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

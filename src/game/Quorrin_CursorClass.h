#pragma once
// The cursor sprite: follows the mouse; buttons are hovered through their contacts with it.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class CursorClass : public GameSprite<CursorClass> {
    QUORRIN_GAME_CLASS(CursorClass)
public:
    CursorClass() = default;
    explicit CursorClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class QuitClass : public GameSprite<QuitClass> {
    QUORRIN_GAME_CLASS(QuitClass)
public:
    QuitClass() = default;
    explicit QuitClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

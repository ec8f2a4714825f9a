#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class TutorialClass : public GameSprite<TutorialClass> {
    QUORRIN_GAME_CLASS(TutorialClass)
public:
    TutorialClass() = default;
    explicit TutorialClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

}  // namespace Quorrin

#pragma once
// Menu button: highlighted under the cursor, acts when clicked.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class ResumeClass : public GameSprite<ResumeClass> {
    QUORRIN_GAME_CLASS(ResumeClass)
public:
    ResumeClass() = default;
    explicit ResumeClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

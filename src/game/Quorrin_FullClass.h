#pragma once
// Full-screen toggle of the options.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class FullClass : public GameSprite<FullClass> {
    QUORRIN_GAME_CLASS(FullClass)
public:
    FullClass() = default;
    explicit FullClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

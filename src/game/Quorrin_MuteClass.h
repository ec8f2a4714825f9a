#pragma once
// Mute toggle of the options.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class MuteClass : public GameSprite<MuteClass> {
    QUORRIN_GAME_CLASS(MuteClass)
public:
    MuteClass() = default;
    explicit MuteClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin

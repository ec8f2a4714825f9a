#pragma once
// The closing level: runs its level script and makes its music and footsteps. Its "Press Enter"
// (the text "hint") is hidden until the man "player" stands on the top floor beside the friend
// and the girl: the epilogue is seen before the way on is offered, and then it stays.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Last_Level : public GameLevel<Last_Level> {
    QUORRIN_GAME_CLASS_NO_CLONE(Last_Level)
public:
    Last_Level() = default;
    explicit Last_Level(lua_State* L) : GameLevel(L) {}

    // The level's own script, which the factory names and runs, as the framework's levels do.
    LuaScript* GetScriptEngine() override { return Tavrin::Level::GetScriptEngine(); }
    // The level's sounds first, so that the script's OnStart finds them; then the script's.
    void OnStart() override;
    void Update(float dt) override;
    void OnEnd() override { Tavrin::Level::OnEnd(); }
};

}  // namespace Quorrin

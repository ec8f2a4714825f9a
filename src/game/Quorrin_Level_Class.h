#pragma once
// A playing level: runs its level script and makes the level's sounds and music.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

class Level_Class : public GameLevel<Level_Class> {
    QUORRIN_GAME_CLASS_NO_CLONE(Level_Class)
public:
    Level_Class() = default;
    explicit Level_Class(lua_State* L) : GameLevel(L) {}

    // The level's own script, which the factory names and runs, as the framework's levels do.
    LuaScript* GetScriptEngine() override { return Tavrin::Level::GetScriptEngine(); }
    // The level's sounds first, so that the script's OnStart finds them; then the script's.
    void OnStart() override;
    void Update(float dt) override { Tavrin::Level::Update(dt); }
    void OnEnd() override { Tavrin::Level::OnEnd(); }
};

}  // namespace Quorrin

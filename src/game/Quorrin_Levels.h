#pragma once
// The game's three level classes: the main menu's, the playing levels' and the closing level's.
// Each is a class of its own.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// The main menu level.
class Main_Class : public GameLevel<Main_Class> {
    QUORRIN_GAME_CLASS_NO_CLONE(Main_Class)
public:
    Main_Class() = default;
    explicit Main_Class(lua_State* L) : GameLevel(L) {}

    bool optionsOpen = false;   // the options panel is open
    bool creditsOpen = false;   // the credits are open
    bool tutorialOpen = false;   // the tutorial is open
    bool quitConfirmOpen = false;   // the quit confirmation is open

    void OnStart() override;
    // The menu, once per frame.
    void Update(float dt) override;
};

// A playing level: runs its level script and makes the level's sounds and music.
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

// The closing level: runs its level script and makes its music and footsteps. Its "Press Enter"
// (the text "hint") is hidden until the man "player" stands on the top floor beside the friend
// and the girl: the epilogue is seen before the way on is offered, and then it stays.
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

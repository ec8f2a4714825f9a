#pragma once
// The game application: the framework game with the game's four shared flags and its hooks. One
// MyGame is the running game; scripts reach it through Game.Get() as a "MyGame" value and call the
// framework game's script methods on it. Scripts cannot make another: a second game would take
// the global window, renderer, mouse and keyboard over from the running one, so "MyGame(...)" and
// "MyGame.new(...)" raise a script error. MyGame has no entry in the class registry and no script
// of its own.
#include <cstdint>

#include <lua.hpp>

#include "game/Quorrin_GameClass.h"
#include "tavrin/Tavrin_Game.h"

namespace Quorrin {

class MyGame : public Tavrin::Game {
public:
    using ScriptBase = Tavrin::Game;

    MyGame(const Core::RefPtr<Tavrin::LevelFactory>& factory, const Engine::ApplicationSettings& settings,
           std::uint32_t startIndex);
    // With the factory made once the window is open (Tavrin::Game::LevelFactoryMaker).
    MyGame(const LevelFactoryMaker& makeFactory, const Engine::ApplicationSettings& settings, std::uint32_t startIndex);

    ~MyGame() override;

    LuaScript* GetScriptEngine() override { return nullptr; }

    // The first level's start: the four flags begin; the full-screen flag tells the display as it is.
    void OnLevelStart() override;
    // Every frame: the window title, and Escape toggles the pause in a level with a pause menu
    // (a PauseClass named "menu"); elsewhere, and after a level switch, nothing is paused. While
    // paused, only the menu's layer runs (Tavrin::Game::SetWorldPausedValue).
    void OnPreUpdate(float dt) override;
    // The contact rules of the current level (see Quorrin_ContactRules.h).
    bool FilterContact(Tavrin::GameObject* first, Tavrin::GameObject* second, float& restitution, float& friction) override;
    // A level that could not be made sends the player back to the main menu; when the menu is
    // the level that failed, or the factory does not know it, nothing can go on.
    bool GetFallbackLevelIndex(std::uint32_t failedIndex, std::uint32_t& index) override;

    // The main menu's name in the level factory.
    static constexpr const char* kMenuLevelName = "Main";

    void EndFrame() override;

    // A saved game's load: once the record is known to read whole, the running level is torn
    // down, the script interface is built afresh (every script and the state closed, a new state,
    // the registrations, the level factory's script run again), then the game's record is read.
    // A record that would not read changes nothing.
    void Load(Core::File& file) override;

    // One line on the standard error stream once the first frame of the first level has been
    // presented: the milliseconds since `startMs` (Core::GetTimeMs); then quit when asked to.
    void ReportStartup(double startMs, bool quitAfterwards);

    // Plain flags that change nothing by themselves; the level start sets them.
    bool paused = false;
    bool restartFromCheckpoint = false;
    bool muted = false;
    bool fullScreen = true;

protected:
    void RunFrameBody(float dt) override;

private:
    void UpdatePause();

    // A restart request belongs to the level it was made in; a switch in this frame drops it.
    bool switchInThisFrame_ = false;
    bool reportStartup_ = false;
    bool quitAfterStartup_ = false;
    double startupMs_ = 0.0;
    int framesWithLevel_ = 0;
};

}  // namespace Quorrin

template <>
inline constexpr bool kLuaOwnsNew<Quorrin::MyGame> = false;
template <>
inline constexpr bool kLuaNewNeedsFirstValue<Quorrin::MyGame> = true;
template <>
struct LuaHasObjectScript<Quorrin::MyGame, void> : std::false_type {};
template <>
Quorrin::MyGame* LuaConstruct<Quorrin::MyGame>(lua_State* L);
template <>
const char* const LuaBinding<Quorrin::MyGame>::className;
template <>
const MethodRecord<Quorrin::MyGame> LuaBinding<Quorrin::MyGame>::methods[];
template <>
const LuaTableBase LuaBinding<Quorrin::MyGame>::tableBase;
extern template class LuaBinding<Quorrin::MyGame>;

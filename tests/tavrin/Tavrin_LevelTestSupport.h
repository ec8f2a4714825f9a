#pragma once
// Games driven by scripts, for the level, saved-game and replay tests: a level factory that calls
// the functions of a level-factory script run in the main Lua state ("GetLevelsCount",
// "CreateLevel", "GetLevelIndexFromName", "Reset"), a game class registered as "TestGame" with the
// game's script methods (the global "game" holds the running game), and the scripts themselves,
// written into Resources/Scripts beside the test program.
#include <functional>
#include <string>

#include "Tavrin_GameRunner.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_LevelFactory.h"

namespace Tavrin::testing {

// Resources/Scripts beside the test program (made when missing); `name` is written into it.
std::string ScriptsFolder();
void WriteScript(const std::string& name, const std::string& text);
// Saves beside the test program, emptied.
std::string EmptySavesFolder();

class ScriptLevelFactory : public LevelFactory {
public:
    std::uint32_t GetLevelsCount() override;
    // Null when the script fails or answers something other than a level.
    Core::RefPtr<Level> CreateLevel(std::uint32_t index) override;
    void Reset() override;
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override;
};

class ScriptGame : public Game {
public:
    ScriptGame(const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& settings)
        : Game(factory, settings, 0) {}
    int PushToLua(lua_State* L) override;
};

// The library script, the framework's script classes and "TestGame" in the main state, then the
// factory script `factoryScript` (a file of Resources/Scripts) run there; then a ScriptGame,
// stored in the global "game".
// `make`, when given, makes the game (a class derived from ScriptGame).
using ScriptGameMaker = std::function<Core::RefPtr<ScriptGame>(const Core::RefPtr<LevelFactory>& factory,
                                                               const Engine::ApplicationSettings& settings)>;
GameRunner::GameMaker ScriptedGame(const std::string& factoryScript, ScriptGameMaker make = {});

}  // namespace Tavrin::testing

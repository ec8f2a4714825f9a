#pragma once
// The game's script interface, built on a fresh main state at start-up and again whenever a
// saved game is loaded, so that both find the same globals: the fifteen library scripts, every
// engine class with the "GUI" library, the game's classes and MyGame, then the game's libraries
// Game, Time, HUD and Random.
#include <cstddef>
#include <string>

struct lua_State;

namespace Quorrin {

// The library scripts, run in this order from Resources\Scripts\Library.
constexpr std::size_t kLibraryScriptCount = 15;
extern const char* const kLibraryScripts[kLibraryScriptCount];

// Runs the library scripts in the main state. A script that is missing, does not compile or
// fails is skipped (with a line on the standard error stream) and the next one runs; what a
// failing script defined before it failed stays.
// `folder` is the executable's folder followed by Resources\Scripts\Library when empty.
void RunLibraryScripts(lua_State* L, const std::string& folder = std::string());

// Game.Get (the running game, or nil while there is none), Time.GetTime, HUD.Get and
// Random.SetSeed, each filled into a global table of that name (made when missing). Lua's
// math.random and math.randomseed are put over the engine's 15-bit generator, so that
// Random.SetSeed and the game's own draws share one sequence.
void RegisterGameLibraries(lua_State* L);

// Everything above, in order, on the script host's main state. Reports nothing.
void InitializeScripting();

}  // namespace Quorrin

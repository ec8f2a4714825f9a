#pragma once
// The game's start: the engine's main asks the program for its application once, after the core
// has started and before the main loop. The game's answer builds a fresh script interface, the
// display settings and the level factory, and makes the game, which opens at level 0, the logo.
#include "core/Core_Object.h"
#include "engine/Engine_Application.h"

namespace Quorrin {

// Full screen at 1280 x 768 and 85 Hz with vertical sync, no multisampling; the application falls
// back to a window when the display refuses the mode.
Engine::ApplicationSettings GetDisplaySettings();

struct StartOptions {
    // Write one line to the standard error stream when the first frame of the first level has
    // been presented, with the milliseconds since `startMs` (Core::GetTimeMs), and quit then
    // when `quitAfterFirstFrame` is set.
    bool reportStartup = false;
    bool quitAfterFirstFrame = false;
    double startMs = 0.0;
};

// A fresh main script state with everything the game's scripts expect, the level factory over
// LevelFactory.Lua and the game made with them. Null when the game cannot be made.
Core::RefPtr<Engine::Application> CreateGame(const StartOptions& options = StartOptions());

}  // namespace Quorrin

#pragma once
// The engine's main function and the hook through which the game supplies its application.
#include "core/Core_Object.h"
#include "engine/Engine_Application.h"

// Made by the game: its application object, or an empty reference when it could not be made.
// The command line is handed over as the platform gave it; the game does not read it.
Core::RefPtr<Engine::Application> CreateApplication(const char* commandLine);

namespace Engine {

// Starts the core, asks the game for its application, runs frames until the quit message
// arrives (the message pump runs before every frame, the first included), shuts the application
// down, releases it and stops the core. 0 after a run; 1 when the game made no application.
int Main(const char* commandLine);

}  // namespace Engine

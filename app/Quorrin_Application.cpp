// The program's application: the game, which opens at its logo. The engine demo of
// Quorrin_EngineDemo.cpp stays reachable as an example of the engine used without the gameplay
// framework: `Quorrin --engine-demo`.
//
// `--startup-time` writes one line to the standard error stream once the first frame of the logo
// has been presented, with the milliseconds since the application was asked for; with
// `--quit-after-first-frame` the program then ends (tools/startup_time.sh reads that line).
#include <cstring>
#include <string>

#include "core/Core_Clock.h"
#include "engine/Engine_Main.h"
#include "game/Quorrin_Bootstrap.h"

Core::RefPtr<Engine::Application> CreateEngineDemo();

namespace {

// Whether the space-separated command line holds the switch as a word of its own.
bool HasSwitch(const char* commandLine, const char* name) {
    const std::string line = std::string(" ") + (commandLine ? commandLine : "") + " ";
    return line.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace

Core::RefPtr<Engine::Application> CreateApplication(const char* commandLine) {
    if (HasSwitch(commandLine, "--engine-demo")) return CreateEngineDemo();
    Quorrin::StartOptions options;
    options.startMs = Core::GetTimeMs();
    options.reportStartup = HasSwitch(commandLine, "--startup-time");
    options.quitAfterFirstFrame = HasSwitch(commandLine, "--quit-after-first-frame");
    return Quorrin::CreateGame(options);
}

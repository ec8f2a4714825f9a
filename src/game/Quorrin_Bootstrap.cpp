#include "game/Quorrin_Bootstrap.h"

#include <future>

#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_Scripting.h"
#include "renderer/Renderer_AdapterInformation.h"
#include "script/Lua_ScriptEngine.h"

namespace Quorrin {

Engine::ApplicationSettings GetDisplaySettings() {
    Engine::ApplicationSettings settings;
    settings.width = 1280;
    settings.height = 768;
    settings.refreshRate = 85;
    settings.samples = 0;
    settings.fullScreen = true;
    settings.verticalSync = true;
    return settings;
}

// The script interface is built on a thread of its own while this one makes the window's
// rendering context and the renderer: the two share nothing (the script state, the classes' tables
// and the library scripts on one side, the display on the other). The thread starts once the
// adapter, which the game's window then shares, has loaded the OpenGL driver: the load maps and
// relocates tens of megabytes, and the thread growing its heap page by page meanwhile (some 700
// times, each taking the process's address-space lock) made the start some 5 to 9 ms slower. The
// level factory's script runs here once both are done, so a script that cannot be read is reported,
// and the quit asked for, on this thread. Without a thread to spare the interface is built when
// the factory is asked for.
Core::RefPtr<Engine::Application> CreateGame(const StartOptions& options) {
    const Renderer::AdapterHandle adapter;
    std::future<void> scripting = std::async(std::launch::async | std::launch::deferred, [] {
        InitScripting();
        InitializeScripting();
    });
    const auto makeFactory = [&scripting] {
        scripting.get();
        return Core::RefPtr<Tavrin::LevelFactory>(TAV_NEW MyLevelFactory());
    };
    const Engine::ApplicationSettings settings = GetDisplaySettings();
    Core::RefPtr<MyGame> game(TAV_NEW MyGame(makeFactory, settings, 0));
    if (options.reportStartup) game->ReportStartup(options.startMs, options.quitAfterFirstFrame);
    return Core::RefPtr<Engine::Application>(game.Get());
}

}  // namespace Quorrin

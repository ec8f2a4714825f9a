#include "game/Quorrin_Bootstrap.h"

#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_Scripting.h"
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

Core::RefPtr<Engine::Application> CreateGame(const StartOptions& options) {
    InitScripting();
    InitializeScripting();
    const Engine::ApplicationSettings settings = GetDisplaySettings();
    Core::RefPtr<MyLevelFactory> factory(TAV_NEW MyLevelFactory());
    Core::RefPtr<MyGame> game(TAV_NEW MyGame(factory, settings, 0));
    if (options.reportStartup) game->ReportStartup(options.startMs, options.quitAfterFirstFrame);
    return Core::RefPtr<Engine::Application>(game.Get());
}

}  // namespace Quorrin

#include "engine/Engine_Main.h"

#include <cstdint>

#include "core/Core_Clock.h"
#include "math/Math_Box.h"
#include "pal/PAL_Window.h"

// Stands in until the game links its own, so that a program or test that links the whole engine
// without a game still links; the engine then has nothing to run.
__attribute__((weak)) Core::RefPtr<Engine::Application> CreateApplication(const char*) {
    return Core::RefPtr<Engine::Application>();
}

namespace Engine {

int Main(const char* commandLine) {
    std::uint8_t guard = 0;
    Core::Startup(guard);
    Math::InitBoxScratch();

    int result = 1;
    Core::RefPtr<Application> application = CreateApplication(commandLine);
    if (application) {
        while (PAL::PumpMessages()) {
            application->BeginFrame();
            application->UpdateFrame();
            application->EndFrame();
        }
        application->Shutdown();
        result = PAL::GetQuitStatus();
    }
    application.Release();

    Math::ReleaseBoxScratch();
    Core::Shutdown(guard);
    return result;
}

}  // namespace Engine

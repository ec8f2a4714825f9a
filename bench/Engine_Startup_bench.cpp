// Start-up to the first presented frame: a 1280 x 720 windowed rendering application is made
// (window, adapter with its display-mode and pixel-format probes, OpenGL renderer and context),
// one frame is cleared and swapped, and the time to the swap's return is the iteration's. The
// application is then taken down, untimed. Counters give the windows and GL contexts made per
// start-up, counted by wrapping SDL's two functions in this program.
//
// Meant to run under Xvfb, where a window costs what it costs on a desktop:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench/bench_startup --benchmark_repetitions=5
// With the offscreen driver it measures the same steps without an X server.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "core/Core_Clock.h"
#include "engine/Engine_RenderingApplication.h"
#include "renderer/Renderer_IRenderer.h"

namespace {

int g_windowsMade = 0;
int g_contextsMade = 0;

}  // namespace

// Both wrappers count and hand the call on to SDL's own function.
extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    using Function = SDL_Window* (*)(const char*, int, int, int, int, Uint32);
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_CreateWindow"));
    ++g_windowsMade;
    return real(title, x, y, w, h, flags);
}

extern "C" SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    using Function = SDL_GLContext (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_GL_CreateContext"));
    ++g_contextsMade;
    return real(window);
}

namespace {

struct CoreRun {
    CoreRun() { Core::Startup(guard); }
    ~CoreRun() { Core::Shutdown(guard); }
    std::uint8_t guard = 0;
};

void BM_StartupToFirstFrame(benchmark::State& state) {
    static CoreRun core;
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::ApplicationSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.fullScreen = false;
    double windows = 0.0, contexts = 0.0;
    for (auto _ : state) {
        g_windowsMade = g_contextsMade = 0;
        const auto start = std::chrono::steady_clock::now();
        Core::RefPtr<Engine::RenderingApplication> application(TAV_NEW Engine::RenderingApplication(settings));
        Core::RefPtr<Renderer::IRenderer> renderer = application->GetRenderer();
        if (!renderer) {
            state.SkipWithError("no renderer");
            return;
        }
        renderer->Clear(Math::Color(0.1f, 0.2f, 0.3f, 1.0f), 1.0f, 0);
        renderer->SwapBuffers();
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        windows += g_windowsMade;
        contexts += g_contextsMade;
        renderer.Release();
        application.Release();
    }
    state.counters["windows"] = windows / static_cast<double>(state.iterations());
    state.counters["contexts"] = contexts / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

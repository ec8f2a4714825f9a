// The yardstick for the game's start-up: a bare SDL2 + OpenGL program that opens the window the
// game opens and presents one frame. Same size, flags and steps as the engine's window and
// renderer take at the game's start (hidden resizable OpenGL window, then borderless, not
// resizable, at the origin, on top, shown, full screen over the desktop), the same GL attributes
// (8 bits a channel, no alpha, 24-bit depth, 8-bit stencil, double-buffered, accelerated, no
// multisampling, a 2.1 compatibility context) and the same swap interval. It clears, swaps once,
// writes the same line the game writes with --startup-time once the swap has returned, and exits.
//
// bench/startup.py runs it beside the game and times both from spawn to that line.
#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;

void ApplyAttributes() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

}  // namespace

int main(int, char**) {
    const auto start = std::chrono::steady_clock::now();
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    ApplyAttributes();
    int x = 0, y = 0;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) == 0 && kWidth < area.w && kHeight < area.h) {
        x = area.x + (area.w - kWidth) / 2;
        y = area.y + (area.h - kHeight) / 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("", x, y, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, 0, 0);
    SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_FALSE);
    SDL_ShowWindow(window);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "no context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "startup: first frame presented %.1f ms after the start\n", ms);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

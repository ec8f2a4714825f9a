#pragma once
// Where a window's pixels really are, asked of the window system itself. SDL keeps its own record
// of a window's place and size, and reports a full-screen request as carried out at once: on an
// X server without a window manager nothing carries it out, and SDL then names the display's size
// for a window that kept its own. Only the X server knows.
struct SDL_Window;

namespace PAL {

struct WindowArea {
    int x = 0;        // the client area's top-left corner, screen coordinates
    int y = 0;
    int width = 0;    // its size in pixels, which is the drawable's
    int height = 0;
};

// The window system's answer for the window; false where it has none to give (a driver other than
// X11, or a window the server no longer knows), and the caller goes by SDL's record.
bool QueryWindowArea(SDL_Window* handle, WindowArea& area);

}  // namespace PAL

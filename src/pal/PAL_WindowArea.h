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

// Under the X11 driver: an error about a window that no longer exists is passed over, where Xlib
// would end the program. A window manager destroys its frames whenever it likes, and a query about
// one (SDL asks about the frame when it moves a window, this file about the window itself) may be
// on its way as it goes. Every other error goes to the handler there was before. Called whenever
// video starts, as SDL puts back the handler it found when its video stops; nothing under other
// drivers.
void PassOverVanishedWindowErrors();

}  // namespace PAL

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

// Whether a window manager runs on the window's X display: the window the manager names on the root
// window (_NET_SUPPORTING_WM_CHECK) exists and names itself. False under other drivers.
bool WindowManagerRuns(SDL_Window* handle);

// Under the X11 driver with no window manager running: adds the window state (an EWMH atom name
// such as "_NET_WM_STATE_FULLSCREEN") to the window's _NET_WM_STATE, or takes it away, on the
// window itself. SDL asks a manager for the state of a shown window, and with none running nobody
// hears it; a manager that comes later reads the property when it takes the window over, and
// honours it. While a manager runs the property is its own, and this does nothing (false).
bool SetStateWhereNoManager(SDL_Window* handle, const char* state, bool on);

// Asks the running window manager to put the window into full screen (the _NET_WM_STATE message).
void AskManagerForFullScreen(SDL_Window* handle);

// Asks the running window manager to put the window's client area's top-left corner at x, y in
// screen coordinates, its frame round it wherever the frame is (the _NET_MOVERESIZE_WINDOW message,
// with static gravity), and waits a little for the move to show. A move request of the window's own
// (what SDL makes) names the frame's corner by the frame the manager has when it takes the request,
// and a manager may take one for a window it has yet to frame again as the client area's place;
// openbox also passes over one that names the client area's own place. False, nothing asked,
// where no manager runs.
bool AskManagerToPlace(SDL_Window* handle, int x, int y);

// When the pointer is inside the window's client area, which stands at `area` (as QueryWindowArea
// gave it): queues, ahead of every event the next pump takes, a pointer motion to where the
// pointer is in that area, and answers true. SDL keeps the pointer's place in a window from the
// window's own pointer events, which a window moved under a pointer left still does not send; its
// record then points where the pointer was in the window before, not where it is. The place is
// counted from the corner given, which the caller keeps: a window manager may move the window
// through places between two looks, and the pointer's place must agree with the corner the mouse
// adds to it.
bool ReportPointerInWindow(SDL_Window* handle, const WindowArea& area);

// Under the X11 driver: an error about a window that no longer exists is passed over, where Xlib
// would end the program. A window manager destroys its frames whenever it likes, and a query about
// one (SDL asks about the frame when it moves a window, this file about the window itself) may be
// on its way as it goes. Every other error goes to the handler there was before. Called whenever
// video starts, as SDL puts back the handler it found when its video stops; nothing under other
// drivers.
void PassOverVanishedWindowErrors();

}  // namespace PAL

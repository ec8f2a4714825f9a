/*
 * Asks the X server directly about an SDL window: where it really stands on the root window,
 * whether a window manager runs, and what that manager is asked to do with it. The calls that take
 * an SDL window first resolve it through X11WindowOf, and give up with false or no action when SDL
 * does not run it on X11. Requests that depend on a manager being there, or not, check ManagerRuns
 * before sending anything. That check may touch a window already gone, so the error handler should
 * be installed beforehand: Xlib's default one ends the program. Builds without X11 get stubs that
 * decline everything.
 */
#include "pal/PAL_WindowArea.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(TAVRIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <cstdio>
#include <cstring>
#include <vector>

namespace PAL {

#if defined(TAVRIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

XErrorHandler g_previousErrorHandler = nullptr;
int g_vanishedWindowErrors = 0;
// Set while asking about a window that may be gone by design, whose error is no news.
bool g_expectVanished = false;

// Drops errors about missing windows and passes other kinds to the handler found at installation.
// Expected errors skip the counter, so they do not use up the four messages.
int PassOverVanishedWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        // A few are told; a window manager busy with its frames may cause many.
        if (!g_expectVanished && ++g_vanishedWindowErrors <= 4)
            std::fprintf(stderr, "An X request (%d) about window 0x%lx, which no longer exists, was passed over.\n",
                         static_cast<int>(error->request_code), static_cast<unsigned long>(error->resourceid));
        return 0;
    }
    // A handler before this one may hand the error back to the one it found, which may be this.
    static bool forwarding = false;
    // A second entry while forwarding means the earlier handler has called back here; returning 0
    // ends what would be endless recursion.
    if (forwarding || !g_previousErrorHandler) return 0;
    forwarding = true;
    const int result = g_previousErrorHandler(display, error);
    forwarding = false;
    return result;
}

// The X display and window of an SDL window under the X11 driver.
bool X11WindowOf(SDL_Window* handle, Display*& display, ::Window& window) {
    if (!handle) return false;
    SDL_SysWMinfo info;
    // SDL reads the version out of this struct to know its layout, so it must be filled in before
    // the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(handle, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return display && window;
}

// The window a WINDOW property of `window` names, or 0.
::Window WindowProperty(Display* display, ::Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    // A missing property comes back with type None and fails the tests below. Xlib hands out
    // format 32 items as unsigned long even where long has 64 bits, hence the cast.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1) {
        named = static_cast<::Window>(reinterpret_cast<unsigned long*>(data)[0]);
    }
    if (data) XFree(data);
    return named;
}

// A running manager names a window on the root, and that window names itself through the same
// property. Both must agree, since the root's word alone can outlive the manager.
bool ManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window named = WindowProperty(display, DefaultRootWindow(display), check);
    if (named == 0) return false;
    // A manager that ended without clearing the root's word leaves a window that is gone.
    XSync(display, False);
    // X errors arrive late. The sync before this line brings in those of earlier requests while
    // they still count as news; the sync after the check brings in its own before the flag is
    // cleared.
    g_expectVanished = true;
    const bool running = WindowProperty(display, named, check) == named;
    XSync(display, False);
    g_expectVanished = false;
    return running;
}

}  // namespace

// Does nothing until SDL's video runs on X11. When called again it finds itself installed and does
// not store itself as the previous handler, which would lose the real one.
void PassOverVanishedWindowErrors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    const XErrorHandler previous = XSetErrorHandler(&PassOverVanishedWindow);
    if (previous != &PassOverVanishedWindow) g_previousErrorHandler = previous;
}

// False also for a window that is not on X11, so it does not prove that a manager is absent.
bool WindowManagerRuns(SDL_Window* handle) {
    Display* display = nullptr;
    ::Window window = 0;
    return X11WindowOf(handle, display, window) && ManagerRuns(display);
}

// Writes the state list itself, which is the manager's to keep when one runs; then this returns
// false and changes nothing. The wanted state is filtered out first and appended only when on, so
// it never appears twice: A, B with B wanted gives A, B when on and A when off.
bool SetStateWhereNoManager(SDL_Window* handle, const char* state, bool on) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!state || !X11WindowOf(handle, display, window) || ManagerRuns(display)) return false;
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom wanted = XInternAtom(display, state, False);
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_ATOM && format == 32) {
        const unsigned long* atoms = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            if (atoms[i] != wanted) states.push_back(static_cast<Atom>(atoms[i]));
    }
    if (data) XFree(data);
    if (on) states.push_back(wanted);
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    XFlush(display);
    return true;
}

void AskManagerForFullScreen(SDL_Window* handle) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(handle, display, window)) return;
    // Zeroed, so that data.l[2] names no second state to change.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1;  // from an application
    // The manager listens on the root window with these masks; the event goes there, not to the
    // window it is about.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(display);
}

// Static gravity makes x and y the client area's corner, not the frame's. True means the request
// was sent, not that the manager obeyed.
bool AskManagerToPlace(SDL_Window* handle, int x, int y) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(handle, display, window) || !ManagerRuns(display)) return false;
    WindowArea before;
    const bool known = QueryWindowArea(handle, before);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.format = 32;
    // Static gravity, x and y given, from an application.
    event.xclient.data.l[0] = StaticGravity | (1L << 8) | (1L << 9) | (1L << 12);
    event.xclient.data.l[1] = x;
    event.xclient.data.l[2] = y;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XSync(display, False);
    // As SDL waits after a move of its own: a tenth of a second at most, for any change.
    const Uint32 start = SDL_GetTicks();
    WindowArea now;
    // A window already at the wanted place does not move, so the full wait can pass. The wait is
    // skipped when the first query failed, and ends when a later one does.
    while (known && QueryWindowArea(handle, now) && now.x == before.x && now.y == before.y &&
           SDL_GetTicks() - start < 100) {
        SDL_Delay(10);
    }
    return true;
}

// Example: pointer at 500, 300 and area at 400, 250 sized 200 x 100 give 100, 50, which is inside;
// an x of 200 would be outside.
bool ReportPointerInWindow(SDL_Window* handle, const WindowArea& area) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(handle, display, window)) return false;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &buttons) == False)
        return false;
    x = rootX - area.x;
    y = rootY - area.y;
    if (x < 0 || y < 0 || x >= area.width || y >= area.height) return false;
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.serial = LastKnownRequestProcessed(display);
    event.xmotion.display = display;
    event.xmotion.window = window;
    event.xmotion.root = root;
    event.xmotion.subwindow = 0;
    event.xmotion.time = CurrentTime;
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.x_root = rootX;
    event.xmotion.y_root = rootY;
    event.xmotion.state = buttons;
    event.xmotion.is_hint = NotifyNormal;
    event.xmotion.same_screen = True;
    // Goes to the head of this program's own event queue, without the server, so it is read before
    // events already waiting.
    XPutBackEvent(display, &event);
    return true;
}

// The area is written only once both queries succeed; on false it keeps what the caller had.
bool QueryWindowArea(SDL_Window* handle, WindowArea& area) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(handle, display, window)) return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    // The window's origin on the root window: a window manager's frame, when there is one, is its
    // parent, so the attributes' own x and y would count from the frame.
    int left = 0, top = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(display, window, attributes.root, 0, 0, &left, &top, &child) == 0) return false;
    area.x = left;
    area.y = top;
    area.width = attributes.width;
    area.height = attributes.height;
    return true;
}

#else

// False leaves the area untouched, as a failed query does under X11.
bool QueryWindowArea(SDL_Window*, WindowArea&) { return false; }

bool WindowManagerRuns(SDL_Window*) { return false; }

bool SetStateWhereNoManager(SDL_Window*, const char*, bool) { return false; }

void AskManagerForFullScreen(SDL_Window*) {}

bool AskManagerToPlace(SDL_Window*, int, int) { return false; }

bool ReportPointerInWindow(SDL_Window*, const WindowArea&) { return false; }

void PassOverVanishedWindowErrors() {}

#endif

}  // namespace PAL

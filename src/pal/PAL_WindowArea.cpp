#include "pal/PAL_WindowArea.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>

namespace PAL {

#if defined(TAVRIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

XErrorHandler g_previousErrorHandler = nullptr;
int g_vanishedWindowErrors = 0;

int PassOverVanishedWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        // A few are told; a window manager busy with its frames may cause many.
        if (++g_vanishedWindowErrors <= 4)
            std::fprintf(stderr, "An X request (%d) about window 0x%lx, which no longer exists, was passed over.\n",
                         static_cast<int>(error->request_code), static_cast<unsigned long>(error->resourceid));
        return 0;
    }
    // A handler before this one may hand the error back to the one it found, which may be this.
    static bool forwarding = false;
    if (forwarding || !g_previousErrorHandler) return 0;
    forwarding = true;
    const int result = g_previousErrorHandler(display, error);
    forwarding = false;
    return result;
}

}  // namespace

void PassOverVanishedWindowErrors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    const XErrorHandler previous = XSetErrorHandler(&PassOverVanishedWindow);
    if (previous != &PassOverVanishedWindow) g_previousErrorHandler = previous;
}

bool QueryWindowArea(SDL_Window* handle, WindowArea& area) {
    if (!handle) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(handle, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const ::Window window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!display || !window || XGetWindowAttributes(display, window, &attributes) == 0) return false;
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

bool QueryWindowArea(SDL_Window*, WindowArea&) { return false; }

void PassOverVanishedWindowErrors() {}

#endif

}  // namespace PAL

#include "pal/PAL_WindowArea.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace PAL {

#if defined(TAVRIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)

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

#endif

}  // namespace PAL

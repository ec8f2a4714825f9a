#pragma once
// A display the tests describe: the window's usable-area query answers `area` until the test puts
// the real query back with PAL::SetUsableAreaQuery(nullptr); the frame query, a window manager's
// frame of `frame` on every window, until PAL::SetFrameQuery(nullptr).
#include <SDL.h>

#include "pal/PAL_Window.h"

namespace PalTest {

inline void DescribeUsableArea(const SDL_Rect& area) {
    PAL::SetUsableAreaQuery([area](int, int& x, int& y, int& width, int& height) {
        x = area.x;
        y = area.y;
        width = area.w;
        height = area.h;
        return true;
    });
}

inline void DescribeFrame(const PAL::FrameExtents& frame) {
    PAL::SetFrameQuery([frame](int& left, int& top, int& right, int& bottom) {
        left = frame.left;
        top = frame.top;
        right = frame.right;
        bottom = frame.bottom;
        return true;
    });
}

}  // namespace PalTest

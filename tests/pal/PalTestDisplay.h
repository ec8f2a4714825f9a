#pragma once
// A display the tests describe: the window's usable-area query answers `area` until the test puts
// the real query back with PAL::SetUsableAreaQuery(nullptr).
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

}  // namespace PalTest

/*
 * Scales a picture to the largest size that fits a window with its proportions kept, centres it,
 * and converts positions between the two. Of computes the placement once; the conversions only
 * read it. Points are mapped by pixel centre and rectangles by their edges.
 */
#include "math/Math_PictureFit.h"

#include <algorithm>
#include <cmath>

namespace Math {

// A 1280 x 960 picture in a 1920 x 1080 window has ratios 1.5 and 1.125; the smaller wins, giving
// 1440 x 1080 at x = 240, y = 0. If a size is not positive, the fit keeps the picture's size,
// negatives raised to 0.
PictureFit PictureFit::Of(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    PictureFit fit;
    fit.pictureWidth = std::max(pictureWidth, 0);
    fit.pictureHeight = std::max(pictureHeight, 0);
    fit.width = fit.pictureWidth;
    fit.height = fit.pictureHeight;
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return fit;
    fit.scale = std::min(static_cast<double>(windowWidth) / pictureWidth, static_cast<double>(windowHeight) / pictureHeight);
    // The side that fills the window fills it exactly; the other is rounded and centred.
    fit.width = std::min(windowWidth, static_cast<int>(std::lround(pictureWidth * fit.scale)));
    fit.height = std::min(windowHeight, static_cast<int>(std::lround(pictureHeight * fit.scale)));
    fit.x = (windowWidth - fit.width) / 2;
    fit.y = (windowHeight - fit.height) / 2;
    return fit;
}

void PictureFit::WindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const {
    // A very flat picture can round to a height of 0: 1000 x 1 in a 100 x 100 window does. Without
    // this check the steps would divide by zero.
    if (IsIdentity() || width <= 0 || height <= 0) {
        pictureX = windowX;
        pictureY = windowY;
        return;
    }
    const double sx = static_cast<double>(pictureWidth) / width;
    const double sy = static_cast<double>(pictureHeight) / height;
    const auto map = [](int at, int origin, double step, int size) {
        const int mapped = static_cast<int>(std::floor((at - origin + 0.5) * step));
        // Positions in the bars around the picture snap to its nearest edge pixel. In the
        // 1440-wide example x = 100 gives 0, and x = 1679 gives 1279.
        return std::clamp(mapped, 0, size - 1);
    };
    pictureX = map(windowX, x, sx, pictureWidth);
    pictureY = map(windowY, y, sy, pictureHeight);
}

void PictureFit::PictureToWindow(int pictureX, int pictureY, int& windowX, int& windowY) const {
    if (IsIdentity() || pictureWidth <= 0 || pictureHeight <= 0) {
        windowX = pictureX;
        windowY = pictureY;
        return;
    }
    const double sx = static_cast<double>(width) / pictureWidth;
    const double sy = static_cast<double>(height) / pictureHeight;
    // Not clamped, so a position outside the picture lands outside its area in the window.
    windowX = x + static_cast<int>(std::floor((pictureX + 0.5) * sx));
    windowY = y + static_cast<int>(std::floor((pictureY + 0.5) * sy));
}

void PictureFit::PictureRectToWindow(int& rectX, int& rectY, int& rectWidth, int& rectHeight) const {
    if (IsIdentity() || pictureWidth <= 0 || pictureHeight <= 0) return;
    const double sx = static_cast<double>(width) / pictureWidth;
    const double sy = static_cast<double>(height) / pictureHeight;
    const int left = x + static_cast<int>(std::lround(rectX * sx));
    const int bottom = y + static_cast<int>(std::lround(rectY * sy));
    // Edges are rounded rather than sizes, so touching rectangles stay touching: at 1.125, spans
    // 0..3 and 3..6 become 0..3 and 3..7. The sum is taken in double so that it cannot overflow an
    // int.
    const int right = x + static_cast<int>(std::lround((static_cast<double>(rectX) + rectWidth) * sx));
    const int top = y + static_cast<int>(std::lround((static_cast<double>(rectY) + rectHeight) * sy));
    rectX = left;
    rectY = bottom;
    rectWidth = right - left;
    rectHeight = top - bottom;
}

}  // namespace Math

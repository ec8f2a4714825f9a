// The game's 1280 x 768 picture on displays of other sizes: the fit, and the mouse mapped from
// window pixels to the picture's pixels.
#include <gtest/gtest.h>

#include <utility>

#include "math/Math_PictureFit.h"

namespace {

using Math::PictureFit;

struct FitCase {
    const char* name;
    int windowWidth, windowHeight;
    // Expected: the picture's corner and size in the window.
    int x, y, width, height;
};

// 1920 x 1080: scale min(1.5, 1.40625) = 1.40625; 1280 x 1.40625 = 1800, bars of 60 left and
// right. 1280 x 800: scale min(1, 1.0417) = 1; bars of 16 above and below. 1024 x 768 (smaller):
// scale min(0.8, 1) = 0.8; 768 x 0.8 = 614.4 -> 614, bars of 77 above and below. 2560 x 1536:
// scale 2, no bars. 1280 x 768: one to one.
const FitCase kFits[] = {
    {"larger 16:9", 1920, 1080, 60, 0, 1800, 1080},
    {"taller 16:10", 1280, 800, 0, 16, 1280, 768},
    {"smaller 4:3", 1024, 768, 0, 77, 1024, 614},
    {"twice", 2560, 1536, 0, 0, 2560, 1536},
    {"its own size", 1280, 768, 0, 0, 1280, 768},
};

TEST(PictureFit, FillsTheDisplayWithBarsWhereTheShapesDiffer) {
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(c.name);
        const PictureFit fit = PictureFit::Of(c.windowWidth, c.windowHeight, 1280, 768);
        EXPECT_EQ(fit.x, c.x);
        EXPECT_EQ(fit.y, c.y);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
        EXPECT_EQ(fit.IsIdentity(), c.windowWidth == 1280 && c.windowHeight == 768);
    }
}

struct MouseCase {
    const char* name;
    int windowWidth, windowHeight;
    int windowX, windowY;     // from the bottom-left
    int pictureX, pictureY;
};

// 1920 x 1080: x' = (x - 60 + 0.5) / 1.40625 floored, y' = (y + 0.5) / 1.40625 floored; the
// display's centre (960, 540) is the picture's (640, 384). 1024 x 768: x' = (x + 0.5) / 0.8,
// y' = (y - 77 + 0.5) x 768 / 614.
const MouseCase kMice[] = {
    {"larger: centre", 1920, 1080, 960, 540, 640, 384},
    {"larger: picture's bottom-left", 1920, 1080, 60, 0, 0, 0},
    {"larger: picture's top-right", 1920, 1080, 1859, 1079, 1279, 767},
    {"larger: left bar clamps", 1920, 1080, 10, 500, 0, 355},
    {"larger: right bar clamps", 1920, 1080, 1900, 500, 1279, 355},
    {"smaller: centre", 1024, 768, 512, 384, 640, 384},
    {"smaller: picture's bottom-left", 1024, 768, 0, 77, 0, 0},
    {"smaller: picture's top-right", 1024, 768, 1023, 690, 1279, 767},
    {"smaller: top bar clamps", 1024, 768, 512, 760, 640, 767},
    {"smaller: bottom bar clamps", 1024, 768, 512, 5, 640, 0},
    {"16:10: a button 32 pixels up is where it is drawn", 1280, 800, 400, 16 + 300, 400, 300},
    {"own size: one to one", 1280, 768, 17, 701, 17, 701},
};

TEST(PictureFit, TheMouseMapsToThePicturesPixels) {
    for (const MouseCase& c : kMice) {
        SCOPED_TRACE(c.name);
        const PictureFit fit = PictureFit::Of(c.windowWidth, c.windowHeight, 1280, 768);
        int x = -1, y = -1;
        fit.WindowToPicture(c.windowX, c.windowY, x, y);
        EXPECT_EQ(x, c.pictureX);
        EXPECT_EQ(y, c.pictureY);
    }
}

// Back and forth: a picture pixel mapped to the window and back is itself, on a larger display;
// on a smaller one several picture pixels share a window pixel, so it comes back within one.
TEST(PictureFit, PictureToWindowAndBack) {
    for (const auto& [w, h] : {std::pair<int, int>{1920, 1080}, {1024, 768}, {1280, 800}}) {
        const PictureFit fit = PictureFit::Of(w, h, 1280, 768);
        for (const auto& [px, py] : {std::pair<int, int>{0, 0}, {1279, 767}, {640, 384}, {100, 700}}) {
            int wx = 0, wy = 0, bx = 0, by = 0;
            fit.PictureToWindow(px, py, wx, wy);
            EXPECT_GE(wx, fit.x);
            EXPECT_LT(wx, fit.x + fit.width);
            fit.WindowToPicture(wx, wy, bx, by);
            const int slack = fit.scale >= 1.0 ? 0 : 1;
            EXPECT_NEAR(bx, px, slack) << w << "x" << h;
            EXPECT_NEAR(by, py, slack) << w << "x" << h;
        }
    }
}

TEST(PictureFit, ViewportsScaleIntoThePicturesPlace) {
    const PictureFit fit = PictureFit::Of(1920, 1080, 1280, 768);
    int x = 0, y = 0, w = 1280, h = 768;
    fit.PictureRectToWindow(x, y, w, h);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1800);
    EXPECT_EQ(h, 1080);
    // The right half: 640 x 1.40625 = 900.
    x = 640, y = 0, w = 640, h = 768;
    fit.PictureRectToWindow(x, y, w, h);
    EXPECT_EQ(x, 960);
    EXPECT_EQ(w, 900);
}

TEST(PictureFit, SizesThatAreNotPositiveMapOneToOne) {
    for (const auto& [w, h] : {std::pair<int, int>{0, 768}, {1280, 0}, {-5, -5}}) {
        const PictureFit fit = PictureFit::Of(w, h, 1280, 768);
        EXPECT_TRUE(fit.IsIdentity());
        int x = 0, y = 0;
        fit.WindowToPicture(33, 44, x, y);
        EXPECT_EQ(x, 33);
        EXPECT_EQ(y, 44);
    }
}

}  // namespace

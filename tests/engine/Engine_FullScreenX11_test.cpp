// Full screen on a real X server without a window manager (xvfb-run, one display size per run:
// smaller, taller and larger than the 1280 x 768 picture). Nothing carries a full-screen request out
// there, and SDL reports it as done all the same; the window must still cover the display, the
// picture fit it and the mouse read the picture's pixels under the real pointer. What is on the
// screen is read from the X server (the root window), the window's place from xwininfo, and the
// pointer is moved with xdotool. Skipped when there is no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/Engine_RenderingApplication.h"
#include "input/Internal_Mouse.h"
#include "math/Math_Color.h"
#include "pal/PAL_Window.h"
#include "pal/PalTestCommand.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_State.h"

// Last: Xlib's macros (None, Always, Status, ...) would reach the engine's headers.
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

constexpr int kPictureWidth = 1280;
constexpr int kPictureHeight = 768;

struct Point {
    int x, y;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

// What one display size must show. Points are screen pixels from the top-left; picture points from
// the bottom-left, as the mouse reads them.
struct DisplayCase {
    int width, height;
    Point bar;            // a pixel of a black bar beside the picture
    Point greenCorner;    // inside the picture's bottom-left 64 x 64 corner, as drawn on the screen
    Point blueCorner;     // inside its top-right 64 x 64 corner
    Point pointerOnBar;   // the pointer there reads the picture's nearest edge...
    Point pictureOnBar;   // ...this pixel
};

// 1024 x 600: scale min(1024 / 1280, 600 / 768) = 0.78125, the picture 1000 x 600 with bars of 12
// left and right: on the screen x 12..1011, y 0..599. The 64-pixel corners are 50 pixels there.
// 1280 x 800: scale 1, bars of 16 above and below: x 0..1279, y 16..783.
// 1920 x 1080: scale min(1.5, 1.40625) = 1.40625, the picture 1800 x 1080 with bars of 60 left
// and right: x 60..1859, y 0..1079; the corners are 90 pixels.
// Each display's centre pixel reads (640, 383), and its top-right picture pixel (1279, 767):
//   1024 x 600: (512, 300) is (512, 299) from the bottom; x (512 - 12 + 0.5) * 1.28 = 640.64,
//     y 299.5 * 1.28 = 383.36. (1011, 0): (999.5 * 1.28, 599.5 * 1.28) = (1279.36, 767.36).
//   1280 x 800: (640, 400) is (640, 399); y 399 - 16 = 383. (1279, 16): y 783 - 16 = 767.
//   1920 x 1080: (960, 540) is (960, 539); (900.5, 539.5) * 0.71111 = (640.36, 383.64).
//     (1859, 0): (1799.5, 1079.5) * 0.71111 = (1279.64, 767.64).
const DisplayCase kDisplays[] = {
    {1024, 600, {5, 300}, {17, 594}, {1006, 5}, {5, 599}, {0, 0}},
    {1280, 800, {640, 5}, {5, 778}, {1274, 21}, {100, 790}, {100, 0}},
    {1920, 1080, {30, 540}, {65, 1074}, {1854, 5}, {30, 1079}, {0, 0}},
};

// The top-right picture pixel on each display, as worked out above.
Point TopRightOnScreen(const DisplayCase& display) {
    if (display.width == 1024) return {1011, 0};
    if (display.width == 1280) return {1279, 16};
    return {1859, 0};
}

// A number xwininfo prints after `label`, or -1.
int XwininfoField(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + label.size());
}

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

class FullScreenX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        screen_ = XOpenDisplay(nullptr);
        ASSERT_NE(screen_, nullptr);
        const int width = DisplayWidth(screen_, DefaultScreen(screen_));
        const int height = DisplayHeight(screen_, DefaultScreen(screen_));
        for (const DisplayCase& c : kDisplays)
            if (c.width == width && c.height == height) display_ = &c;
        ASSERT_NE(display_, nullptr) << "no case for a display of " << width << " x " << height;
    }

    void TearDown() override {
        std::system("xdotool mousemove 0 0 >/dev/null 2>&1");
        application_.Release();
        if (screen_) XCloseDisplay(screen_);
    }

    void Open(bool fullScreen) {
        Engine::ApplicationSettings settings;
        settings.width = kPictureWidth;
        settings.height = kPictureHeight;
        settings.refreshRate = 60;
        settings.fullScreen = fullScreen;
        application_ = Core::RefPtr<Engine::RenderingApplication>(TAV_NEW Engine::RenderingApplication(settings));
        ASSERT_TRUE(application_->GetRenderer());
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWindowWMInfo(application_->GetWindow().GetHandle(), &info), SDL_TRUE);
        xid_ = std::to_string(info.info.x11.window);
    }

    // The window's place and size as the X server has them.
    Geometry WindowGeometry() const {
        const std::string text = PalTest::CommandOutput("xwininfo -id " + xid_);
        Geometry g;
        g.x = XwininfoField(text, "Absolute upper-left X:");
        g.y = XwininfoField(text, "Absolute upper-left Y:");
        g.width = XwininfoField(text, "Width:");
        g.height = XwininfoField(text, "Height:");
        return g;
    }

    // Pumps until the window system has what `done` waits for, or 3 s have passed.
    template <class Done>
    bool WaitFor(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        do {
            PAL::PumpMessages();
            application_->GetMouse()->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    // One frame of the picture: red, with a green bottom-left and a blue top-right 64 x 64 corner.
    // Drawn twice, so that the bars the first swap leaves are cleared behind the second.
    void DrawPicture() {
        Renderer::IRenderer& renderer = *application_->GetRenderer();
        for (int frame = 0; frame < 2; ++frame) {
            application_->BeginFrame();
            renderer.SetViewport(Renderer::Viewport(0, 0, kPictureWidth, kPictureHeight));
            const struct {
                int x, y, size;
                Math::Color color;
            } fills[] = {{0, 0, kPictureWidth, Math::Color(1, 0, 0, 1)},
                         {0, 0, 64, Math::Color(0, 1, 0, 1)},
                         {kPictureWidth - 64, kPictureHeight - 64, 64, Math::Color(0, 0, 1, 1)}};
            for (const auto& fill : fills) {
                Renderer::ScissorState scissor;
                scissor.enabled = true;
                scissor.x = fill.x;
                scissor.y = fill.y;
                scissor.width = fill.size;
                scissor.height = fill.size == kPictureWidth ? kPictureHeight : fill.size;
                renderer.SetScissorState(scissor);
                renderer.ClearColor(fill.color);
            }
            Renderer::ScissorState off;
            renderer.SetScissorState(off);
            application_->EndFrame();
        }
    }

    Rgb ScreenPixel(Point at) const {
        XImage* image = XGetImage(screen_, DefaultRootWindow(screen_), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return Rgb{-1, -1, -1};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        const auto channel = [pixel](unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1ul)) {
                mask >>= 1;
                ++shift;
            }
            return static_cast<int>((pixel >> shift) & mask);
        };
        const Rgb rgb{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
        XDestroyImage(image);
        return rgb;
    }

    // The screen shows the picture fitted to the whole display: bars black, corners where they
    // are drawn on this display.
    void ExpectPictureOnScreen() {
        const Point centre{display_->width / 2, display_->height / 2};
        EXPECT_TRUE(WaitFor([&] { return ScreenPixel(centre) == kRed; })) << ScreenPixel(centre);
        EXPECT_EQ(ScreenPixel(display_->bar), kBlack);
        EXPECT_EQ(ScreenPixel(display_->greenCorner), kGreen);
        EXPECT_EQ(ScreenPixel(display_->blueCorner), kBlue);
    }

    // The pointer at a screen pixel reads the picture pixel given.
    void ExpectPointer(Point screen, Point picture) {
        SCOPED_TRACE("pointer at " + std::to_string(screen.x) + ", " + std::to_string(screen.y));
        ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y)).c_str()), 0);
        Input::MouseImp& mouse = *application_->GetMouse();
        WaitFor([&] { return mouse.GetX() == picture.x && mouse.GetY() == picture.y; });
        EXPECT_EQ(mouse.GetX(), picture.x);
        EXPECT_EQ(mouse.GetY(), picture.y);
    }

    void ExpectPointerReadsThePicture() {
        ExpectPointer({display_->width / 2, display_->height / 2}, {640, 383});
        ExpectPointer(display_->pointerOnBar, display_->pictureOnBar);
        ExpectPointer(TopRightOnScreen(*display_), {1279, 767});
    }

    // A window never exceeds the display: on one smaller than the picture it is cut to it.
    int WindowedWidth() const { return std::min(kPictureWidth, display_->width); }
    int WindowedHeight() const { return std::min(kPictureHeight, display_->height); }
    bool WindowIsCut() const { return WindowedWidth() != kPictureWidth || WindowedHeight() != kPictureHeight; }

    void ExpectWindowCoversTheDisplay() {
        Geometry covering;
        WaitFor([&] {
            covering = WindowGeometry();
            return covering.width == display_->width && covering.height == display_->height;
        });
        EXPECT_EQ(covering.x, 0) << covering;
        EXPECT_EQ(covering.y, 0) << covering;
        EXPECT_EQ(covering.width, display_->width) << covering;
        EXPECT_EQ(covering.height, display_->height) << covering;
    }

    Display* screen_ = nullptr;
    const DisplayCase* display_ = nullptr;
    Core::RefPtr<Engine::RenderingApplication> application_;
    std::string xid_;
};

TEST_F(FullScreenX11, AStartInFullScreenFillsTheDisplayAndTheMouseReadsThePicture) {
    Open(true);
    ASSERT_TRUE(application_->IsFullScreen());
    ExpectWindowCoversTheDisplay();
    DrawPicture();
    ExpectPictureOnScreen();
    ExpectPointerReadsThePicture();
}

// Off: a window of the picture's own size, read one to one, where the display has room for it;
// on 1024 x 600 a window cut to the display, which it then covers (no window manager, no frame),
// with the picture and the pointer as in full screen: the main menu's check box and Quit stay in
// reach. On again: the display filled as at the start, not the picture zoomed and clipped in a
// window that kept its size.
TEST_F(FullScreenX11, FullScreenOffAndOnAgainFillsTheDisplayAgain) {
    Open(true);
    application_->SetFullScreen(false);
    ASSERT_FALSE(application_->IsFullScreen());
    Geometry windowed;
    WaitFor([&] {
        windowed = WindowGeometry();
        return windowed.width == WindowedWidth() && windowed.height == WindowedHeight();
    });
    EXPECT_EQ(windowed.width, WindowedWidth()) << windowed;
    EXPECT_EQ(windowed.height, WindowedHeight()) << windowed;
    EXPECT_GE(windowed.x, 0) << windowed;
    EXPECT_GE(windowed.y, 0) << windowed;
    EXPECT_LE(windowed.x + windowed.width, display_->width) << windowed;
    EXPECT_LE(windowed.y + windowed.height, display_->height) << windowed;
    if (WindowIsCut()) {
        DrawPicture();
        ExpectPictureOnScreen();
        ExpectPointerReadsThePicture();
    } else {
        ExpectPointer({windowed.x + 100, windowed.y + 100}, {100, 667});
    }

    application_->SetFullScreen(true);
    ASSERT_TRUE(application_->IsFullScreen());
    ExpectWindowCoversTheDisplay();
    DrawPicture();
    ExpectPictureOnScreen();
    ExpectPointerReadsThePicture();
}

// SDL reports a full-screen request as carried out, with the display's size, while nothing has
// moved the window: the picture and the mouse go by the window the X server has, of the
// picture's own size, one to one (on 1024 x 600 the window was cut to the display, and the
// picture is fitted to it with bars).
TEST_F(FullScreenX11, AFullScreenRequestNothingCarriedOutLeavesThePictureToTheRealWindow) {
    Open(false);
    SDL_Window* handle = application_->GetWindow().GetHandle();
    ASSERT_EQ(SDL_SetWindowFullscreen(handle, SDL_WINDOW_FULLSCREEN_DESKTOP), 0);
    PAL::PumpMessages();
    int sdlWidth = 0, sdlHeight = 0;
    SDL_GetWindowSize(handle, &sdlWidth, &sdlHeight);
    ASSERT_EQ(sdlWidth, display_->width) << "SDL no longer reports the request as done: this case is gone";
    const Geometry real = WindowGeometry();
    ASSERT_EQ(real.width, WindowedWidth()) << real;
    ASSERT_EQ(real.height, WindowedHeight()) << real;

    int width = 0, height = 0;
    application_->GetWindow().GetDrawableSize(width, height);
    EXPECT_EQ(width, WindowedWidth());
    EXPECT_EQ(height, WindowedHeight());
    application_->GetRenderer()->SetViewport(Renderer::Viewport(0, 0, kPictureWidth, kPictureHeight));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (WindowIsCut()) {
        // 1024 x 600: the picture 1000 x 600 between bars of 12. The pointer at (100, 100) from
        // the top is (100, 499) from the bottom: ((100 - 12 + 0.5) * 1.28, 499.5 * 1.28) =
        // (113.28, 639.36); at (500, 500), (500, 99): (488.5 * 1.28, 99.5 * 1.28) = (625.28, 127.36).
        EXPECT_EQ(viewport[0], 12);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], 1000);
        EXPECT_EQ(viewport[3], 600);
        ExpectPointer({real.x + 100, real.y + 100}, {113, 639});
        ExpectPointer({real.x + 500, real.y + 500}, {625, 127});
        return;
    }
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], kPictureWidth);
    EXPECT_EQ(viewport[3], kPictureHeight);
    // From the bottom: 767 - 100 = 667 and 767 - 500 = 267.
    ExpectPointer({real.x + 100, real.y + 100}, {100, 667});
    ExpectPointer({real.x + 500, real.y + 500}, {500, 267});
}

}  // namespace

// Full screen and the window on a real X server (xvfb-run, one display size per run), bare or with a
// window manager. Bare, nothing carries a full-screen request out, and SDL reports it as done all the
// same; the window must still cover the display, the picture fit it and the mouse read the picture's
// pixels under the real pointer. With a window manager (openbox, which this test starts and stops
// itself, TAVRIN_TEST_WINDOW_MANAGER=openbox) the window gets a frame, title bar included, and the
// whole frame must lie within the display's usable area (less a panel at the bottom the test puts
// there, TAVRIN_TEST_PANEL=<height>) when started windowed and whenever full screen is turned off.
// What is on the screen is read from the X server (the root window), the window's place from
// xwininfo and the window tree, and the pointer is moved with xdotool. Each look at the screen is
// kept as x11-*.png in $TAVRIN_SCREENSHOT_DIR (or the test's folder). Skipped when there is no
// display.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine_RenderingApplication.h"
#include "input/Internal_Mouse.h"
#include "math/Math_Color.h"
#include "pal/PAL_Window.h"
#include "pal/PAL_WindowArea.h"
#include "pal/PalTestCommand.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_State.h"

// Last: Xlib's macros (None, Always, Status, ...) would reach the engine's headers.
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <stb_image_write.h>

extern char** environ;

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
const Rgb kYellow{255, 255, 0};

// What one display size must show in full screen. Points are screen pixels from the top-left;
// picture points from the bottom-left, as the mouse reads them.
struct DisplayCase {
    int width, height;
    Point bar;            // a pixel of a black bar beside the picture
    Point greenCorner;    // inside the picture's bottom-left 64 x 64 corner, as drawn on the screen
    Point blueCorner;     // inside its top-right 64 x 64 corner
    Point pointerOnBar;   // the pointer there reads the picture's nearest edge...
    Point pictureOnBar;   // ...this pixel
    Point topRight;       // the picture's top-right pixel (1279, 767) on the screen
};

// 1024 x 600: scale min(1024 / 1280, 600 / 768) = 0.78125, the picture 1000 x 600 with bars of 12
// left and right: on the screen x 12..1011, y 0..599. The 64-pixel corners are 50 pixels there.
// 800 x 600: scale min(0.625, 0.78125) = 0.625, the picture 800 x 480 with bars of 60 above and
// below: x 0..799, y 60..539; the corners are 40 pixels.
// 1280 x 800: scale 1, bars of 16 above and below: x 0..1279, y 16..783.
// 1366 x 768: scale min(1.0671875, 1) = 1, bars of 43 left and right: x 43..1322, y 0..767.
// 1920 x 1080: scale min(1.5, 1.40625) = 1.40625, the picture 1800 x 1080 with bars of 60 left
// and right: x 60..1859, y 0..1079; the corners are 90 pixels.
// Each display's centre pixel reads (640, 383), and its top-right picture pixel (1279, 767):
//   1024 x 600: (512, 300) is (512, 299) from the bottom; x (512 - 12 + 0.5) * 1.28 = 640.64,
//     y 299.5 * 1.28 = 383.36. (1011, 0): (999.5 * 1.28, 599.5 * 1.28) = (1279.36, 767.36).
//   800 x 600: (400, 300) is (400, 299); (400.5 * 1.6, (299 - 60 + 0.5) * 1.6) = (640.8, 383.2).
//     (799, 60) is (799, 539): (799.5 * 1.6, 479.5 * 1.6) = (1279.2, 767.2). On the bar below,
//     (100, 590): x 100.5 * 1.6 = 160.8, y the picture's bottom row.
//   1280 x 800: (640, 400) is (640, 399); y 399 - 16 = 383. (1279, 16): y 783 - 16 = 767.
//   1366 x 768: (683, 384) is (683, 383); x 683 - 43 = 640. (1322, 0): (1279, 767).
//   1920 x 1080: (960, 540) is (960, 539); (900.5, 539.5) * 0.71111 = (640.36, 383.64).
//     (1859, 0): (1799.5, 1079.5) * 0.71111 = (1279.64, 767.64).
const DisplayCase kDisplays[] = {
    {1024, 600, {5, 300}, {17, 594}, {1006, 5}, {5, 599}, {0, 0}, {1011, 0}},
    {800, 600, {400, 30}, {5, 534}, {794, 65}, {100, 590}, {160, 0}, {799, 60}},
    {1280, 800, {640, 5}, {5, 778}, {1274, 21}, {100, 790}, {100, 0}, {1279, 16}},
    {1366, 768, {20, 384}, {48, 762}, {1317, 5}, {20, 767}, {0, 0}, {1322, 0}},
    {1920, 1080, {30, 540}, {65, 1074}, {1854, 5}, {30, 1079}, {0, 0}, {1859, 0}},
};

// A number xwininfo prints after `label`, or -1.
int XwininfoField(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + label.size());
}

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Within(const Geometry& area) const {
        return x >= area.x && y >= area.y && Right() <= area.Right() && Bottom() <= area.Bottom();
    }
    bool operator==(const Geometry& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// The first four numbers of a CARDINAL property of `window`, or false.
bool CardinalProperty(Display* display, ::Window window, const char* name, long (&values)[4]) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, atom, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
            Success ||
        !data) {
        return false;
    }
    const bool whole = format == 32 && count == 4;
    if (whole)
        for (int i = 0; i < 4; ++i) values[i] = reinterpret_cast<long*>(data)[i];
    XFree(data);
    return whole;
}

// The display as the tests find it: a window manager the test starts when asked, and a panel at
// the bottom that keeps its height from every window (a dock with a strut, as desktop panels are).
class Desktop : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) return;
        // One connection for the run: a window of a connection closed early leaves its id free for
        // the next connection's first window, which the manager may take for the old one.
        desktop_ = XOpenDisplay(nullptr);
        ASSERT_NE(desktop_, nullptr);
        self_ = this;
        const char* manager = std::getenv("TAVRIN_TEST_WINDOW_MANAGER");
        if (manager && *manager) StartWindowManager(manager);
        const char* panel = std::getenv("TAVRIN_TEST_PANEL");
        if (panel && std::atoi(panel) > 0) PutPanel(std::atoi(panel));
    }

    void TearDown() override {
        if (desktop_) XCloseDisplay(desktop_);
        desktop_ = nullptr;
        StopWindowManager();
    }

    static bool HasWindowManager() { return managed_; }

    // A window manager that comes up while the game runs: openbox where there was none, which
    // ManagerGoes() ends; in place of the running one (a manager restarted), which stays.
    static void ManagerComes() {
        if (managed_) {
            self_->StartWindowManager("openbox", true);
        } else {
            self_->StartWindowManager("openbox");
            late_ = true;
        }
    }
    static void ManagerGoes() {
        if (late_) self_->StopWindowManager();
        late_ = false;
    }
    static int PanelHeight() { return panelHeight_; }
    // Stops the window manager where it is, and lets it go on: what the window asks of it meanwhile
    // waits in its queue, and all it answers (a frame, the frame's extents) comes after.
    static void HoldManager(bool hold) {
        if (self_->manager_ > 0) kill(self_->manager_, hold ? SIGSTOP : SIGCONT);
    }

private:
    // Starts the manager (in place of the one running, when `replace`) and waits until it has taken
    // the display (it names itself on the root window) and frames windows, at most 10 s. The
    // manager it replaces hands the display over and ends.
    void StartWindowManager(const std::string& name, bool replace = false) {
        std::vector<std::string> args{name};
        if (name == "openbox") args.push_back("--sm-disable");
        if (replace) args.push_back("--replace");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        const pid_t replaced = manager_;
        ASSERT_EQ(posix_spawnp(&manager_, name.c_str(), nullptr, nullptr, argv.data(), environ), 0) << name;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        if (replace && replaced > 0) {
            int status = 0;
            while (waitpid(replaced, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Display* display = desktop_;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        bool named = false;
        while (!named && std::chrono::steady_clock::now() < until) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                   &count, &after, &data) == Success && data) {
                named = count == 1;
                XFree(data);
            }
            if (!named) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(named) << name << " did not take the display";
        // It names itself before it is ready to frame windows: a window mapped meanwhile is never
        // framed. Ready is when it frames one; a probe is mapped again until it does.
        const ::Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
        bool framed = false;
        while (!framed && std::chrono::steady_clock::now() < until) {
            XMapWindow(display, probe);
            XSync(display, False);
            const auto retry = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (!framed && std::chrono::steady_clock::now() < retry) {
                ::Window root = 0, parent = 0;
                ::Window* children = nullptr;
                unsigned int count = 0;
                if (XQueryTree(display, probe, &root, &parent, &children, &count) != 0) framed = parent != root;
                if (children) XFree(children);
                if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!framed) XUnmapWindow(display, probe);
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
        ASSERT_TRUE(framed) << name << " never framed a window";
        managed_ = true;
    }

    void StopWindowManager() {
        if (manager_ > 0) {
            kill(manager_, SIGTERM);
            kill(manager_, SIGCONT);   // a manager held stopped ends too
            int status = 0;
            waitpid(manager_, &status, 0);
        }
        manager_ = 0;
        managed_ = false;
    }

    // A grey dock along the bottom, which the window manager takes off the usable area. Kept for
    // the whole run; waits until the work area says so, at most 10 s.
    void PutPanel(int height) {
        Display* const panel = desktop_;
        const int screen = DefaultScreen(panel);
        const int width = DisplayWidth(panel, screen);
        const int displayHeight = DisplayHeight(panel, screen);
        const ::Window window = XCreateSimpleWindow(panel, DefaultRootWindow(panel), 0, displayHeight - height,
                                                    width, height, 0, 0, 0x808080);
        const Atom dock = XInternAtom(panel, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(panel, window, XInternAtom(panel, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        // left, right, top, bottom; then the start and end of each side's span.
        const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
        XChangeProperty(panel, window, XInternAtom(panel, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XChangeProperty(panel, window, XInternAtom(panel, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = 0;
        hints.y = displayHeight - height;
        hints.width = width;
        hints.height = height;
        XSetWMNormalHints(panel, window, &hints);
        XMapWindow(panel, window);
        XFlush(panel);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        long area[4] = {};
        while (std::chrono::steady_clock::now() < until) {
            if (CardinalProperty(panel, DefaultRootWindow(panel), "_NET_WORKAREA", area) &&
                area[3] == displayHeight - height) {
                panelHeight_ = height;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "the usable area never left out the panel";
    }

    pid_t manager_ = 0;
    Display* desktop_ = nullptr;
    static Desktop* self_;
    static bool managed_;
    static bool late_;
    static int panelHeight_;
};

Desktop* Desktop::self_ = nullptr;
bool Desktop::managed_ = false;
bool Desktop::late_ = false;
int Desktop::panelHeight_ = 0;

::testing::Environment* const g_desktop = ::testing::AddGlobalTestEnvironment(new Desktop);

// Where the picture stands in a window's client area: as large as it fits whole, centred.
struct Layout {
    double scale;
    int x, y, width, height;   // screen pixels, from the top-left
};

Layout PictureIn(const Geometry& client) {
    Layout layout{};
    layout.scale = std::min(static_cast<double>(client.width) / kPictureWidth,
                            static_cast<double>(client.height) / kPictureHeight);
    layout.width = std::min(client.width, static_cast<int>(kPictureWidth * layout.scale + 0.5));
    layout.height = std::min(client.height, static_cast<int>(kPictureHeight * layout.scale + 0.5));
    layout.x = client.x + (client.width - layout.width) / 2;
    layout.y = client.y + (client.height - layout.height) - (client.height - layout.height) / 2;
    return layout;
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
        usable_ = Geometry{0, 0, width, height - Desktop::PanelHeight()};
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
        window_ = info.info.x11.window;
        xid_ = std::to_string(window_);
    }

    // The window's client area as the X server has it.
    Geometry WindowGeometry() const {
        const std::string text = PalTest::CommandOutput("xwininfo -id " + xid_);
        Geometry g;
        g.x = XwininfoField(text, "Absolute upper-left X:");
        g.y = XwininfoField(text, "Absolute upper-left Y:");
        g.width = XwininfoField(text, "Width:");
        g.height = XwininfoField(text, "Height:");
        return g;
    }

    // The whole window as it stands on the screen: the window manager's frame around the client
    // area, title bar included (the client area itself where no manager frames it).
    Geometry FrameGeometry() const {
        ::Window top = window_;
        for (;;) {
            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(screen_, top, &root, &parent, &children, &count) == 0) return Geometry{};
            if (children) XFree(children);
            if (parent == root || parent == 0) break;
            top = parent;
        }
        XWindowAttributes attributes;
        if (XGetWindowAttributes(screen_, top, &attributes) == 0) return Geometry{};
        const int border = attributes.border_width;
        return Geometry{attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border};
    }

    // Pumps until the window system has what `done` waits for, or 10 s have passed: a window manager
    // on a loaded machine may take seconds, and only a failing check waits the whole time.
    template <class Done>
    bool WaitFor(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            PAL::PumpMessages();
            application_->GetMouse()->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    // One frame of the picture: red, with a green bottom-left and a blue top-right 64 x 64 corner,
    // and, when asked, the game's cursor: a yellow 16 x 16 square centred where the mouse reads.
    // Drawn twice, so that the bars the first swap leaves are cleared behind the second.
    void DrawPicture(bool cursor = false) {
        Renderer::IRenderer& renderer = *application_->GetRenderer();
        for (int frame = 0; frame < 2; ++frame) {
            PAL::PumpMessages();
            application_->BeginFrame();
            renderer.SetViewport(Renderer::Viewport(0, 0, kPictureWidth, kPictureHeight));
            const struct {
                int x, y, size;
                Math::Color color;
            } fills[] = {{0, 0, kPictureWidth, Math::Color(1, 0, 0, 1)},
                         {0, 0, 64, Math::Color(0, 1, 0, 1)},
                         {kPictureWidth - 64, kPictureHeight - 64, 64, Math::Color(0, 0, 1, 1)},
                         {application_->GetMouse()->GetX() - 8, application_->GetMouse()->GetY() - 8, 16,
                          Math::Color(1, 1, 0, 1)}};
            for (const auto& fill : fills) {
                if (fill.size == 16 && !cursor) continue;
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

    static int Channel(unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1ul)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>((pixel >> shift) & mask);
    }

    Rgb ScreenPixel(Point at) const {
        XImage* image = XGetImage(screen_, DefaultRootWindow(screen_), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return Rgb{-1, -1, -1};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        const Rgb rgb{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                      Channel(pixel, image->blue_mask)};
        XDestroyImage(image);
        return rgb;
    }

    // Keeps the whole screen as x11-<desktop>-<display>-<moment>.png for a person to look at.
    void KeepScreenshot(const std::string& moment) const {
        const int width = display_->width, height = display_->height;
        XImage* image = XGetImage(screen_, DefaultRootWindow(screen_), 0, 0, width, height, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                out[0] = static_cast<unsigned char>(Channel(pixel, image->red_mask));
                out[1] = static_cast<unsigned char>(Channel(pixel, image->green_mask));
                out[2] = static_cast<unsigned char>(Channel(pixel, image->blue_mask));
            }
        }
        XDestroyImage(image);
        const char* folder = std::getenv("TAVRIN_SCREENSHOT_DIR");
        // Named by the run's desktop, whatever manager came up during the test.
        const char* manager = std::getenv("TAVRIN_TEST_WINDOW_MANAGER");
        std::string desktop = manager && *manager ? manager : "bare";
        if (Desktop::PanelHeight() > 0) desktop += "-panel" + std::to_string(Desktop::PanelHeight());
        const std::string path = std::string(folder && *folder ? folder : ".") + "/x11-" + desktop + "-" +
                                 std::to_string(width) + "x" + std::to_string(height) + "-" + moment + ".png";
        EXPECT_NE(stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3), 0) << path;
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

    static void MovePointer(Point screen) {
        const std::string command = "xdotool mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y);
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // The pointer at a screen pixel reads the picture pixel given.
    void ExpectPointer(Point screen, Point picture) {
        SCOPED_TRACE("pointer at " + std::to_string(screen.x) + ", " + std::to_string(screen.y));
        MovePointer(screen);
        Input::MouseImp& mouse = *application_->GetMouse();
        WaitFor([&] { return mouse.GetX() == picture.x && mouse.GetY() == picture.y; });
        EXPECT_EQ(mouse.GetX(), picture.x);
        EXPECT_EQ(mouse.GetY(), picture.y);
    }

    void ExpectPointerReadsThePicture() {
        ExpectPointer({display_->width / 2, display_->height / 2}, {640, 383});
        ExpectPointer(display_->pointerOnBar, display_->pictureOnBar);
        ExpectPointer(display_->topRight, {1279, 767});
    }

    // The picture pixel the mouse reads with the pointer at a screen pixel of a client area, from
    // the bottom-left, to within a pixel of rounding.
    static Point PictureAt(const Geometry& client, Point screen) {
        const Layout picture = PictureIn(client);
        const int x = static_cast<int>(std::floor((screen.x - picture.x + 0.5) / picture.scale));
        const int fromTop = static_cast<int>(std::floor((screen.y - picture.y + 0.5) / picture.scale));
        return {std::clamp(x, 0, kPictureWidth - 1), std::clamp(kPictureHeight - 1 - fromTop, 0, kPictureHeight - 1)};
    }

    // With the pointer left where it is: the mouse reads the picture pixel under it, the game's
    // cursor is drawn there, and a click there is read there.
    void ExpectCursorAndClickUnderThePointer(const Geometry& client, Point pointer, const std::string& moment) {
        SCOPED_TRACE(moment);
        Input::MouseImp& mouse = *application_->GetMouse();
        const Point expected = PictureAt(client, pointer);
        const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        WaitFor([&] { return near(mouse.GetX(), expected.x) && near(mouse.GetY(), expected.y); });
        EXPECT_NEAR(mouse.GetX(), expected.x, 1);
        EXPECT_NEAR(mouse.GetY(), expected.y, 1);
        DrawPicture(true);
        EXPECT_EQ(ScreenPixel(pointer), kYellow);
        KeepScreenshot(moment);
        ASSERT_EQ(std::system("xdotool click 1"), 0);
        Point clicked{-1, -1};
        WaitFor([&] {
            if (mouse.IsTriggered(0)) clicked = Point{mouse.GetX(), mouse.GetY()};
            return clicked.x >= 0;
        });
        EXPECT_NEAR(clicked.x, expected.x, 1);
        EXPECT_NEAR(clicked.y, expected.y, 1);
    }

    // Whether the window's _NET_WM_STATE holds the state named.
    bool HasState(const char* state) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(screen_, window_, XInternAtom(screen_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success && data) {
            const Atom wanted = XInternAtom(screen_, state, False);
            for (unsigned long i = 0; i < count; ++i) found = found || reinterpret_cast<unsigned long*>(data)[i] == wanted;
        }
        if (data) XFree(data);
        return found;
    }

    // Whether a window manager has taken the window over (its frame is the window's parent).
    bool IsManaged() const {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(screen_, window_, &root, &parent, &children, &count) == 0) return false;
        if (children) XFree(children);
        return parent != root;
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

    // The window outside full screen: the whole of it, the window manager's frame and title bar
    // included, within the usable area, and its client area as large as the picture or as the
    // area less the frame allows. Where a window manager frames windows, waits until it has.
    // Gives the client area.
    Geometry ExpectWindowedWithinTheUsableArea() {
        Geometry frame, client;
        const auto settled = [&] {
            frame = FrameGeometry();
            client = WindowGeometry();
            const bool framed = !Desktop::HasWindowManager() || frame.height > client.height;
            const int sides = frame.width - client.width, titleAndBottom = frame.height - client.height;
            return framed && frame.Within(usable_) && client.width == std::min(kPictureWidth, usable_.width - sides) &&
                   client.height == std::min(kPictureHeight, usable_.height - titleAndBottom);
        };
        WaitFor(settled);
        // Settled means settled: the window manager is given time to move it once more.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        WaitFor(settled);
        SCOPED_TRACE("frame " + ::testing::PrintToString(frame) + ", client " + ::testing::PrintToString(client) +
                     ", usable area " + ::testing::PrintToString(usable_));
        if (Desktop::HasWindowManager()) {
            // A title bar above the client area, a frame on each side.
            EXPECT_GT(client.y - frame.y, 0);
            EXPECT_GE(client.x - frame.x, 0);
        } else {
            EXPECT_EQ(frame, client);
        }
        EXPECT_TRUE(frame.Within(usable_));
        EXPECT_TRUE(client.Within(frame));
        const int sides = frame.width - client.width, titleAndBottom = frame.height - client.height;
        EXPECT_EQ(client.width, std::min(kPictureWidth, usable_.width - sides));
        EXPECT_EQ(client.height, std::min(kPictureHeight, usable_.height - titleAndBottom));
        return client;
    }

    // The picture in the window's client area: whole, letterboxed where the window is not of its
    // shape, the pointer reading its centre and its corners.
    void ExpectPictureInTheWindow(const Geometry& client) {
        DrawPicture();
        const Layout picture = PictureIn(client);
        const int corner = static_cast<int>(64 * picture.scale);
        const Point centre{picture.x + picture.width / 2, picture.y + picture.height / 2};
        EXPECT_TRUE(WaitFor([&] { return ScreenPixel(centre) == kRed; })) << ScreenPixel(centre);
        EXPECT_EQ(ScreenPixel({picture.x + corner / 2, picture.y + picture.height - 1 - corner / 2}), kGreen);
        EXPECT_EQ(ScreenPixel({picture.x + picture.width - 1 - corner / 2, picture.y + corner / 2}), kBlue);
        if (picture.y > client.y) {
            EXPECT_EQ(ScreenPixel({centre.x, client.y}), kBlack);
        }
        if (picture.x > client.x) {
            EXPECT_EQ(ScreenPixel({client.x, centre.y}), kBlack);
        }
        // The corners read the picture's own, the bars beside them included.
        ExpectPointer({client.x, client.y + client.height - 1}, {0, 0});
        ExpectPointer({client.x + client.width - 1, client.y}, {kPictureWidth - 1, kPictureHeight - 1});
        // The centre within a pixel, whichever way the scale rounds.
        MovePointer(centre);
        Input::MouseImp& mouse = *application_->GetMouse();
        const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        WaitFor([&] { return near(mouse.GetX(), kPictureWidth / 2) && near(mouse.GetY(), kPictureHeight / 2); });
        EXPECT_NEAR(mouse.GetX(), kPictureWidth / 2, 1);
        EXPECT_NEAR(mouse.GetY(), kPictureHeight / 2, 1);
    }

    Display* screen_ = nullptr;
    const DisplayCase* display_ = nullptr;
    Geometry usable_;
    Core::RefPtr<Engine::RenderingApplication> application_;
    ::Window window_ = 0;
    std::string xid_;
};

TEST_F(FullScreenX11, AStartInFullScreenFillsTheDisplayAndTheMouseReadsThePicture) {
    Open(true);
    ASSERT_TRUE(application_->IsFullScreen());
    ExpectWindowCoversTheDisplay();
    DrawPicture();
    ExpectPictureOnScreen();
    ExpectPointerReadsThePicture();
    KeepScreenshot("start-full-screen");
}

// Started windowed: the window, frame and title bar included, within the usable area, and the
// picture whole in its client area.
TEST_F(FullScreenX11, AStartInAWindowLiesWithinTheUsableArea) {
    Open(false);
    ASSERT_FALSE(application_->IsFullScreen());
    const Geometry client = ExpectWindowedWithinTheUsableArea();
    ExpectPictureInTheWindow(client);
    KeepScreenshot("start-windowed");
}

// Off, through the call the main menu's options and the pause menu make: a window of the
// picture's own size, read one to one, where the usable area has room for it and its frame; else
// one cut to the area less its frame (bare, on 1024 x 600, a window that covers the display, with
// the picture and the pointer as in full screen: the main menu's check box and Quit stay in reach).
// On again: the display filled as at the start, not the picture zoomed and clipped in a window
// that kept its size. Off once more: the window fits as the first time.
TEST_F(FullScreenX11, FullScreenOffAndOnAgainFillsTheDisplayAgain) {
    Open(true);
    application_->ToggleFullScreen();
    ASSERT_FALSE(application_->IsFullScreen());
    Geometry windowed = ExpectWindowedWithinTheUsableArea();
    if (!Desktop::HasWindowManager() && Desktop::PanelHeight() == 0) {
        EXPECT_EQ(windowed.width, WindowedWidth()) << windowed;
        EXPECT_EQ(windowed.height, WindowedHeight()) << windowed;
    }
    if (windowed == Geometry{0, 0, display_->width, display_->height}) {
        DrawPicture();
        ExpectPictureOnScreen();
        ExpectPointerReadsThePicture();
    } else if (windowed.width == kPictureWidth && windowed.height == kPictureHeight) {
        ExpectPointer({windowed.x + 100, windowed.y + 100}, {100, 667});
    } else {
        ExpectPictureInTheWindow(windowed);
    }
    KeepScreenshot("full-screen-off");

    application_->ToggleFullScreen();
    ASSERT_TRUE(application_->IsFullScreen());
    ExpectWindowCoversTheDisplay();
    DrawPicture();
    ExpectPictureOnScreen();
    ExpectPointerReadsThePicture();

    application_->ToggleFullScreen();
    ASSERT_FALSE(application_->IsFullScreen());
    windowed = ExpectWindowedWithinTheUsableArea();
    ExpectPictureInTheWindow(windowed);
    KeepScreenshot("full-screen-off-again");
}

// The platform window's own full-screen switch, as any owner may use it: leaving gives back the
// frame and a place within the usable area, with nothing else called. Under a window manager it is
// left twice: with the manager answering as it likes, and with the manager stopped until the
// window has been placed, so that the frame and its extents come only after the placement.
TEST_F(FullScreenX11, TheWindowLeavingFullScreenByItselfLiesWithinTheUsableArea) {
    Open(false);
    ExpectWindowedWithinTheUsableArea();
    PAL::Window& window = application_->GetWindow();
    const struct {
        bool held;
        const char* moment;
    } leaves[] = {{false, "window-full-screen-off"}, {true, "window-full-screen-off-manager-held"}};
    for (const auto& leave : leaves) {
        if (leave.held && !Desktop::HasWindowManager()) continue;
        SCOPED_TRACE(leave.moment);
        ASSERT_TRUE(window.SetFullScreen(true));
        ExpectWindowCoversTheDisplay();
        if (leave.held) Desktop::HoldManager(true);
        const bool left = window.SetFullScreen(false);
        if (leave.held) Desktop::HoldManager(false);
        ASSERT_TRUE(left);
        const Geometry client = ExpectWindowedWithinTheUsableArea();
        ExpectPictureInTheWindow(client);
        KeepScreenshot(leave.moment);
    }
}

// Full screen off and on again, six times over: each time full screen is left, the whole window,
// frame and title bar included, is back where it was the first time, not a few pixels along.
TEST_F(FullScreenX11, FullScreenOffAndOnSixTimesPutsTheWindowBackWhereItWas) {
    Open(true);
    application_->ToggleFullScreen();
    ExpectWindowedWithinTheUsableArea();
    const Geometry first = FrameGeometry();
    for (int cycle = 1; cycle <= 6; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        application_->ToggleFullScreen();
        ASSERT_TRUE(application_->IsFullScreen());
        ExpectWindowCoversTheDisplay();
        application_->ToggleFullScreen();
        ASSERT_FALSE(application_->IsFullScreen());
        ExpectWindowedWithinTheUsableArea();
        EXPECT_EQ(FrameGeometry(), first);
    }
    ExpectPictureInTheWindow(WindowGeometry());
    KeepScreenshot("six-cycles-off");
}

// A window manager that comes up while the game is in full screen (bare: one started after the game,
// as a session's autostart may bring the game up first; under openbox: the manager restarted)
// leaves it in full screen: the window says so on itself where no manager runs, and a frame put
// round it is answered. The whole display covered, no frame, the picture and the mouse as before.
TEST_F(FullScreenX11, AWindowManagerComingUpAfterTheGameLeavesItInFullScreen) {
    Open(true);
    ExpectWindowCoversTheDisplay();
    EXPECT_TRUE(HasState("_NET_WM_STATE_FULLSCREEN"));
    const bool before = Desktop::HasWindowManager();
    Desktop::ManagerComes();
    struct Goes {
        ~Goes() { Desktop::ManagerGoes(); }
    } goes;
    if (!before) {
        EXPECT_TRUE(WaitFor([&] { return IsManaged(); })) << "the manager never took the window over";
    }
    Geometry frame, client;
    const Geometry whole{0, 0, display_->width, display_->height};
    const auto settled = [&] {
        frame = FrameGeometry();
        client = WindowGeometry();
        return frame == whole && client == whole;
    };
    WaitFor(settled);
    // The manager is given time to frame it after all.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    WaitFor(settled);
    EXPECT_EQ(frame, whole);
    EXPECT_EQ(client, whole);
    EXPECT_TRUE(HasState("_NET_WM_STATE_FULLSCREEN"));
    ASSERT_TRUE(application_->IsFullScreen());
    DrawPicture();
    ExpectPictureOnScreen();
    ExpectPointerReadsThePicture();
    KeepScreenshot(before ? "manager-restarted" : "manager-comes-after");
}

// Full screen off and on with the pointer left still, placed where the window will be either way
// (a little off the display's centre): before the mouse moves, the game's cursor is drawn under
// the pointer and a click there is read there, not where the pointer was in the window before.
TEST_F(FullScreenX11, AfterAFullScreenSwitchTheCursorAndAClickAreWhereThePointerIs) {
    Open(true);
    ExpectWindowCoversTheDisplay();
    const Point pointer{display_->width / 2 + 37, display_->height / 2 + 23};
    const Geometry whole{0, 0, display_->width, display_->height};
    MovePointer(pointer);
    ExpectCursorAndClickUnderThePointer(whole, pointer, "cursor-full-screen");
    application_->ToggleFullScreen();
    ASSERT_FALSE(application_->IsFullScreen());
    const Geometry client = ExpectWindowedWithinTheUsableArea();
    ExpectCursorAndClickUnderThePointer(client, pointer, "cursor-after-off");
    application_->ToggleFullScreen();
    ASSERT_TRUE(application_->IsFullScreen());
    ExpectWindowCoversTheDisplay();
    ExpectCursorAndClickUnderThePointer(whole, pointer, "cursor-after-on");
}

// A window manager that ignores the window's size hints (icewm, fluxbox) makes it larger than the
// display; here the test does so itself, taking the hints away first so that openbox too lets the
// size through. The window is fitted back, as when shown: the whole frame within the usable area.
TEST_F(FullScreenX11, AWindowMadeLargerThanTheUsableAreaIsFittedBackIntoIt) {
    Open(false);
    ExpectWindowedWithinTheUsableArea();
    XSizeHints* hints = XAllocSizeHints();
    ASSERT_NE(hints, nullptr);
    long supplied = 0;
    XGetWMNormalHints(screen_, window_, hints, &supplied);
    hints->flags &= ~(PMinSize | PMaxSize);
    XSetWMNormalHints(screen_, window_, hints);
    XFree(hints);
    XResizeWindow(screen_, window_, 2000, 1500);
    XSync(screen_, False);
    // The size reaches the window before the game answers it (nothing pumps meanwhile).
    bool grown = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!grown && std::chrono::steady_clock::now() < until) {
        const Geometry now = WindowGeometry();
        grown = now.width > usable_.width || now.height > usable_.height;
        if (!grown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(grown) << WindowGeometry();
    const Geometry client = ExpectWindowedWithinTheUsableArea();
    ExpectPictureInTheWindow(client);
    KeepScreenshot("fitted-back");
}

// A window manager destroys its frames when it likes, and a request about one may be on its way as
// it goes (SDL asks about the frame when it moves the window). An error about a window that no
// longer exists, answered at once or later, is passed over: the game goes on, and its window is
// asked about as before.
TEST_F(FullScreenX11, AnErrorAboutAWindowThatHasGoneDoesNotEndTheGame) {
    Open(false);
    SDL_Window* handle = application_->GetWindow().GetHandle();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(handle, &info), SDL_TRUE);
    Display* display = info.info.x11.display;
    const ::Window root = DefaultRootWindow(display);
    const ::Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    int x = 0, y = 0;
    ::Window child = 0;
    EXPECT_EQ(XTranslateCoordinates(display, gone, root, 0, 0, &x, &y, &child), 0);
    XMapWindow(display, gone);
    XSync(display, False);
    PAL::WindowArea area;
    ASSERT_TRUE(PAL::QueryWindowArea(handle, area));
    const Geometry real = WindowGeometry();
    EXPECT_EQ(area.x, real.x);
    EXPECT_EQ(area.y, real.y);
    EXPECT_EQ(area.width, real.width);
    EXPECT_EQ(area.height, real.height);
}

// SDL reports a full-screen request as carried out, with the display's size, while nothing has
// moved the window: the picture and the mouse go by the window the X server has, of the
// picture's own size, one to one (on 1024 x 600 the window was cut to the display, and the
// picture is fitted to it with bars). A window manager carries the request out: nothing to see.
TEST_F(FullScreenX11, AFullScreenRequestNothingCarriedOutLeavesThePictureToTheRealWindow) {
    if (Desktop::HasWindowManager()) GTEST_SKIP() << "a window manager carries full-screen requests out";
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
    if (WindowIsCut() && display_->width == 1024) {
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
    if (WindowIsCut()) {
        // 800 x 600: the picture 800 x 480 between bars of 60. (100, 100) from the top is
        // (100, 499) from the bottom: (100.5 * 1.6, (499 - 60 + 0.5) * 1.6) = (160.8, 703.2); at
        // (500, 500), (500, 99): (500.5 * 1.6, 39.5 * 1.6) = (800.8, 63.2).
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 60);
        EXPECT_EQ(viewport[2], 800);
        EXPECT_EQ(viewport[3], 480);
        ExpectPointer({real.x + 100, real.y + 100}, {160, 703});
        ExpectPointer({real.x + 500, real.y + 500}, {800, 63});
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

// Window and message pump under SDL's offscreen video driver (set by the test's environment).
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pal/PAL_Window.h"
#include "pal/PalTestDisplay.h"
#include "pal/PalTestIcon.h"

namespace {

void ExpectClientArea(const PAL::Window& window, const SDL_Rect& expected) {
    int x = -1, y = -1, width = 0, height = 0;
    window.GetClientArea(x, y, width, height);
    EXPECT_EQ(x, expected.x);
    EXPECT_EQ(y, expected.y);
    EXPECT_EQ(width, expected.w);
    EXPECT_EQ(height, expected.h);
}

// Holds the video subsystem across a test, so that windows come and go without SDL restarting.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PAL::StartVideo()) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PAL::StopVideo();
    }

    static SDL_Rect UsableArea() {
        SDL_Rect area{};
        SDL_GetDisplayUsableBounds(0, &area);
        return area;
    }

    static void PushWindowEvent(const PAL::Window& window, Uint8 type, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(window.GetHandle());
        event.window.event = type;
        event.window.data1 = data1;
        event.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushUserEvent(int code) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        event.user.code = code;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static int QueuedUserEvents() {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
    }
};

TEST_F(WindowTest, OpensHiddenAndCentredOnTheUsableArea) {
    PAL::Window window(800, 600);
    ASSERT_NE(window.GetHandle(), nullptr);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_NE(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_HIDDEN, 0u);

    const SDL_Rect area = UsableArea();
    ASSERT_GT(area.w, 800);
    ASSERT_GT(area.h, 600);
    int x = -1, y = -1, width = 0, height = 0;
    window.GetClientArea(x, y, width, height);
    EXPECT_EQ(x, area.x + (area.w - 800) / 2);
    EXPECT_EQ(y, area.y + (area.h - 600) / 2);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    window.SetVisible(true);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_NE(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_SHOWN, 0u);
    window.GetClientArea(x, y, width, height);
    EXPECT_EQ(x, area.x + (area.w - 800) / 2);
    EXPECT_EQ(y, area.y + (area.h - 600) / 2);
}

TEST_F(WindowTest, IsPlacedAtTheOriginUnlessStrictlySmallerInBothDirections) {
    const SDL_Rect area = UsableArea();
    const struct {
        int width, height;
    } cases[] = {{area.w, 100}, {100, area.h}, {area.w + 10, area.h + 10}};
    for (const auto& c : cases) {
        PAL::Window window(c.width, c.height);
        ASSERT_NE(window.GetHandle(), nullptr);
        int x = -1, y = -1;
        SDL_GetWindowPosition(window.GetHandle(), &x, &y);
        EXPECT_EQ(x, 0) << c.width << " x " << c.height;
        EXPECT_EQ(y, 0) << c.width << " x " << c.height;
    }
}

TEST_F(WindowTest, CloseRequestPostsQuitButKeepsTheWindow) {
    PAL::Window window(320, 240);
    const Uint32 id = SDL_GetWindowID(window.GetHandle());
    int requests = 0;
    window.SetCloseCallback([&](PAL::Window& w, bool& cancel) {
        EXPECT_EQ(&w, &window);
        EXPECT_FALSE(cancel);
        ++requests;
    });
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(SDL_GetWindowFromID(id), window.GetHandle());
    EXPECT_NE(window.GetHandle(), nullptr);
    // The quit is reported once.
    EXPECT_TRUE(PAL::PumpMessages());
}

TEST_F(WindowTest, CloseRequestWithoutCallbackQuits) {
    PAL::Window window(320, 240);
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_NE(window.GetHandle(), nullptr);
}

TEST_F(WindowTest, CancelledCloseRequestKeepsTheWindowAndThePumpGoingOn) {
    PAL::Window window(320, 240);
    int requests = 0;
    window.SetCloseCallback([&](PAL::Window&, bool& cancel) {
        ++requests;
        cancel = true;
    });
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_TRUE(PAL::PumpMessages());
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(requests, 2);
    EXPECT_NE(window.GetHandle(), nullptr);
}

TEST_F(WindowTest, PumpStopsAtQuitAndLeavesLaterEventsQueued) {
    PushUserEvent(1);
    PAL::PostQuit();
    PushUserEvent(2);
    PushUserEvent(3);
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(QueuedUserEvents(), 2);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(QueuedUserEvents(), 0);
}

// A program that quits because it cannot go on (a script it needs is unreadable, no level could be
// made) ends with the first failure status posted; a plain quit changes nothing.
TEST_F(WindowTest, TheFirstFailureStatusPostedIsTheProgramsStatus) {
    EXPECT_EQ(PAL::GetQuitStatus(), 0);
    PAL::PostQuit();
    EXPECT_EQ(PAL::GetQuitStatus(), 0);
    PAL::PostQuit(3);
    PAL::PostQuit(0);
    PAL::PostQuit(5);
    EXPECT_EQ(PAL::GetQuitStatus(), 3);
    for (int quit = 0; quit < 4; ++quit) EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_TRUE(PAL::PumpMessages());
}

TEST_F(WindowTest, PumpReturnsTrueOnAnEmptyQueue) {
    EXPECT_TRUE(PAL::PumpMessages());
    PushUserEvent(1);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(QueuedUserEvents(), 0);
}

// A window that listens to the notifications the engine's own windows may use.
class ListeningWindow : public PAL::Window {
public:
    ListeningWindow() : PAL::Window(320, 240) {
        onMinimized_ = [this](PAL::Window&) { calls.push_back("minimized"); };
        onMaximized_ = [this](PAL::Window&) { calls.push_back("maximized"); };
        onRestored_ = [this](PAL::Window&) { calls.push_back("restored"); };
        onSizing_ = [this](PAL::Window&, int w, int h) { calls.push_back("sizing " + std::to_string(w) + "x" + std::to_string(h)); };
        onShown_ = [this](PAL::Window&, bool shown) { calls.push_back(shown ? "shown" : "hidden"); };
        onPaint_ = [this](PAL::Window&) { calls.push_back("paint"); };
        onActivated_ = [this](PAL::Window&, bool active) { calls.push_back(active ? "active" : "inactive"); };
    }
    std::vector<std::string> calls;
};

TEST_F(WindowTest, WindowEventsReachTheirCallbacks) {
    ListeningWindow window;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(window, SDL_WINDOWEVENT_MAXIMIZED);
    PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    PushWindowEvent(window, SDL_WINDOWEVENT_SHOWN);
    PushWindowEvent(window, SDL_WINDOWEVENT_HIDDEN);
    PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(PAL::PumpMessages());
    const std::vector<std::string> expected = {"minimized", "maximized", "restored", "sizing 640x480", "shown",
                                               "hidden",    "paint",     "active",   "inactive"};
    EXPECT_EQ(window.calls, expected);
}

TEST_F(WindowTest, KeepsTitleAndIconPath) {
    PAL::Window window(320, 240);
    EXPECT_STREQ(window.GetTitle(), "");
    EXPECT_STREQ(window.GetIconPath(), "");
    window.SetTitle("Quorrin");
    EXPECT_STREQ(window.GetTitle(), "Quorrin");
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetHandle()), "Quorrin");
    EXPECT_FALSE(window.SetIcon("no\\such\\GameIcon.ico"));
    EXPECT_STREQ(window.GetIconPath(), "no\\such\\GameIcon.ico");
}

TEST_F(WindowTest, LoadsItsIconFromAnIcoFileWithBackslashPath) {
    const std::string folder = ::testing::TempDir() + "pal_window_icon";
    mkdir(folder.c_str(), 0755);
    const std::vector<std::uint8_t> icon = PalTest::MakeBitmapIcon(32, 32, 32);
    std::FILE* file = std::fopen((folder + "/GameIcon.ico").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(icon.data(), 1, icon.size(), file);
    std::fclose(file);

    PAL::Window window(320, 240);
    // Content names its files in any case and with backslashes.
    const std::string path = folder + "\\gameicon.ICO";
    EXPECT_TRUE(window.SetIcon(path.c_str()));
    EXPECT_EQ(window.GetIconPath(), path);

    std::FILE* junk = std::fopen((folder + "/Junk.ico").c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("not an icon", junk);
    std::fclose(junk);
    EXPECT_FALSE(window.SetIcon((folder + "/Junk.ico").c_str()));
}

// The offscreen driver has no borders to switch; the flags are checked under X in the Xvfb test.
TEST_F(WindowTest, StyleChangesKeepTheClientSize) {
    PAL::Window window(400, 300);
    EXPECT_TRUE(window.IsDecorated());
    EXPECT_TRUE(window.IsResizable());
    EXPECT_TRUE(window.HasMaximizeBox());
    window.SetDecorated(false);
    window.SetResizable(false);
    window.SetMaximizeBox(false);
    EXPECT_FALSE(window.IsDecorated());
    EXPECT_FALSE(window.IsResizable());
    EXPECT_FALSE(window.HasMaximizeBox());
    int x, y, width, height;
    window.GetClientArea(x, y, width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    window.SetDecorated(true);
    window.GetClientArea(x, y, width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
}

TEST_F(WindowTest, ResizesAndMovesByTheClientAreaAndTheCorner) {
    PAL::Window window(400, 300);
    window.SetPosition(30, 40);
    int x = 0, y = 0;
    window.GetPosition(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    window.SetClientSize(640, 480);
    int cx, cy, width, height;
    window.GetClientArea(cx, cy, width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    window.GetPosition(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

TEST_F(WindowTest, DestroyReleasesTheContextBoundToTheWindow) {
    PAL::Window window(320, 240);
    SDL_GLContext context = SDL_GL_CreateContext(window.GetHandle());
    ASSERT_NE(context, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(window.GetHandle(), context), 0);
    window.SetPixelFormatIndex(3);
    window.Destory();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_EQ(window.GetPixelFormatIndex(), 0);
    window.Destory();   // a second call finds nothing to do
    SDL_GL_DeleteContext(context);
}

TEST_F(WindowTest, DestroyKeepsAContextOfAnotherWindow) {
    PAL::Window first(320, 240);
    PAL::Window second(320, 240);
    SDL_GLContext context = SDL_GL_CreateContext(first.GetHandle());
    ASSERT_NE(context, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(first.GetHandle(), context), 0);
    second.Destory();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
    SDL_GL_MakeCurrent(first.GetHandle(), nullptr);
    SDL_GL_DeleteContext(context);
}

TEST_F(WindowTest, RecreateMakesANewSystemWindowThatKeepsEverythingTheOwnerSet) {
    PAL::Window window(400, 300);
    window.SetTitle("Kept");
    window.SetDecorated(false);
    window.SetTopMost(true);
    window.SetPosition(30, 40);
    window.SetVisible(true);
    window.SetPixelFormatIndex(2);
    const Uint32 oldId = SDL_GetWindowID(window.GetHandle());
    SDL_GLContext context = SDL_GL_CreateContext(window.GetHandle());
    ASSERT_NE(context, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(window.GetHandle(), context), 0);

    ASSERT_TRUE(window.Recreate());
    // The context bound to the old window was let go before that window went.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    const Uint32 newId = SDL_GetWindowID(window.GetHandle());
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(PAL::Window::FromWindowId(newId), &window);
    EXPECT_EQ(PAL::Window::FromWindowId(oldId), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetHandle()), "Kept");
    const Uint32 flags = SDL_GetWindowFlags(window.GetHandle());
    EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
    EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_NE(flags & SDL_WINDOW_ALWAYS_ON_TOP, 0u);
    EXPECT_NE(flags & SDL_WINDOW_OPENGL, 0u);
    int x = 0, y = 0, cx = 0, cy = 0, width = 0, height = 0;
    window.GetPosition(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    window.GetClientArea(cx, cy, width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(window.GetPixelFormatIndex(), 2);
    SDL_GL_DeleteContext(context);
    // The new window takes a context of its own.
    context = SDL_GL_CreateContext(window.GetHandle());
    ASSERT_NE(context, nullptr) << SDL_GetError();
    EXPECT_EQ(SDL_GL_MakeCurrent(window.GetHandle(), context), 0);
    SDL_GL_MakeCurrent(window.GetHandle(), nullptr);
    SDL_GL_DeleteContext(context);
}

// Displays of every size around the game's 1280 x 768, told to the window through its usable-area
// query: a window never reaches past the area, however large the size asked for, and a corner
// that would push it out moves in. The offscreen driver has no window manager, so no frame.
class WindowOnADisplayTest : public WindowTest {
protected:
    void TearDown() override {
        PAL::SetUsableAreaQuery(nullptr);
        PAL::SetFrameQuery(nullptr);
        WindowTest::TearDown();
    }
};

TEST_F(WindowOnADisplayTest, NeverExceedsTheUsableArea) {
    struct Case {
        const char* name;
        SDL_Rect area;
        SDL_Rect client;   // of a window asked for 1280 x 768: place and size
    };
    // Cut to the area and placed at its corner unless strictly smaller in both directions; a
    // window that fits is centred: (1920 - 1280) / 2 = 320, (1080 - 768) / 2 = 156.
    const Case cases[] = {
        {"1024 x 600", {0, 0, 1024, 600}, {0, 0, 1024, 600}},
        {"800 x 600", {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"exactly 1280 x 768", {0, 0, 1280, 768}, {0, 0, 1280, 768}},
        {"1920 x 1080", {0, 0, 1920, 1080}, {320, 156, 1280, 768}},
        {"1024 x 600 below a 32-pixel panel", {0, 32, 1024, 568}, {0, 32, 1024, 568}},
        {"1024 x 600 beside a 64-pixel dock", {64, 0, 960, 600}, {64, 0, 960, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PalTest::DescribeUsableArea(c.area);
        PAL::Window window(1280, 768);
        ASSERT_NE(window.GetHandle(), nullptr);
        int areaX = -1, areaY = -1, areaWidth = 0, areaHeight = 0;
        ASSERT_TRUE(window.GetUsableArea(areaX, areaY, areaWidth, areaHeight));
        EXPECT_EQ(areaX, c.area.x);
        EXPECT_EQ(areaY, c.area.y);
        EXPECT_EQ(areaWidth, c.area.w);
        EXPECT_EQ(areaHeight, c.area.h);
        ExpectClientArea(window, c.client);

        // Asked again, as leaving full screen asks, and moved past the area's far corner.
        window.SetClientSize(1280, 768);
        window.SetPosition(c.area.x + c.area.w - 100, c.area.y + c.area.h - 100);
        // On the smaller areas the window is as large as the area, so its corner is the area's;
        // on 1920 x 1080 it moves in to 1920 - 1280 = 640, 1080 - 768 = 312.
        ExpectClientArea(window, c.area.w > 1280 ? SDL_Rect{640, 312, 1280, 768} : c.client);

        // A small window keeps its size and is moved in from either side: 400 x 300 against the
        // far corner stands at (x + w - 400, y + h - 300).
        window.SetClientSize(400, 300);
        window.SetPosition(c.area.x - 50, c.area.y - 50);
        ExpectClientArea(window, {c.area.x, c.area.y, 400, 300});
        window.SetPosition(c.area.x + c.area.w, c.area.y + c.area.h);
        ExpectClientArea(window, {c.area.x + c.area.w - 400, c.area.y + c.area.h - 300, 400, 300});
        // Inside, a position is kept as it was asked.
        window.SetPosition(c.area.x + 10, c.area.y + 20);
        ExpectClientArea(window, {c.area.x + 10, c.area.y + 20, 400, 300});
    }
}

// A window manager frames a window only once it is shown, and says so later: the window, title
// bar included, is fitted again into the usable area when its frame becomes known, and whenever it
// leaves full screen. A frame that stays as it was moves nothing, so a window the player put
// partly off the screen stays there.
TEST_F(WindowOnADisplayTest, TheWholeFrameLiesWithinTheUsableArea) {
    struct Case {
        const char* name;
        SDL_Rect area;
    };
    const Case cases[] = {
        {"1024 x 600", {0, 0, 1024, 600}},
        {"800 x 600", {0, 0, 800, 600}},
        {"800 x 600 above a 30-pixel panel", {0, 0, 800, 570}},
        {"1024 x 600 beside a 64-pixel dock", {64, 0, 960, 600}},
    };
    // Sides of 1, a title bar of 20 and a bottom edge of 1: the client area of a window framed on
    // the area stands at (area x + 1, area y + 20), 2 narrower and 21 lower than the area.
    const PAL::FrameExtents frame{1, 20, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PalTest::DescribeUsableArea(c.area);
        PalTest::DescribeFrame(PAL::FrameExtents{});
        PAL::Window window(1280, 768);
        ASSERT_NE(window.GetHandle(), nullptr);
        window.SetVisible(true);
        const SDL_Rect framed{c.area.x + 1, c.area.y + 20, c.area.w - 2, c.area.h - 21};
        // No frame known yet: the client area is cut to the usable area.
        ExpectClientArea(window, c.area);

        PalTest::DescribeFrame(frame);
        EXPECT_TRUE(PAL::PumpMessages());
        ExpectClientArea(window, framed);

        // Full screen covers the display; leaving it, by the window's own switch, gives back the
        // window fitted with its frame.
        ASSERT_TRUE(window.SetFullScreen(true));
        PalTest::DescribeFrame(PAL::FrameExtents{});
        EXPECT_TRUE(PAL::PumpMessages());
        PalTest::DescribeFrame(frame);
        ASSERT_TRUE(window.SetFullScreen(false));
        ExpectClientArea(window, framed);
        EXPECT_TRUE(window.IsDecorated());

        // Left before the manager has made the frame known again: SDL places the window by no
        // frame, and the manager leaves the client area where that put it, the title bar above
        // the area. Once the frame is known the window is placed again by it.
        ASSERT_TRUE(window.SetFullScreen(true));
        PalTest::DescribeFrame(PAL::FrameExtents{});
        EXPECT_TRUE(PAL::PumpMessages());
        ASSERT_TRUE(window.SetFullScreen(false));
        PalTest::DescribeFrame(frame);
        EXPECT_TRUE(PAL::PumpMessages());
        ExpectClientArea(window, framed);

        // Out of the window system's hands (a drag): the frame is the same, nothing moves.
        SDL_SetWindowPosition(window.GetHandle(), c.area.x + 300, c.area.y + 200);
        EXPECT_TRUE(PAL::PumpMessages());
        ExpectClientArea(window, {c.area.x + 300, c.area.y + 200, framed.w, framed.h});

        // A frame that grows (a thicker theme) fits the window again.
        PalTest::DescribeFrame(PAL::FrameExtents{4, 30, 4, 4});
        EXPECT_TRUE(PAL::PumpMessages());
        ExpectClientArea(window, {c.area.x + 4, c.area.y + 30, c.area.w - 8, c.area.h - 34});
        PAL::SetFrameQuery(nullptr);
    }
}

// A window manager that ignores the window's fixed size may make it larger than the usable area:
// the pump gives it back the size last asked for, fitted with its frame, as when it was shown. A
// size the manager gives that the area holds is left as it is.
TEST_F(WindowOnADisplayTest, AWindowTheManagerMakesLargerThanTheUsableAreaIsFittedBack) {
    struct Case {
        const char* name;
        SDL_Rect area;
        SDL_Rect fitted;   // the client area of the 1280 x 768 window, framed, after the pump
    };
    // Sides of 1, a title bar of 20 and a bottom edge of 1, as in the test above. On 1920 x 1080
    // the window is centred when made, (320, 156) for its client area, and keeps that corner.
    const Case cases[] = {
        {"1024 x 600", {0, 0, 1024, 600}, {1, 20, 1022, 579}},
        {"1366 x 768", {0, 0, 1366, 768}, {1, 20, 1280, 747}},
        {"1920 x 1080", {0, 0, 1920, 1080}, {320, 156, 1280, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PalTest::DescribeUsableArea(c.area);
        PalTest::DescribeFrame(PAL::FrameExtents{1, 20, 1, 1});
        PAL::Window window(1280, 768);
        ASSERT_NE(window.GetHandle(), nullptr);
        window.SetVisible(true);
        EXPECT_TRUE(PAL::PumpMessages());
        ExpectClientArea(window, c.fitted);

        SDL_SetWindowSize(window.GetHandle(), 2000, 1500);
        EXPECT_TRUE(PAL::PumpMessages());
        ExpectClientArea(window, c.fitted);

        // Larger, but held by the area with its frame: the manager's size stays.
        SDL_SetWindowSize(window.GetHandle(), c.fitted.w - 10, c.fitted.h - 10);
        EXPECT_TRUE(PAL::PumpMessages());
        ExpectClientArea(window, {c.fitted.x, c.fitted.y, c.fitted.w - 10, c.fitted.h - 10});
        PAL::SetFrameQuery(nullptr);
    }
}

// A window system that cannot name the usable area leaves the window as asked.
TEST_F(WindowOnADisplayTest, AnUnknownUsableAreaLeavesTheSizeAsAsked) {
    PAL::SetUsableAreaQuery([](int, int&, int&, int&, int&) { return false; });
    PAL::Window window(1280, 768);
    ASSERT_NE(window.GetHandle(), nullptr);
    int x = -1, y = -1, width = 0, height = 0;
    EXPECT_FALSE(window.GetUsableArea(x, y, width, height));
    window.SetClientSize(2000, 1500);
    window.GetClientArea(x, y, width, height);
    EXPECT_EQ(width, 2000);
    EXPECT_EQ(height, 1500);
}

// The offscreen driver shows nothing on a screen, and its display is a fixed stand-in: windows
// keep the size asked for, so that a picture drawn off screen keeps its pixels.
TEST_F(WindowTest, OnTheOffscreenDriverAWindowLargerThanTheDisplayKeepsItsSize) {
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    const SDL_Rect area = UsableArea();
    PAL::Window window(area.w + 256, area.h + 128);
    ASSERT_NE(window.GetHandle(), nullptr);
    int x = -1, y = -1, width = 0, height = 0;
    window.GetClientArea(x, y, width, height);
    EXPECT_EQ(width, area.w + 256);
    EXPECT_EQ(height, area.h + 128);
    window.SetClientSize(area.w + 512, area.h + 256);
    window.GetClientArea(x, y, width, height);
    EXPECT_EQ(width, area.w + 512);
    EXPECT_EQ(height, area.h + 256);
}

TEST_F(WindowTest, RecreateWithoutAWindowFails) {
    PAL::Window window(64, 64);
    window.Destory();
    EXPECT_FALSE(window.Recreate());
    EXPECT_EQ(window.GetHandle(), nullptr);
}

}  // namespace

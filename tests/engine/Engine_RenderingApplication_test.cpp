// The rendering application and the main loop on a headless window.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "core/Core_Clock.h"
#include "core/Core_Report.h"
#include "engine/Engine_Main.h"
#include "engine/Engine_RenderingApplication.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Window.h"
#include "pal/PalTestDisplay.h"
#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Internal_OGLRenderer.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_Surface.h"

namespace {

// What an application went through.
struct Record {
    int begins = 0;
    int updates = 0;
    int ends = 0;
    int shutdowns = 0;
    bool destroyed = false;
    bool rendererAliveAtShutdown = false;
};

class TestApplication : public Engine::RenderingApplication {
public:
    using FrameHook = std::function<void(TestApplication&, int frame)>;

    TestApplication(const Engine::ApplicationSettings& settings, Record& record, FrameHook onFrame = nullptr)
        : Engine::RenderingApplication(settings), record_(record), onFrame_(std::move(onFrame)) {}
    ~TestApplication() override { record_.destroyed = true; }

    void BeginFrame() override {
        ++record_.begins;
        RenderingApplication::BeginFrame();
    }
    void UpdateFrame() override {
        ++record_.updates;
        if (onFrame_) onFrame_(*this, record_.updates);
    }
    void EndFrame() override {
        RenderingApplication::EndFrame();
        ++record_.ends;
    }
    void Shutdown() override {
        ++record_.shutdowns;
        record_.rendererAliveAtShutdown = static_cast<bool>(GetRenderer());
    }
    bool FrameHasPicture() const override { return picture; }
    void Idle() override {
        ++idles;
        RenderingApplication::Idle();
    }

    // What FrameHasPicture answers, and how often a locked frame has waited.
    bool picture = true;
    int idles = 0;

private:
    Record& record_;
    FrameHook onFrame_;
};

Engine::ApplicationSettings Windowed(int width = 320, int height = 200) {
    Engine::ApplicationSettings settings;
    settings.width = width;
    settings.height = height;
    settings.refreshRate = 60;
    return settings;
}

// What the test's CreateApplication hands to Engine::Main.
std::function<Core::RefPtr<Engine::Application>()> g_factory;

}  // namespace

Core::RefPtr<Engine::Application> CreateApplication(const char*) {
    return g_factory ? g_factory() : Core::RefPtr<Engine::Application>();
}

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { g_factory = nullptr; }

    // Runs Engine::Main with a TestApplication; the result of Main.
    int Run(Record& record, TestApplication::FrameHook onFrame,
            const std::function<void(TestApplication&)>& prepare = nullptr) {
        g_factory = [&record, onFrame, prepare]() {
            Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(Windowed(), record, onFrame));
            if (prepare) prepare(*application);
            return Core::RefPtr<Engine::Application>(application);
        };
        return Engine::Main("");
    }
};

TEST_F(ApplicationTest, ANewApplicationOpensItsDevicesAndRunsUnlockedAtATargetOf1000) {
    Record record;
    Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(Windowed(320, 200), record));
    EXPECT_EQ(Engine::Application::Get(), application.Get());
    EXPECT_EQ(Engine::RenderingApplication::Get(), application.Get());
    EXPECT_EQ(application->GetTargetFrameRate(), 1000.0);
    EXPECT_EQ(application->GetFrameTimeMs(), 1.0);
    EXPECT_EQ(application->GetFrameRate(), 0.0);
    EXPECT_FALSE(application->IsFrameRateLocked());
    EXPECT_TRUE(application->GetCurrentResourceFolder().empty());
    EXPECT_NE(Engine::RenderingApplication::GetFontCache(), nullptr);
    EXPECT_TRUE(Engine::RenderingApplication::GetFontCache()->empty());

    Engine::RenderingWindow& window = application->GetWindow();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_FALSE(window.IsResizable());
    EXPECT_FALSE(window.HasMaximizeBox());
    EXPECT_TRUE(window.IsDecorated());

    ASSERT_TRUE(application->GetMouse());
    EXPECT_EQ(Input::GetMouse(), application->GetMouse().Get());
    EXPECT_EQ(application->GetMouse()->GetWindow(), &window);
    ASSERT_TRUE(application->GetKeyboard());
    EXPECT_EQ(Input::GetKeyboard(), application->GetKeyboard().Get());

    Core::RefPtr<Renderer::IRenderer> renderer = application->GetRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(Renderer::IRenderer::Get(), renderer);
    const Renderer::DisplaySettings display = renderer->GetDisplaySettings();
    EXPECT_EQ(display.width, 320);
    EXPECT_EQ(display.height, 200);
    EXPECT_EQ(display.refreshRate, 60);
    EXPECT_EQ(display.window, &window);
    EXPECT_FALSE(display.fullScreen);
    EXPECT_FALSE(application->IsFullScreen());
    renderer.Release();

    application.Release();
    EXPECT_TRUE(record.destroyed);
    EXPECT_EQ(Engine::Application::Get(), nullptr);
    EXPECT_EQ(Engine::RenderingApplication::Get(), nullptr);
    EXPECT_EQ(Engine::RenderingApplication::GetFontCache(), nullptr);
    EXPECT_FALSE(Renderer::IRenderer::Get());
    EXPECT_FALSE(Renderer::Adapter::Get());
    EXPECT_EQ(Input::GetMouse(), nullptr);
    EXPECT_EQ(Input::GetKeyboard(), nullptr);
}

// The window system fixes a window's pixel format when it makes the window: the application
// chooses the renderer's format first, so its window is made once, with that format, and the
// renderer draws into it as made. Start-up makes the adapter's probe window, one window to ask
// for the format and the application's own.
TEST_F(ApplicationTest, TheWindowIsMadeOnceWithTheRenderersPixelFormat) {
    const std::uint64_t before = PAL::Window::GetWindowsMade();
    Record record;
    Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(Windowed(320, 200), record));
    ASSERT_TRUE(application->GetRenderer());
    Engine::RenderingWindow& window = application->GetWindow();
    EXPECT_EQ(PAL::Window::GetWindowsMade() - before, 3u);
    EXPECT_EQ(window.GetCreationSerial(), PAL::Window::GetWindowsMade()) << "the last window made";
    EXPECT_TRUE(Renderer::Adapter::IsMadeWithAppliedFormat(window));
    EXPECT_GT(window.GetPixelFormatIndex(), 0);

    // It draws: a clear reaches the window's buffer.
    Core::RefPtr<Renderer::IRenderer> renderer = application->GetRenderer();
    renderer->Clear(Math::Color(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    unsigned char pixel[4] = {};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
}

TEST_F(ApplicationTest, AFrameRateOfZeroOrLessIsRefusedAndTheOldOneKept) {
    Record record;
    Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(Windowed(), record));
    ASSERT_TRUE(application->SetTargetFrameRate(60.0));
    EXPECT_NEAR(application->GetFrameTimeMs(), 1000.0 / 60.0, 1e-12);
    for (double rate : {0.0, -1.0, -60.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(rate);
        EXPECT_FALSE(application->SetTargetFrameRate(rate));
        EXPECT_EQ(application->GetTargetFrameRate(), 60.0);
        EXPECT_NEAR(application->GetFrameTimeMs(), 1000.0 / 60.0, 1e-12);
    }
}

TEST_F(ApplicationTest, VerticalSyncAndFullScreenGoToTheRenderer) {
    Record record;
    Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(Windowed(), record));
    application->SetVSync(true);
    EXPECT_TRUE(application->IsVSync());
    EXPECT_TRUE(application->GetRenderer()->IsVSync());
    application->SetVSync(false);
    EXPECT_FALSE(application->IsVSync());

    application->SetFullScreen(false);   // already windowed: nothing happens
    EXPECT_FALSE(application->IsFullScreen());
    application->ToggleFullScreen();
    EXPECT_TRUE(application->IsFullScreen());
    application->SetFullScreen(true);   // already full screen: stays
    EXPECT_TRUE(application->IsFullScreen());
    application->SetFullScreen(false);
    EXPECT_FALSE(application->IsFullScreen());
    EXPECT_TRUE(application->GetWindow().IsDecorated());
    EXPECT_TRUE(application->GetWindow().IsVisible());
}

TEST_F(ApplicationTest, AFullScreenRequestStylesTheWindowAndSwitchesTheDisplay) {
    Record record;
    Engine::ApplicationSettings settings = Windowed(640, 480);
    settings.fullScreen = true;
    Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(settings, record));
    EXPECT_FALSE(application->GetWindow().IsDecorated());
    EXPECT_TRUE(application->GetWindow().IsTopMost());
    EXPECT_TRUE(application->IsFullScreen());
    EXPECT_TRUE(Renderer::Adapter::Get()->IsFullScreen());
}

// A box opened over a full-screen window stays behind it, and the keyboard goes to the box: the
// player would see the game stand still. A fatal report gives the display back before its box
// opens (the hook stands for the box), whether the game started in full screen or switched to it;
// the game then runs in a window, and says so. In a window, a box changes nothing.
TEST_F(ApplicationTest, AFatalReportLeavesFullScreenBeforeItsMessageBoxOpens) {
    struct Case {
        const char* name;
        bool startFullScreen;
        bool toggle;          // switched once after the start
        bool fullScreenBefore;
    };
    const Case cases[] = {
        {"started in full screen", true, false, true},
        {"switched to full screen", false, true, true},
        {"in a window", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record record;
        Engine::ApplicationSettings settings = Windowed(640, 480);
        settings.fullScreen = c.startFullScreen;
        Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(settings, record));
        if (c.toggle) application->ToggleFullScreen();
        ASSERT_EQ(application->IsFullScreen(), c.fullScreenBefore);
        SDL_Window* handle = application->GetWindow().GetHandle();

        struct Seen {
            int boxes = 0;
            bool fullScreen = true;
            bool windowFullScreen = true;
            bool displayHeld = true;
            bool topMost = true;
            bool decorated = false;
            std::string caption;
        } seen;
        PAL::SetMessageBoxHook([&](const PAL::MessageBoxRequest& request) {
            ++seen.boxes;
            seen.fullScreen = application->IsFullScreen();
            seen.windowFullScreen = (SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN) != 0;
            seen.displayHeld = Renderer::Adapter::Get()->IsFullScreen();
            seen.topMost = application->GetWindow().IsTopMost();
            seen.decorated = application->GetWindow().IsDecorated();
            seen.caption = request.caption;
            return 0;
        });
        Core::Report(Core::Severity::kFatal, "Script Error", "cannot open Scripts/LevelFactory.Lua");
        PAL::SetMessageBoxHook(nullptr);

        EXPECT_EQ(seen.boxes, 1);
        EXPECT_EQ(seen.caption, "Script Error");
        EXPECT_FALSE(seen.fullScreen);
        EXPECT_FALSE(seen.windowFullScreen);
        EXPECT_FALSE(seen.displayHeld);
        EXPECT_FALSE(seen.topMost);
        EXPECT_TRUE(seen.decorated);
        EXPECT_FALSE(application->IsFullScreen());
        EXPECT_TRUE(application->GetWindow().IsVisible());
    }
}

// Only one quit is posted, so that nothing is left to end a later loop at once.
TEST_F(ApplicationTest, ClosingTheWindowPostsOneQuit) {
    Record record;
    Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(Windowed(), record));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(application->GetWindow().GetHandle());
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_FALSE(PAL::PumpMessages());
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0);
    EXPECT_NE(application->GetWindow().GetHandle(), nullptr);   // the window stays until the application goes
}

TEST_F(ApplicationTest, WithTheLockAt60A120FrameRunTakesAtLeastTwoSeconds) {
    Record record;
    double lastRate = 0.0;
    double started = 0.0;
    const int result = Run(
        record,
        [&lastRate](TestApplication& application, int frame) {
            lastRate = application.GetFrameRate();
            if (frame == 120) Engine::Application::Quit();
        },
        [&started](TestApplication& application) {
            ASSERT_TRUE(application.SetTargetFrameRate(60.0));
            application.SetFrameRateLock(true);
            started = Core::GetTimeMs();
        });
    const double elapsed = Core::GetTimeMs() - started;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(record.updates, 120);
    EXPECT_GE(elapsed, 2000.0);
    // Every frame lasts at least the frame time: the measured rate never passes the target.
    EXPECT_GT(lastRate, 0.0);
    EXPECT_LE(lastRate, 60.0);
}

TEST_F(ApplicationTest, APostedQuitEndsTheLoopBeforeTheNextFrameAndShutdownRuns) {
    Record record;
    const int result = Run(record, [](TestApplication&, int frame) {
        if (frame == 3) Engine::Application::Quit();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(record.begins, 3);
    EXPECT_EQ(record.updates, 3);
    EXPECT_EQ(record.ends, 3);
    EXPECT_EQ(record.shutdowns, 1);
    EXPECT_TRUE(record.rendererAliveAtShutdown);
    EXPECT_TRUE(record.destroyed);
    EXPECT_EQ(Engine::Application::Get(), nullptr);
    EXPECT_EQ(Core::GetStartupCount(), 0);
}

TEST_F(ApplicationTest, ClosingTheWindowEndsTheLoopAndShutdownRuns) {
    Record record;
    const int result = Run(record, [](TestApplication& application, int frame) {
        if (frame != 2) return;
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(application.GetWindow().GetHandle());
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&event);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(record.updates, 2);
    EXPECT_EQ(record.shutdowns, 1);
    EXPECT_TRUE(record.destroyed);
}

TEST_F(ApplicationTest, UnlockedFramesMeasureTheirOwnRate) {
    Record record;
    double rate = 0.0;
    Run(record, [&rate](TestApplication& application, int frame) {
        if (frame == 2) rate = application.GetFrameRate();   // the first frame's
        if (frame == 5) Engine::Application::Quit();
    });
    EXPECT_EQ(record.updates, 5);
    EXPECT_GT(rate, 0.0);
}

// An application that skips the base BeginFrame still ends its locked frames.
TEST_F(ApplicationTest, ALockedFrameWithoutBeginFrameStillEnds) {
    Record record;
    Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(Windowed(), record));
    ASSERT_TRUE(application->SetTargetFrameRate(100.0));
    application->SetFrameRateLock(true);
    const double started = Core::GetTimeMs();
    application->Engine::RenderingApplication::EndFrame();
    EXPECT_GE(Core::GetTimeMs() - started, 10.0);
    EXPECT_LE(application->GetFrameRate(), 100.0);
}

// A frame without a picture is neither presented nor held to the frame rate. What the renderer
// draws over the picture at the swap stays queued until a frame is presented.
TEST_F(ApplicationTest, AFrameWithoutAPictureIsNeitherPresentedNorWaitedFor) {
    Record record;
    Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(Windowed(), record));
    auto* renderer = dynamic_cast<Renderer::OGLRenderer*>(application->GetRenderer().Get());
    ASSERT_NE(renderer, nullptr);
    application->SetFrameRateLock(true);
    // A frame a second: a frame held to it would wait.
    ASSERT_TRUE(application->SetTargetFrameRate(1.0));
    application->picture = false;
    renderer->DrawSurface(Core::RefPtr<Renderer::Surface>(TAV_NEW Renderer::Surface(4, 4, 0)), 0, 0, 0, 0, 4, 4,
                          false, false);
    application->BeginFrame();
    application->EndFrame();
    EXPECT_EQ(application->idles, 0);
    EXPECT_EQ(renderer->GetQueuedRasterCommandCount(), 1u);

    ASSERT_TRUE(application->SetTargetFrameRate(1000.0));
    application->picture = true;
    application->BeginFrame();
    application->EndFrame();
    EXPECT_EQ(renderer->GetQueuedRasterCommandCount(), 0u);
}

TEST_F(ApplicationTest, AQuitQueuedBeforeTheLoopMeansNoFrame) {
    Record record;
    const int result = Run(record, nullptr, [](TestApplication&) { Engine::Application::Quit(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(record.begins, 0);
    EXPECT_EQ(record.shutdowns, 1);
    EXPECT_TRUE(record.destroyed);
}

TEST_F(ApplicationTest, WithoutAnApplicationMainRunsNothing) {
    g_factory = nullptr;
    EXPECT_EQ(Engine::Main(""), 1);
    EXPECT_EQ(Core::GetStartupCount(), 0);
}

// The game's 1280 x 768 picture in a window on a display whose usable area is told to the window
// through its query. The window never reaches past the area; the picture is scaled into it whole,
// centred, with black bars where the shapes differ, exactly as in full screen; and the pointer
// reads the picture's pixels, its nearest edge on a bar. The pointer is scripted in screen
// coordinates, the window's client area read from the window itself, as the live mouse reads it.
class WindowOnASmallDisplayTest : public ::testing::Test {
protected:
    void TearDown() override { PAL::SetUsableAreaQuery(nullptr); }
};

// The scripted pointer over the real window's client area, read as the live mouse reads it.
class PointerOverTheWindow : public Input::ScriptedMouseStateSource {
public:
    void GetClientArea(const PAL::Window& window, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                       std::int32_t& height) override {
        Input::GetSystemMouseStateSource().GetClientArea(window, x, y, width, height);
    }
};

TEST_F(WindowOnASmallDisplayTest, TheWindowFitsTheUsableAreaAndShowsThePictureWithBars) {
    struct Probe {
        int clientX, clientY;     // the pointer, from the client area's top-left
        int pictureX, pictureY;   // what it reads, from the picture's bottom-left
    };
    struct Case {
        const char* name;
        SDL_Rect area;
        SDL_Rect client;    // the window's client area, screen coordinates
        SDL_Rect picture;   // where the picture is drawn in it, from its bottom-left
        Probe probes[4];
    };
    // 1024 x 600: scale min(1024 / 1280, 600 / 768) = 0.78125; 1000 x 600 with bars of 12 at the
    // sides. One picture pixel is 1.28 window pixels: the pointer at (1011, 0) from the top is
    // (1011, 599) from the bottom, read as ((1011 - 12 + 0.5) * 1.28, 599.5 * 1.28) = (1279.36,
    // 767.36); on the left bar at (0, 300), (0, 299): x below 0 is clamped, y 299.5 * 1.28 =
    // 383.36; on the right bar at (1023, 300), (1011.5 * 1.28 = 1294.72) is clamped to 1279.
    // 800 x 600: scale min(0.625, 0.78125) = 0.625; 800 x 480 with bars of (600 - 480) / 2 = 60
    // above and below; 1.6 window pixels a picture pixel. The bottom-left corner is (0, 539) from
    // the top; the top-right (799, 60) from the top, (799, 539) from the bottom: (799.5 * 1.6,
    // (539 - 60 + 0.5) * 1.6) = (1279.2, 767.2). On the bottom bar (400, 599): x 400.5 * 1.6 =
    // 640.8, y clamped to 0; on the top bar (400, 0): y (599 - 60 + 0.5) * 1.6 = 863.2, clamped.
    // 1024 x 600 less a 32-pixel panel: 1024 x 568 at y 32; scale 568 / 768 = 0.739583, the
    // picture lround(1280 * 0.739583) = lround(946.67) = 947 wide, bars of (1024 - 947) / 2 = 38.
    // The top-right (38 + 946, 0) is (984, 567) from the bottom: (946.5 * 1280 / 947, 567.5 * 768
    // / 568) = (1279.32, 767.32); the left bar (0, 284), from the bottom (0, 283): y 283.5 * 768 /
    // 568 = 383.32.
    // Exactly 1280 x 768 and 1920 x 1080: a window of the picture's size, one to one, at the
    // area's corner and centred ((1920 - 1280) / 2 = 320, (1080 - 768) / 2 = 156).
    const Case cases[] = {
        {"1024 x 600", {0, 0, 1024, 600}, {0, 0, 1024, 600}, {12, 0, 1000, 600},
         {{12, 599, 0, 0}, {1011, 0, 1279, 767}, {0, 300, 0, 383}, {1023, 300, 1279, 383}}},
        {"800 x 600", {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 60, 800, 480},
         {{0, 539, 0, 0}, {799, 60, 1279, 767}, {400, 599, 640, 0}, {400, 0, 640, 767}}},
        {"1024 x 600 below a panel", {0, 32, 1024, 568}, {0, 32, 1024, 568}, {38, 0, 947, 568},
         {{38, 567, 0, 0}, {984, 0, 1279, 767}, {0, 284, 0, 383}, {1023, 284, 1279, 383}}},
        {"exactly 1280 x 768", {0, 0, 1280, 768}, {0, 0, 1280, 768}, {0, 0, 1280, 768},
         {{0, 767, 0, 0}, {1279, 0, 1279, 767}, {100, 100, 100, 667}, {640, 384, 640, 383}}},
        {"1920 x 1080", {0, 0, 1920, 1080}, {320, 156, 1280, 768}, {0, 0, 1280, 768},
         {{0, 767, 0, 0}, {1279, 0, 1279, 767}, {100, 100, 100, 667}, {640, 384, 640, 383}}},
    };
    // The 1023 of the panel case's right bar: (1023 - 38 + 0.5) * 1280 / 947 = 1332.0, clamped.

    // Each display twice: the game started in a window, and started in full screen then turned
    // to a window, as the main menu's check box does.
    for (const bool startInFullScreen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (startInFullScreen ? ", full screen turned off" : ", windowed"));
            PalTest::DescribeUsableArea(c.area);
            Record record;
            Engine::ApplicationSettings settings = Windowed(1280, 768);
            settings.fullScreen = startInFullScreen;
            Core::RefPtr<TestApplication> application(TAV_NEW TestApplication(settings, record));
            ASSERT_TRUE(application->GetRenderer());
            if (startInFullScreen) {
                ASSERT_TRUE(application->IsFullScreen());
                application->SetFullScreen(false);
            }
            ASSERT_FALSE(application->IsFullScreen());
            const PAL::Window& window = application->GetWindow();

            int x = -1, y = -1, width = 0, height = 0;
            window.GetClientArea(x, y, width, height);
            // Out of a full screen entered at the start, the window returns to 0, 0, moved into
            // the area: its corner.
            EXPECT_EQ(x, startInFullScreen ? c.area.x : c.client.x);
            EXPECT_EQ(y, startInFullScreen ? c.area.y : c.client.y);
            EXPECT_EQ(width, c.client.w);
            EXPECT_EQ(height, c.client.h);
            EXPECT_GE(x, c.area.x);
            EXPECT_GE(y, c.area.y);
            EXPECT_LE(x + width, c.area.x + c.area.w);
            EXPECT_LE(y + height, c.area.y + c.area.h);

            // The game's whole-picture viewport lands on the picture's place in the window.
            application->GetRenderer()->SetViewport(Renderer::Viewport(0, 0, 1280, 768));
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[0], c.picture.x);
            EXPECT_EQ(viewport[1], c.picture.y);
            EXPECT_EQ(viewport[2], c.picture.w);
            EXPECT_EQ(viewport[3], c.picture.h);

            PointerOverTheWindow pointer;
            const Core::RefPtr<Input::MouseImp> mouse(TAV_NEW Input::MouseImp(Input::MouseImp::kLive, &pointer));
            mouse->SetWindow(&application->GetWindow());
            mouse->SetPictureSize(1280, 768);
            // A new mouse reads the pointer once it has stood still for an update.
            for (int i = 0; i < 2 && mouse->IsSettling(); ++i) mouse->Update();
            ASSERT_FALSE(mouse->IsSettling());
            for (const Probe& probe : c.probes) {
                SCOPED_TRACE("pointer at " + std::to_string(probe.clientX) + ", " + std::to_string(probe.clientY));
                pointer.SetCursor(x + probe.clientX, y + probe.clientY);
                mouse->Update();
                EXPECT_EQ(mouse->GetX(), probe.pictureX);
                EXPECT_EQ(mouse->GetY(), probe.pictureY);
            }
        }
    }
}

}  // namespace

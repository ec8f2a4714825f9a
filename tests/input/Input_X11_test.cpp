// Real X input under a virtual display (xvfb-run): keys and buttons sent with xdotool reach the
// live keyboard and mouse through the message pump. Skipped when there is no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_Window.h"
#include "pal/PalTestCommand.h"

namespace {

// Goes into an anchored search pattern below, so it should stay free of regular expression
// characters and differ from the titles of other windows on the display.
constexpr const char* kTitle = "QuorrinInputX11Test";
constexpr int kKeyC = 55;

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves out the test body, but TearDown still runs and has to cope with a
        // window that was never made.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        window_ = std::make_unique<PAL::Window>(400, 300);
        ASSERT_NE(window_->GetHandle(), nullptr) << SDL_GetError();
        // xdotool finds X windows alone; under another SDL driver the search below would have
        // nothing to find.
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        window_->SetTitle(kTitle);
        window_->SetVisible(true);
        xid_ = PalTest::CommandOutput(std::string("xdotool search --sync --onlyvisible --name '^") + kTitle + "$' | head -n 1");
        ASSERT_FALSE(xid_.empty());
        ASSERT_EQ(std::system(("xdotool windowfocus --sync " + xid_).c_str()), 0);
        PAL::PumpMessages();   // the window's first events
    }

    void TearDown() override {
        // Key and button state belong to the X server and outlast the window. Letting go here
        // keeps a test that failed halfway from leaving them down for the next one.
        std::system("xdotool keyup c mouseup 1 >/dev/null 2>&1");
        window_.reset();
    }

    // Pumps, updates the devices and tests `done` until it holds or 2 s have passed.
    template <class Done>
    bool WaitFor(Done done) {
        // Returns straight after the update that made the condition true, with no further update.
        // Callers rely on this: triggered and up last one update and can still be checked
        // afterwards.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        do {
            PAL::PumpMessages();
            // A test makes just the device it needs; the other pointer stays null.
            if (keyboard_) keyboard_->Update();
            if (mouse_) mouse_->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    std::unique_ptr<PAL::Window> window_;
    std::string xid_;
    Core::RefPtr<Input::KeyboardImp> keyboard_;
    Core::RefPtr<Input::MouseImp> mouse_;
};

TEST_F(X11Test, RealKeyPressIsTriggeredOnTheUpdateThatFirstSeesIt) {
    keyboard_ = Input::CreateKeyboard();
    // The key goes down after settling has ended, so that the press counts as a new one.
    ASSERT_TRUE(WaitFor([&] { return !keyboard_->IsSettling(); }));
    ASSERT_EQ(std::system(("xdotool keydown --window " + xid_ + " c").c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return keyboard_->IsPressed(kKeyC); }));
    EXPECT_TRUE(keyboard_->IsTriggered(kKeyC));
    EXPECT_TRUE(keyboard_->IsDown(kKeyC));
    int key = -1;
    EXPECT_TRUE(keyboard_->GetTriggered(key));
    EXPECT_EQ(key, kKeyC);
    std::vector<std::uint8_t> keys;
    std::vector<Input::KeyRecord> records;
    ASSERT_TRUE(keyboard_->GetFrameChanges(keys, records));
    // Frame changes number keys differently from the queries: the same key is 0x43 here, the ASCII
    // code of C, and 55 in GetTriggered.
    EXPECT_EQ(keys, std::vector<std::uint8_t>{0x43});
    // Updates without waiting for an event: the key is still down, so pressed stays and triggered
    // ends.
    keyboard_->Update();
    EXPECT_TRUE(keyboard_->IsPressed(kKeyC));
    EXPECT_FALSE(keyboard_->IsTriggered(kKeyC));

    ASSERT_EQ(std::system(("xdotool keyup --window " + xid_ + " c").c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return !keyboard_->IsPressed(kKeyC); }));
    EXPECT_TRUE(keyboard_->IsUp(kKeyC));
}

TEST_F(X11Test, RealButtonPressIsTriggeredAtTheCursorFromTheBottomLeft) {
    mouse_ = Input::CreateMouse();
    mouse_->SetWindow(window_.get());
    ASSERT_EQ(std::system(("xdotool mousemove --sync --window " + xid_ + " 10 20").c_str()), 0);
    // Waits for the position as well as for settling, since the motion event may arrive some
    // updates later. y comes from the same update and needs no wait of its own.
    ASSERT_TRUE(WaitFor([&] { return !mouse_->IsSettling() && mouse_->GetX() == 10; }))
        << "x " << mouse_->GetX() << ", y " << mouse_->GetY() << ", settling " << mouse_->IsSettling();
    EXPECT_EQ(mouse_->GetY(), 300 - 1 - 20);
    EXPECT_TRUE(mouse_->IsInWindow());

    ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return mouse_->IsPressed(Input::kMouseLeft); }));
    EXPECT_TRUE(mouse_->IsTriggered(Input::kMouseLeft));
    mouse_->Update();
    EXPECT_FALSE(mouse_->IsTriggered(Input::kMouseLeft));
    ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return !mouse_->IsPressed(Input::kMouseLeft); }));
    EXPECT_TRUE(mouse_->IsUp(Input::kMouseLeft));

    mouse_->SetPosition(0, 0);
    // Asks the X server instead of the mouse, so a position that was merely stored would not pass.
    // The first two output lines, X and Y, are joined by a blank.
    const std::string location = PalTest::CommandOutput("xdotool getmouselocation --shell | head -n 2 | tr '\\n' ' '");
    int x = 0, y = 0, w = 0, h = 0;
    window_->GetClientArea(x, y, w, h);
    // Client (0, 0) is the bottom-left pixel, so the expected screen row is the area's top plus
    // its height minus 1.
    EXPECT_EQ(location, "X=" + std::to_string(x) + " Y=" + std::to_string(y + h - 1));
}

TEST_F(X11Test, WindowCarriesItsClassNameAndSwitchesItsBorder) {
    // The quotes are part of the search, so the class name must match as a whole.
    EXPECT_NE(PalTest::CommandOutput("xprop -id " + xid_ + " WM_CLASS").find("\"TAV3DRenderingWindow\""), std::string::npos);
    window_->SetDecorated(false);
    EXPECT_NE(SDL_GetWindowFlags(window_->GetHandle()) & SDL_WINDOW_BORDERLESS, 0u);
    window_->SetResizable(false);
    EXPECT_EQ(SDL_GetWindowFlags(window_->GetHandle()) & SDL_WINDOW_RESIZABLE, 0u);
    window_->SetDecorated(true);
    EXPECT_EQ(SDL_GetWindowFlags(window_->GetHandle()) & SDL_WINDOW_BORDERLESS, 0u);
    // Bringing the border back must not make the window resizable again: the two settings are
    // independent.
    EXPECT_EQ(SDL_GetWindowFlags(window_->GetHandle()) & SDL_WINDOW_RESIZABLE, 0u);
    window_->SetResizable(true);
    EXPECT_NE(SDL_GetWindowFlags(window_->GetHandle()) & SDL_WINDOW_RESIZABLE, 0u);
    int x = 0, y = 0, w = 0, h = 0;
    window_->GetClientArea(x, y, w, h);
    // Switching border and resizing must leave the client area at the size the window was made
    // with.
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
}

}  // namespace

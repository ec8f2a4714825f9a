// The mouse on a scripted cursor: client coordinates from the bottom-left corner, button records,
// settling, frame changes and snapshots. The window exists (offscreen driver) only so that the
// mouse has one; the scripted source supplies its client area.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "input/Internal_Mouse.h"
#include "pal/PAL_PressLatch.h"
#include "pal/PAL_Window.h"

namespace {

using Input::KeyRecord;
using Input::MouseImp;

// The client area: 800 x 600 with its top-left corner at screen (100, 50).
constexpr int kLeft = 100;
constexpr int kTop = 50;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Turns the five flags of a record into one string, so that a single EXPECT_EQ compares them
// together and a failure prints which flag differs. A record with the first four set reads "{p1 t1
// h1 d1 r0}".
std::string Show(const KeyRecord& r) {
    return std::string("{p") + (r.pressed ? "1" : "0") + " t" + (r.triggered ? "1" : "0") + " h" +
           (r.held ? "1" : "0") + " d" + (r.down ? "1" : "0") + " r" + (r.released ? "1" : "0") + "}";
}

// Fixture with one settled live mouse that reads a scripted source. A test changes the source,
// calls Update and then asks the mouse; the cursor starts 10 pixels right of and below the client
// area's top-left corner, which is client position (10, 589).
class MouseTest : public ::testing::Test {
protected:
    // One window serves the whole suite. The suite owns it through a raw pointer, so tests may
    // hand it to a mouse but must not delete it; each test's mouse is gone before the suite is
    // torn down.
    static void SetUpTestSuite() { window_ = new PAL::Window(kWidth, kHeight); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        // The source gets its area and cursor before the mouse is built on it, so the settling
        // below already works with the final values.
        source_.SetClientArea(kLeft, kTop, kWidth, kHeight);
        source_.SetCursor(kLeft + 10, kTop + 10);
        mouse_ = Core::RefPtr<MouseImp>(TAV_NEW MouseImp(MouseImp::kLive, &source_));
        mouse_->SetWindow(window_);
        Settle(*mouse_);
    }

    // The settling check compares with the position any mouse saw last; two updates always settle
    // a mouse whose cursor stands still with no button down.
    static void Settle(MouseImp& mouse) {
        for (int i = 0; i < 2 && mouse.IsSettling(); ++i) mouse.Update();
        // A fatal assertion returns from this helper alone. The caller runs on, but the test still
        // counts as failed.
        ASSERT_FALSE(mouse.IsSettling());
    }

    // The mouse answers from the position it stored, not from the source, so a scripted move shows
    // up in the queries after an update.
    void MoveTo(int screenX, int screenY) {
        source_.SetCursor(screenX, screenY);
        mouse_->Update();
    }

    std::pair<int, int> Position() const {
        // Preset to -1, a value that no caller expects, so a query that wrote nothing would be
        // noticed.
        std::int32_t x = -1, y = -1;
        mouse_->GetClientPosition(x, y);
        return {x, y};
    }

    static PAL::Window* window_;
    // Declared before mouse_ and therefore destroyed after it: the mouse holds a plain pointer to
    // this source.
    Input::ScriptedMouseStateSource source_;
    Core::RefPtr<MouseImp> mouse_;
};

PAL::Window* MouseTest::window_ = nullptr;

// ---------------------------------------------------------------------------------------------
// Positions

TEST_F(MouseTest, ClientPositionCountsFromTheBottomLeftAndClampsOutside) {
    // y is flipped: 600 - 1 - (screenY - 50), so screen row 350 gives 299. Each axis is clamped by
    // itself: at (99, 350) x becomes 0 while y stays 299. The INT_MIN row also needs the
    // subtraction of the client origin not to overflow, as INT_MIN - 100 does not fit an int.
    const struct {
        int screenX, screenY;
        int x, y;
        bool inside;
    } cases[] = {
        {kLeft, kTop, 0, 599, true},                        // top-left corner
        {kLeft + 799, kTop + 599, 799, 0, true},            // bottom-right corner
        {kLeft, kTop + 599, 0, 0, true},                    // bottom-left corner
        {kLeft + 400, kTop + 300, 400, 299, true},
        {kLeft - 1, kTop + 300, 0, 299, false},
        {kLeft + 800, kTop + 300, 799, 299, false},
        {kLeft + 400, kTop - 1, 400, 599, false},
        {kLeft + 400, kTop + 600, 400, 0, false},
        {0, 0, 0, 599, false},
        {5000, 5000, 799, 0, false},
        {INT_MIN, INT_MIN, 0, 599, false},
        {INT_MAX, INT_MAX, 799, 0, false},
    };
    for (const auto& c : cases) {
        MoveTo(c.screenX, c.screenY);
        EXPECT_EQ(Position(), std::make_pair(c.x, c.y)) << c.screenX << ", " << c.screenY;
        EXPECT_EQ(mouse_->GetX(), c.x);
        EXPECT_EQ(mouse_->GetY(), c.y);
        EXPECT_EQ(mouse_->IsInWindow(), c.inside) << c.screenX << ", " << c.screenY;
        // Whole numbers of this size are exact in a float, so the vector can be compared without a
        // tolerance.
        const Math::Vector2D v = mouse_->GetPositionVector();
        EXPECT_EQ(v.x, static_cast<float>(c.x));
        EXPECT_EQ(v.y, static_cast<float>(c.y));
    }
}

TEST_F(MouseTest, SetPositionPutsTheCursorOnTheClientPixelFromTheBottom) {
    // The inverse of the flip: client row 0 is the lowest one, screen row 50 + 600 - 1 = 649.
    mouse_->SetPosition(0, 0);
    std::int32_t x = 0, y = 0;
    source_.GetCursorPosition(x, y);
    EXPECT_EQ(x, kLeft);
    EXPECT_EQ(y, kTop + kHeight - 1);
    // No update lies between the call and this query, so SetPosition has to refresh the stored
    // position as well as move the cursor.
    EXPECT_EQ(Position(), std::make_pair(0, 0));

    mouse_->SetPosition(799, 599);
    source_.GetCursorPosition(x, y);
    EXPECT_EQ(x, kLeft + 799);
    EXPECT_EQ(y, kTop);
    EXPECT_EQ(Position(), std::make_pair(799, 599));
}

TEST_F(MouseTest, WithoutAWindowThePositionIsTheOriginAndNothingMoves) {
    mouse_->SetWindow(nullptr);
    // This point lies inside the scripted client area and would read (400, 299) with a window set,
    // so the origin below comes from the missing window.
    MoveTo(kLeft + 400, kTop + 300);
    EXPECT_EQ(Position(), std::make_pair(0, 0));
    EXPECT_FALSE(mouse_->IsInWindow());
    // Without a window there is no client area to convert from, so the cursor must stay where the
    // script left it.
    mouse_->SetPosition(5, 5);
    std::int32_t x = 0, y = 0;
    source_.GetCursorPosition(x, y);
    EXPECT_EQ(x, kLeft + 400);
    EXPECT_EQ(y, kTop + 300);
}

TEST_F(MouseTest, MovedReportsAChangeSinceTheLastUpdate) {
    MoveTo(kLeft + 20, kTop + 20);
    EXPECT_TRUE(mouse_->IsMoved());
    // The cursor stands still between the two updates, so the flag lasts for exactly the one
    // update that saw the change.
    mouse_->Update();
    EXPECT_FALSE(mouse_->IsMoved());
}

// ---------------------------------------------------------------------------------------------
// Buttons

TEST_F(MouseTest, ButtonsFollowTheKeyRules) {
    // Four updates walk through one press: the first reports pressed, triggered and down, the
    // second still pressed but no longer triggered, the third up, the fourth nothing. The edges
    // last one update, so a caller that skips a frame misses them.
    source_.SetButtonDown(Input::kMouseRight, true);
    mouse_->Update();
    EXPECT_TRUE(mouse_->IsPressed(Input::kMouseRight));
    EXPECT_TRUE(mouse_->IsTriggered(Input::kMouseRight));
    EXPECT_TRUE(mouse_->IsDown(Input::kMouseRight));
    EXPECT_FALSE(mouse_->IsPressed(Input::kMouseLeft));
    mouse_->Update();
    EXPECT_TRUE(mouse_->IsPressed(Input::kMouseRight));
    EXPECT_FALSE(mouse_->IsTriggered(Input::kMouseRight));
    source_.SetButtonDown(Input::kMouseRight, false);
    mouse_->Update();
    EXPECT_TRUE(mouse_->IsUp(Input::kMouseRight));
    EXPECT_FALSE(mouse_->IsPressed(Input::kMouseRight));
    mouse_->Update();
    EXPECT_FALSE(mouse_->IsUp(Input::kMouseRight));
}

TEST_F(MouseTest, ButtonNumbersOutsideTheThreeReadAsFalse) {
    // With the three real buttons held, a number that was clamped or wrapped onto a valid one
    // would read true and fail the checks below.
    for (int b = 0; b < 3; ++b) source_.SetButtonDown(b, true);
    mouse_->Update();
    for (int button : {-1, 3, 4, 255, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(mouse_->IsPressed(button)) << button;
        EXPECT_FALSE(mouse_->IsTriggered(button)) << button;
        EXPECT_FALSE(mouse_->IsDown(button)) << button;
        EXPECT_FALSE(mouse_->IsUp(button)) << button;
    }
}

TEST_F(MouseTest, ButtonHeldAcrossResetIsIgnoredUntilReleased) {
    source_.SetButtonDown(Input::kMouseLeft, true);
    mouse_->Update();
    mouse_->Reset();
    // Settling has no time limit: as long as the button stays down, the mouse keeps waiting, here
    // for 200 updates.
    for (int i = 0; i < 200; ++i) {
        mouse_->Update();
        ASSERT_FALSE(mouse_->IsPressed(Input::kMouseLeft));
        ASSERT_TRUE(mouse_->IsSettling());
    }
    source_.SetButtonDown(Input::kMouseLeft, false);
    mouse_->Update();
    EXPECT_FALSE(mouse_->IsSettling());
    // The release that ends settling is not reported as up, because the press it belongs to was
    // swallowed by the reset. The next press counts as a new one.
    EXPECT_FALSE(mouse_->IsUp(Input::kMouseLeft));
    source_.SetButtonDown(Input::kMouseLeft, true);
    mouse_->Update();
    EXPECT_TRUE(mouse_->IsTriggered(Input::kMouseLeft));
}

// The reset samples the cursor; if it stands elsewhere than at the last settling check, one more
// update passes before the mouse takes input again.
TEST_F(MouseTest, CursorMovedBeforeResetSettlesOneMoreUpdate) {
    // The fixture settled with the cursor at screen (110, 60); it now stands at (400, 350). The
    // first update after the reset finds the two positions different and goes on settling, the
    // second finds them equal.
    source_.SetCursor(kLeft + 300, kTop + 300);
    mouse_->Reset();
    mouse_->Update();
    EXPECT_TRUE(mouse_->IsSettling());
    mouse_->Update();
    EXPECT_FALSE(mouse_->IsSettling());
    // The jump took place before the reset sampled the cursor, so it does not surface as a move
    // once the mouse is live again.
    EXPECT_FALSE(mouse_->IsMoved());
}

// ---------------------------------------------------------------------------------------------
// Frame changes

TEST_F(MouseTest, FrameChangesReportMovesEvenWithoutButtons) {
    Input::MouseFrameHeader header;
    // Both lists start with an entry in them: GetFrameChanges has to empty them even when it
    // returns false, or a caller that reuses its lists would pass on stale buttons.
    std::vector<std::uint8_t> buttons = {9};
    std::vector<KeyRecord> records(1);
    mouse_->Update();
    EXPECT_FALSE(mouse_->GetFrameChanges(header, buttons, records));
    EXPECT_TRUE(buttons.empty());
    EXPECT_TRUE(records.empty());

    MoveTo(kLeft + 50, kTop + 60);
    EXPECT_TRUE(mouse_->GetFrameChanges(header, buttons, records));
    EXPECT_TRUE(buttons.empty());
    EXPECT_TRUE(header.moved);
    EXPECT_EQ(header.cursorX, kLeft + 50);   // screen coordinates
    EXPECT_EQ(header.cursorY, kTop + 60);
    // The last position already equals the new one, because the update stored it before the
    // changes were read. The old position (110, 60) is not in the header; the moved flag alone
    // tells of the move.
    EXPECT_EQ(header.lastX, kLeft + 50);
    EXPECT_EQ(header.lastY, kTop + 60);

    source_.SetButtonDown(Input::kMouseLeft, true);
    source_.SetButtonDown(Input::kMouseRight, true);
    mouse_->Update();
    ASSERT_TRUE(mouse_->GetFrameChanges(header, buttons, records));
    // The cursor stood still in this frame, so the true result comes from the buttons alone.
    EXPECT_FALSE(header.moved);
    // The list holds button numbers in ascending order and runs parallel to the records:
    // records[1] belongs to buttons[1], the right button.
    EXPECT_EQ(buttons, (std::vector<std::uint8_t>{Input::kMouseLeft, Input::kMouseRight}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].triggered);
}

TEST_F(MouseTest, AppliedFrameChangesReproduceTheRecordedFrames) {
    // This source never gets a cursor or a button, so whatever the replaying mouse reports must
    // have come from the applied changes. It shares the client area, which lets the header's
    // screen coordinates map to the same client position on both mice.
    Input::ScriptedMouseStateSource otherSource;
    otherSource.SetClientArea(kLeft, kTop, kWidth, kHeight);
    MouseImp replay(MouseImp::kLive, &otherSource);
    replay.SetWindow(window_);
    // Bit b of the mask is button b: 5 holds left and right, 4 right alone. The sequence covers a
    // press, a press added to a held button, the release of one of two, and a release with the
    // cursor at rest.
    const struct {
        int x, y;
        unsigned buttons;
    } frames[] = {{kLeft + 1, kTop + 1, 0}, {kLeft + 1, kTop + 1, 1}, {kLeft + 9, kTop + 2, 5}, {kLeft + 9, kTop + 2, 4},
                  {kLeft + 9, kTop + 2, 0}, {kLeft + 700, kTop + 500, 2}};
    for (const auto& frame : frames) {
        source_.SetCursor(frame.x, frame.y);
        for (int b = 0; b < 3; ++b) source_.SetButtonDown(b, (frame.buttons >> b) & 1u);
        mouse_->Update();
        Input::MouseFrameHeader header;
        std::vector<std::uint8_t> buttons;
        std::vector<KeyRecord> records;
        mouse_->GetFrameChanges(header, buttons, records);
        ASSERT_TRUE(replay.ApplyFrameChanges(header, buttons, records));
        EXPECT_EQ(replay.IsMoved(), mouse_->IsMoved()) << frame.x;
        // Compares the flags of each button, also of those the frame did not list: an unlisted
        // button must end up with an empty record on the replaying side.
        for (int b = 0; b < 3; ++b) EXPECT_EQ(Show(replay.GetRecord(b)), Show(mouse_->GetRecord(b))) << "button " << b;
        std::int32_t rx = 0, ry = 0, mx = 0, my = 0;
        replay.GetClientPosition(rx, ry);
        mouse_->GetClientPosition(mx, my);
        EXPECT_EQ(rx, mx);
        EXPECT_EQ(ry, my);
    }
}

// Moved is worked out against the applying mouse's own last position, not the recorded flag.
TEST_F(MouseTest, AppliedMovedComparesWithTheMousesOwnLastPosition) {
    Input::MouseFrameHeader header;
    // The mouse last stood at (110, 60), so (7, 8) is a move although the flag says false.
    // Applying the same position again is none although the flag says true.
    header.cursorX = 7;
    header.cursorY = 8;
    header.moved = false;
    ASSERT_TRUE(mouse_->ApplyFrameChanges(header, {}, {}));
    EXPECT_TRUE(mouse_->IsMoved());
    header.moved = true;
    ASSERT_TRUE(mouse_->ApplyFrameChanges(header, {}, {}));
    EXPECT_FALSE(mouse_->IsMoved());
}

TEST_F(MouseTest, ApplyFrameChangesSkipsUnknownButtonsAndRefusesUnequalLists) {
    KeyRecord down;
    down.pressed = down.triggered = down.held = down.down = true;
    // A held middle button is the state that the refused calls must leave alone and the accepted
    // call must clear.
    source_.SetButtonDown(Input::kMouseMiddle, true);
    mouse_->Update();
    Input::MouseFrameHeader header;
    header.cursorX = kLeft + 5;
    header.cursorY = kTop + 5;
    // The two lists are parallel, so their lengths must match. The check comes before anything is
    // stored; a refusal halfway would leave a mixed frame.
    EXPECT_FALSE(mouse_->ApplyFrameChanges(header, {0, 1}, {down}));
    EXPECT_FALSE(mouse_->ApplyFrameChanges(header, {}, {down}));
    EXPECT_TRUE(mouse_->IsPressed(Input::kMouseMiddle));   // nothing changed
    // (5, 594) is the header's position, 600 - 1 - 5 from the bottom. Reading it here would mean
    // that a refused call had still taken the cursor.
    EXPECT_NE(Position(), std::make_pair(5, 594));

    // The numbers 3, 200 and 255 are passed over together with their records, and 2 is the right
    // button. Middle is not listed and so loses its press: the lists describe the whole button
    // state, not additions to it.
    ASSERT_TRUE(mouse_->ApplyFrameChanges(header, {3, 200, 255, 2}, {down, down, down, down}));
    EXPECT_FALSE(mouse_->IsPressed(Input::kMouseMiddle));
    EXPECT_TRUE(mouse_->IsTriggered(Input::kMouseRight));
    EXPECT_FALSE(mouse_->IsPressed(Input::kMouseLeft));
    EXPECT_EQ(Position(), std::make_pair(5, 594));
}

// ---------------------------------------------------------------------------------------------
// Snapshots

std::int32_t ReadI32(const std::uint8_t* p) {
    // Reads four bytes, lowest first, independent of the host's byte order. The casts come before
    // the shifts because a byte promotes to int, and a high byte shifted by 24 would run into its
    // sign bit.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Pins the block byte by byte: three records of five bytes in button order at 0 to 14, a zero at
// 15, x and y as 32-bit values at 16 and 20, then three flags and a closing zero. Another layout
// would break peers that exchange these blocks.
TEST_F(MouseTest, ExportedSnapshotHoldsRecordsPositionAndFlags) {
    source_.SetButtonDown(Input::kMouseMiddle, true);
    MoveTo(kLeft + 10, kTop + 599);
    // Hidden after the update, yet the block shows it: visibility is asked for at export, while
    // position and buttons come from the last update.
    source_.SetCursorShown(false);
    const std::uint8_t* block = nullptr;
    std::size_t bytes = 0;
    ASSERT_TRUE(mouse_->ExportSnapshot(block, bytes));
    ASSERT_EQ(bytes, Input::kMouseSnapshotSize);
    const std::vector<std::uint8_t> middle(block + 5, block + 10);
    EXPECT_EQ(middle, (std::vector<std::uint8_t>{1, 1, 1, 1, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(block, block + 5), std::vector<std::uint8_t>(5, 0));
    EXPECT_EQ(block[15], 0);
    EXPECT_EQ(ReadI32(block + 16), 10);
    EXPECT_EQ(ReadI32(block + 20), 0);
    EXPECT_EQ(block[24], 1);   // in the window
    EXPECT_EQ(block[25], 1);   // moved
    EXPECT_EQ(block[26], 0);   // cursor hidden
    EXPECT_EQ(block[27], 0);
}

TEST_F(MouseTest, SnapshotRoundTripsIntoAPlaybackMouse) {
    source_.SetButtonDown(Input::kMouseLeft, true);
    // The update inside MoveTo sees the press and the move in the same frame, so the block carries
    // both a triggered button and the moved flag.
    MoveTo(kLeft + 123, kTop + 456);
    const std::uint8_t* block = nullptr;
    std::size_t bytes = 0;
    ASSERT_TRUE(mouse_->ExportSnapshot(block, bytes));
    Core::RefPtr<MouseImp> remote = Input::CreatePlaybackMouse();
    // The playback mouse has no window, so position and the in-window flag can come from the block
    // alone. Row 456 from the top must arrive as 599 - 456 = 143.
    ASSERT_TRUE(remote->ImportSnapshot(block, bytes));
    std::int32_t x = 0, y = 0;
    remote->GetClientPosition(x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 599 - 456);
    EXPECT_TRUE(remote->IsInWindow());
    EXPECT_TRUE(remote->IsMoved());
    EXPECT_TRUE(remote->IsCursorVisible());
    for (int b = 0; b < 3; ++b) EXPECT_EQ(Show(remote->GetRecord(b)), Show(mouse_->GetRecord(b)));
}

TEST(MousePlayback, SnapshotsOfAnyOtherLengthChangeNothing) {
    Core::RefPtr<MouseImp> remote = Input::CreatePlaybackMouse();
    // One byte longer than a snapshot, so that the length 29 below stays inside the buffer.
    // Importing 28 ones first turns the flags on; a block of zeros accepted by mistake would turn
    // them off.
    std::vector<std::uint8_t> block(29, 1);
    ASSERT_TRUE(remote->ImportSnapshot(block.data(), 28));
    std::vector<std::uint8_t> zeros(29, 0);
    for (std::size_t length : {0u, 1u, 27u, 29u}) {
        EXPECT_FALSE(remote->ImportSnapshot(zeros.data(), length)) << length;
        EXPECT_TRUE(remote->IsPressed(Input::kMouseLeft));
        EXPECT_TRUE(remote->IsMoved());
        EXPECT_TRUE(remote->IsInWindow());
    }
    // The length is right here, so the null pointer has to be caught by a check of its own.
    EXPECT_FALSE(remote->ImportSnapshot(nullptr, 28));
}

TEST(MousePlayback, FlagBytesFromPeersReadAsBooleans) {
    Core::RefPtr<MouseImp> remote = Input::CreatePlaybackMouse();
    std::uint8_t block[Input::kMouseSnapshotSize] = {};
    // Sets just the first byte of each record, pressed. 0xFE, like 0x80 and 0x02 below, has its
    // lowest bit clear, so a reading that looked at that bit alone would give false; nonzero has
    // to count as true.
    for (int i = 0; i < 15; ++i) block[i] = static_cast<std::uint8_t>(i % 5 == 0 ? 0xFE : 0);
    // The filler bytes 15 and 27 hold values an export never writes, and the import must still
    // succeed.
    block[15] = 0xAA;
    block[16] = 0xFF;   // x = -1
    block[17] = 0xFF;
    block[18] = 0xFF;
    block[19] = 0xFF;
    block[24] = 0x80;
    block[25] = 0x02;
    block[26] = 0x00;
    block[27] = 0x55;
    ASSERT_TRUE(remote->ImportSnapshot(block, sizeof block));
    for (int b = 0; b < 3; ++b) {
        EXPECT_TRUE(remote->IsPressed(b));
        EXPECT_FALSE(remote->IsTriggered(b));
    }
    EXPECT_TRUE(remote->IsInWindow());
    EXPECT_TRUE(remote->IsMoved());
    EXPECT_FALSE(remote->IsCursorVisible());
    // An imported position is taken as it is: -1 lies outside the range a live mouse clamps to and
    // is not corrected.
    EXPECT_EQ(remote->GetX(), -1);
}

TEST_F(MouseTest, LiveMouseRefusesSnapshotsAndPlaybackMouseExportsNone) {
    std::uint8_t block[Input::kMouseSnapshotSize] = {1, 1, 1, 1};
    EXPECT_FALSE(mouse_->ImportSnapshot(block, sizeof block));
    EXPECT_FALSE(mouse_->IsPressed(Input::kMouseLeft));
    Core::RefPtr<MouseImp> remote = Input::CreatePlaybackMouse();
    // Both outputs start with other values, so the checks prove that a failed export resets them
    // to null and 0.
    const std::uint8_t* out = block;
    std::size_t bytes = 5;
    EXPECT_FALSE(remote->ExportSnapshot(out, bytes));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(bytes, 0u);
}

TEST_F(MouseTest, PlaybackMouseHasNoWindowAndNeverPolls) {
    // This playback mouse is given a source on purpose: its mode, not the lack of a source, must
    // keep it from polling and from changing the system cursor.
    MouseImp remote(MouseImp::kPlayback, &source_);
    remote.SetWindow(window_);
    EXPECT_EQ(remote.GetWindow(), nullptr);
    source_.SetButtonDown(Input::kMouseLeft, true);
    remote.Update();
    EXPECT_FALSE(remote.IsPressed(Input::kMouseLeft));
    remote.SetCursorVisible(false);
    EXPECT_TRUE(source_.IsCursorShown());
    EXPECT_EQ(mouse_->GetWindow(), window_);
}

TEST_F(MouseTest, CursorVisibilityGoesToTheSystem) {
    mouse_->SetCursorVisible(false);
    // No update is needed: the change reaches the source within the call.
    EXPECT_FALSE(source_.IsCursorShown());
    EXPECT_FALSE(mouse_->IsCursorVisible());
    mouse_->SetCursorVisible(true);
    EXPECT_TRUE(mouse_->IsCursorVisible());
}

TEST(MouseMaking, LiveMouseIsProcessWideUntilItGoes) {
    EXPECT_EQ(Input::GetMouse(), nullptr);
    {
        // The factory registers the live mouse for GetMouse. Making a playback mouse afterwards
        // must not replace it.
        Core::RefPtr<MouseImp> live = Input::CreateMouse();
        EXPECT_EQ(Input::GetMouse(), live.Get());
        Core::RefPtr<MouseImp> remote = Input::CreatePlaybackMouse();
        EXPECT_EQ(Input::GetMouse(), live.Get());
        EXPECT_STREQ(live->GetClassName(), "MouseImp");
    }
    // With the last reference gone GetMouse is null again, so the registration itself does not
    // keep the mouse alive.
    EXPECT_EQ(Input::GetMouse(), nullptr);
}

}  // namespace

namespace {

// A press and its release both queued between two frames: the pump latches the press, so the
// frame after it sees the button down (a click), and the frame after that sees it up.
void PushButton(Uint32 type, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // SDL returns 1 when the event was queued; 0 would mean that an event filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(MouseTest, APressAndReleaseBetweenTwoFramesIsAClickOfTheNextFrame) {
    // Built without a source, so it reads the system's mouse instead of the script.
    const Core::RefPtr<MouseImp> live(TAV_NEW MouseImp(MouseImp::kLive));
    MouseImp& system = *live;
    system.SetWindow(window_);
    // Handles the events left over from the window before settling, so that the pumps below meet
    // just the pushed ones.
    PAL::PumpMessages();
    Settle(system);
    for (const auto& [sdlButton, button] : {std::pair<Uint8, int>{SDL_BUTTON_LEFT, Input::kMouseLeft},
                                           {SDL_BUTTON_RIGHT, Input::kMouseRight}}) {
        SCOPED_TRACE(button);
        PushButton(SDL_MOUSEBUTTONDOWN, sdlButton);
        // Events pushed by hand do not change SDL's own button state, and the release is queued
        // before the pump anyway. The latch is the one place where this press can still be seen.
        PushButton(SDL_MOUSEBUTTONUP, sdlButton);
        ASSERT_TRUE(PAL::PumpMessages());
        system.Update();
        EXPECT_TRUE(system.IsTriggered(button)) << Show(system.GetRecord(button));
        EXPECT_TRUE(system.IsPressed(button));
        PAL::PumpMessages();
        system.Update();
        EXPECT_FALSE(system.IsPressed(button));
        EXPECT_TRUE(system.IsUp(button));
        // Taken once: a third frame holds no click.
        system.Update();
        EXPECT_FALSE(system.IsTriggered(button));
    }
}

// The keyboard's reading of the buttons has its own latch: the mouse taking the press first
// does not hide it from the keyboard.
TEST(PressLatch, KeyboardAndMouseEachTakeTheirOwnLatchOfAButtonPress) {
    // Empties both latches first, as the tests before this one may have left presses in them. The
    // results are dropped.
    PAL::TakeLatchedButtonPresses(PAL::PressReader::kKeyboard);
    PAL::TakeLatchedButtonPresses(PAL::PressReader::kMouse);
    PAL::LatchButtonPress(0);
    EXPECT_EQ(PAL::TakeLatchedButtonPresses(PAL::PressReader::kMouse), 1u);
    EXPECT_EQ(PAL::TakeLatchedButtonPresses(PAL::PressReader::kMouse), 0u);
    EXPECT_EQ(PAL::TakeLatchedButtonPresses(PAL::PressReader::kKeyboard), 1u);
    PAL::LatchButtonPress(5);    // not a button
    PAL::LatchButtonPress(-1);
    EXPECT_EQ(PAL::TakeLatchedButtonPresses(PAL::PressReader::kKeyboard), 0u);
}

}  // namespace

namespace {

// Full screen on displays larger and smaller than the 1280 x 768 picture, which is scaled to fit
// with bars: the mouse reads the picture's pixels (from the bottom-left), so a click lands on what
// is drawn under the pointer; a window of the picture's size reads one to one.
TEST_F(MouseTest, InFullScreenTheCursorReadsThePicturesPixels) {
    struct Case {
        const char* name;
        int width, height;       // the client area: the whole display
        int screenX, screenY;    // the pointer, from the top-left
        int x, y;                // expected, in the picture
    };
    // 1920 x 1080: scale 1.40625, bars of 60 left and right; (960, 539) from the top is (960,
    // 540) from the bottom: the picture's centre. 1024 x 768: scale 0.8, bars of 77 above and
    // below; (1023, 0) from the top lies on the top bar: the picture's top-right pixel.
    const Case cases[] = {
        {"larger", 1920, 1080, 960, 539, 640, 384},
        {"larger, left bar", 1920, 1080, 0, 1079, 0, 0},
        {"smaller", 1024, 768, 512, 383, 640, 384},
        {"smaller, top bar", 1024, 768, 1023, 0, 1279, 767},
        {"its own size", 1280, 768, 100, 667, 100, 100},
    };
    // A source of its own, because the cases change the client area. It is declared before the
    // mouse so that it outlives it.
    Input::ScriptedMouseStateSource source;
    const Core::RefPtr<MouseImp> mouse(TAV_NEW MouseImp(MouseImp::kLive, &source));
    mouse->SetWindow(window_);
    mouse->SetPictureSize(1280, 768);
    Settle(*mouse);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The area changes without a call to the mouse, so the scale and bars must follow the
        // source's current area. For the first case: (960 - 60) / 1.40625 = 640 across and 540 /
        // 1.40625 = 384 up.
        source.SetClientArea(0, 0, c.width, c.height);
        source.SetCursor(c.screenX, c.screenY);
        mouse->Update();
        EXPECT_EQ(mouse->GetX(), c.x);
        EXPECT_EQ(mouse->GetY(), c.y);
    }
    // Set in the picture's pixels too: the pointer goes where that pixel is drawn.
    source.SetClientArea(0, 0, 1920, 1080);
    mouse->SetPosition(640, 384);
    // The update reads the cursor back from the source, so this checks the round trip: the screen
    // pixel chosen for (640, 384) has to map back to that same picture pixel.
    mouse->Update();
    EXPECT_EQ(mouse->GetX(), 640);
    EXPECT_EQ(mouse->GetY(), 384);
}

}  // namespace

/*
 * Turns the system's cursor and buttons into per-frame mouse state, which a playback mouse takes
 * from recorded data instead. A live mouse polls its state source in Update, filling the cursor,
 * the button records and the change lists; the position queries then convert the stored screen
 * cursor to client or picture coordinates. A playback mouse skips the poll and is fed through
 * ImportSnapshot or ApplyFrameChanges. After Reset, Update leaves the records alone until a
 * settling check, whose last position is shared by all mice, has passed. The newest live mouse is
 * also reachable process-wide through GetMouse.
 */
#include "input/Internal_Mouse.h"

#include <SDL.h>

#include <algorithm>

#include "core/Core_ByteOrder.h"
#include "math/Math_PictureFit.h"
#include "pal/PAL_PressLatch.h"
#include "pal/PAL_Window.h"

namespace Input {
namespace {

// While the cursor is over one of our windows, SDL tracks it from the window's own events; the
// global query serves the rest of the screen. (On X the global query is refreshed only by raw
// input events, which synthetic input such as XTest does not send.) The window's events count
// from its client area's corner, which is taken where the window system has it, as the client
// area below is: SDL's own record of the place can be wrong (a full-screen request that nothing
// carried out), and the two must agree for the cursor to land where it is.
class SystemMouseStateSource : public MouseStateSource {
public:
    void GetCursorPosition(std::int32_t& x, std::int32_t& y) override {
        int screenX = 0, screenY = 0;
        if (SDL_Window* focus = SDL_GetMouseFocus()) {
            int left = 0, top = 0;
            if (const PAL::Window* window = PAL::Window::FromWindowId(SDL_GetWindowID(focus))) {
                int width = 0, height = 0;
                window->GetClientArea(left, top, width, height);
            } else {
                SDL_GetWindowPosition(focus, &left, &top);
            }
            // With a focused window SDL counts from the client corner, so the corner is added to
            // get screen coordinates: a corner at (100, 50) and a mouse at (20, 30) give (120,
            // 80).
            SDL_GetMouseState(&screenX, &screenY);
            screenX += left;
            screenY += top;
        } else {
            SDL_GetGlobalMouseState(&screenX, &screenY);
        }
        x = screenX;
        y = screenY;
    }
    std::uint32_t GetButtons() override {
        const Uint32 state =
            SDL_GetMouseFocus() ? SDL_GetMouseState(nullptr, nullptr) : SDL_GetGlobalMouseState(nullptr, nullptr);
        // A button pressed since the last read counts as down now, even when it is up again: a
        // touchpad tap that began and ended between two frames is a click of the frame after it.
        const std::uint32_t latched = PAL::TakeLatchedButtonPresses(PAL::PressReader::kMouse);
        // Moves SDL's and the latch's bits (left 1, middle 2, right 4) to the engine's own order,
        // where a button's bit number is its index; Update tests them as 1u << button.
        std::uint32_t buttons = 0;
        if ((state & SDL_BUTTON_LMASK) || (latched & 1u)) buttons |= 1u << kMouseLeft;
        if ((state & SDL_BUTTON_MMASK) || (latched & 2u)) buttons |= 1u << kMouseMiddle;
        if ((state & SDL_BUTTON_RMASK) || (latched & 4u)) buttons |= 1u << kMouseRight;
        return buttons;
    }
    void SetCursorPosition(std::int32_t x, std::int32_t y) override { SDL_WarpMouseGlobal(x, y); }
    void GetClientArea(const PAL::Window& window, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                       std::int32_t& height) override {
        int left = 0, top = 0, w = 0, h = 0;
        window.GetClientArea(left, top, w, h);
        x = left;
        y = top;
        width = w;
        height = h;
    }
    void SetCursorShown(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
    // SDL_QUERY only asks for the current setting and leaves the cursor as it is.
    bool IsCursorShown() override { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
};

// Holds no reference: CreateMouse sets it and the destructor of the mouse it points to clears it.
MouseImp* g_liveMouse = nullptr;

// The cursor position seen at the previous settling check, shared by every mouse.
struct SettleCheck {
    bool seen = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
SettleCheck g_settleCheck;

}  // namespace

MouseStateSource& GetSystemMouseStateSource() {
    // Built on the first call, so it can be used whatever the order in which other globals are set
    // up.
    static SystemMouseStateSource source;
    return source;
}

void ScriptedMouseStateSource::SetButtonDown(int button, bool down) {
    // Also keeps the shift below within range; an unknown button changes nothing.
    if (button < 0 || button >= kMouseButtonCount) return;
    const std::uint32_t bit = 1u << button;
    buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

// ---------------------------------------------------------------------------------------------
// Mouse

MouseImp::MouseImp(int mode, MouseStateSource* source)
    : mode_(mode == kPlayback ? kPlayback : kLive), source_(source) {
    // Starting from the real cursor keeps the first poll from reporting a move from the origin. A
    // playback mouse never asks a source here.
    if (mode_ == kLive) {
        GetStateSource().GetCursorPosition(cursorX_, cursorY_);
        lastX_ = cursorX_;
        lastY_ = cursorY_;
    }
}

MouseImp::~MouseImp() {
    // A later CreateMouse may have put another mouse here, and the end of the older one must not
    // drop it.
    if (g_liveMouse == this) g_liveMouse = nullptr;
}

MouseStateSource& MouseImp::GetStateSource() const { return source_ ? *source_ : GetSystemMouseStateSource(); }

// Still settling while the cursor has moved since the previous check (of any mouse) or a button
// is down.
bool MouseImp::IsStillSettling() {
    // The first check of all has nothing to compare with, so it stores the current position and
    // can be held up only by a button.
    if (!g_settleCheck.seen) {
        g_settleCheck.seen = true;
        g_settleCheck.x = cursorX_;
        g_settleCheck.y = cursorY_;
    }
    // Compared before the stored position is overwritten; the other way round no move would ever
    // show.
    const bool movedSinceCheck = g_settleCheck.x != cursorX_ || g_settleCheck.y != cursorY_;
    g_settleCheck.x = cursorX_;
    g_settleCheck.y = cursorY_;
    // One bit for each button index: a count of 3 would give binary 111, so other bits in the
    // source's state cannot prolong settling.
    const std::uint32_t allButtons = (1u << kMouseButtonCount) - 1u;
    return movedSinceCheck || (GetStateSource().GetButtons() & allButtons) != 0;
}

void MouseImp::Update() {
    if (mode_ != kLive) return;
    if (settling_) {
        // Returns before the lists are cleared, so while settling the change lists and the records
        // stay as they were.
        if (IsStillSettling()) return;
        settling_ = false;
    }
    changeButtons_.clear();
    changeRecords_.clear();

    MouseStateSource& source = GetStateSource();
    source.GetCursorPosition(cursorX_, cursorY_);
    // Must come before the last position is replaced, since the flag is the difference between
    // this poll and the one before.
    moved_ = cursorX_ != lastX_ || cursorY_ != lastY_;
    lastX_ = cursorX_;
    lastY_ = cursorY_;

    // Read once for all buttons: a second read in the same frame could miss a short press that the
    // first had already reported.
    const std::uint32_t state = source.GetButtons();
    for (int button = 0; button < kMouseButtonCount; ++button) {
        KeyRecord& record = buttons_[button];
        record.Update((state & (1u << button)) != 0);
        // A button still pressed is listed again, not just on the frame it changes.
        // ApplyFrameChanges clears all records first, so a held button left out would come back as
        // not pressed.
        if (record.pressed || record.released) {
            changeButtons_.push_back(static_cast<std::uint8_t>(button));
            changeRecords_.push_back(record);
        }
    }
}

// Succeeds only for a live mouse with a window of non-empty client area. Callers rely on this:
// with width and height at least 1, the clamp to width - 1 has a valid range.
bool MouseImp::GetClientArea(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height) const {
    x = y = width = height = 0;
    if (mode_ != kLive || !window_) return false;
    GetStateSource().GetClientArea(*window_, x, y, width, height);
    return width > 0 && height > 0;
}

void MouseImp::SetPictureSize(std::int32_t width, std::int32_t height) {
    // Negative sizes become 0, and a 0 in either direction turns off the picture mapping in
    // SetPosition and GetClientPosition.
    pictureWidth_ = std::max(width, 0);
    pictureHeight_ = std::max(height, 0);
}

void MouseImp::SetPosition(std::int32_t x, std::int32_t y) {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    if (!GetClientArea(left, top, width, height)) return;
    // The given point is in picture coordinates when a picture size is set, so it is mapped to
    // window pixels before the flip to screen coordinates.
    if (pictureWidth_ > 0 && pictureHeight_ > 0) {
        int windowX = x, windowY = y;
        Math::PictureFit::Of(width, height, pictureWidth_, pictureHeight_).PictureToWindow(x, y, windowX, windowY);
        x = windowX;
        y = windowY;
    }
    cursorX_ = left + x;
    // Callers count y up from the bottom row, the screen counts down. With top 50 and height 600,
    // y = 0 gives 649 and y = 599 gives 50. The last position is left alone, so the next poll can
    // still report this as a move.
    cursorY_ = top + (height - y - 1);
    GetStateSource().SetCursorPosition(cursorX_, cursorY_);
}

void MouseImp::GetClientPosition(std::int32_t& x, std::int32_t& y) const {
    // The snapshot already holds the converted position, so no window or picture size is needed.
    if (mode_ == kPlayback) {
        x = Core::LoadLE<std::int32_t>(snapshot_ + kSnapshotXOffset);
        y = Core::LoadLE<std::int32_t>(snapshot_ + kSnapshotYOffset);
        return;
    }
    x = y = 0;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    if (!GetClientArea(left, top, width, height)) return;
    // Widened, so that a cursor far outside cannot overflow on its way to the clamp.
    const std::int64_t clientX = static_cast<std::int64_t>(cursorX_) - left;
    const std::int64_t clientY = static_cast<std::int64_t>(cursorY_) - top;
    x = static_cast<std::int32_t>(std::clamp<std::int64_t>(clientX, 0, width - 1));
    // Undoes the flip of SetPosition: with top 50 and height 600, a cursor at 649 gives 0. One 10
    // pixels above the area gives 609, clamped to 599. The clamp is in window pixels and so comes
    // before the picture mapping.
    y = static_cast<std::int32_t>(std::clamp<std::int64_t>((height - 1) - clientY, 0, height - 1));
    if (pictureWidth_ > 0 && pictureHeight_ > 0) {
        int pictureX = x, pictureY = y;
        Math::PictureFit::Of(width, height, pictureWidth_, pictureHeight_).WindowToPicture(x, y, pictureX, pictureY);
        x = pictureX;
        y = pictureY;
    }
}

Math::Vector2D MouseImp::GetPositionVector() const {
    std::int32_t x = 0, y = 0;
    GetClientPosition(x, y);
    return Math::Vector2D(static_cast<float>(x), static_cast<float>(y));
}

std::int32_t MouseImp::GetX() const {
    std::int32_t x = 0, y = 0;
    GetClientPosition(x, y);
    return x;
}

std::int32_t MouseImp::GetY() const {
    std::int32_t x = 0, y = 0;
    GetClientPosition(x, y);
    return y;
}

// Tests the unclamped cursor, since GetClientPosition would pull an outside one to the edge. With
// width 800, column 799 is inside and 800 is not. The picture size plays no part.
bool MouseImp::IsInWindow() const {
    if (mode_ == kPlayback) return snapshot_[kSnapshotInWindowOffset] != 0;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    if (!GetClientArea(left, top, width, height)) return false;
    const std::int64_t clientX = static_cast<std::int64_t>(cursorX_) - left;
    const std::int64_t clientY = static_cast<std::int64_t>(cursorY_) - top;
    return clientX >= 0 && clientX < width && clientY >= 0 && clientY < height;
}

// Null for an index out of range, which the queries below turn into false or a cleared record.
const KeyRecord* MouseImp::RecordOf(int button) const {
    return button >= 0 && button < kMouseButtonCount ? &buttons_[button] : nullptr;
}

bool MouseImp::IsPressed(int button) const {
    const KeyRecord* record = RecordOf(button);
    return record && record->pressed;
}

bool MouseImp::IsTriggered(int button) const {
    const KeyRecord* record = RecordOf(button);
    return record && record->triggered;
}

bool MouseImp::IsDown(int button) const {
    const KeyRecord* record = RecordOf(button);
    return record && record->down;
}

// Reports the record's release flag, not the opposite of IsDown, so false does not mean that the
// button is held.
bool MouseImp::IsUp(int button) const {
    const KeyRecord* record = RecordOf(button);
    return record && record->released;
}

KeyRecord MouseImp::GetRecord(int button) const {
    const KeyRecord* record = RecordOf(button);
    return record ? *record : KeyRecord{};
}

void MouseImp::SetCursorVisible(bool visible) {
    if (mode_ == kLive) GetStateSource().SetCursorShown(visible);
}

bool MouseImp::IsCursorVisible() const {
    if (mode_ == kPlayback) return snapshot_[kSnapshotCursorVisibleOffset] != 0;
    return GetStateSource().IsCursorShown();
}

void MouseImp::SetWindow(PAL::Window* window) {
    // A playback mouse ignores the window; its position comes from the snapshot.
    if (mode_ == kLive) window_ = window;
}

void MouseImp::Reset() {
    if (mode_ != kLive) return;
    moved_ = false;
    // Taking the cursor afresh as both current and last position keeps travel before the reset
    // from counting as a move. The change lists are not cleared here.
    GetStateSource().GetCursorPosition(cursorX_, cursorY_);
    lastX_ = cursorX_;
    lastY_ = cursorY_;
    std::fill(std::begin(buttons_), std::end(buttons_), KeyRecord{});
    settling_ = true;
}

bool MouseImp::ImportSnapshot(const void* block, std::size_t byteCount) {
    // The size must match exactly, and a refused block leaves the mouse unchanged.
    if (mode_ != kPlayback || !block || byteCount != kMouseSnapshotSize) return false;
    const std::uint8_t* in = static_cast<const std::uint8_t*>(block);
    // Peers' bytes: every flag becomes 0 or 1 and the reserved bytes stay 0.
    std::uint8_t snapshot[kMouseSnapshotSize] = {};
    for (int button = 0; button < kMouseButtonCount; ++button) {
        const std::size_t offset = kSnapshotButtonsOffset + static_cast<std::size_t>(button) * KeyRecord::kSize;
        // Going through a record and back writes the bytes in the record's own form rather than
        // copying the peer's.
        buttons_[button] = KeyRecord::FromBytes(in + offset);
        buttons_[button].ToBytes(snapshot + offset);
    }
    // Eight bytes are x and y together, two 32-bit values, so the y offset has to follow directly
    // after x.
    std::copy(in + kSnapshotXOffset, in + kSnapshotXOffset + 8, snapshot + kSnapshotXOffset);
    snapshot[kSnapshotInWindowOffset] = in[kSnapshotInWindowOffset] != 0 ? 1 : 0;
    snapshot[kSnapshotMovedOffset] = in[kSnapshotMovedOffset] != 0 ? 1 : 0;
    snapshot[kSnapshotCursorVisibleOffset] = in[kSnapshotCursorVisibleOffset] != 0 ? 1 : 0;
    std::copy(std::begin(snapshot), std::end(snapshot), std::begin(snapshot_));
    moved_ = snapshot_[kSnapshotMovedOffset] != 0;
    return true;
}

// Fills the mouse's own snapshot and hands out a pointer to it, so the block lasts no longer than
// the mouse and the next export rewrites it.
bool MouseImp::ExportSnapshot(const std::uint8_t*& block, std::size_t& byteCount) {
    block = nullptr;
    byteCount = 0;
    if (mode_ != kLive) return false;
    for (int button = 0; button < kMouseButtonCount; ++button)
        buttons_[button].ToBytes(snapshot_ + kSnapshotButtonsOffset + static_cast<std::size_t>(button) * KeyRecord::kSize);
    snapshot_[kSnapshotCursorVisibleOffset] = IsCursorVisible() ? 1 : 0;
    snapshot_[kSnapshotInWindowOffset] = IsInWindow() ? 1 : 0;
    snapshot_[kSnapshotMovedOffset] = moved_ ? 1 : 0;
    std::int32_t x = 0, y = 0;
    // Stores the clamped and picture-mapped position, which a playback mouse then returns as it
    // stands.
    GetClientPosition(x, y);
    Core::StoreLE<std::int32_t>(snapshot_ + kSnapshotXOffset, x);
    Core::StoreLE<std::int32_t>(snapshot_ + kSnapshotYOffset, y);
    block = snapshot_;
    byteCount = kMouseSnapshotSize;
    return true;
}

bool MouseImp::GetFrameChanges(MouseFrameHeader& header, std::vector<std::uint8_t>& buttons,
                               std::vector<KeyRecord>& records) const {
    // After a poll these equal the cursor, because Update has already moved the last position
    // forward; the moved flag carries the difference.
    header.lastX = lastX_;
    header.lastY = lastY_;
    header.moved = moved_;
    header.cursorX = cursorX_;
    header.cursorY = cursorY_;
    buttons = changeButtons_;
    records = changeRecords_;
    // True when a button is listed or the cursor moved, so a held button counts even with the
    // mouse still.
    return changeButtons_.empty() ? moved_ : true;
}

// The moved flag is worked out against this mouse's own last position, not the recorded one.
bool MouseImp::ApplyFrameChanges(const MouseFrameHeader& header, const std::vector<std::uint8_t>& buttons,
                                 const std::vector<KeyRecord>& records) {
    // Checked before anything is written, so lists of unequal length leave the mouse as it was.
    if (buttons.size() != records.size()) return false;
    cursorX_ = header.cursorX;
    cursorY_ = header.cursorY;
    moved_ = cursorX_ != lastX_ || cursorY_ != lastY_;
    lastX_ = cursorX_;
    lastY_ = cursorY_;
    std::fill(std::begin(buttons_), std::end(buttons_), KeyRecord{});
    // Unknown buttons are skipped, and if a button is listed twice the later record wins.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] < kMouseButtonCount) buttons_[buttons[i]] = records[i];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Making mice

Core::RefPtr<MouseImp> CreateMouse() {
    MouseImp* mouse = TAV_NEW MouseImp(MouseImp::kLive);
    // The newest live mouse replaces the earlier one here. Only the returned pointer holds a
    // reference, so the mouse goes when its owners let go of it.
    g_liveMouse = mouse;
    return Core::RefPtr<MouseImp>(mouse);
}

Core::RefPtr<MouseImp> CreatePlaybackMouse() {
    return Core::RefPtr<MouseImp>(TAV_NEW MouseImp(MouseImp::kPlayback));
}

MouseImp* GetMouse() { return g_liveMouse; }

}  // namespace Input

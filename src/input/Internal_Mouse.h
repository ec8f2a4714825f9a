#pragma once
// The mouse's implementation, its state sources, and the live and playback mice.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/Input_Mouse.h"
#include "math/Math_Vector2D.h"

namespace PAL {
class Window;
}

namespace Input {

// Where a live mouse samples the cursor and the buttons, in screen coordinates.
class MouseStateSource {
public:
    virtual ~MouseStateSource() = default;
    virtual void GetCursorPosition(std::int32_t& x, std::int32_t& y) = 0;
    // Bit n set: button n (0 left, 1 middle, 2 right) is down now.
    virtual std::uint32_t GetButtons() = 0;
    virtual void SetCursorPosition(std::int32_t x, std::int32_t y) = 0;
    // The window's client area: top-left corner in screen coordinates, and its size.
    virtual void GetClientArea(const PAL::Window& window, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                               std::int32_t& height) = 0;
    virtual void SetCursorShown(bool shown) = 0;
    virtual bool IsCursorShown() = 0;
};

// The window system's cursor and buttons.
MouseStateSource& GetSystemMouseStateSource();

// A source whose cursor, buttons and client area are set by hand: for tests and tools.
class ScriptedMouseStateSource : public MouseStateSource {
public:
    void SetCursor(std::int32_t x, std::int32_t y) {
        cursorX_ = x;
        cursorY_ = y;
    }
    void SetButtonDown(int button, bool down);
    void SetClientArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        clientX_ = x;
        clientY_ = y;
        clientWidth_ = width;
        clientHeight_ = height;
    }

    void GetCursorPosition(std::int32_t& x, std::int32_t& y) override {
        x = cursorX_;
        y = cursorY_;
    }
    std::uint32_t GetButtons() override { return buttons_; }
    void SetCursorPosition(std::int32_t x, std::int32_t y) override { SetCursor(x, y); }
    void GetClientArea(const PAL::Window&, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                       std::int32_t& height) override {
        x = clientX_;
        y = clientY_;
        width = clientWidth_;
        height = clientHeight_;
    }
    void SetCursorShown(bool shown) override { cursorShown_ = shown; }
    bool IsCursorShown() override { return cursorShown_; }

private:
    std::int32_t cursorX_ = 0;
    std::int32_t cursorY_ = 0;
    std::uint32_t buttons_ = 0;
    std::int32_t clientX_ = 0;
    std::int32_t clientY_ = 0;
    std::int32_t clientWidth_ = 0;
    std::int32_t clientHeight_ = 0;
    bool cursorShown_ = true;
};

class MouseImp : public Mouse {
public:
    enum Mode { kLive = 0, kPlayback = 1 };

    // A live mouse samples the cursor at once.
    explicit MouseImp(int mode = kLive, MouseStateSource* source = nullptr);
    ~MouseImp() override;

    const char* GetClassName() const override { return "MouseImp"; }
    std::size_t GetSize() const override { return sizeof(MouseImp); }

    // The per-frame poll; nothing in playback mode.
    void Update() override;

    // The size of the picture the window shows (0 x 0: none). When the client area has another
    // size (full screen on a display larger or smaller than the picture, which is scaled to fit
    // with bars), positions are read and set in the picture's pixels.
    void SetPictureSize(std::int32_t width, std::int32_t height);

    // Moves the cursor to client point (x, y), y counted from the bottom; nothing without a window.
    void SetPosition(std::int32_t x, std::int32_t y);
    Math::Vector2D GetPositionVector() const;
    // Playback: the snapshot's position. Live: (0, 0) without a window, else the cursor in client
    // coordinates from the bottom-left corner, clamped to the client area, then mapped into the
    // picture when one of another size is set.
    void GetClientPosition(std::int32_t& x, std::int32_t& y) const;
    std::int32_t GetX() const;
    std::int32_t GetY() const;

    bool IsInWindow() const override;
    bool IsMoved() const override { return moved_; }
    bool IsPressed(int button) const override;
    bool IsTriggered(int button) const override;
    bool IsDown(int button) const override;
    bool IsUp(int button) const override;
    KeyRecord GetRecord(int button) const;

    // Live mode only.
    void SetCursorVisible(bool visible);
    bool IsCursorVisible() const override;

    // Live mode only; a playback mouse has no window.
    void SetWindow(PAL::Window* window);
    PAL::Window* GetWindow() const { return mode_ == kLive ? window_ : nullptr; }

    // Live mode only: samples the cursor, clears the buttons and ignores them until none is down.
    void Reset();
    bool IsSettling() const { return settling_; }

    // Playback mode only, and only for exactly 28 bytes; flags are read as bytes.
    bool ImportSnapshot(const void* block, std::size_t byteCount);
    // Live mode only: the snapshot of the current state; (null, 0) and false in playback mode.
    bool ExportSnapshot(const std::uint8_t*& block, std::size_t& byteCount);

    // Fills the header; with no button changes returns the moved flag and leaves the lists empty.
    bool GetFrameChanges(MouseFrameHeader& header, std::vector<std::uint8_t>& buttons,
                         std::vector<KeyRecord>& records) const;
    // Takes the recorded cursor, clears the buttons and sets each listed one. Button numbers
    // above 2 are skipped; lists of unequal length are refused whole (false, nothing changed).
    bool ApplyFrameChanges(const MouseFrameHeader& header, const std::vector<std::uint8_t>& buttons,
                           const std::vector<KeyRecord>& records);

    int GetMode() const { return mode_; }
    void SetStateSource(MouseStateSource* source) { source_ = source; }
    MouseStateSource& GetStateSource() const;

private:
    bool IsStillSettling();
    const KeyRecord* RecordOf(int button) const;
    bool GetClientArea(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height) const;

    std::uint8_t snapshot_[kMouseSnapshotSize] = {};
    KeyRecord buttons_[kMouseButtonCount];
    std::int32_t mode_;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
    PAL::Window* window_ = nullptr;
    bool settling_ = true;
    bool moved_ = false;
    std::int32_t cursorX_ = 0;
    std::int32_t cursorY_ = 0;
    std::vector<std::uint8_t> changeButtons_;
    std::vector<KeyRecord> changeRecords_;
    MouseStateSource* source_ = nullptr;
    std::int32_t pictureWidth_ = 0;
    std::int32_t pictureHeight_ = 0;
};

// Makes a live mouse and makes it the process-wide live mouse.
Core::RefPtr<MouseImp> CreateMouse();
// Makes a mouse in playback mode; it is not process-wide.
Core::RefPtr<MouseImp> CreatePlaybackMouse();
// The process-wide live mouse, or null (it forgets a mouse that goes).
MouseImp* GetMouse();

}  // namespace Input

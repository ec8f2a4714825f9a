#pragma once
// The polled mouse: cursor position in the rendering window's client area (origin at the
// bottom-left corner) and, per button, the key records of the keyboard.
#include <cstddef>
#include <cstdint>

#include "core/Core_Object.h"
#include "input/Input_Keyboard.h"

namespace Input {

enum MouseButton { kMouseLeft = 0, kMouseMiddle = 1, kMouseRight = 2 };
constexpr int kMouseButtonCount = 3;

// The 28-byte snapshot exchanged with peers, little-endian.
constexpr std::size_t kMouseSnapshotSize = 28;
constexpr std::size_t kSnapshotButtonsOffset = 0;     // three 5-byte records: left, middle, right
constexpr std::size_t kSnapshotXOffset = 16;          // i32, 0 at the left edge
constexpr std::size_t kSnapshotYOffset = 20;          // i32, counted from the bottom edge
constexpr std::size_t kSnapshotInWindowOffset = 24;
constexpr std::size_t kSnapshotMovedOffset = 25;
constexpr std::size_t kSnapshotCursorVisibleOffset = 26;

// What a replay keeps of a frame besides the button changes; screen coordinates.
struct MouseFrameHeader {
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    bool moved = false;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
};

class Mouse : public Core::Object {
public:
    virtual void Update() = 0;
    virtual bool IsInWindow() const = 0;
    virtual bool IsMoved() const = 0;
    // The button's pressed, triggered, down and released fields; false for numbers other than 0..2.
    virtual bool IsPressed(int button) const = 0;
    virtual bool IsTriggered(int button) const = 0;
    virtual bool IsDown(int button) const = 0;
    virtual bool IsUp(int button) const = 0;
    virtual bool IsCursorVisible() const = 0;
};

}  // namespace Input

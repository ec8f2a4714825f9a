#pragma once
// The polled keyboard: per key, down, went-down-this-frame and went-up-this-frame.
//
// Game code and scripts name keys by engine key codes (0 to 195), indexes into a fixed table of
// virtual keys (0 to 255); the records are kept per virtual key.
#include <cstddef>
#include <cstdint>

#include "core/Core_Object.h"

namespace Input {

constexpr int kVirtualKeyCount = 256;
constexpr int kEngineKeyCount = 196;

// Engine key codes named by the engine itself.
constexpr int kKeyReturn = 9;
constexpr int kKeyEscape = 22;
constexpr int kKeySpace = 27;
constexpr int kKeyLeft = 32;
constexpr int kKeyUp = 33;
constexpr int kKeyRight = 34;
constexpr int kKeyDown = 35;
constexpr int kKeyLeftShift = 131;
constexpr int kKeyRightShift = 132;
// The first engine code that is not a mouse button.
constexpr int kFirstKeyboardKey = 6;

// The virtual key of an engine key code, or -1 outside 0..195.
int EngineKeyToVirtualKey(int engineKey);

// The state of one key (or mouse button). Five fields, one byte each where stored.
struct KeyRecord {
    bool pressed = false;    // down at the last update
    bool triggered = false;  // went down in the last update
    bool held = false;       // down at the last update (the previous state, kept for the next one)
    bool down = false;       // went down in the last update, set together with triggered
    bool released = false;   // went up; unchanged while the key is down

    static constexpr std::size_t kSize = 5;

    bool Any() const { return pressed || triggered || held || down || released; }
    bool operator==(const KeyRecord& other) const {
        return pressed == other.pressed && triggered == other.triggered && held == other.held &&
               down == other.down && released == other.released;
    }
    bool operator!=(const KeyRecord& other) const { return !(*this == other); }

    void ToBytes(std::uint8_t* out) const;
    // Bytes from files and peers: any non-zero byte is true.
    static KeyRecord FromBytes(const std::uint8_t* in);

    // One update of the record with the key's current state (shared by keys and mouse buttons).
    void Update(bool isDown);
};

class Keyboard : public Core::Object {
public:
    virtual void Update() = 0;
    // The pressed, triggered, down and released fields of an engine key; false outside 0..195.
    virtual bool IsPressed(int key) const = 0;
    virtual bool IsTriggered(int key) const = 0;
    virtual bool IsDown(int key) const = 0;
    virtual bool IsUp(int key) const = 0;
    // Any record of virtual keys 6 to 255 pressed.
    virtual bool AnyKey() const = 0;
    // The lowest engine code from 6 to 195 whose key is pressed (respectively triggered).
    virtual bool GetPressed(int& key) const = 0;
    virtual bool GetTriggered(int& key) const = 0;
};

}  // namespace Input

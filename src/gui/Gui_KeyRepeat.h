#pragma once
// Typing in the text controls: a key pressed this frame acts at once and starts the hold again; a
// key held kKeyRepeatHold seconds after the last new press repeats, at most once a frame and no
// sooner than kKeyRepeatInterval after the last repeat.
#include "input/Internal_Keyboard.h"

namespace GUI {

inline constexpr float kKeyRepeatHold = 0.5f;
inline constexpr float kKeyRepeatInterval = 0.03f;

// Advances both timers by dt; true with the key to act on this frame.
inline bool NextTypedKey(const Input::KeyboardImp* keyboard, float dt, float& repeatTime, float& holdTime, int& key) {
    repeatTime += dt;
    holdTime += dt;
    if (keyboard && keyboard->GetTriggered(key)) {
        repeatTime = holdTime = 0.0f;
        return true;
    }
    if (holdTime < kKeyRepeatHold || repeatTime <= kKeyRepeatInterval) return false;
    repeatTime = 0.0f;
    return keyboard && keyboard->GetPressed(key);
}

}  // namespace GUI

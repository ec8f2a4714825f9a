#pragma once
// The keys the game reads, and the one way game code reads them: from the running game's
// keyboard, the one a replay's playback drives, so a recorded playthrough moves the players and
// the screens alike. With no running game (or no keyboard) every key is up.
#include "input/Input_Keyboard.h"

namespace Quorrin {

// Engine key codes the game reads.
constexpr int kKeyEnter = Input::kKeyReturn;
constexpr int kKeyEscape = Input::kKeyEscape;
constexpr int kKeySpace = Input::kKeySpace;
constexpr int kKeyLeft = Input::kKeyLeft;
constexpr int kKeyUp = Input::kKeyUp;
constexpr int kKeyRight = Input::kKeyRight;
constexpr int kKeyDown = Input::kKeyDown;
constexpr int kKeyC = 55;
constexpr int kKeyR = 70;

// The key (an engine key code) is down in this frame.
bool KeyHeld(int key);
// The key went down in this frame.
bool KeyTriggered(int key);

}  // namespace Quorrin

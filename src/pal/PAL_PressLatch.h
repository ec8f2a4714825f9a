#pragma once
// Presses latched by the message pump (PumpMessages, PAL_Window.h) for the input readers.
#include <cstdint>

namespace PAL {

// The presses the pump latched since a reader last took them: the keyboard and the mouse read
// the whole state once a frame, and a press whose release came before that read would otherwise
// be lost. Each reader takes its own latch, so both see a button press.
enum class PressReader { kKeyboard = 0, kMouse = 1 };
constexpr int kLatchedScancodes = 512;
// Sets pressed[s] for every scan code s (SDL's numbering, below kLatchedScancodes) latched since
// the last take, clears the rest, and empties the latch.
void TakeLatchedKeyPresses(bool pressed[kLatchedScancodes]);
// The mouse buttons latched for this reader since its last take, bit n for button n (0 left,
// 1 middle, 2 right, 3 and 4 the extra buttons), and empties its latch.
std::uint32_t TakeLatchedButtonPresses(PressReader reader);
// Latches a press as the pump does (for tools and tests that make input without the pump).
void LatchKeyPress(int scancode);
void LatchButtonPress(int button);

}  // namespace PAL

#include "input/Input_Keyboard.h"

#include <array>

namespace Input {
namespace {

// Runs of engine codes mapped to virtual keys. Within a run, consecutive codes map to consecutive
// virtual keys, except where a run repeats one key (kana/hangul, hanja/kanji, 0x92).
struct Run {
    int firstCode;
    int lastCode;
    int firstKey;
    bool repeat;
};

constexpr Run kRuns[] = {
    {0, 5, 0x01, false},      // mouse buttons, cancel
    {6, 7, 0x08, false},      // backspace, tab
    {8, 9, 0x0C, false},      // clear, return
    {10, 14, 0x10, false},    // shift, control, alt, pause, caps lock
    {15, 17, 0x15, true},     // kana, hanguel, hangul
    {18, 19, 0x17, false},    // junja, final
    {20, 21, 0x19, true},     // hanja, kanji
    {22, 22, 0x1B, false},    // escape
    {23, 26, 0x1C, false},    // convert, nonconvert, accept, mode change
    {27, 42, 0x20, false},    // space .. help
    {43, 52, 0x30, false},    // digits
    {53, 78, 0x41, false},    // letters
    {79, 81, 0x5B, false},    // Windows keys, applications
    {82, 82, 0x5F, false},    // sleep
    {83, 98, 0x60, false},    // numeric pad
    {99, 122, 0x70, false},   // F1 .. F24
    {123, 124, 0x90, false},  // num lock, scroll lock
    {125, 126, 0x92, true},
    {127, 130, 0x93, false},
    {131, 154, 0xA0, false},  // left/right shift, control, alt; browser, volume, media, launch
    {155, 161, 0xBA, false},  // ; = , - . / `
    {162, 166, 0xDB, false},  // [ \ ] ' and OEM 8
    {167, 173, 0xE1, false},
    {174, 195, 0xE9, false},
};

std::array<std::uint8_t, kEngineKeyCount> BuildKeyMap() {
    std::array<std::uint8_t, kEngineKeyCount> map{};
    for (const Run& run : kRuns)
        for (int code = run.firstCode; code <= run.lastCode; ++code)
            map[static_cast<std::size_t>(code)] =
                static_cast<std::uint8_t>(run.repeat ? run.firstKey : run.firstKey + (code - run.firstCode));
    return map;
}

}  // namespace

int EngineKeyToVirtualKey(int engineKey) {
    static const std::array<std::uint8_t, kEngineKeyCount> kMap = BuildKeyMap();
    if (engineKey < 0 || engineKey >= kEngineKeyCount) return -1;
    return kMap[static_cast<std::size_t>(engineKey)];
}

void KeyRecord::ToBytes(std::uint8_t* out) const {
    out[0] = pressed ? 1 : 0;
    out[1] = triggered ? 1 : 0;
    out[2] = held ? 1 : 0;
    out[3] = down ? 1 : 0;
    out[4] = released ? 1 : 0;
}

KeyRecord KeyRecord::FromBytes(const std::uint8_t* in) {
    KeyRecord record;
    record.pressed = in[0] != 0;
    record.triggered = in[1] != 0;
    record.held = in[2] != 0;
    record.down = in[3] != 0;
    record.released = in[4] != 0;
    return record;
}

void KeyRecord::Update(bool isDown) {
    pressed = isDown;
    if (isDown) {
        if (held) {
            triggered = false;
            down = false;
        } else {
            triggered = true;
            held = true;
            down = true;
        }
    } else {
        // Released is left alone while the key is down: a key pressed again right after its
        // release keeps reporting the release until it has been up for two updates in a row.
        released = held;
        triggered = false;
        held = false;
        down = false;
    }
}

}  // namespace Input

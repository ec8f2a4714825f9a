/*
 * Polls keys and mouse buttons into a table of records, one per virtual key, and answers questions
 * about them by engine key code. A live keyboard's Update has a KeyStateSource fill 256 state
 * bytes, from SDL or from scripted values, and folds all but the last into the records. A playback
 * keyboard ignores Update and gets its records from InjectRecords or ApplyFrameChanges, the
 * counterparts of GetStateRecords and GetFrameChanges. Reset clears the records and starts a
 * settling phase in which held keys make no new press. Triggered and released compare one update
 * with the one before, so Update belongs once in each frame.
 */
#include "input/Internal_Keyboard.h"

#include <SDL.h>

#include "core/Core_ByteOrder.h"
#include "pal/PAL_PressLatch.h"

#include <algorithm>
#include <array>

namespace Input {
namespace {

// The high bit, which marks a key as down just as in the array of the Windows GetKeyboardState;
// readers test this bit and not the whole byte.
constexpr std::uint8_t kDownBit = 0x80;
// Virtual keys that the update scans; the record of 255 is never updated.
constexpr int kScannedKeys = 255;

// Virtual keys of the window system's keyboard, by the key's position (scan code).
struct ScancodeKey {
    SDL_Scancode scancode;
    std::uint8_t virtualKey;
};

// Letters and F keys are missing because BuildScancodeMap computes them, and the keypad digits
// because num lock decides theirs. Several positions may share a key: both returns and the
// keypad's Enter give 0x0D.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09}, {SDL_SCANCODE_CLEAR, 0x0C},
    {SDL_SCANCODE_RETURN, 0x0D}, {SDL_SCANCODE_RETURN2, 0x0D}, {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_PAUSE, 0x13}, {SDL_SCANCODE_CAPSLOCK, 0x14}, {SDL_SCANCODE_LANG1, 0x15},
    {SDL_SCANCODE_LANG2, 0x19}, {SDL_SCANCODE_ESCAPE, 0x1B}, {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21}, {SDL_SCANCODE_PAGEDOWN, 0x22}, {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24}, {SDL_SCANCODE_LEFT, 0x25}, {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27}, {SDL_SCANCODE_DOWN, 0x28}, {SDL_SCANCODE_SELECT, 0x29},
    {SDL_SCANCODE_EXECUTE, 0x2B}, {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E}, {SDL_SCANCODE_HELP, 0x2F},
    {SDL_SCANCODE_0, 0x30}, {SDL_SCANCODE_1, 0x31}, {SDL_SCANCODE_2, 0x32}, {SDL_SCANCODE_3, 0x33},
    {SDL_SCANCODE_4, 0x34}, {SDL_SCANCODE_5, 0x35}, {SDL_SCANCODE_6, 0x36}, {SDL_SCANCODE_7, 0x37},
    {SDL_SCANCODE_8, 0x38}, {SDL_SCANCODE_9, 0x39},
    {SDL_SCANCODE_LGUI, 0x5B}, {SDL_SCANCODE_RGUI, 0x5C}, {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_SLEEP, 0x5F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_PLUS, 0x6B}, {SDL_SCANCODE_KP_COMMA, 0x6C},
    {SDL_SCANCODE_KP_MINUS, 0x6D}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, 0xA0}, {SDL_SCANCODE_RSHIFT, 0xA1}, {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3}, {SDL_SCANCODE_LALT, 0xA4}, {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_AC_BACK, 0xA6}, {SDL_SCANCODE_AC_FORWARD, 0xA7}, {SDL_SCANCODE_AC_REFRESH, 0xA8},
    {SDL_SCANCODE_AC_STOP, 0xA9}, {SDL_SCANCODE_AC_SEARCH, 0xAA}, {SDL_SCANCODE_AC_BOOKMARKS, 0xAB},
    {SDL_SCANCODE_AC_HOME, 0xAC}, {SDL_SCANCODE_AUDIOMUTE, 0xAD}, {SDL_SCANCODE_MUTE, 0xAD},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xAF}, {SDL_SCANCODE_AUDIONEXT, 0xB0},
    {SDL_SCANCODE_AUDIOPREV, 0xB1}, {SDL_SCANCODE_AUDIOSTOP, 0xB2}, {SDL_SCANCODE_AUDIOPLAY, 0xB3},
    {SDL_SCANCODE_MAIL, 0xB4}, {SDL_SCANCODE_MEDIASELECT, 0xB5}, {SDL_SCANCODE_APP1, 0xB6},
    {SDL_SCANCODE_APP2, 0xB7},
    {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_EQUALS, 0xBB}, {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD}, {SDL_SCANCODE_PERIOD, 0xBE}, {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0}, {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_NONUSHASH, 0xDC}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// The numeric pad, which types digits with num lock on and moves the caret with it off.
struct KeypadKey {
    SDL_Scancode scancode;
    std::uint8_t withNumLock;
    std::uint8_t withoutNumLock;
};

// Keypad 7 gives 0x67 with num lock and 0x24 without it, the same virtual key as Home.
constexpr KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, 0x60, 0x2D}, {SDL_SCANCODE_KP_1, 0x61, 0x23}, {SDL_SCANCODE_KP_2, 0x62, 0x28},
    {SDL_SCANCODE_KP_3, 0x63, 0x22}, {SDL_SCANCODE_KP_4, 0x64, 0x25}, {SDL_SCANCODE_KP_5, 0x65, 0x0C},
    {SDL_SCANCODE_KP_6, 0x66, 0x27}, {SDL_SCANCODE_KP_7, 0x67, 0x24}, {SDL_SCANCODE_KP_8, 0x68, 0x26},
    {SDL_SCANCODE_KP_9, 0x69, 0x21}, {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E},
};

std::array<std::uint8_t, SDL_NUM_SCANCODES> BuildScancodeMap() {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> map{};
    for (int i = 0; i < 26; ++i)
        map[static_cast<std::size_t>(SDL_SCANCODE_A + i)] = static_cast<std::uint8_t>(0x41 + i);
    for (int i = 0; i < 24; ++i) {
        // SDL numbers F1 to F12 and F13 to F24 as two separate runs, while the virtual keys are
        // one run: i = 12 is F13 and gives 0x70 + 12 = 0x7C.
        const SDL_Scancode f = i < 12 ? static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)
                                      : static_cast<SDL_Scancode>(SDL_SCANCODE_F13 + (i - 12));
        map[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(0x70 + i);
    }
    for (const ScancodeKey& key : kScancodeKeys) map[static_cast<std::size_t>(key.scancode)] = key.virtualKey;
    return map;
}

class SystemKeyStateSource : public KeyStateSource {
public:
    void ReadKeyStates(std::uint8_t states[kVirtualKeyCount]) override {
        static const std::array<std::uint8_t, SDL_NUM_SCANCODES> kMap = BuildScancodeMap();
        // The scans below set keys and do not clear them, so two positions with one virtual key
        // cannot cancel each other; that needs a zeroed array.
        std::fill(states, states + kVirtualKeyCount, std::uint8_t{0});
        // A key pressed since the last read counts as down now, even when it is up again: a
        // tap that began and ended between two frames is seen by the frame after it.
        bool latched[PAL::kLatchedScancodes];
        PAL::TakeLatchedKeyPresses(latched);
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        count = std::min(count, static_cast<int>(SDL_NUM_SCANCODES));
        const auto isDown = [&](int scancode) {
            return (keys && scancode < count && keys[scancode]) || (scancode < PAL::kLatchedScancodes && latched[scancode]);
        };
        // Positions mapped to 0 are skipped, or they would mark virtual key 0 as down.
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
            if (isDown(scancode) && kMap[static_cast<std::size_t>(scancode)] != 0)
                states[kMap[static_cast<std::size_t>(scancode)]] = kDownBit;
        const bool numLock = IsNumLockOn();
        for (const KeypadKey& key : kKeypadKeys)
            if (isDown(key.scancode)) states[numLock ? key.withNumLock : key.withoutNumLock] = kDownBit;
        // The generic shift, control and alt keys are down when either side is.
        states[0x10] = states[0xA0] | states[0xA1];
        states[0x11] = states[0xA2] | states[0xA3];
        states[0x12] = states[0xA4] | states[0xA5];

        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        const std::uint32_t latchedButtons = PAL::TakeLatchedButtonPresses(PAL::PressReader::kKeyboard);
        // Latched bit 0 is button 1, and so on up to bit 4. SDL counts left, middle, right, but
        // the virtual keys go left 1, right 2, middle 4: latched bit 2 ends up in states[0x02].
        for (int button = 0; button < 5; ++button)
            if (latchedButtons & (1u << button)) buttons |= SDL_BUTTON(button + 1);
        if (buttons & SDL_BUTTON_LMASK) states[0x01] = kDownBit;
        if (buttons & SDL_BUTTON_RMASK) states[0x02] = kDownBit;
        if (buttons & SDL_BUTTON_MMASK) states[0x04] = kDownBit;
        if (buttons & SDL_BUTTON_X1MASK) states[0x05] = kDownBit;
        if (buttons & SDL_BUTTON_X2MASK) states[0x06] = kDownBit;
    }
    bool IsCapsLockOn() override { return (SDL_GetModState() & KMOD_CAPS) != 0; }
    bool IsNumLockOn() override { return (SDL_GetModState() & KMOD_NUM) != 0; }
};

// Not an owner: CreateKeyboard points it at the newest live keyboard, and that keyboard's
// destructor clears it.
KeyboardImp* g_liveKeyboard = nullptr;

}  // namespace

KeyStateSource& GetSystemKeyStateSource() {
    static SystemKeyStateSource source;
    return source;
}

// ---------------------------------------------------------------------------------------------
// Scripted source

void ScriptedKeyStateSource::SetDown(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey >= kVirtualKeyCount) return;
    states_[virtualKey] = down ? kDownBit : 0;
}

void ScriptedKeyStateSource::SetEngineKeyDown(int engineKey, bool down) {
    SetDown(EngineKeyToVirtualKey(engineKey), down);
}

void ScriptedKeyStateSource::ReleaseAll() { std::fill(std::begin(states_), std::end(states_), std::uint8_t{0}); }

// Delivers the same states on every read until SetDown or ReleaseAll changes them, so a key set
// once is held across updates.
void ScriptedKeyStateSource::ReadKeyStates(std::uint8_t states[kVirtualKeyCount]) {
    std::copy(std::begin(states_), std::end(states_), states);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

KeyboardImp::KeyboardImp(int mode) : mode_(mode == kPlayback ? kPlayback : kLive) {}

KeyboardImp::~KeyboardImp() {
    // An older keyboard may be destroyed after a newer one has taken its place; the test keeps the
    // newer one registered.
    if (g_liveKeyboard == this) g_liveKeyboard = nullptr;
}

KeyStateSource& KeyboardImp::GetStateSource() const {
    return source_ ? *source_ : GetSystemKeyStateSource();
}

void KeyboardImp::Update() {
    if (mode_ != kLive) return;
    std::uint8_t states[kVirtualKeyCount];
    GetStateSource().ReadKeyStates(states);

    // Settling ends on the first update with no key down, or on the first one past kSettleUpdates.
    // That same update then goes on as a normal one, and a key still held in it triggers as a new
    // press.
    if (settling_) {
        ++settleCounter_;
        if (settleCounter_ <= kSettleUpdates) {
            const bool anyDown = std::any_of(states, states + kScannedKeys, [](std::uint8_t s) { return (s & kDownBit) != 0; });
            if (anyDown) {
                // A key held through the reset is held, but makes no new press: it neither
                // triggers nor goes down, and its release is not reported, until the settling ends.
                for (int key = 0; key < kScannedKeys; ++key) records_[key].pressed = (states[key] & kDownBit) != 0;
                return;
            }
        }
        settling_ = false;
        settleCounter_ = 0;
    }

    changeKeys_.clear();
    changeRecords_.clear();
    for (int key = 0; key < kScannedKeys; ++key) {
        KeyRecord& record = records_[key];
        record.Update((states[key] & kDownBit) != 0);
        // Every key that is down is listed every frame, not only when it changes.
        if (record.pressed || record.released) {
            // ApplyFrameChanges clears what is not listed, so a held key must be repeated. A key
            // held for three updates is listed three times as pressed, once more as released, and
            // then no longer.
            changeKeys_.push_back(static_cast<std::uint8_t>(key));
            changeRecords_.push_back(record);
        }
    }
}

// Null for a code outside 0 to 195, which the queries report as false. Codes that share a virtual
// key, such as 15 to 17, share a record.
const KeyRecord* KeyboardImp::RecordOf(int engineKey) const {
    const int key = EngineKeyToVirtualKey(engineKey);
    return key < 0 ? nullptr : &records_[key];
}

bool KeyboardImp::IsPressed(int key) const {
    const KeyRecord* record = RecordOf(key);
    return record && record->pressed;
}

bool KeyboardImp::IsTriggered(int key) const {
    const KeyRecord* record = RecordOf(key);
    return record && record->triggered;
}

bool KeyboardImp::IsDown(int key) const {
    const KeyRecord* record = RecordOf(key);
    return record && record->down;
}

// Not the opposite of IsPressed: an idle key is false in both, and a key pressed again in the
// update right after its release is true in both.
bool KeyboardImp::IsUp(int key) const {
    const KeyRecord* record = RecordOf(key);
    return record && record->released;
}

// Starts at virtual key 6, the second extra mouse button: only buttons 1 to 5 are left out.
bool KeyboardImp::AnyKey() const {
    for (int key = kFirstKeyboardKey; key < kVirtualKeyCount; ++key)
        if (records_[key].pressed) return true;
    return false;
}

// The lowest code wins, and key is left alone on false. Left shift held with A gives 10, not 53 or
// 131, since the system source also sets the generic shift, 0x10, which is engine code 10.
bool KeyboardImp::GetPressed(int& key) const {
    for (int code = kFirstKeyboardKey; code < kEngineKeyCount; ++code)
        if (IsPressed(code)) {
            key = code;
            return true;
        }
    return false;
}

// With A held and B just pressed, this gives 54 where GetPressed gives 53.
bool KeyboardImp::GetTriggered(int& key) const {
    for (int code = kFirstKeyboardKey; code < kEngineKeyCount; ++code)
        if (IsTriggered(code)) {
            key = code;
            return true;
        }
    return false;
}

namespace {

// Runs of engine codes that type characters (US layout).
constexpr int kTabKey = 7;
constexpr int kDigitKeys = 43;          // 0 .. 9
constexpr int kLetterKeys = 53;         // A .. Z
constexpr int kKeypadDigitKeys = 83;    // numeric pad 0 .. 9
constexpr int kKeypadMultiply = 93;
constexpr int kKeypadAdd = 94;
constexpr int kKeypadSubtract = 96;
constexpr int kKeypadDecimal = 97;
constexpr int kKeypadDivide = 98;
constexpr int kPunctuationKeys = 155;   // ; = , - . / `
constexpr int kBracketKeys = 162;       // [ \ ] '

}  // namespace

int KeyboardImp::KeyToChar(int key) const {
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    // Plain and shifted strings pair up by index: code 158 is index 3, '-' alone and '_' with
    // shift.
    static const char kPunctuation[] = ";=,-./`";
    static const char kShiftedPunctuation[] = ":+<_>?~";
    static const char kBrackets[] = "[\\]'";
    static const char kShiftedBrackets[] = "{|}\"";
    if (key < 0 || key >= kEngineKeyCount) return 0;

    // Shift comes from this keyboard's records and the lock states from its source, on a playback
    // keyboard too.
    const bool shift = IsPressed(kKeyLeftShift) || IsPressed(kKeyRightShift);
    KeyStateSource& source = GetStateSource();
    if (key == kTabKey) return '\t';
    if (key == kKeyReturn) return '\n';
    if (key == kKeySpace) return ' ';
    if (key >= kDigitKeys && key < kDigitKeys + 10) return shift ? kShiftedDigits[key - kDigitKeys] : '0' + (key - kDigitKeys);
    if (key >= kLetterKeys && key < kLetterKeys + 26) {
        // Shift and caps lock cancel out: code 55 gives 'C' with one of them on and 'c' with both
        // or neither.
        const bool capitals = shift != source.IsCapsLockOn();
        return (capitals ? 'A' : 'a') + (key - kLetterKeys);
    }
    if (key >= kKeypadDigitKeys && key < kKeypadDigitKeys + 10)
        return source.IsNumLockOn() ? '0' + (key - kKeypadDigitKeys) : 0;
    switch (key) {
        case kKeypadMultiply: return '*';
        case kKeypadAdd: return '+';
        case kKeypadSubtract: return '-';
        case kKeypadDecimal: return source.IsNumLockOn() ? '.' : 0;
        case kKeypadDivide: return '/';
        default: break;
    }
    if (key >= kPunctuationKeys && key < kPunctuationKeys + 7)
        return shift ? kShiftedPunctuation[key - kPunctuationKeys] : kPunctuation[key - kPunctuationKeys];
    if (key >= kBracketKeys && key < kBracketKeys + 4)
        return shift ? kShiftedBrackets[key - kBracketKeys] : kBrackets[key - kBracketKeys];
    return 0;
}

// The settle counter is left as it is: a reset during settling does not restart the wait.
void KeyboardImp::Reset() {
    std::fill(std::begin(records_), std::end(records_), KeyRecord{});
    // Without this, a key held during the reset would trigger as a new press in the next update,
    // because its held field has just been cleared.
    settling_ = true;
}

void KeyboardImp::StopSettling() {
    settling_ = false;
    settleCounter_ = 0;
}

bool KeyboardImp::InjectRecords(const void* records, std::size_t byteCount) {
    if (mode_ != kPlayback) return false;
    // Clears first, so keys that the records leave out are up; a null pointer therefore means that
    // all keys are up.
    Reset();
    if (!records) return true;
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(records);
    // The division drops a partial record at the end.
    const std::size_t count = byteCount / kKeyStateRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* record = bytes + i * kKeyStateRecordSize;
        const std::uint32_t key = Core::LoadLE<std::uint32_t>(record + 8);
        // The key number comes from the data, so it is tested before it serves as an index; the
        // other records still count.
        if (key >= static_cast<std::uint32_t>(kVirtualKeyCount)) continue;
        records_[key] = KeyRecord::FromBytes(record);
    }
    return true;
}

bool KeyboardImp::GetStateRecords(const std::uint8_t*& records, std::size_t& byteCount) const {
    // Process-wide, as the network layer expects: each call rewrites it.
    static std::uint8_t s_records[kVirtualKeyCount * kKeyStateRecordSize];
    records = nullptr;
    byteCount = 0;
    if (mode_ != kLive) return false;
    std::size_t count = 0;
    for (int key = 0; key < kVirtualKeyCount; ++key) {
        if (!records_[key].Any()) continue;
        std::uint8_t* record = s_records + count * kKeyStateRecordSize;
        records_[key].ToBytes(record);
        // Bytes 5 to 7 fill the gap between the five flags and the key number at offset 8;
        // InjectRecords does not read them.
        record[5] = record[6] = record[7] = 0;
        Core::StoreLE(record + 8, static_cast<std::uint32_t>(key));
        ++count;
    }
    if (count == 0) return false;
    records = s_records;
    byteCount = count * kKeyStateRecordSize;
    return true;
}

bool KeyboardImp::GetFrameChanges(std::vector<std::uint8_t>& keys, std::vector<KeyRecord>& records) const {
    keys = changeKeys_;
    records = changeRecords_;
    return !changeKeys_.empty();
}

bool KeyboardImp::ApplyFrameChanges(const std::vector<std::uint8_t>& keys, const std::vector<KeyRecord>& records) {
    // The lists run side by side, one record per key; when their lengths differ nothing is
    // changed.
    if (keys.size() != records.size()) return false;
    std::fill(std::begin(records_), std::end(records_), KeyRecord{});
    for (std::size_t i = 0; i < keys.size(); ++i) records_[keys[i]] = records[i];
    return true;
}

// Takes a virtual key, unlike the queries above, which take engine codes; outside 0 to 255 the
// record has all fields false.
KeyRecord KeyboardImp::GetRecord(int virtualKey) const {
    if (virtualKey < 0 || virtualKey >= kVirtualKeyCount) return KeyRecord{};
    return records_[virtualKey];
}

// ---------------------------------------------------------------------------------------------
// Making keyboards

Core::RefPtr<KeyboardImp> CreateKeyboard() {
    KeyboardImp* keyboard = TAV_NEW KeyboardImp(KeyboardImp::kLive);
    // The last live keyboard made is the one GetKeyboard returns; an earlier one goes on working
    // but is no longer found there.
    g_liveKeyboard = keyboard;
    return Core::RefPtr<KeyboardImp>(keyboard);
}

// Not registered as live, so making one for a replay does not change what GetKeyboard returns.
Core::RefPtr<KeyboardImp> CreatePlaybackKeyboard() {
    return Core::RefPtr<KeyboardImp>(TAV_NEW KeyboardImp(KeyboardImp::kPlayback));
}

KeyboardImp* GetKeyboard() { return g_liveKeyboard; }

}  // namespace Input

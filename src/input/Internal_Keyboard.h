#pragma once
// The keyboard's implementation, its state sources, and the live and playback keyboards.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/Input_Keyboard.h"

namespace Input {

// Where a live keyboard reads the state of all keys, once per update.
class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;
    // Fills one byte per virtual key; the high bit (0x80) marks a key that is down. Virtual keys
    // 1, 2, 4, 5 and 6 are the left, right, middle and two extra mouse buttons.
    virtual void ReadKeyStates(std::uint8_t states[kVirtualKeyCount]) = 0;
    virtual bool IsCapsLockOn() = 0;
    virtual bool IsNumLockOn() = 0;
};

// The window system's keyboard and mouse buttons, as the last message pump left them.
KeyStateSource& GetSystemKeyStateSource();

// A source whose keys are set by hand: for tests and tools.
class ScriptedKeyStateSource : public KeyStateSource {
public:
    void SetDown(int virtualKey, bool down);
    void SetEngineKeyDown(int engineKey, bool down);
    void ReleaseAll();
    void SetCapsLock(bool on) { capsLock_ = on; }
    void SetNumLock(bool on) { numLock_ = on; }

    void ReadKeyStates(std::uint8_t states[kVirtualKeyCount]) override;
    bool IsCapsLockOn() override { return capsLock_; }
    bool IsNumLockOn() override { return numLock_; }

private:
    std::uint8_t states_[kVirtualKeyCount] = {};
    bool capsLock_ = false;
    bool numLock_ = false;
};

// State record: the 5-byte key record, 3 zero bytes, the virtual key as a little-endian u32.
constexpr std::size_t kKeyStateRecordSize = 12;
// Updates after a reset during which held keys are ignored, unless all keys come up first.
constexpr int kSettleUpdates = 120;

class KeyboardImp : public Keyboard {
public:
    enum Mode { kLive = 0, kPlayback = 1 };

    explicit KeyboardImp(int mode = kLive);
    ~KeyboardImp() override;

    const char* GetClassName() const override { return "KeyboardImp"; }
    std::size_t GetSize() const override { return sizeof(KeyboardImp); }

    // The per-frame poll; nothing in playback mode.
    void Update() override;
    bool IsPressed(int key) const override;
    bool IsTriggered(int key) const override;
    bool IsDown(int key) const override;
    bool IsUp(int key) const override;
    bool AnyKey() const override;
    bool GetPressed(int& key) const override;
    bool GetTriggered(int& key) const override;

    // The character the key types on a US layout (shift from the shift keys' records, caps lock
    // and num lock from the system), or 0.
    int KeyToChar(int key) const;

    // Clears every record and settles: until all keys are up or the settle time has passed, a key
    // held is only pressed (no trigger, no down, no release), and the change lists stay as they were.
    void Reset();
    void StopSettling();
    bool IsSettling() const { return settling_; }

    // Playback mode only: Reset, then sets the record of each whole 12-byte state record.
    // Records naming a key above 255 are skipped; a trailing partial record is ignored.
    bool InjectRecords(const void* records, std::size_t byteCount);
    // Live mode only: a state record for every key with any field set, in a process-wide array
    // that the next call rewrites. False, with (null, 0), when there is none or in playback mode.
    bool GetStateRecords(const std::uint8_t*& records, std::size_t& byteCount) const;

    // This frame's changed keys and their records; false when nothing changed.
    bool GetFrameChanges(std::vector<std::uint8_t>& keys, std::vector<KeyRecord>& records) const;
    // Clears every record, then sets each listed key's record. Lists of unequal length are
    // refused whole (false, nothing changed).
    bool ApplyFrameChanges(const std::vector<std::uint8_t>& keys, const std::vector<KeyRecord>& records);

    void SetStopKey(int key) { stopKey_ = key; }
    int GetStopKey() const { return stopKey_; }

    int GetMode() const { return mode_; }
    // The record of a virtual key (0..255); a cleared record for other values.
    KeyRecord GetRecord(int virtualKey) const;

    // Where Update reads the keys; null returns to the system source. The source must outlive
    // the keyboard's use of it.
    void SetStateSource(KeyStateSource* source) { source_ = source; }
    KeyStateSource& GetStateSource() const;

private:
    const KeyRecord* RecordOf(int engineKey) const;

    KeyRecord records_[kVirtualKeyCount];
    std::int32_t mode_;
    std::vector<std::uint8_t> changeKeys_;
    std::vector<KeyRecord> changeRecords_;
    std::int32_t stopKey_ = kKeyEscape;
    std::int32_t settleCounter_ = 0;
    bool settling_ = true;
    KeyStateSource* source_ = nullptr;
};

// Makes a live keyboard and makes it the process-wide live keyboard.
Core::RefPtr<KeyboardImp> CreateKeyboard();
// Makes a keyboard in playback mode; it is not process-wide.
Core::RefPtr<KeyboardImp> CreatePlaybackKeyboard();
// The process-wide live keyboard, or null when there is none (it forgets a keyboard that goes).
KeyboardImp* GetKeyboard();

}  // namespace Input

#pragma once
// Recorded input: one frame of it as a value (ReplayFrame: what a recording takes from the
// keyboard and the mouse and what playback gives back to them), the frames of a whole replay
// held compactly (ReplayFrameList), and the replay data file they are written to and read from.
//
// A replay of hours holds millions of frames, most with no change or one held key. The list keeps
// each frame as one fixed record and every key and button change of all frames in one shared
// array, two bytes a change, both in blocks of 64 KiB: what a replay holds in memory stays within
// twice the size of its file (a frame of nothing takes 24 bytes held against 14 in the file; a
// change, 2 against 6), appending never moves what is held (no copy, and no moment holding it
// twice, as a vector that grows has), and thousands of frames take one allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Core_File.h"
#include "input/Input_Keyboard.h"
#include "input/Input_Mouse.h"

namespace Tavrin {

// One frame of recorded input: whether the keyboard and the mouse changed, their change sets
// (present only when they changed), the mouse's state, and the frame's dt.
struct ReplayFrame {
    bool keyboardChanged = false;
    bool mouseChanged = false;
    std::vector<std::uint8_t> keys;
    std::vector<Input::KeyRecord> keyRecords;
    Input::MouseFrameHeader mouse{};
    std::vector<std::uint8_t> buttons;
    std::vector<Input::KeyRecord> buttonRecords;
    float dt = 0.0f;
};

// The frames of a replay, in order. A frame is held as its two changed flags, its keys and
// buttons with their records, the cursor and dt: the mouse's previous position and moved flag
// are not held (playback works them out; the file does not keep them either), so a frame given
// back has them 0.
class ReplayFrameList {
public:
    // The most frames a replay file can count (its count is an int32).
    static constexpr std::size_t kMaxFrames = 0x7FFFFFFF;

    // Appends a copy of `frame`. False, with nothing appended, for key or button lists whose
    // lengths differ from their records', or when the list would pass kMaxFrames frames or
    // 2^32 - 1 changes in all (a file of over 24 GiB).
    bool Append(const ReplayFrame& frame);

    std::size_t Size() const { return frames_.Size(); }
    bool Empty() const { return frames_.Size() == 0; }
    // Empties the list and gives its memory back.
    void Clear();

    // The frame at `index` (below Size()) into `frame`, whose lists keep their storage for the next.
    void Get(std::size_t index, ReplayFrame& frame) const;
    ReplayFrame operator[](std::size_t index) const;

    // The bytes the frames' records and changes take (the unused rest of the last blocks aside).
    std::size_t GetHeldBytes() const;

private:
    // A frame's record. Its keys' changes start at firstChange in changes_, its buttons' follow
    // them, and the next frame's changes start where its buttons' end.
    struct FrameRecord {
        std::int32_t cursorX;
        std::int32_t cursorY;
        float dt;
        std::uint32_t firstChange;
        std::uint32_t keyCount;
        std::uint8_t changed;   // kKeyboardChangedBit, kMouseChangedBit
    };
    // A key or a button and its record, the record's five fields as bits.
    struct Change {
        std::uint8_t index;
        std::uint8_t state;
    };

    // Elements appended in blocks of 64 KiB, each allocated when the one before is full.
    template <class T>
    class Blocks {
    public:
        static constexpr std::size_t kPerBlock = (std::size_t{64} << 10) / sizeof(T);

        Blocks() = default;
        Blocks(const Blocks& other) : size_(other.size_) {
            for (std::size_t first = 0; first < size_; first += kPerBlock) {
                const T* from = other.blocks_[first / kPerBlock].get();
                blocks_.push_back(NewBlock());
                std::copy(from, from + std::min(kPerBlock, size_ - first), blocks_.back().get());
            }
        }
        Blocks(Blocks&&) noexcept = default;
        Blocks& operator=(const Blocks& other) { return *this = Blocks(other); }
        Blocks& operator=(Blocks&&) noexcept = default;
        ~Blocks() = default;

        void PushBack(const T& value) {
            if (size_ == blocks_.size() * kPerBlock) blocks_.push_back(NewBlock());
            blocks_[size_ / kPerBlock][size_ % kPerBlock] = value;
            ++size_;
        }
        const T& operator[](std::size_t index) const { return blocks_[index / kPerBlock][index % kPerBlock]; }
        std::size_t Size() const { return size_; }

    private:
        // Left unset: each element is written when it is appended, and the block's pages are
        // touched only as far as the elements go.
        static std::unique_ptr<T[]> NewBlock() { return std::unique_ptr<T[]>(new T[kPerBlock]); }

        std::vector<std::unique_ptr<T[]>> blocks_;
        std::size_t size_ = 0;
    };

    std::size_t EndOfChanges(std::size_t index) const;

    Blocks<FrameRecord> frames_;
    Blocks<Change> changes_;
};

// The replay data file: an int32 entry count, then per entry the keyboard's changed byte [int32 n,
// n key bytes, int32 m, m 5-byte records], the mouse's changed byte [the same for buttons], the
// cursor's int32 x and y and the float dt. Little-endian, no header. Writes the first `count` frames.
void WriteReplayFrames(Core::File& file, const ReplayFrameList& frames, std::size_t count);
// Reads the file in one pass, straight into the list's records. All or nothing: on success
// `frames` holds the file's frames (and nothing it held before); false, with `frames` untouched,
// for a short file, a count the file cannot hold, unequal n and m, a changed byte other than 0 and
// 1, or a dt that is not a step the frame can measure (not finite, not above 0, or beyond ten
// seconds).
bool ReadReplayFrames(Core::File& file, ReplayFrameList& frames);

}  // namespace Tavrin

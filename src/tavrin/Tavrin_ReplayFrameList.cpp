#include "tavrin/Tavrin_ReplayFrameList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/Core_ByteOrder.h"

namespace Tavrin {

namespace {

constexpr std::uint8_t kKeyboardChangedBit = 1;
constexpr std::uint8_t kMouseChangedBit = 2;
constexpr std::size_t kMaxChanges = std::numeric_limits<std::uint32_t>::max();

// An entry with no changes: two changed bytes, the cursor and dt.
constexpr std::uint64_t kMinEntryBytes = 1 + 1 + 4 + 4 + 4;

// The frame measures dt and never clamps it, so no step of a running game is zero, negative or
// not a number; and none comes near this bound, which lies far beyond any frame a player sits
// through (a level switch included) yet keeps everything that works in proportion to dt (timers,
// emitters, the solver's iterations) finite.
constexpr float kMaxReplayStepSeconds = 10.0f;

bool IsRecordableStep(float dt) { return std::isfinite(dt) && dt > 0.0f && dt <= kMaxReplayStepSeconds; }

std::uint8_t PackKeyRecord(const Input::KeyRecord& record) {
    return static_cast<std::uint8_t>((record.pressed ? 1 : 0) | (record.triggered ? 2 : 0) | (record.held ? 4 : 0) |
                                     (record.down ? 8 : 0) | (record.released ? 16 : 0));
}

Input::KeyRecord UnpackKeyRecord(std::uint8_t state) {
    Input::KeyRecord record;
    record.pressed = (state & 1) != 0;
    record.triggered = (state & 2) != 0;
    record.held = (state & 4) != 0;
    record.down = (state & 8) != 0;
    record.released = (state & 16) != 0;
    return record;
}

void WriteChangeSet(Core::File& file, const std::vector<std::uint8_t>& indices,
                    const std::vector<Input::KeyRecord>& records) {
    file.WriteI32(static_cast<std::int32_t>(indices.size()));
    if (!indices.empty()) file.Write(indices.data(), indices.size());
    file.WriteI32(static_cast<std::int32_t>(records.size()));
    for (const Input::KeyRecord& record : records) {
        std::uint8_t bytes[Input::KeyRecord::kSize];
        record.ToBytes(bytes);
        for (const std::uint8_t byte : bytes) file.WriteU8(byte);
    }
}

// The file's bytes a block at a time: an entry's small fields are taken from memory rather than
// each with a call into the file, and the file is read from start to end once.
class ReplayBlockSource {
public:
    explicit ReplayBlockSource(Core::File& file) : file_(file) {}

    // False on a field past the end of the file.
    bool Read(void* out, std::size_t count) {
        auto* to = static_cast<std::uint8_t*>(out);
        while (count > 0) {
            if (position_ == filled_ && !Refill()) return false;
            const std::size_t part = std::min(count, filled_ - position_);
            std::memcpy(to, block_.data() + position_, part);
            position_ += part;
            to += part;
            count -= part;
        }
        return true;
    }
    template <class T>
    bool ReadLE(T& value) {
        std::uint8_t bytes[sizeof(T)];
        if (!Read(bytes, sizeof bytes)) return false;
        value = Core::LoadLE<T>(bytes);
        return true;
    }
    std::uint64_t Remaining() const { return (filled_ - position_) + file_.Remaining(); }

private:
    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

    bool Refill() {
        const auto next = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, file_.Remaining()));
        if (next == 0) return false;
        if (block_.size() < next) block_.resize(next);
        position_ = filled_ = 0;
        if (!file_.Read(block_.data(), next)) return false;
        filled_ = next;
        return true;
    }

    Core::File& file_;
    std::vector<std::uint8_t> block_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
};

// n indices and m records with n == m, each count within what the file still holds. `bytes` is
// room for the records as they stand in the file, kept from one set to the next.
bool ReadChangeSet(ReplayBlockSource& source, std::vector<std::uint8_t>& indices, std::vector<Input::KeyRecord>& records,
                   std::vector<std::uint8_t>& bytes) {
    std::int32_t n = 0, m = 0;
    if (!source.ReadLE(n) || n < 0 || static_cast<std::uint64_t>(n) > source.Remaining()) return false;
    indices.resize(static_cast<std::size_t>(n));
    if (!source.Read(indices.data(), indices.size())) return false;
    if (!source.ReadLE(m) || m != n || static_cast<std::uint64_t>(m) * Input::KeyRecord::kSize > source.Remaining()) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(m) * Input::KeyRecord::kSize);
    if (!source.Read(bytes.data(), bytes.size())) return false;
    records.resize(static_cast<std::size_t>(m));
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = Input::KeyRecord::FromBytes(&bytes[i * Input::KeyRecord::kSize]);
    return true;
}

bool ReadChangedByte(ReplayBlockSource& source, bool& changed) {
    std::uint8_t byte = 0;
    if (!source.ReadLE(byte) || byte > 1) return false;
    changed = byte != 0;
    return true;
}

// One entry into `frame`, whose lists are reused from the entry before.
bool ReadReplayEntry(ReplayBlockSource& source, ReplayFrame& frame, std::vector<std::uint8_t>& bytes) {
    frame.keys.clear();
    frame.keyRecords.clear();
    frame.buttons.clear();
    frame.buttonRecords.clear();
    if (!ReadChangedByte(source, frame.keyboardChanged)) return false;
    if (frame.keyboardChanged && !ReadChangeSet(source, frame.keys, frame.keyRecords, bytes)) return false;
    if (!ReadChangedByte(source, frame.mouseChanged)) return false;
    if (frame.mouseChanged && !ReadChangeSet(source, frame.buttons, frame.buttonRecords, bytes)) return false;
    if (!source.ReadLE(frame.mouse.cursorX) || !source.ReadLE(frame.mouse.cursorY) || !source.ReadLE(frame.dt)) {
        return false;
    }
    // A step the game cannot measure would stop every body and timer for good (not a number)
    // or stall the frame (a huge one): the replay is damaged.
    return IsRecordableStep(frame.dt);
}

}  // namespace

// --- the list ---

bool ReplayFrameList::Append(const ReplayFrame& frame) {
    if (frame.keys.size() != frame.keyRecords.size() || frame.buttons.size() != frame.buttonRecords.size()) return false;
    const std::size_t changes = frame.keys.size() + frame.buttons.size();
    if (frames_.Size() >= kMaxFrames || changes > kMaxChanges - changes_.Size()) return false;
    FrameRecord record{};
    record.cursorX = frame.mouse.cursorX;
    record.cursorY = frame.mouse.cursorY;
    record.dt = frame.dt;
    record.firstChange = static_cast<std::uint32_t>(changes_.Size());
    record.keyCount = static_cast<std::uint32_t>(frame.keys.size());
    record.changed = static_cast<std::uint8_t>((frame.keyboardChanged ? kKeyboardChangedBit : 0) |
                                               (frame.mouseChanged ? kMouseChangedBit : 0));
    for (std::size_t i = 0; i < frame.keys.size(); ++i) changes_.PushBack({frame.keys[i], PackKeyRecord(frame.keyRecords[i])});
    for (std::size_t i = 0; i < frame.buttons.size(); ++i) {
        changes_.PushBack({frame.buttons[i], PackKeyRecord(frame.buttonRecords[i])});
    }
    frames_.PushBack(record);
    return true;
}

void ReplayFrameList::Clear() { *this = ReplayFrameList(); }

std::size_t ReplayFrameList::EndOfChanges(std::size_t index) const {
    return index + 1 < frames_.Size() ? frames_[index + 1].firstChange : changes_.Size();
}

void ReplayFrameList::Get(std::size_t index, ReplayFrame& frame) const {
    const FrameRecord& record = frames_[index];
    frame.keyboardChanged = (record.changed & kKeyboardChangedBit) != 0;
    frame.mouseChanged = (record.changed & kMouseChangedBit) != 0;
    frame.mouse = Input::MouseFrameHeader{};
    frame.mouse.cursorX = record.cursorX;
    frame.mouse.cursorY = record.cursorY;
    frame.dt = record.dt;
    const std::size_t firstButton = std::size_t{record.firstChange} + record.keyCount;
    const std::size_t end = EndOfChanges(index);
    frame.keys.clear();
    frame.keyRecords.clear();
    for (std::size_t i = record.firstChange; i < firstButton; ++i) {
        frame.keys.push_back(changes_[i].index);
        frame.keyRecords.push_back(UnpackKeyRecord(changes_[i].state));
    }
    frame.buttons.clear();
    frame.buttonRecords.clear();
    for (std::size_t i = firstButton; i < end; ++i) {
        frame.buttons.push_back(changes_[i].index);
        frame.buttonRecords.push_back(UnpackKeyRecord(changes_[i].state));
    }
}

ReplayFrame ReplayFrameList::operator[](std::size_t index) const {
    ReplayFrame frame;
    Get(index, frame);
    return frame;
}

std::size_t ReplayFrameList::GetHeldBytes() const {
    return frames_.Size() * sizeof(FrameRecord) + changes_.Size() * sizeof(Change);
}

// --- the file ---

void WriteReplayFrames(Core::File& file, const ReplayFrameList& frames, std::size_t count) {
    count = std::min(count, frames.Size());
    file.WriteI32(static_cast<std::int32_t>(count));
    ReplayFrame frame;
    for (std::size_t i = 0; i < count; ++i) {
        frames.Get(i, frame);
        file.WriteBool(frame.keyboardChanged);
        if (frame.keyboardChanged) WriteChangeSet(file, frame.keys, frame.keyRecords);
        file.WriteBool(frame.mouseChanged);
        if (frame.mouseChanged) WriteChangeSet(file, frame.buttons, frame.buttonRecords);
        file.WriteI32(frame.mouse.cursorX);
        file.WriteI32(frame.mouse.cursorY);
        file.WriteF32(frame.dt);
    }
}

bool ReadReplayFrames(Core::File& file, ReplayFrameList& frames) {
    std::int32_t count = 0;
    if (!file.ReadI32(count) || count < 0 || static_cast<std::uint64_t>(count) > file.Remaining() / kMinEntryBytes) {
        return false;
    }
    // Entries are read one by one: what is held grows with what the file really holds, never
    // with the count it claims.
    ReplayBlockSource source(file);
    ReplayFrameList read;
    ReplayFrame frame;
    std::vector<std::uint8_t> bytes;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadReplayEntry(source, frame, bytes) || !read.Append(frame)) return false;
    }
    frames = std::move(read);
    return true;
}

}  // namespace Tavrin

// Replays: the player's input recorded frame by frame with each frame's dt, from a saved starting
// state, and fed back in place of the real input.
//
// Files in Saves: N + "_gameSaved" (the starting state), N + "_replayData" (the frames), and
// "gameSaved_OnReplayStart" (the state saved when a playback starts, loaded again when it ends).
// The frame runs the work at fixed steps: the data file is written at step 1 and read at step 2,
// the states are saved and loaded at step 3, a recorded frame is fed at step 7 and a frame is
// recorded at step 9. A recording of k frames writes k - 1 entries: the frame in which recording
// stopped is not written.
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/Core_Path.h"
#include "core/Core_Report.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_Paths.h"
#include "tavrin/Tavrin_Game.h"

namespace Tavrin {

namespace {

const char kReplayStartState[] = "gameSaved_OnReplayStart";
const char kGameSavedSuffix[] = "_gameSaved";
const char kReplayDataSuffix[] = "_replayData";

// An entry with no changes: two changed bytes, the cursor and dt.
constexpr std::uint64_t kMinEntryBytes = 1 + 1 + 4 + 4 + 4;

// The frame measures dt and never clamps it, so no step of a running game is zero, negative or
// not a number; and none comes near this bound, which lies far beyond any frame a player sits
// through (a level switch included) yet keeps everything that works in proportion to dt (timers,
// emitters, the solver's iterations) finite.
constexpr float kMaxReplayStepSeconds = 10.0f;

bool IsRecordableStep(float dt) { return std::isfinite(dt) && dt > 0.0f && dt <= kMaxReplayStepSeconds; }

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

// n indices and m records with n == m, each count within what the file still holds.
bool ReadChangeSet(Core::File& file, std::vector<std::uint8_t>& indices, std::vector<Input::KeyRecord>& records) {
    std::int32_t n = 0, m = 0;
    if (!file.ReadI32(n) || n < 0 || static_cast<std::uint64_t>(n) > file.Remaining()) return false;
    indices.resize(static_cast<std::size_t>(n));
    if (n > 0 && !file.Read(indices.data(), indices.size())) return false;
    if (!file.ReadI32(m) || m != n || static_cast<std::uint64_t>(m) * Input::KeyRecord::kSize > file.Remaining()) {
        return false;
    }
    records.resize(static_cast<std::size_t>(m));
    for (Input::KeyRecord& record : records) {
        std::uint8_t bytes[Input::KeyRecord::kSize];
        if (!file.Read(bytes, sizeof bytes)) return false;
        record = Input::KeyRecord::FromBytes(bytes);
    }
    return true;
}

bool ReadChangedByte(Core::File& file, bool& changed) {
    std::uint8_t byte = 0;
    if (!file.ReadU8(byte) || byte > 1) return false;
    changed = byte != 0;
    return true;
}

bool EndsWithNoCase(const std::string& text, const char* suffix, std::size_t length) {
    if (text.size() < length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[text.size() - length + i])) !=
            std::toupper(static_cast<unsigned char>(suffix[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void WriteReplayFrames(Core::File& file, const std::vector<ReplayFrame>& frames, std::size_t count) {
    count = std::min(count, frames.size());
    file.WriteI32(static_cast<std::int32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const ReplayFrame& frame = frames[i];
        file.WriteBool(frame.keyboardChanged);
        if (frame.keyboardChanged) WriteChangeSet(file, frame.keys, frame.keyRecords);
        file.WriteBool(frame.mouseChanged);
        if (frame.mouseChanged) WriteChangeSet(file, frame.buttons, frame.buttonRecords);
        file.WriteI32(frame.mouse.cursorX);
        file.WriteI32(frame.mouse.cursorY);
        file.WriteF32(frame.dt);
    }
}

bool ReadReplayFrames(Core::File& file, std::vector<ReplayFrame>& frames) {
    std::int32_t count = 0;
    if (!file.ReadI32(count) || count < 0 || static_cast<std::uint64_t>(count) > file.Remaining() / kMinEntryBytes) {
        return false;
    }
    // Entries are read one by one: what is held grows with what the file really holds, never
    // with the count it claims.
    std::vector<ReplayFrame> read;
    for (std::int32_t i = 0; i < count; ++i) {
        ReplayFrame frame;
        if (!ReadChangedByte(file, frame.keyboardChanged)) return false;
        if (frame.keyboardChanged && !ReadChangeSet(file, frame.keys, frame.keyRecords)) return false;
        if (!ReadChangedByte(file, frame.mouseChanged)) return false;
        if (frame.mouseChanged && !ReadChangeSet(file, frame.buttons, frame.buttonRecords)) return false;
        // The previous position and the moved flag are not stored; the mouse works them out.
        if (!file.ReadI32(frame.mouse.cursorX) || !file.ReadI32(frame.mouse.cursorY) || !file.ReadF32(frame.dt)) {
            return false;
        }
        // A step the game cannot measure would stop every body and timer for good (not a number)
        // or stall the frame (a huge one): the replay is damaged.
        if (!IsRecordableStep(frame.dt)) return false;
        read.push_back(std::move(frame));
    }
    frames.insert(frames.end(), read.begin(), read.end());
    return true;
}

// --- recording ---

void Game::BeginReplayRecording(const Core::String& name) {
    if (playing_) return;
    recording_ = true;
    replayFrames_.clear();
    replayName_ = name;
    RequestSave(name + kGameSavedSuffix);
}

void Game::RecordReplayFrame(float dt) {
    if (!recording_ || playing_) return;
    ReplayFrame frame;
    if (const Core::RefPtr<Input::KeyboardImp> keyboard = GetKeyboard()) {
        frame.keyboardChanged = keyboard->GetFrameChanges(frame.keys, frame.keyRecords);
    }
    if (const Core::RefPtr<Input::MouseImp> mouse = GetMouse()) {
        frame.mouseChanged = mouse->GetFrameChanges(frame.mouse, frame.buttons, frame.buttonRecords);
    }
    if (!frame.keyboardChanged) {
        frame.keys.clear();
        frame.keyRecords.clear();
    }
    if (!frame.mouseChanged) {
        frame.buttons.clear();
        frame.buttonRecords.clear();
    }
    frame.dt = dt;
    replayFrames_.push_back(std::move(frame));
}

void Game::EndReplayRecording() {
    if (!recording_ || playing_) return;
    recording_ = false;
    if (network_ && network_->IsNetworkGame()) return;
    replayPath_ = SavePath(replayName_ + kReplayDataSuffix);
    if (!replayPath_.empty()) pendingAction_ = kWriteReplay;
}

// A recording stopped before any frame was recorded writes an empty replay.
void Game::WritePendingReplay() {
    if (pendingAction_ != kWriteReplay) return;
    // Like a save, the previous replay of the name stays whole until the new one is.
    Core::DiskFile file(replayPath_.c_str(), Core::DiskFile::kReplace);
    if (file.IsOpen()) WriteReplayFrames(file, replayFrames_, replayFrames_.empty() ? 0 : replayFrames_.size() - 1);
    if (!file.Close()) {
        Core::Report(Core::Severity::kError, "replay", "Writing the replay " + replayPath_ + " failed; the previous one is kept.");
    }
}

// --- playback ---

// Refused during a network game: the start would request nothing to play.
void Game::BeginReplayPlayback(const Core::String& name) {
    if (network_ && network_->IsNetworkGame()) return;
    const std::string dataPath = SavePath(name + kReplayDataSuffix);
    if (dataPath.empty()) return;
    playing_ = true;
    EndReplayRecording();
    replayFrames_.clear();
    RequestSave(kReplayStartState);
    RequestLoad(name + kGameSavedSuffix);
    pendingAction_ = kStartReplay;
    replayPath_ = dataPath;
    playbackIndex_ = 0;
    playbackRestores_ = true;
}

// A file that does not open or read whole, or holds no frame, ends the playback before it starts.
void Game::ReadPendingReplay() {
    if (pendingAction_ != kStartReplay) return;
    std::vector<ReplayFrame> frames;
    Core::DiskFile file(replayPath_.c_str(), Core::DiskFile::kRead);
    if (!file.IsOpen() || !ReadReplayFrames(file, frames) || frames.empty()) {
        pendingAction_ = kNoAction;
        playing_ = false;
        savePath_.clear();
        loadPath_.clear();
        return;
    }
    replayFrames_ = std::move(frames);
}

void Game::PlayReplayFrame(float& dt) {
    const Core::RefPtr<Input::KeyboardImp> keyboard = GetKeyboard();
    const Core::RefPtr<Input::MouseImp> mouse = GetMouse();
    if (keyboard && keyboard->IsTriggered(keyboard->GetStopKey())) {
        EndReplayPlayback();
        keyboard->Reset();
        keyboard->StopSettling();
        return;
    }
    if (playbackIndex_ >= replayFrames_.size()) {
        EndReplayPlayback();
        return;
    }
    const ReplayFrame& frame = replayFrames_[playbackIndex_];
    // Frames made by hand may list keys without the changed flag; a frame read from a file lists
    // none unless the flag was set.
    if (keyboard) {
        if (frame.keyboardChanged || !frame.keys.empty()) {
            keyboard->ApplyFrameChanges(frame.keys, frame.keyRecords);
        } else {
            keyboard->Reset();
            keyboard->StopSettling();
        }
    }
    if (mouse) mouse->ApplyFrameChanges(frame.mouse, frame.buttons, frame.buttonRecords);
    dt = frame.dt;
    if (++playbackIndex_ >= replayFrames_.size()) EndReplayPlayback();
}

void Game::EndReplayPlayback() {
    if (!playing_) return;
    playing_ = false;
    if (playbackRestores_) RequestLoad(kReplayStartState);
}

void Game::StartPlaybackValue(std::vector<ReplayFrame> frames) {
    replayFrames_ = std::move(frames);
    playbackIndex_ = 0;
    playbackRestores_ = false;
    playing_ = !replayFrames_.empty();
}

// --- listings of Saves ---

std::vector<std::string> Game::ListSaves() const {
    const std::string folder = GetSavesFolder();
    std::vector<std::string> names, files;
    PAL::ListDirectory(folder, names);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (Core::DiskFile::IsPartialWriteName(name)) continue;   // a save being written, or one cut short
        if (!PAL::IsDirectory(path) && !PAL::IsSystemFile(path)) files.push_back(name);
    }
    return files;
}

std::vector<std::string> Game::GetSavedGamesValue() const {
    std::vector<std::string> saved;
    for (const std::string& name : ListSaves()) {
        if (EndsWithNoCase(name, kGameSavedSuffix, sizeof kGameSavedSuffix - 1)) continue;
        if (EndsWithNoCase(name, kReplayDataSuffix, sizeof kReplayDataSuffix - 1)) continue;
        saved.push_back(name);
    }
    return saved;
}

std::vector<std::string> Game::GetReplayFilesValue() const {
    std::vector<std::string> replays;
    const std::size_t length = sizeof kReplayDataSuffix - 1;
    for (const std::string& name : ListSaves()) {
        if (EndsWithNoCase(name, kReplayDataSuffix, length)) replays.push_back(name.substr(0, name.size() - length));
    }
    return replays;
}

}  // namespace Tavrin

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

// --- recording ---

void Game::BeginReplayRecording(const Core::String& name) {
    if (playing_) return;
    recording_ = true;
    replayFrames_.Clear();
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
    // A recording that has grown past what a replay file can count ends with what it holds.
    if (!replayFrames_.Append(frame)) EndReplayRecording();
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
    if (file.IsOpen()) WriteReplayFrames(file, replayFrames_, replayFrames_.Empty() ? 0 : replayFrames_.Size() - 1);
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
    replayFrames_.Clear();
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
    Core::DiskFile file(replayPath_.c_str(), Core::DiskFile::kRead);
    if (!file.IsOpen() || !ReadReplayFrames(file, replayFrames_) || replayFrames_.Empty()) {
        pendingAction_ = kNoAction;
        playing_ = false;
        savePath_.clear();
        loadPath_.clear();
        return;
    }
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
    if (playbackIndex_ >= replayFrames_.Size()) {
        EndReplayPlayback();
        return;
    }
    ReplayFrame frame;
    replayFrames_.Get(playbackIndex_, frame);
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
    if (++playbackIndex_ >= replayFrames_.Size()) EndReplayPlayback();
}

void Game::EndReplayPlayback() {
    if (!playing_) return;
    playing_ = false;
    if (playbackRestores_) RequestLoad(kReplayStartState);
}

void Game::StartPlaybackValue(ReplayFrameList frames) {
    replayFrames_ = std::move(frames);
    playbackIndex_ = 0;
    playbackRestores_ = false;
    playing_ = !replayFrames_.Empty();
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

// Replays: the data file against a golden file made from the format by
// tests/tavrin/data/make_golden_replay.py, recording and playback through the frame, the stop
// key, the listings of Saves, and a recorded level that plays back to the same poses.
#include "Tavrin_SavedGameSupport.h"

#include <cmath>
#include <limits>

#include <lua.hpp>

#include "core/Core_File.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"

namespace Tavrin::testing {
namespace {

Input::KeyRecord Record(bool pressed, bool triggered, bool held, bool down, bool released) {
    Input::KeyRecord record;
    record.pressed = pressed;
    record.triggered = triggered;
    record.held = held;
    record.down = down;
    record.released = released;
    return record;
}

// The frames make_golden_replay.py lays out, and a fourth that is never written.
std::vector<ReplayFrame> GoldenFrames() {
    const Input::KeyRecord now = Record(true, true, true, true, false);
    const Input::KeyRecord held = Record(true, false, true, false, false);
    std::vector<ReplayFrame> frames(4);
    frames[0].keyboardChanged = true;
    frames[0].keys = {0x41};
    frames[0].keyRecords = {now};
    frames[0].mouse.cursorX = 10;
    frames[0].mouse.cursorY = 20;
    frames[0].mouse.lastX = 3;   // not part of the file
    frames[0].dt = 1.0f / 60.0f;
    frames[1].keyboardChanged = true;
    frames[1].keys = {0x41, 0x20};
    frames[1].keyRecords = {held, now};
    frames[1].mouseChanged = true;
    frames[1].buttons = {0};
    frames[1].buttonRecords = {now};
    frames[1].mouse.cursorX = -5;
    frames[1].mouse.cursorY = 300;
    frames[1].dt = 0.02f;
    frames[2].mouseChanged = true;
    frames[2].mouse.cursorX = 7;
    frames[2].mouse.cursorY = 8;
    frames[2].dt = 0.5f;
    frames[3].keyboardChanged = true;
    frames[3].keys = {0x42};
    frames[3].keyRecords = {now};
    return frames;
}

ReplayFrameList ListOf(const std::vector<ReplayFrame>& frames) {
    ReplayFrameList list;
    for (const ReplayFrame& frame : frames) EXPECT_TRUE(list.Append(frame));
    return list;
}

std::vector<std::uint8_t> Golden() {
    std::ifstream in(std::string(TAVRIN_TEST_SOURCE_DIR) + "/tests/tavrin/data/golden_replay.bin", std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ReplayData, TheWriterLaysTheFramesOutAsTheGoldenFile) {
    const std::vector<ReplayFrame> frames = GoldenFrames();
    Core::MemoryFile file;
    WriteReplayFrames(file, ListOf(frames), frames.size() - 1);
    const std::vector<std::uint8_t> golden = Golden();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize()), golden);

    Core::MemoryFile in(golden.data(), golden.size());
    ReplayFrameList read;
    ASSERT_TRUE(ReadReplayFrames(in, read));
    ASSERT_EQ(read.Size(), 3u);
    EXPECT_EQ(read[1].keys, frames[1].keys);
    EXPECT_EQ(read[1].keyRecords, frames[1].keyRecords);
    EXPECT_EQ(read[1].buttonRecords, frames[1].buttonRecords);
    EXPECT_FALSE(read[2].keyboardChanged);
    EXPECT_TRUE(read[2].mouseChanged);
    EXPECT_EQ(read[0].mouse.lastX, 0);
    EXPECT_EQ(read[1].mouse.cursorY, 300);
    EXPECT_EQ(read[2].dt, 0.5f);
}

TEST(ReplayData, DamagedFilesReadNothing) {
    const std::vector<std::uint8_t> golden = Golden();
    ASSERT_GE(golden.size(), 40u);
    const auto with = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = golden;
        bytes[at] = value;
        return bytes;
    };
    // The last frame's dt is the file's last four bytes.
    const auto withLastDt = [&](float dt) {
        std::vector<std::uint8_t> bytes = golden;
        std::memcpy(&bytes[bytes.size() - 4], &dt, 4);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"count beyond the file", with(0, 200)},
        {"negative count", with(3, 0x80)},
        {"changed byte 2", with(4, 2)},
        {"n beyond the file", with(5, 0x7F)},
        {"m unlike n", with(10, 2)},
        {"dt not a number", withLastDt(std::numeric_limits<float>::quiet_NaN())},
        {"dt infinite", withLastDt(std::numeric_limits<float>::infinity())},
        {"dt zero", withLastDt(0.0f)},
        {"dt negative zero", withLastDt(-0.0f)},
        {"dt negative", withLastDt(-1.0f / 60.0f)},
        {"dt smallest negative", withLastDt(-std::numeric_limits<float>::denorm_min())},
        {"dt just beyond ten seconds", withLastDt(std::nextafter(10.0f, 11.0f))},
        {"dt an hour", withLastDt(3600.0f)},
        {"dt the largest float", withLastDt(std::numeric_limits<float>::max())},
    };
    for (const Case& c : cases) {
        Core::MemoryFile file(c.bytes.data(), c.bytes.size());
        ReplayFrameList frames = ListOf({ReplayFrame{}});
        EXPECT_FALSE(ReadReplayFrames(file, frames)) << c.name;
        EXPECT_EQ(frames.Size(), 1u) << c.name;
    }
    for (std::size_t length = 0; length < golden.size(); ++length) {
        Core::MemoryFile file(golden.data(), length);
        ReplayFrameList frames;
        EXPECT_FALSE(ReadReplayFrames(file, frames)) << length;
        EXPECT_TRUE(frames.Empty());
    }
}

TEST(ReplayData, EveryStepTheFrameCanMeasureReads) {
    const std::vector<std::uint8_t> golden = Golden();
    ASSERT_GE(golden.size(), 40u);
    for (const float dt : {std::numeric_limits<float>::denorm_min(), 1.0f / 60.0f, 2.5f, 10.0f}) {
        std::vector<std::uint8_t> bytes = golden;
        std::memcpy(&bytes[bytes.size() - 4], &dt, 4);
        Core::MemoryFile file(bytes.data(), bytes.size());
        ReplayFrameList frames;
        ASSERT_TRUE(ReadReplayFrames(file, frames)) << dt;
        ASSERT_EQ(frames.Size(), 3u);
        EXPECT_EQ(frames[2].dt, dt);
    }
}

// A file that claims far more than it holds: the frames it does hold are read one by one, so the
// read fails at the first missing entry having taken memory only for those.
class ClaimingFile : public Core::MemoryFile {
public:
    ClaimingFile(const void* data, std::size_t count, std::uint64_t claimed) : MemoryFile(data, count), claimed_(claimed) {}
    std::uint64_t Remaining() const override { return claimed_; }

private:
    std::uint64_t claimed_;
};

TEST(ReplayData, ACountBeyondTheBytesIsRefusedWithoutTakingMemoryForIt) {
    const std::vector<std::uint8_t> golden = Golden();
    ASSERT_GE(golden.size(), 40u);
    // Counts of 2^31 - 1 and of one more entry than the bytes could hold at 14 bytes the entry
    // (the smallest: two changed bytes, the cursor and dt): both refused by the count check.
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    const auto holdable = static_cast<std::int32_t>((golden.size() - 4) / 14);
    for (const std::int32_t count : {largest, holdable + 1}) {
        std::vector<std::uint8_t> bytes = golden;
        std::memcpy(bytes.data(), &count, 4);
        Core::MemoryFile file(bytes.data(), bytes.size());
        ReplayFrameList frames;
        EXPECT_FALSE(ReadReplayFrames(file, frames)) << count;
        EXPECT_TRUE(frames.Empty());
    }
    // A stream that claims 2^31 entries' worth of bytes passes the count check; a reader that
    // took memory for the count first would ask for hundreds of gigabytes here and abort.
    std::vector<std::uint8_t> bytes = golden;
    std::memcpy(bytes.data(), &largest, 4);
    ClaimingFile file(bytes.data(), bytes.size(), std::uint64_t{1} << 40);
    ReplayFrameList frames;
    EXPECT_FALSE(ReadReplayFrames(file, frames));
    EXPECT_TRUE(frames.Empty());
}

class Replays : public SavedGameFixture {
protected:
    // Records `frames` frames; the right arrow is held in frames 3 to 20.
    void Record(const char* name, int frames) {
        GetGame().BeginReplayRecording(name);
        for (int i = 0; i < frames; ++i) {
            keys_.Set(Input::kKeyRight, i >= 3 && i < 20);
            runner_->RunFrame();
            poses_.push_back(Poses());
        }
        keys_.Set(Input::kKeyRight, false);
        GetGame().EndReplayRecording();
        runner_->RunFrame();
    }

    std::vector<float> Poses() const {
        std::vector<float> poses;
        for (const char* name : {"mover", "block"}) {
            const GameObject* object = Find(name);
            if (!object) return {};
            poses.push_back(object->GetPositionValue().x);
            poses.push_back(object->GetPositionValue().y);
            poses.push_back(object->GetRotationValue());
        }
        return poses;
    }

    double LevelNumber(const char* name) const {
        LuaScript* script = runner_->GetLevel()->GetScriptEngine();
        lua_State* thread = script->GetThread();
        lua_getfield(thread, LUA_GLOBALSINDEX, name);
        const double value = lua_isnumber(thread, -1) ? lua_tonumber(thread, -1) : -1.0;
        lua_pop(thread, 1);
        return value;
    }

    std::vector<std::vector<float>> poses_;
};

TEST_F(Replays, RecordingKFramesWritesKMinusOneAndTheListsFollowTheNames) {
    Record("Run1", 6);
    const std::vector<std::uint8_t> data = ReadSave("Run1_replayData");
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(data[0], 5);
    EXPECT_FALSE(ReadSave("Run1_gameSaved").empty());
    lua_State* L = GetMainLuaState();
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local replays = game:GetReplayFiles()
        assert(#replays == 1 and replays[1] == "Run1")
        assert(game:GetSavedGames() == nil)
    )"),
              "");
    WriteSave("slot", {1});
    WriteSave("gameSaved_OnReplayStart", {1});
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local saved = game:GetSavedGames()
        table.sort(saved)
        assert(#saved == 2 and saved[1] == "gameSaved_OnReplayStart" and saved[2] == "slot")
    )"),
              "");
}

TEST_F(Replays, PlaybackFeedsTheRecordedDtAndThenReturnsToTheStartState) {
    AddSprite(1, "mover", Math::Vector2D(-100.0f, 0.0f), true);
    runner_->RunFrame();
    Record("Timed", 5);
    // Held, so the level loaded back cannot take its memory and be mistaken for it.
    const Core::RefPtr<Level> before(runner_->GetLevel());
    GetGame().BeginReplayPlayback("Timed");
    // Four recorded frames of 1/60 s, played in frames that measure 50 ms.
    for (int i = 0; i < 4; ++i) {
        runner_->RunFrame(50.0);
        EXPECT_FLOAT_EQ(static_cast<float>(LevelNumber("lastDt")), 1.0f / 60.0f) << i;
    }
    EXPECT_FALSE(GetGame().IsPlaying());
    runner_->RunFrame(50.0);
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
    EXPECT_NE(runner_->GetLevel(), before.Get());
    EXPECT_FLOAT_EQ(static_cast<float>(LevelNumber("lastDt")), 0.05f);
    EXPECT_FALSE(ReadSave("gameSaved_OnReplayStart").empty());
}

TEST_F(Replays, TheStopKeyEndsPlaybackAndReloadsTheStartState) {
    Record("Stopped", 8);
    GetGame().BeginReplayPlayback("Stopped");
    runner_->RunFrame();
    runner_->RunFrame();
    ASSERT_TRUE(GetGame().IsPlaying());
    keys_.Set(Input::kKeyEscape, true);
    runner_->RunFrame();
    EXPECT_FALSE(GetGame().IsPlaying());
    EXPECT_FALSE(GetGame().GetKeyboard()->IsPressed(Input::kKeyEscape));
    keys_.Set(Input::kKeyEscape, false);
    ASSERT_EQ(GetGame().GetPendingAction(), Game::kLoadGame);
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
}

TEST_F(Replays, PlaybackWithNothingToPlayDoesNotStart) {
    Level* level = runner_->GetLevel();
    // No replay file at all, then a replay of no frames.
    GetGame().BeginReplayPlayback("Nothing");
    runner_->RunFrame();
    EXPECT_FALSE(GetGame().IsPlaying());
    EXPECT_EQ(runner_->GetLevel(), level);
    WriteSave("Empty_replayData", {0, 0, 0, 0});
    SaveBytes("Empty_gameSaved");
    GetGame().BeginReplayPlayback("Empty");
    runner_->RunFrame();
    EXPECT_FALSE(GetGame().IsPlaying());
    EXPECT_EQ(runner_->GetLevel(), level);
    // Neither does a stop or a second start do anything while nothing plays.
    GetGame().EndReplayPlayback();
    EXPECT_EQ(GetGame().GetPendingAction(), Game::kNoAction);
}

// A replay with a step the frame cannot measure, or with more frames than its bytes hold, never
// starts: the running level goes on and nothing is loaded.
TEST_F(Replays, PlaybackOfADamagedReplayDoesNotStart) {
    Record("Good", 4);
    const std::vector<std::uint8_t> good = ReadSave("Good_replayData");
    ASSERT_GE(good.size(), 4u + 3u * 14u);
    std::vector<std::uint8_t> hugeStep = good;
    const float largest = std::numeric_limits<float>::max();
    std::memcpy(&hugeStep[hugeStep.size() - 4], &largest, 4);
    std::vector<std::uint8_t> hugeCount = good;
    const std::int32_t count = std::numeric_limits<std::int32_t>::max();
    std::memcpy(hugeCount.data(), &count, 4);
    for (const auto& bytes : {hugeStep, hugeCount}) {
        WriteSave("Good_replayData", bytes);
        Level* level = runner_->GetLevel();
        GetGame().BeginReplayPlayback("Good");
        runner_->RunFrame();
        EXPECT_FALSE(GetGame().IsPlaying());
        EXPECT_EQ(runner_->GetLevel(), level);
        EXPECT_EQ(GetGame().GetPendingAction(), Game::kNoAction);
    }
}

// A replay whose write fails half-way leaves the replay of that name whole, and nothing else.
TEST_F(Replays, AReplayWriteCutShortKeepsThePreviousReplayWhole) {
    Record("Run", 30);
    const std::vector<std::uint8_t> previous = ReadSave("Run_replayData");
    ASSERT_GT(previous.size(), 29u * 14u);
    const std::vector<std::string> names = FolderNames(saves_);
    GetGame().BeginReplayRecording("Run");
    for (int i = 0; i < 60; ++i) {
        keys_.Set(Input::kKeyRight, i % 2 == 0);
        runner_->RunFrame();
    }
    keys_.Set(Input::kKeyRight, false);
    GetGame().EndReplayRecording();
    {
        FileSizeLimit limit(previous.size() / 2);
        runner_->RunFrame();
    }
    EXPECT_EQ(ReadSave("Run_replayData"), previous);
    EXPECT_EQ(FolderNames(saves_), names);
    ReplayFrameList frames;
    Core::MemoryFile file(previous.data(), previous.size());
    EXPECT_TRUE(ReadReplayFrames(file, frames));
    EXPECT_EQ(frames.Size(), 29u);
}

// A level with a pushed sprite that runs into a heavy one: recorded, then played back twice.
TEST_F(Replays, PlaybackEndsOnTheRecordedPosesBitForBit) {
    AddSprite(1, "mover", Math::Vector2D(-100.0f, 0.0f), true);
    AddSprite(1, "block", Math::Vector2D(-20.0f, 4.0f), true);
    runner_->RunFrame();
    const int frames = 40;
    Record("Play", frames);
    // The block was pushed: the level did collide and move.
    ASSERT_EQ(poses_.back().size(), 6u);
    EXPECT_NE(poses_.back()[3], -20.0f);
    // Playback feeds frames - 1 recorded frames: it ends on the pose after that many.
    const std::vector<float>& recorded = poses_[static_cast<std::size_t>(frames - 2)];
    for (int run = 0; run < 2; ++run) {
        GetGame().BeginReplayPlayback("Play");
        std::vector<float> played;
        for (int i = 0; i < frames - 1; ++i) {
            runner_->RunFrame();
            played = Poses();
        }
        EXPECT_FALSE(GetGame().IsPlaying());
        ASSERT_EQ(played.size(), recorded.size());
        for (std::size_t k = 0; k < played.size(); ++k) {
            std::uint32_t a = 0, b = 0;
            std::memcpy(&a, &played[k], 4);
            std::memcpy(&b, &recorded[k], 4);
            EXPECT_EQ(a, b) << "run " << run << " value " << k << ": " << played[k] << " against " << recorded[k];
        }
        runner_->RunFrame();   // back to the state before the playback
        EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
    }
}

}  // namespace
}  // namespace Tavrin::testing

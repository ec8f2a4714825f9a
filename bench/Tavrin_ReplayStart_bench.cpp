// A long replay's start, in time and in memory: a replay data file of about 35 MB is written into
// Saves beside the executable, and then
//
// BM_ReplayRead/<kind>: the file is read from the disk into the frames the game holds;
// BM_ReplayStart/<kind>: a real game (the headless runner's plain game) starts it with
// BeginReplayPlayback, and the one frame that reads the file, saves the running game and loads the
// replay's starting state is run.
//
// Kinds of frames: 0, nothing pressed (14 bytes a frame in the file, the most frames a file of its
// size holds); 1, a key held and the mouse moving (36 bytes a frame).
//
// Counters: the file's size, what the process holds after the start beyond what it held before
// ("held_MB", resident set), its highest resident set during the start beyond that ("peak_MB"),
// the bytes of the frames' records ("frames_MB"), and each against the file's size
// ("held_per_file", "peak_per_file"). Time: the read, or the start frame, in milliseconds.
//
// Run from the build folder's bench/:
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null bench/bench_tavrin_replay_start
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Tavrin_GameRunner.h"
#include "core/Core_File.h"
#include "tavrin/Tavrin_ReplayFrameList.h"

namespace {

using Tavrin::testing::GameRunner;

constexpr double kFileBytes = 35e6;
constexpr double kMB = 1e6;

// The process's resident set now ("VmRSS") or at its highest ("VmHWM"), in bytes; 0 when unknown.
double ProcStatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtod(line.c_str() + prefix.size(), nullptr) * 1024.0;
    return 0.0;
}

// Freed memory back to the system, and the highest resident set set back to the present one, so
// that what follows is measured from here.
bool StartMeasuring() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return static_cast<bool>(clear);
}

Tavrin::ReplayFrame KindOfFrame(int kind) {
    Tavrin::ReplayFrame frame;
    frame.dt = 1.0f / 60.0f;
    if (kind == 1) {
        Input::KeyRecord held;
        held.pressed = held.held = true;
        frame.keyboardChanged = true;
        frame.keys = {0x27};
        frame.keyRecords = {held};
        frame.mouseChanged = true;
        frame.mouse.cursorX = 400;
        frame.mouse.cursorY = 300;
    }
    return frame;
}

// Writes the replay file and answers its size in bytes (0 on failure).
std::size_t WriteReplay(const std::string& path, int kind) {
    Tavrin::ReplayFrameList frames;
    const Tavrin::ReplayFrame frame = KindOfFrame(kind);
    const std::size_t entryBytes = kind == 1 ? 36 : 14;
    const auto count = static_cast<std::size_t>(kFileBytes / static_cast<double>(entryBytes));
    for (std::size_t i = 0; i < count; ++i) frames.Append(frame);
    Core::DiskFile file(path.c_str(), Core::DiskFile::kWrite);
    Tavrin::WriteReplayFrames(file, frames, frames.Size());
    if (!file.Close()) return 0;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

// The replay of the benchmark's kind at `path`: its size, or 0 with the benchmark skipped.
std::size_t WriteReplayOf(benchmark::State& state, const std::string& path) {
    const std::size_t fileBytes = WriteReplay(path, static_cast<int>(state.range(0)));
    if (fileBytes == 0) state.SkipWithError("the replay could not be written");
    return fileBytes;
}

struct Measure {
    double before = 0.0;
    bool peakReset = false;

    void Start() {
        peakReset = StartMeasuring();
        before = ProcStatusBytes("VmRSS");
    }
    void Report(benchmark::State& state, std::size_t fileBytes, std::size_t frameBytes) const {
        const double held = ProcStatusBytes("VmRSS") - before;
        const double peak = ProcStatusBytes("VmHWM") - before;
        state.counters["file_MB"] = static_cast<double>(fileBytes) / kMB;
        state.counters["held_MB"] = held / kMB;
        state.counters["frames_MB"] = static_cast<double>(frameBytes) / kMB;
        state.counters["held_per_file"] = held / static_cast<double>(fileBytes);
        if (peakReset) {
            state.counters["peak_MB"] = peak / kMB;
            state.counters["peak_per_file"] = peak / static_cast<double>(fileBytes);
        }
    }
};

void BM_ReplayRead(benchmark::State& state) {
    // The runner only for its Saves folder.
    std::unique_ptr<GameRunner> runner = std::make_unique<GameRunner>();
    const std::string folder = runner->GetGame().GetSavesFolder();
    runner.reset();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = folder + "/bench_read_replayData";
    const std::size_t fileBytes = WriteReplayOf(state, path);
    if (fileBytes == 0) return;
    for (auto _ : state) {
        Measure measure;
        measure.Start();
        Tavrin::ReplayFrameList frames;
        const auto start = std::chrono::steady_clock::now();
        Core::DiskFile file(path.c_str(), Core::DiskFile::kRead);
        const bool read = Tavrin::ReadReplayFrames(file, frames);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!read) {
            state.SkipWithError("the replay did not read");
            break;
        }
        measure.Report(state, fileBytes, frames.GetHeldBytes());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReplayRead)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReplayStart(benchmark::State& state) {
    GameRunner runner;
    runner.RunFrame();
    Tavrin::Game& game = runner.GetGame();
    game.RequestSave("bench_gameSaved");
    runner.RunFrame();
    const std::string path = game.GetSavesFolder() + "/bench_replayData";
    const std::size_t fileBytes = WriteReplayOf(state, path);
    if (fileBytes == 0) return;
    for (auto _ : state) {
        Measure measure;
        measure.Start();
        game.BeginReplayPlayback("bench");
        const auto start = std::chrono::steady_clock::now();
        runner.RunFrame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!game.IsPlaying()) {
            state.SkipWithError("the replay did not start");
            break;
        }
        measure.Report(state, fileBytes, game.GetReplayFrames().GetHeldBytes());
        // Back to the running game, the frames let go.
        game.EndReplayPlayback();
        runner.RunFrame();
        game.StartPlaybackValue(Tavrin::ReplayFrameList());
    }
    std::remove(path.c_str());
    std::remove((game.GetSavesFolder() + "/bench_gameSaved").c_str());
    std::remove((game.GetSavesFolder() + "/gameSaved_OnReplayStart").c_str());
}
BENCHMARK(BM_ReplayStart)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The game's own cost: the real game (MyGame over the shipped level factory and content, every
// class registered as the program registers them) through the headless runner.
//
// BM_LevelFrames/<index>: each playable level is reached by the game's own level switch and then
// played for kFrames frames of a fixed input script (walk right, jump, walk back, swap the
// characters, climb, ...), the same script in every level. Each frame's CPU time on the main
// thread (the engine's frame: input, scripts and classes, physics, collision, the scene graph and
// the draw calls it issues) is taken on its own; the counters give the median and the worst frame
// in microseconds, the 99th percentile, the frame of the script the worst one fell on, the
// frames' wall time, the level's object count and the time of the switch into the level. The software rasteriser's own threads are not counted: what a GPU
// would do is not the engine's.
//
// BM_Playthrough: the recorded playthrough (tests/game/playthrough/playthrough_replayData, the
// game played from the logo to the credits) played back into a fresh game, frame by frame as it
// was recorded. Each frame's CPU time is filed under the level it ran in; the counters give, per
// playing level, the median and the worst frame in microseconds ("L3_median_us", "L3_worst_us",
// ...), the 99th percentile ("L3_p99_us") and the frame the worst fell on, and the frame that
// switched into it, which loads the level ("L3_switch_ms", CPU of the main thread); every switch's
// wall time ("to_<index>_wall_ms", the worst of them "switch_wall_worst_ms"); the heaviest
// level's figures again ("heaviest_level", "heaviest_median_us", "heaviest_worst_us": heaviest by
// median) and the frames played.
//
// BM_LevelSwitches: every switch of a game from the menu to the credits (below).
//
// BM_MipmappedBackground: the heaviest picture a level switch makes, a level's 1280 x 768
// background with its mipmaps, through the texture loader until it is uploaded (decoded on a
// worker, each level the one above halved), against the same levels scaled one after the other
// from the source on the calling thread (the reference); the ratio is the reference's time over
// the loader's.
//
// BM_StartupToFirstFrame: from nothing to the first presented frame of the logo: the core, the
// script host with every class, the window and the GL context, the game, the level factory and
// the logo level. The game is taken down again untimed.
//
// Run from the build folder's bench/ (the shipped Resources are linked beside the executable):
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null bench/bench_quorrin_levels
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "core/Core_File.h"
#include "game/Quorrin_Bootstrap.h"
#include "game/Quorrin_Classes.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_Scripting.h"
#include "input/Input_Keyboard.h"
#include "pal/PAL_MessageBox.h"
#include "tavrin/Tavrin_Game.h"
#include "pal/PAL_Paths.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_Image.h"
#include "renderer/Renderer_Surface.h"
#include "tavrin/Tavrin_Level.h"

namespace {

// Objects are made by name below: the classes must be linked and registered.
[[maybe_unused]] const bool kClassesRegistered = (RegisterGameClasses(), true);

using Tavrin::testing::GameRunner;
using namespace Quorrin;

constexpr int kFrames = 300;
constexpr double kFrameMs = 1000.0 / 60.0;

// Engine key numbers, as the player classes read them.
constexpr int kLeft = 32, kUp = 33, kRight = 34, kSpace = 27, kSwap = 55;

double ThreadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Every thread of the process: a level's textures may be scaled on several.
double ProcessCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

std::unique_ptr<GameRunner> MakeGame() {
    // A script error shows a box: answered, never shown.
    PAL::SetMessageBoxHook([](const PAL::MessageBoxRequest&) { return 0; });
    return std::make_unique<GameRunner>([](const Engine::ApplicationSettings&) {
        InitializeScripting();
        Engine::ApplicationSettings settings = GetDisplaySettings();
        settings.fullScreen = false;
        Core::RefPtr<MyLevelFactory> factory(TAV_NEW MyLevelFactory());
        return Core::RefPtr<Tavrin::Game>(TAV_NEW MyGame(factory, settings, 0));
    }, kFrameMs);
}

// The keys held in frame `frame` of the script: a few seconds of everything a player does.
std::vector<int> KeysAt(int frame) {
    std::vector<int> keys;
    const int t = frame % 300;
    if (t < 90 || (t >= 200 && t < 260)) keys.push_back(kRight);
    if (t >= 120 && t < 170) keys.push_back(kLeft);
    if (t % 45 == 30) keys.push_back(kSpace);
    if (t >= 170 && t < 200) keys.push_back(kUp);
    if (t == 100 || t == 190) keys.push_back(kSwap);
    return keys;
}

std::vector<Tavrin::ReplayFrame> InputScript() {
    std::vector<Tavrin::ReplayFrame> frames;
    std::set<int> before;
    for (int f = 0; f < kFrames; ++f) {
        Tavrin::ReplayFrame frame;
        std::set<int> now;
        for (int key : KeysAt(f)) {
            const int virtualKey = Input::EngineKeyToVirtualKey(key);
            if (virtualKey < 0) continue;
            Input::KeyRecord record;
            record.pressed = record.held = true;
            record.triggered = record.down = before.count(key) == 0;
            frame.keys.push_back(static_cast<std::uint8_t>(virtualKey));
            frame.keyRecords.push_back(record);
            now.insert(key);
        }
        before = now;
        frame.keyboardChanged = !frame.keys.empty();
        frame.mouseChanged = true;
        frame.mouse.cursorX = 640;
        frame.mouse.cursorY = 384;
        frame.dt = static_cast<float>(kFrameMs / 1000.0);
        frames.push_back(frame);
    }
    return frames;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void BM_LevelFrames(benchmark::State& state) {
    const auto index = static_cast<std::uint32_t>(state.range(0));
    std::unique_ptr<GameRunner> runner = MakeGame();
    runner->RunFrame();
    std::vector<double> cpu, wall, loads;
    std::size_t objects = 0;
    int worstFrame = -1;
    double worst = -1.0;
    for (auto _ : state) {
        // Into the level afresh (the switch's frame is the load, counted apart).
        runner->GetGame().GoToLevelIndexValue(index);
        const auto loadStart = std::chrono::steady_clock::now();
        runner->RunFrame();
        loads.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count());
        if (runner->GetGame().GetCurrentLevelIndexValue() != index) {
            state.SkipWithError("the level was not reached");
            break;
        }
        std::vector<Tavrin::GameObject*> all;
        runner->GetLevel()->GetAllObjectsValue(all);
        objects = all.size();
        runner->PlayInput(InputScript());
        double total = 0.0;
        for (int f = 0; f < kFrames; ++f) {
            const double cpuStart = ThreadCpuMicroseconds();
            const auto wallStart = std::chrono::steady_clock::now();
            runner->RunFrame();
            const double spent = ThreadCpuMicroseconds() - cpuStart;
            wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wallStart).count());
            cpu.push_back(spent);
            total += spent;
            if (spent > worst) {
                worst = spent;
                worstFrame = f;
            }
        }
        state.SetIterationTime(total / 1e6);
    }
    state.counters["frames"] = static_cast<double>(cpu.size());
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["cpu_median_us"] = Median(cpu);
    state.counters["cpu_p99_us"] = Percentile(cpu, 0.99);
    state.counters["cpu_worst_us"] = Worst(cpu);
    state.counters["worst_at_frame"] = worstFrame;
    state.counters["wall_median_us"] = Median(wall);
    state.counters["wall_worst_us"] = Worst(wall);
    state.counters["load_median_ms"] = Median(loads);
    runner.reset();
    PAL::SetMessageBoxHook(nullptr);
}
BENCHMARK(BM_LevelFrames)->Arg(3)->Arg(5)->Arg(7)->Arg(9)->Arg(11)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

bool ReadPlaythrough(Tavrin::ReplayFrameList& frames) {
    std::ifstream in(std::string(QUORRIN_SOURCE_DIR) + "/tests/game/playthrough/playthrough_replayData", std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) return false;
    Core::MemoryFile file(data.data(), data.size());
    return Tavrin::ReadReplayFrames(file, frames) && !frames.Empty();
}

void BM_Playthrough(benchmark::State& state) {
    Tavrin::ReplayFrameList recording;
    if (!ReadPlaythrough(recording)) {
        state.SkipWithError("no playthrough recording");
        return;
    }
    std::map<std::uint32_t, std::vector<double>> cpuByLevel, switchByLevel, switchWallByLevel;
    std::map<std::uint32_t, int> worstFrameByLevel;
    std::size_t played = 0;
    for (auto _ : state) {
        std::unique_ptr<GameRunner> runner = MakeGame();
        const std::size_t count = recording.Size();
        runner->PlayRecording(recording);
        double total = 0.0;
        std::map<std::uint32_t, double> worstOfLevel;
        for (std::size_t f = 0; f < count; ++f) {
            const std::uint32_t before = runner->GetGame().GetCurrentLevelIndexValue();
            const double cpuStart = ThreadCpuMicroseconds();
            const auto wallStart = std::chrono::steady_clock::now();
            runner->RunFrame();
            const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
            const double spent = ThreadCpuMicroseconds() - cpuStart;
            total += spent;
            const std::uint32_t level = runner->GetGame().GetCurrentLevelIndexValue();
            // The frame that switches levels loads the new one: counted apart, by its wall time too
            // (the level's pictures are decoded on other threads).
            if (level != before) {
                switchByLevel[level].push_back(spent);
                switchWallByLevel[level].push_back(wall);
                continue;
            }
            cpuByLevel[level].push_back(spent);
            if (spent > worstOfLevel[level]) {
                worstOfLevel[level] = spent;
                worstFrameByLevel[level] = static_cast<int>(f);
            }
        }
        played += count;
        state.SetIterationTime(total / 1e6);
        runner.reset();
    }
    PAL::SetMessageBoxHook(nullptr);
    // The playing levels only: the screens between them are not the engine's load.
    std::uint32_t heaviest = 0;
    double heaviestMedian = -1.0;
    for (const auto& [level, cpu] : cpuByLevel) {
        if (level != 3 && level != 5 && level != 7 && level != 9 && level != 11) continue;
        const std::string name = "L" + std::to_string(level);
        const double median = Median(cpu);
        state.counters[name + "_median_us"] = median;
        state.counters[name + "_p99_us"] = Percentile(cpu, 0.99);
        state.counters[name + "_worst_us"] = Worst(cpu);
        state.counters[name + "_worst_at_frame"] = worstFrameByLevel[level];
        state.counters[name + "_switch_ms"] = Worst(switchByLevel[level]) / 1e3;
        if (median > heaviestMedian) {
            heaviestMedian = median;
            heaviest = level;
        }
    }
    if (heaviestMedian >= 0.0) {
        state.counters["heaviest_level"] = heaviest;
        state.counters["heaviest_median_us"] = heaviestMedian;
        state.counters["heaviest_worst_us"] = Worst(cpuByLevel[heaviest]);
    }
    // Every switch of the run, the screens' too: its wall time, the worst where a level is entered
    // more than once.
    double slowest = 0.0;
    for (const auto& [level, walls] : switchWallByLevel) {
        state.counters["to_" + std::to_string(level) + "_wall_ms"] = Worst(walls);
        slowest = std::max(slowest, Worst(walls));
    }
    state.counters["switch_wall_worst_ms"] = slowest;
    state.counters["frames"] = static_cast<double>(played);
}
BENCHMARK(BM_Playthrough)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// BM_LevelSwitches: the switches of a whole game, each the frame that tears the old level down and
// makes the next (its script's Constructor, textures, tile maps, sounds, static collision): from
// the menu to the loading screen, on to the first level, and from each level to the next index up
// to the credits. Every iteration starts a fresh game (untimed). The counters give each switch's
// median in milliseconds (to_<index>_ms), the median of the whole run's sum and of its CPU time on
// all of the process's threads (the level is made on the main thread and its pictures decoded on
// the texture cache's workers; the frame then draws the new level once).
void BM_LevelSwitches(benchmark::State& state) {
    constexpr std::uint32_t kMenu = 1, kCredits = 12;
    std::vector<std::vector<double>> times(kCredits + 1);
    std::vector<double> totals, cpuTotals;
    for (auto _ : state) {
        std::unique_ptr<GameRunner> runner = MakeGame();
        runner->RunFrame();
        runner->GetGame().GoToLevelIndexValue(kMenu);
        runner->RunFrames(2);
        double total = 0.0, cpuTotal = 0.0;
        for (std::uint32_t index = kMenu + 1; index <= kCredits; ++index) {
            runner->GetGame().GoToLevelIndexValue(index);
            const double cpuStart = ProcessCpuMicroseconds();
            const auto start = std::chrono::steady_clock::now();
            runner->RunFrame();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            cpuTotal += (ProcessCpuMicroseconds() - cpuStart) / 1e3;
            if (runner->GetGame().GetCurrentLevelIndexValue() != index) {
                state.SkipWithError("a level was not reached");
                break;
            }
            times[index].push_back(ms);
            total += ms;
            runner->RunFrames(30);
        }
        totals.push_back(total);
        cpuTotals.push_back(cpuTotal);
        state.SetIterationTime(total / 1e3);
        runner.reset();
    }
    PAL::SetMessageBoxHook(nullptr);
    for (std::uint32_t index = kMenu + 1; index <= kCredits; ++index) {
        state.counters["to_" + std::to_string(index) + "_ms"] = Median(times[index]);
    }
    state.counters["all_median_ms"] = Median(totals);
    state.counters["all_cpu_median_ms"] = Median(cpuTotals);
}
BENCHMARK(BM_LevelSwitches)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MipmappedBackground(benchmark::State& state) {
    std::unique_ptr<GameRunner> runner = MakeGame();
    runner->RunFrame();
    const std::string path = std::string(PAL::GetExecutableDirectory()) + "/Resources/Animations/Strips/bg_level1_first.png";
    std::vector<double> loader, reference;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Core::RefPtr<Renderer::ITexture> texture = Renderer::TextureOGL::Load(path.c_str(), true);
        // The name: a picture decoded on another thread is waited for and uploaded.
        if (texture) texture->GetHandle();
        glFinish();
        loader.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!texture || !texture->HasMipmaps()) {
            state.SkipWithError("no texture");
            break;
        }
        texture.Release();

        start = std::chrono::steady_clock::now();
        Renderer::Image source;
        Renderer::LoadImageFile(path.c_str(), source);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        GLint level = 0;
        for (const auto& size : Renderer::TextureLevelSizes(source.width, source.height, true)) {
            Renderer::Image scaled = source;
            if (size.first != source.width || size.second != source.height) Renderer::ScaleImage(source, size.first, size.second, scaled);
            const Core::RefPtr<Renderer::Surface> surface = Renderer::SurfaceFromImage(scaled);
            glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA, surface->GetWidth(), surface->GetHeight(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, surface->GetPixels());
        }
        glDeleteTextures(1, &name);
        reference.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(loader.back() / 1e3);
    }
    runner.reset();
    PAL::SetMessageBoxHook(nullptr);
    state.counters["loader_median_ms"] = Median(loader);
    state.counters["reference_median_ms"] = Median(reference);
    state.counters["reference_over_loader"] = Median(loader) > 0.0 ? Median(reference) / Median(loader) : 0.0;
}
BENCHMARK(BM_MipmappedBackground)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartupToFirstFrame(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<GameRunner> runner = MakeGame();
        runner->RunFrame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        runner.reset();
    }
    PAL::SetMessageBoxHook(nullptr);
    state.counters["median_ms"] = Median(times);
    state.counters["worst_ms"] = Worst(times);
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

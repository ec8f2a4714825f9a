// 20 particle systems of 1,000 particles each (every particle alive, recycled, spinning and
// fading), CPU side:
// - BM_ParticleTick: one frame's simulation, the 20 systems' Tick alone;
// - BM_ParticleFrameVsRawQuads: one real frame of the game through the headless runner (the
//   layer's tick of the 20 systems, the scene-graph update, the viewport pass that turns every
//   record into a textured, rotated, coloured quad and submits it through the render queue), then
//   glFinish; beside it, in the same program and the same iteration, a raw OpenGL loop that
//   builds the same 20,000 rotated, coloured quads on the CPU and draws them from client arrays.
//   The counters give both per-frame thread CPU times, wall times and the ratios game / raw.
// Run with SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null, --benchmark_repetitions=5, and
// quote the medians.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "math/Math_Random.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ParticleEmitterShapes.h"
#include "tavrin/Tavrin_ParticleSystem.h"

namespace {

using Tavrin::testing::GameRunner;

constexpr int kSystems = 20;
constexpr int kParticles = 1000;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kTextureSize = 32.0f;   // Spark.png
constexpr float kScale = 0.25f;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct World {
    World() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        Math::SeedRandom(20);
        runner = std::make_unique<GameRunner>();
        runner->RunFrame();
        layer = Core::RefPtr<Tavrin::Layer>(TAV_NEW Tavrin::Layer(0.0f));
        runner->GetLevel()->AddLayerValue(layer);
        for (int i = 0; i < kSystems; ++i) {
            Core::RefPtr<Tavrin::ParticleSystem> system(
                TAV_NEW Tavrin::ParticleSystem("Resources\\ParticleSystems\\Spark.png", kParticles, 400.0f, {0.0f, -40.0f}));
            system->SetEmitterValue(TAV_NEW Tavrin::DiskEmitter({0.0f, 0.0f}, 20.0f));
            // Lives long enough that every particle stays alive; the rate refills any gap at once.
            system->SetParticleLifeTimeValue(50.0f, 60.0f);
            system->SetEmissionRateValue(100000.0f, 100000.0f);
            system->SetParticleSpeedValue(5.0f, 15.0f);
            system->SetParticleDirectionValue(Tavrin::ParticleSystem::kRandomSpin);
            system->SetParticleRotationSpeedValue(-3.0f, 3.0f);
            system->SetParticleStartingColorValue({1.0f, 0.8f, 0.3f, 1.0f}, {1.0f, 1.0f, 0.6f, 1.0f});
            system->SetParticleEndingColorValue({0.8f, 0.1f, 0.0f, 0.0f}, {1.0f, 0.3f, 0.1f, 0.2f});
            system->SetParticleStartingScaleValue({kScale, kScale}, {kScale, kScale});
            system->SetParticleEndingScaleValue({kScale, kScale}, {kScale, kScale});
            system->SetPositionValue({-120.0f + 60.0f * static_cast<float>(i % 5), -60.0f + 40.0f * static_cast<float>(i / 5)});
            layer->AddGameObjectValue(system.Get());
            systems.push_back(system);
        }
        runner->RunFrames(2);
        positions.resize(static_cast<std::size_t>(kSystems * kParticles) * 8);
        coordinates.resize(positions.size());
        colors.resize(static_cast<std::size_t>(kSystems * kParticles) * 16);
    }
    ~World() {
        systems.clear();
        layer.Release();
        runner.reset();
    }

    int AliveCount() const {
        int alive = 0;
        for (const auto& system : systems)
            for (const Tavrin::ParticleState& particle : system->GetParticleStates()) alive += particle.alive ? 1 : 0;
        return alive;
    }

    void GameFrame() {
        runner->RunFrame();
        glFinish();
    }

    // The same quads as the particle nodes draw: each record turned about its centre, sized by
    // the texture and its scale, coloured, at its system's place.
    void RawFrame(int frame) {
        float* p = positions.data();
        float* t = coordinates.data();
        float* c = colors.data();
        static const float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int s = 0; s < kSystems; ++s) {
            const float ox = -120.0f + 60.0f * static_cast<float>(s % 5), oy = -60.0f + 40.0f * static_cast<float>(s / 5);
            for (int i = 0; i < kParticles; ++i) {
                const float angle = static_cast<float>(i * 7 + frame) * 0.017453292f;
                const float ca = std::cos(angle), sa = std::sin(angle);
                const float x = ox + static_cast<float>((i * 37) % 40 - 20), y = oy + static_cast<float>((i * 53) % 40 - 20);
                const float size = kTextureSize * kScale;
                for (int k = 0; k < 4; ++k) {
                    const float cx = kCorners[k][0] * size, cy = kCorners[k][1] * size;
                    *p++ = x + cx * ca - cy * sa;
                    *p++ = y + cx * sa + cy * ca;
                    *t++ = kCorners[k][0] + 0.5f;
                    *t++ = kCorners[k][1] + 0.5f;
                    *c++ = 1.0f;
                    *c++ = 0.6f;
                    *c++ = 0.2f;
                    *c++ = 0.8f;
                }
            }
        }
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-GameRunner::kWidth / 2.0, GameRunner::kWidth / 2.0, -GameRunner::kHeight / 2.0, GameRunner::kHeight / 2.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glViewport(0, 0, GameRunner::kWidth, GameRunner::kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, systems[0]->GetParticleNode()->GetTexture()->GetHandle());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, coordinates.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        glDrawArrays(GL_QUADS, 0, kSystems * kParticles * 4);
        glFinish();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    std::unique_ptr<GameRunner> runner;
    Core::RefPtr<Tavrin::Layer> layer;
    std::vector<Core::RefPtr<Tavrin::ParticleSystem>> systems;
    std::vector<float> positions;
    std::vector<float> coordinates;
    std::vector<float> colors;
};

void BM_ParticleTick(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (const auto& system : world.systems) system->Tick(kDt);
    }
    state.counters["alive"] = world.AliveCount();
    state.counters["particles_per_s"] =
        benchmark::Counter(static_cast<double>(kSystems * kParticles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ParticleFrameVsRawQuads(benchmark::State& state) {
    World world;
    if (!world.systems[0]->GetParticleNode()->GetTexture()) {
        state.SkipWithError("no particle texture: run beside Resources/ParticleSystems");
        return;
    }
    double rawCpu = 0.0, gameCpu = 0.0, rawWall = 0.0, gameWall = 0.0;
    int frame = 0;
    for (auto _ : state) {
        const double c0 = ThreadCpuMs(), w0 = WallMs();
        world.RawFrame(++frame);
        const double c1 = ThreadCpuMs(), w1 = WallMs();
        world.GameFrame();
        const double c2 = ThreadCpuMs(), w2 = WallMs();
        rawCpu += c1 - c0;
        gameCpu += c2 - c1;
        rawWall += w1 - w0;
        gameWall += w2 - w1;
        state.SetIterationTime((c2 - c1) / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["alive"] = world.AliveCount();
    state.counters["raw_cpu_ms"] = rawCpu / n;
    state.counters["game_cpu_ms"] = gameCpu / n;
    state.counters["raw_wall_ms"] = rawWall / n;
    state.counters["game_wall_ms"] = gameWall / n;
    state.counters["ratio_cpu"] = rawCpu > 0.0 ? gameCpu / rawCpu : 0.0;
    state.counters["ratio_wall"] = rawWall > 0.0 ? gameWall / rawWall : 0.0;
}

BENCHMARK(BM_ParticleTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleFrameVsRawQuads)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

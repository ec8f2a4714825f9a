// 10,000 and 50,000 sprite game objects (32 x 32 frames of one sheet, moving every frame) drawn
// as the game draws them: one real frame of the game through the headless runner (the layer's
// tick with each sprite's collision-frame sync and update, transforms, the scene-graph update and
// the viewport pass through the render queue), then glFinish. Beside it, in this same program, a
// raw OpenGL loop draws the same moving quads from client arrays with one glDrawArrays and
// glFinish. Each iteration runs one raw frame and one game frame, so that both meet the same load;
// the counters give both per-frame times (thread CPU time and wall time) and the ratio game / raw.
// Run with SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null, --benchmark_repetitions=5, and
// quote the medians.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Sprite.h"

namespace {

using Tavrin::testing::GameRunner;

constexpr float kSize = 32.0f;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Where sprite i stands in frame f: a small circle about its home, so every sprite moves.
void Place(int i, int f, float& x, float& y) {
    const int columns = 300 / 4;
    x = -150.0f + static_cast<float>((i * 4) % 300) + static_cast<float>((f + i) % 8);
    y = -90.0f + static_cast<float>((i / columns) % 180) + static_cast<float>((f + 2 * i) % 6);
}

class MovingSprite : public Tavrin::Sprite {
public:
    explicit MovingSprite(int index) : index_(index) {}
    void Update(float) override {
        float x = 0.0f, y = 0.0f;
        Place(index_, ++frame_, x, y);
        SetPositionXYValue(x, y);
    }

private:
    int index_;
    int frame_ = 0;
};

struct World {
    explicit World(int count) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        runner = std::make_unique<GameRunner>();
        runner->RunFrame();
        layer = Core::RefPtr<Tavrin::Layer>(TAV_NEW Tavrin::Layer(0.0f));
        runner->GetLevel()->AddLayerValue(layer);
        // tiles.png: 512 x 512 in a 16 x 16 grid of 32 x 32 frames.
        animation = TAV_NEW Tavrin::SpriteAnimation("Resources\\Animations\\tiles.png", 16, 16, 1, 0.0f);
        for (int i = 0; i < count; ++i) {
            Core::RefPtr<MovingSprite> sprite(TAV_NEW MovingSprite(i));
            sprite->SetAnimations({animation});
            layer->AddGameObjectValue(sprite.Get());
        }
        runner->RunFrames(2);
        places.resize(static_cast<std::size_t>(count));
    }
    ~World() {
        layer.Release();
        animation.Release();
        runner.reset();
    }

    void GameFrame() {
        runner->RunFrame();
        glFinish();
    }

    // The same quads in the same pixels: one unit a pixel, origin at the window's centre.
    void RawFrame(int frame) {
        const std::size_t count = places.size();
        positions.resize(count * 8);
        coordinates.resize(count * 8);
        float* p = positions.data();
        float* t = coordinates.data();
        static const float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (std::size_t i = 0; i < count; ++i) {
            float x = 0.0f, y = 0.0f;
            Place(static_cast<int>(i), frame, x, y);
            for (int k = 0; k < 4; ++k) {
                *p++ = x + kCorners[k][0] * kSize;
                *p++ = y + kCorners[k][1] * kSize;
                *t++ = (kCorners[k][0] + 0.5f) / 16.0f;
                *t++ = (kCorners[k][1] + 0.5f) / 16.0f;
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
        glBindTexture(GL_TEXTURE_2D, animation->GetEngineAnimation()->GetTexture()->GetHandle());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, coordinates.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(count * 4));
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
    Core::RefPtr<Tavrin::SpriteAnimation> animation;
    std::vector<int> places;
    std::vector<float> positions;
    std::vector<float> coordinates;
};

void BM_GameSpritesVsRawQuads(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    if (!world.animation->GetEngineAnimation()) {
        state.SkipWithError("no sprite sheet");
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
    state.counters["raw_cpu_ms"] = rawCpu / n;
    state.counters["game_cpu_ms"] = gameCpu / n;
    state.counters["raw_wall_ms"] = rawWall / n;
    state.counters["game_wall_ms"] = gameWall / n;
    state.counters["ratio_cpu"] = rawCpu > 0.0 ? gameCpu / rawCpu : 0.0;
    state.counters["ratio_wall"] = rawWall > 0.0 ? gameWall / rawWall : 0.0;
}

BENCHMARK(BM_GameSpritesVsRawQuads)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

#pragma once
// The headless game runner: builds a real game (SDL's offscreen driver gives it a hidden window
// with a GL context, ALSOFT_DRIVERS=null a real OpenAL device), runs its real frame N times with
// a fixed frame duration and the frame lock off, plays keyboard and mouse input in through their
// playback records, and reads back or saves the picture of any frame.
//
// The runner drives the application exactly as the main loop does (message pump, BeginFrame,
// UpdateFrame, EndFrame, and Shutdown at the end); the frames' dt comes from the game's own
// measurement, which the runner fixes through the game's frame-duration override.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine_Camera.h"
#include "engine/Engine_Viewport.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_LevelFactory.h"

namespace Tavrin::testing {

// A level that shows its layers through one camera over the whole window, one world unit to one
// pixel with the origin at the centre.
class RunnerLevel : public Level {
public:
    RunnerLevel();
    ~RunnerLevel() override;
    void OnStart() override;
    void RenderViewports() override;
    void Clear() override;

private:
    Core::RefPtr<Engine::TransformationGroup> eye_;
    Core::RefPtr<Engine::Camera> camera_;
    Core::RefPtr<Engine::Viewport> viewport_;
};

// Levels from a function; the runner's default makes RunnerLevels.
class FunctionLevelFactory : public LevelFactory {
public:
    using Maker = std::function<Core::RefPtr<Level>(std::uint32_t index)>;
    FunctionLevelFactory(std::uint32_t count, Maker maker) : count_(count), maker_(std::move(maker)) {}
    std::uint32_t GetLevelsCount() override { return count_; }
    Core::RefPtr<Level> CreateLevel(std::uint32_t index) override { return maker_(index); }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }

private:
    std::uint32_t count_;
    Maker maker_;
};

class GameRunner {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;
    using GameMaker = std::function<Core::RefPtr<Game>(const Engine::ApplicationSettings& settings)>;

    static Engine::ApplicationSettings Settings(int width = kWidth, int height = kHeight);
    // A plain Tavrin::Game whose factory makes RunnerLevels.
    static GameMaker PlainGame();

    // Starts the core, the Lua host and the game. `frameMs` is every frame's duration.
    explicit GameRunner(const GameMaker& make = PlainGame(), double frameMs = 1000.0 / 60.0);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    Game& GetGame() const { return *game_; }
    template <class T>
    T& GetGameAs() const {
        return static_cast<T&>(*game_);
    }
    Level* GetLevel() const { return game_->GetCurrentLevelValue(); }

    void RunFrame() { RunFrame(frameMs_); }
    // One frame that measures `milliseconds` (0 makes the next frame run nothing).
    void RunFrame(double milliseconds);
    void RunFrames(int count);
    int GetFramesRun() const { return framesRun_; }

    // From the next frame body on, one record per frame replaces the keyboard's and the mouse's
    // state, and the frame runs with the record's dt.
    void PlayInput(const std::vector<ReplayFrame>& frames);
    // The same for frames read from a replay file.
    void PlayRecording(ReplayFrameList frames);
    // A record with the given engine keys and mouse buttons (0 left, 1 middle, 2 right) just
    // pressed, the cursor at (x, y), and the runner's dt.
    ReplayFrame InputFrame(const std::vector<int>& engineKeys, const std::vector<int>& buttons = {},
                           std::int32_t x = 0, std::int32_t y = 0) const;

    // While drawing is off, each frame makes every draw call but leaves no pixels (see
    // Renderer::IRenderer::SetPixelsDrawn): for stretches a test watches by positions, not by
    // pictures, since filling the pixels is most of a software-rendered frame's cost. Reading
    // the picture of a frame run without drawing fails the test.
    void SetDrawing(bool drawing);

    // The picture of the last frame, top row first, RGB.
    std::vector<std::uint8_t> ReadPicture() const;
    // Writes it as <name>.png into $TAVRIN_SCREENSHOT_DIR (or the working folder); the path, or
    // empty on failure.
    std::string Screenshot(const std::string& name) const;

private:
    Core::RefPtr<Game> game_;
    double frameMs_;
    int framesRun_ = 0;
    bool drawing_ = true;
    bool lastFrameDrawn_ = true;
    std::uint8_t coreGuard_ = 0;
};

}  // namespace Tavrin::testing

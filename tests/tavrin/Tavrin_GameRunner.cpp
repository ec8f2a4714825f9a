/*
 * Sets up a complete game for tests, steps it one frame at a time, feeds it recorded input and
 * turns its rendered output into pixel arrays or PNG files. The constructor starts the services
 * the game relies on and then has the maker build the game; the destructor undoes this in reverse.
 * In between, RunFrame does the stepping, and the drawing flag it notes decides whether
 * ReadPicture, and through it Screenshot, has a picture to give.
 */
#include "Tavrin_GameRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "core/Core_Clock.h"
#include "engine/Engine_SceneGraph.h"
#include "input/Input_Keyboard.h"
#include "math/Math_Box.h"
#include "math/Math_Matrix4.h"
#include "pal/PAL_Window.h"
#include "renderer/Renderer_IRenderer.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Classes.h"

namespace Tavrin::testing {

RunnerLevel::RunnerLevel() {
    // The renderer's actual display size wins over the default settings, so the scale still fits
    // when a maker chose another size.
    const Game* game = Game::GetInstance();
    const Engine::ApplicationSettings settings = GameRunner::Settings();
    int width = settings.width, height = settings.height;
    if (game && game->GetRenderer()) {
        const Renderer::DisplaySettings display = game->GetRenderer()->GetDisplaySettings();
        width = display.width;
        height = display.height;
    }
    // With a 90-degree field of view, at z = h / 2 one world unit is one pixel.
    eye_ = TAV_NEW Engine::TransformationGroup();
    Math::Matrix4 place;
    // For a height of 200 the eye stands at z = 100, where half of 90 degrees (tangent 1) spans
    // 100 units above and below the origin.
    Math::TranslationMatrix4(place, 0.0f, 0.0f, static_cast<float>(height) / 2.0f);
    eye_->SetTransform(place);
    camera_ = TAV_NEW Engine::Camera(90.0f, 0.1f, 10000.0f);
    eye_->AddChild(Core::RefPtr<Engine::Node>(camera_.Get()));
    viewport_ = TAV_NEW Engine::Viewport(0, 0, width, height);
    viewport_->SetClearColor(Math::Color(0.1f, 0.1f, 0.15f, 1.0f));
}

RunnerLevel::~RunnerLevel() { RunnerLevel::Clear(); }

void RunnerLevel::OnStart() {
    if (Engine::SceneGraph* scene = Engine::SceneGraph::GetCurrent()) scene->AddChild(Core::RefPtr<Engine::Node>(eye_.Get()));
}

// Takes out the eye that OnStart added to the scene graph; without this the graph would keep a
// node of a cleared level.
void RunnerLevel::Clear() {
    if (Engine::SceneGraph* scene = Engine::SceneGraph::GetCurrent()) scene->RemoveChild(Core::RefPtr<Engine::Node>(eye_.Get()));
    Level::Clear();
}

void RunnerLevel::RenderViewports() {
    Engine::SceneGraph* scene = Engine::SceneGraph::GetCurrent();
    if (!scene) return;
    scene->SetViewportCount(1);
    scene->SetViewportIndex(0);
    scene->RenderViewport(camera_, viewport_);
}

Engine::ApplicationSettings GameRunner::Settings(int width, int height) {
    Engine::ApplicationSettings settings;
    settings.width = width;
    settings.height = height;
    settings.refreshRate = 60;
    return settings;
}

GameRunner::GameMaker GameRunner::PlainGame() {
    return [](const Engine::ApplicationSettings& settings) {
        // The factory offers one level and ignores the index it is asked for.
        Core::RefPtr<LevelFactory> factory(TAV_NEW FunctionLevelFactory(
            1, [](std::uint32_t) { return Core::RefPtr<Level>(TAV_NEW RunnerLevel()); }));
        return Core::RefPtr<Game>(TAV_NEW Game(factory, settings, 0));
    };
}

GameRunner::GameRunner(const GameMaker& make, double frameMs) : frameMs_(frameMs) {
    RegisterTavrinClasses();
    Core::Startup(coreGuard_);
    Math::InitBoxScratch();
    InitScripting();
    game_ = make(Settings());
    // With the lock off, frames need not wait for real time; the override still gives them a fixed
    // duration.
    game_->SetFrameRateLock(false);
    game_->SetFrameDurationOverride(frameMs_);
}

// The game goes first, while scripting, box scratch and core are still up. A test may have called
// Shutdown itself already, so it can run a second time here.
GameRunner::~GameRunner() {
    if (game_) {
        game_->Shutdown();
        game_.Release();
    }
    ShutdownScripting();
    Math::ReleaseBoxScratch();
    Core::Shutdown(coreGuard_);
}

void GameRunner::RunFrame(double milliseconds) {
    PAL::PumpMessages();
    // The duration set here becomes the dt of the following frame: after RunFrame(25.0), the next
    // body gets 0.025.
    game_->SetFrameDurationOverride(milliseconds);
    game_->BeginFrame();
    game_->UpdateFrame();
    game_->EndFrame();
    ++framesRun_;
    // Noted per frame, so calling SetDrawing afterwards doesn't change whether this frame's
    // picture may be read.
    lastFrameDrawn_ = drawing_;
}

void GameRunner::SetDrawing(bool drawing) {
    drawing_ = drawing;
    if (Core::RefPtr<Renderer::IRenderer> renderer = game_->GetRenderer()) renderer->SetPixelsDrawn(drawing);
}

void GameRunner::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

void GameRunner::PlayRecording(ReplayFrameList frames) { game_->StartPlaybackValue(std::move(frames)); }

void GameRunner::PlayInput(const std::vector<ReplayFrame>& frames) {
    ReplayFrameList list;
    // A refused record fails the test but doesn't stop the loop; the remaining frames are still
    // appended and played.
    for (const ReplayFrame& frame : frames) EXPECT_TRUE(list.Append(frame)) << "input frame " << list.Size();
    PlayRecording(std::move(list));
}

ReplayFrame GameRunner::InputFrame(const std::vector<int>& engineKeys, const std::vector<int>& buttons, std::int32_t x,
                                   std::int32_t y) const {
    ReplayFrame frame;
    Input::KeyRecord pressed;
    pressed.pressed = pressed.triggered = pressed.held = pressed.down = true;
    for (int key : engineKeys) {
        const int virtualKey = Input::EngineKeyToVirtualKey(key);
        // A key without a virtual key is dropped together with its record, which keeps keys and
        // keyRecords matched by index.
        if (virtualKey < 0) continue;
        frame.keys.push_back(static_cast<std::uint8_t>(virtualKey));
        frame.keyRecords.push_back(pressed);
    }
    for (int button : buttons) {
        frame.buttons.push_back(static_cast<std::uint8_t>(button));
        frame.buttonRecords.push_back(pressed);
    }
    frame.keyboardChanged = !frame.keys.empty();
    frame.mouseChanged = true;
    frame.mouse.cursorX = x;
    frame.mouse.cursorY = y;
    frame.dt = static_cast<float>(frameMs_ / 1000.0);
    return frame;
}

std::vector<std::uint8_t> GameRunner::ReadPicture() const {
    std::vector<std::uint8_t> pixels;
    if (!lastFrameDrawn_) {
        ADD_FAILURE() << "the picture of frame " << framesRun_ << " was asked for, but it ran without drawing";
        return pixels;
    }
    Core::RefPtr<Renderer::IRenderer> renderer = game_->GetRenderer();
    if (!renderer) return pixels;
    const Renderer::DisplaySettings display = renderer->GetDisplaySettings();
    renderer->ReadPixels(pixels);
    const std::size_t width = static_cast<std::size_t>(display.width);
    const std::size_t height = static_cast<std::size_t>(display.height);
    // Rows arrive padded to a multiple of four bytes: a width of 320 needs 960 and no padding, 321
    // needs 963 and takes 964.
    const std::size_t row = (width * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> topFirst(width * height * 3);
    if (pixels.size() < row * height) return std::vector<std::uint8_t>();
    for (std::size_t y = 0; y < height; ++y) {
        // The source runs bottom row first, so with height 200 output row 0 comes from source row
        // 199. Only width * 3 bytes are copied, leaving the padding behind.
        std::copy_n(&pixels[row * (height - 1 - y)], width * 3, &topFirst[y * width * 3]);
    }
    return topFirst;
}

std::string GameRunner::Screenshot(const std::string& name) const {
    const std::vector<std::uint8_t> picture = ReadPicture();
    Core::RefPtr<Renderer::IRenderer> renderer = game_->GetRenderer();
    if (picture.empty() || !renderer) return std::string();
    const Renderer::DisplaySettings display = renderer->GetDisplaySettings();
    const char* folder = std::getenv("TAVRIN_SCREENSHOT_DIR");
    // An unset or empty variable gives a path relative to the working folder.
    const std::string path = (folder && *folder ? std::string(folder) + "/" : std::string()) + name + ".png";
    const int written = stbi_write_png(path.c_str(), display.width, display.height, 3, picture.data(), display.width * 3);
    return written ? path : std::string();
}

}  // namespace Tavrin::testing

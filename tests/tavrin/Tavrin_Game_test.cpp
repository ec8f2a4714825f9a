// The game: what it owns, the frame with its dt rules and its step order, and shut-down, on a real
// game built by the headless runner.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "TavrinTestSupport.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "input/Input_Keyboard.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_MassProperties.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "tavrin/Tavrin_Circle.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Line.h"

namespace Tavrin::testing {
namespace {

// A level and a game that write every hook into the trace.
class TraceLevel : public RunnerLevel {
public:
    explicit TraceLevel(Trace& trace) : trace_(trace) {}
    void OnStart() override {
        trace_.push_back("level:start");
        RunnerLevel::OnStart();
    }
    void OnEnd() override { trace_.push_back("level:end"); }
    void Update(float dt) override {
        trace_.push_back("level:script");
        dts.push_back(dt);
    }
    void RenderViewports() override {
        trace_.push_back("level:render");
        RunnerLevel::RenderViewports();
    }
    std::vector<float> dts;

private:
    Trace& trace_;
};

Trace* g_trace = nullptr;

class TraceGame : public Game {
public:
    TraceGame(const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& settings, Trace& trace)
        : Game(factory, settings, 0), trace_(trace) {
        GetPhysicsEngineValue()->SetContactListUpdate([](Physics2D::PhysicsEngine*, void*) {
            if (g_trace) g_trace->push_back("game:contacts");
        });
    }
    void OnLevelStart() override { trace_.push_back("game:levelstart"); }
    void OnLevelEnd() override { trace_.push_back("game:levelend"); }
    void OnPreUpdate(float) override { trace_.push_back("game:preupdate"); }
    void OnPostCollision(float) override {
        const bool touches = watched && watched->GetCollisionInfo().ObjectInCollision();
        trace_.push_back(touches ? "game:postcollision (a touches)" : "game:postcollision");
    }
    GameObject* watched = nullptr;

private:
    Trace& trace_;
};

class GameFrame : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace = &trace_;
        runner_ = std::make_unique<GameRunner>([this](const Engine::ApplicationSettings& settings) {
            Core::RefPtr<LevelFactory> factory(TAV_NEW FunctionLevelFactory(3, [this](std::uint32_t) {
                level_ = TAV_NEW TraceLevel(trace_);
                return Core::RefPtr<Level>(level_);
            }));
            return Core::RefPtr<Game>(TAV_NEW TraceGame(factory, settings, trace_));
        });
    }
    void TearDown() override {
        runner_.reset();
        g_trace = nullptr;
    }

    Trace trace_;
    TraceLevel* level_ = nullptr;
    std::unique_ptr<GameRunner> runner_;
};

TEST_F(GameFrame, TheGameOwnsItsEnginesAndIsTheInstance) {
    Game& game = runner_->GetGame();
    EXPECT_EQ(Game::GetInstance(), &game);
    EXPECT_NE(game.GetCollisionEngineValue(), nullptr);
    EXPECT_NE(game.GetPhysicsEngineValue(), nullptr);
    EXPECT_NE(game.GetSoundEngineValue(), nullptr);
    EXPECT_NE(game.GetNetworkValue(), nullptr);
    EXPECT_TRUE(game.GetSceneGraphValue());
    EXPECT_EQ(game.GetCurrentLevelValue(), nullptr);
    EXPECT_FALSE(game.GetNetworkValue()->IsNetworkGame());
    // The listener gain is the master volume, clamped to 0..10.
    game.SetMasterVolumeValue(25.0f);
    EXPECT_EQ(game.GetSoundEngineValue()->GetListenerGain(), 10.0f);
    game.SetMasterVolumeValue(-1.0f);
    EXPECT_EQ(game.GetSoundEngineValue()->GetListenerGain(), 0.0f);
    game.SetTitleValue("Quorrin test");
    EXPECT_EQ(game.GetTitleValue(), "Quorrin test");
}

// The sound engine opens between the first picture and the next frame (or when first asked for):
// a master volume set before then is the one it opens with, and the level's frames see no
// difference.
TEST_F(GameFrame, AMasterVolumeSetBeforeTheSoundOpensIsTheOneItOpensWith) {
    Game& game = runner_->GetGame();
    game.SetMasterVolumeValue(3.0f);
    game.SetMasterVolumeValue(25.0f);
    for (int frame = 0; frame < 3; ++frame) runner_->RunFrame();
    ASSERT_NE(game.GetSoundEngineValue(), nullptr);
    EXPECT_EQ(game.GetSoundEngineValue()->GetListenerGain(), 10.0f);
    EXPECT_EQ(game.GetMasterVolumeValue(), 10.0f);
    EXPECT_EQ(game.GetSoundEngineValue()->GetDistanceModel(), 2);
}

TEST_F(GameFrame, TheFirstFrameOnlyCreatesTheLevel) {
    runner_->RunFrame();
    ASSERT_NE(level_, nullptr);
    EXPECT_EQ(runner_->GetGame().GetCurrentLevelValue(), level_);
    EXPECT_EQ(trace_, (Trace{"game:levelstart", "level:start"}));
}

// A force that notes when the physics engine's first phase evaluates it.
class TraceForce : public Physics2D::Force {
public:
    TraceForce() : Physics2D::Force(Math::Vector2D(), Math::Vector2D(), 0.0f, Physics2D::kForceConstant) {}
    TraceForce* Clone() const override { return TAV_NEW TraceForce(); }
    void Evaluate(float) override {
        if (g_trace) g_trace->push_back("physics:advance");
    }

protected:
    void SaveKind(Core::File&) override {}
    bool LoadKind(Core::File&) override { return true; }
};

// A dynamic collision object with one circle of radius 5 that collides with everything.
Collision2D::DynamicObject* Touching(Collision2D::CollisionActor*& actor) {
    actor = new Collision2D::CollisionActor;
    auto* animation = new Collision2D::CollisionAnimation;
    auto* frame = new Collision2D::CollisionFrame;
    frame->AddCircle(Math::Vector2D(), 5.0f, 1, true);
    frame->SetBoundingRectangleValue(Collision2D::TavRect(5, -5, 5, -5), true);
    animation->AddFrame(frame);
    actor->AddAnimation(animation);
    auto* object = new Collision2D::DynamicObject;
    object->InitCollisionActor(actor, 0, 0);
    object->SetCanCollideFlag(0, 1);
    object->SetUpdateOnIdleValue(1);
    return object;
}

TEST_F(GameFrame, TheSecondFrameRunsTheBodyInOrder) {
    runner_->RunFrame();
    Core::RefPtr<Layer> layer(TAV_NEW Layer(0.0f));
    ASSERT_TRUE(level_->AddLayerValue(layer));
    layer->SetCollisionPropertiesValue(Math::Vector2D(-100.0f, -100.0f), 200, 200, 50);
    // `a` has a body (its force shows the physics phase) and touches `b`: the collision pass has
    // filled its results by the time the game's post-collision hook runs.
    Core::RefPtr<TraceObject> object(TAV_NEW TraceObject(trace_, "a"));
    Core::RefPtr<GameObject> other(TAV_NEW GameObject());
    other->SetPositionXYValue(6.0f, 0.0f);
    Collision2D::CollisionActor* actors[2] = {};
    ASSERT_TRUE(object->AddCollision(Touching(actors[0]), layer->GetCollisionIdValue()));
    ASSERT_TRUE(other->AddCollision(Touching(actors[1]), layer->GetCollisionIdValue()));
    ASSERT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
    ASSERT_TRUE(object->AddForceValue(Core::RefPtr<Physics2D::Force>(TAV_NEW TraceForce())));
    ASSERT_TRUE(layer->AddGameObjectValue(object.Get()));
    ASSERT_TRUE(layer->AddGameObjectValue(other.Get()));
    static_cast<TraceGame&>(runner_->GetGame()).watched = object.Get();
    trace_.clear();

    runner_->RunFrame();
    const Trace expected{"game:preupdate", "level:script",    "a:start",
                         "a:update",       "a:after",         "a:post",
                         "a:prephysics",   "physics:advance", "game:postcollision (a touches)",
                         "game:contacts",  "level:render"};
    EXPECT_EQ(trace_, expected);
    static_cast<TraceGame&>(runner_->GetGame()).watched = nullptr;
    layer->Clear();
    Collision2D::DeleteCollisionActors({actors[0], actors[1]});
    ASSERT_EQ(level_->dts.size(), 1u);
    EXPECT_FLOAT_EQ(level_->dts[0], static_cast<float>(1000.0 / 60.0 / 1000.0));
}

TEST_F(GameFrame, AFrameThatMeasuredNoTimeRunsNothing) {
    runner_->RunFrame();
    runner_->RunFrame(0.0);   // runs the body with the first frame's dt, then measures 0 ms
    trace_.clear();
    runner_->RunFrame(25.0);
    EXPECT_TRUE(trace_.empty());
    runner_->RunFrame();
    ASSERT_FALSE(level_->dts.empty());
    EXPECT_FLOAT_EQ(level_->dts.back(), 0.025f);   // dt is the previous frame's duration
}

TEST_F(GameFrame, AStartIndexBeyondTheLevelsStartsAtLevelZero) {
    runner_.reset();
    for (std::uint32_t start : {3u, 7u}) {
        GameRunner runner([start](const Engine::ApplicationSettings& settings) {
            Core::RefPtr<LevelFactory> factory(TAV_NEW FunctionLevelFactory(
                3, [](std::uint32_t) { return Core::RefPtr<Level>(TAV_NEW RunnerLevel()); }));
            return Core::RefPtr<Game>(TAV_NEW Game(factory, settings, start));
        });
        EXPECT_EQ(runner.GetGame().GetStartLevelIndexValue(), 0u);
        EXPECT_EQ(runner.GetGame().GetCurrentLevelIndexValue(), 0u);
    }
}

TEST_F(GameFrame, AFactoryWithoutALevelLeavesTheGameWaitingInsteadOfRunningABody) {
    runner_.reset();
    int asked = 0;
    GameRunner runner([&asked](const Engine::ApplicationSettings& settings) {
        Core::RefPtr<LevelFactory> factory(TAV_NEW FunctionLevelFactory(1, [&asked](std::uint32_t) {
            ++asked;
            return Core::RefPtr<Level>();
        }));
        return Core::RefPtr<Game>(TAV_NEW Game(factory, settings, 0));
    });
    // Asked once: a level the factory could not make is not asked for again frame after frame.
    runner.RunFrames(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(runner.GetGame().GetCurrentLevelValue(), nullptr);
}

TEST_F(GameFrame, ShutdownEndsTheObjectsThenTheLevelThenTellsTheGame) {
    runner_->RunFrame();
    Core::RefPtr<Layer> layer(TAV_NEW Layer(0.0f));
    level_->AddLayerValue(layer);
    Core::RefPtr<TraceObject> object(TAV_NEW TraceObject(trace_, "a"));
    layer->AddGameObjectValue(object.Get());
    runner_->RunFrame();
    trace_.clear();
    runner_->GetGame().Shutdown();
    EXPECT_EQ(trace_, (Trace{"a:end", "level:end", "game:levelend", "a:detach"}));
    EXPECT_EQ(runner_->GetGame().GetCollisionEngineValue(), nullptr);
    EXPECT_EQ(runner_->GetGame().GetPhysicsEngineValue(), nullptr);
    EXPECT_EQ(runner_->GetGame().GetCurrentLevelValue(), nullptr);
    EXPECT_TRUE(object->IsDetached());
}

// Playback records reach the keyboard and the mouse inside the frame, before the objects update,
// and their dt replaces the measured one.
class KeyReader : public GameObject {
public:
    void Update(float dt) override {
        Game* game = Game::GetInstance();
        seen.push_back(game->GetKeyboard()->IsDown(Input::kKeySpace));
        leftButton.push_back(game->GetMouse()->IsDown(0));
        dts.push_back(dt);
    }
    std::vector<bool> seen;
    std::vector<bool> leftButton;
    std::vector<float> dts;
};

TEST_F(GameFrame, PlayedInputReachesTheObjectsWithItsRecordedDt) {
    runner_->RunFrame();
    Core::RefPtr<Layer> layer(TAV_NEW Layer(0.0f));
    level_->AddLayerValue(layer);
    Core::RefPtr<KeyReader> reader(TAV_NEW KeyReader());
    layer->AddGameObjectValue(reader.Get());

    ReplayFrame space = runner_->InputFrame({Input::kKeySpace}, {0});
    space.dt = 0.5f;
    ReplayFrame nothing = runner_->InputFrame({});
    nothing.dt = 0.25f;
    runner_->PlayInput({space, nothing});
    runner_->RunFrames(3);
    ASSERT_EQ(reader->seen.size(), 3u);
    EXPECT_EQ(reader->seen, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(reader->leftButton, (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(reader->dts[0], 0.5f);
    EXPECT_FLOAT_EQ(reader->dts[1], 0.25f);
    EXPECT_FALSE(runner_->GetGame().IsPlaying());
    // Nothing to play starts no playback: the frame never reads a record that is not there.
    runner_->PlayInput({});
    EXPECT_FALSE(runner_->GetGame().IsPlaying());
    runner_->RunFrame();
    EXPECT_EQ(reader->seen.size(), 4u);
}

TEST_F(GameFrame, AGameMadeByAScriptIsNotTheInstance) {
    Game& game = runner_->GetGame();
    {
        Core::RefPtr<Game> scripted(TAV_NEW Game());
        EXPECT_EQ(Game::GetInstance(), &game);
        EXPECT_EQ(scripted->GetCollisionEngineValue(), nullptr);
        EXPECT_EQ(scripted->GetCurrentLevelValue(), nullptr);
    }
    EXPECT_EQ(Game::GetInstance(), &game);
}

TEST_F(GameFrame, FindObjectSearchesLayersInOrderByNameAndClass) {
    EXPECT_EQ(FindObject<GameObject>("anything"), nullptr);   // no level yet
    runner_->RunFrame();
    EXPECT_EQ(FindObject<GameObject>("anything"), nullptr);   // no layers
    Core::RefPtr<Layer> layers[3] = {TAV_NEW Layer(0.0f), TAV_NEW Layer(1.0f), TAV_NEW Layer(2.0f)};
    for (const auto& layer : layers) level_->AddLayerValue(layer);

    Core::RefPtr<GameObject> plain(TAV_NEW GameObject());
    plain->SetNameValue("hero");
    Core::RefPtr<KeyReader> first(TAV_NEW KeyReader());
    first->SetNameValue("hero");
    Core::RefPtr<KeyReader> later(TAV_NEW KeyReader());
    later->SetNameValue("hero");
    layers[0]->AddGameObjectValue(plain.Get());
    layers[2]->AddGameObjectValue(first.Get());
    layers[2]->AddGameObjectValue(later.Get());

    EXPECT_EQ(FindObject<GameObject>("hero"), plain.Get());        // derived classes count as T
    EXPECT_EQ(FindObject<KeyReader>("hero"), first.Get());         // wrong class in layer 0 skipped
    EXPECT_EQ(FindObject<KeyReader>("Hero"), nullptr);             // exact, case-sensitive
    first->DestroyObject();                                        // removal requested: gone at once
    EXPECT_EQ(FindObject<KeyReader>("hero"), later.Get());
}

}  // namespace
}  // namespace Tavrin::testing

namespace Tavrin::testing {
namespace {

// A layer added to the runner's level with a red circle of radius 50 at the centre.
struct CircleScene {
    Core::RefPtr<Layer> layer;
    Core::RefPtr<Circle> circle;
};
CircleScene AddRedCircle(GameRunner& runner) {
    CircleScene scene{Core::RefPtr<Layer>(TAV_NEW Layer(0.0f)), Core::RefPtr<Circle>(TAV_NEW Circle(50.0f))};
    EXPECT_TRUE(runner.GetLevel()->AddLayerValue(scene.layer));
    scene.circle->SetColorValue(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    scene.layer->AddGameObjectValue(scene.circle.Get());
    return scene;
}

// Whether `channel` dominates somewhere within a pixel of (x, y) of a runner's picture: the
// lines are drawn smoothed, so their colour shows at a bit over half its strength.
bool ChannelNear(const std::vector<std::uint8_t>& picture, int x, int y, int channel) {
    if (picture.size() != static_cast<std::size_t>(GameRunner::kWidth * GameRunner::kHeight * 3)) return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const std::uint8_t* pixel = &picture[(static_cast<std::size_t>(y + dy) * GameRunner::kWidth + x + dx) * 3];
            if (pixel[channel] > 100 && pixel[(channel + 1) % 3] < 60 && pixel[(channel + 2) % 3] < 60) return true;
        }
    return false;
}

// The runner's picture of a frame: a red circle of radius 50 at the centre and a green line 60
// pixels below it, over the level's clear colour. Kept as game_frame.png.
TEST(GameRunnerPicture, AFrameOfTheRealGameIsReadBackAndSaved) {
    GameRunner runner;
    runner.RunFrame();
    const CircleScene scene = AddRedCircle(runner);
    Core::RefPtr<Line> line(TAV_NEW Line(Math::Vector2D(-100.0f, -60.0f), Math::Vector2D(100.0f, -60.0f)));
    line->SetColorValue(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    scene.layer->AddGameObjectValue(line.Get());
    runner.RunFrames(3);

    const std::vector<std::uint8_t> picture = runner.ReadPicture();
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(GameRunner::kWidth * GameRunner::kHeight * 3));
    const auto at = [&](int x, int y) { return &picture[(static_cast<std::size_t>(y) * GameRunner::kWidth + x) * 3]; };
    const int cx = GameRunner::kWidth / 2, cy = GameRunner::kHeight / 2;
    // Near the circle's rightmost point and the line's middle.
    EXPECT_TRUE(ChannelNear(picture, cx + 50, cy, 0));
    EXPECT_TRUE(ChannelNear(picture, cx, cy + 60, 1));     // rows run top first: y -60 is below the centre
    EXPECT_LT(at(cx, cy)[0], 60);          // the centre shows the clear colour
    EXPECT_FALSE(runner.Screenshot("game_frame").empty());
}

// Frames run without drawing keep the viewport the level set (what the game reads back of it),
// a test that asks for such a frame's picture fails, and drawing resumes with the next frame.
TEST(GameRunnerPicture, AFrameRunWithoutDrawingKeepsItsViewportAndHasNoPicture) {
    GameRunner runner;
    runner.RunFrame();
    const CircleScene scene = AddRedCircle(runner);
    // The circle is drawn as its outline: red near its rightmost point.
    const auto circleShows = [&runner] {
        return ChannelNear(runner.ReadPicture(), GameRunner::kWidth / 2 + 50, GameRunner::kHeight / 2, 0);
    };
    runner.RunFrames(2);
    ASSERT_TRUE(circleShows());

    runner.SetDrawing(false);
    runner.RunFrames(2);
    Core::RefPtr<Renderer::IRenderer> renderer = runner.GetGame().GetRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->ArePixelsDrawn());
    const Renderer::Viewport viewport = renderer->GetViewport();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, GameRunner::kWidth);
    EXPECT_EQ(viewport.height, GameRunner::kHeight);
    ::testing::TestPartResultArray failures;
    std::vector<std::uint8_t> picture;
    std::string path;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        picture = runner.ReadPicture();
        path = runner.Screenshot("undrawn");
    }
    EXPECT_TRUE(picture.empty());
    EXPECT_TRUE(path.empty());
    ASSERT_EQ(failures.size(), 2);
    for (int i = 0; i < failures.size(); ++i) {
        EXPECT_TRUE(failures.GetTestPartResult(i).nonfatally_failed());
        EXPECT_NE(std::string(failures.GetTestPartResult(i).message()).find("ran without drawing"), std::string::npos);
    }

    runner.SetDrawing(true);
    runner.RunFrame();
    EXPECT_TRUE(circleShows());
}

}  // namespace
}  // namespace Tavrin::testing

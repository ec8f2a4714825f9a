// Levels made by a level-factory script: the level script's callbacks and script methods, the
// level requests and the switch, and a factory that makes no level.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "ScriptErrorCapture.h"
#include "Tavrin_LevelTestSupport.h"
#include "collision/Collision_Engine.h"
#include "physics/Physics_PhysicsEngine.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"
#include "sound/Sound_Engine.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_TransformationGroup.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_Sprite.h"
#include "renderer/Internal_TextureOGL.h"

namespace Tavrin::testing {
namespace {

const char kFactory[] = R"(
local names = {"First", "Second", "Third"}
created = {}
resets = 0
function GetLevelsCount() return 3 end
function CreateLevel(index)
  if failNext then
    -- Half made when it fails: a level and a layer (with its collision layer) nobody will run.
    failNext = false
    local broken = Level.new()
    broken:AddLayer(Layer.new())
    error("no level today")
  end
  local level = Level.new()
  level:SetName(names[index + 1])
  level:SetScript("Level_Levels.lua")
  local layer = Layer.new()
  layer:SetName("main")
  level:AddLayer(layer)
  level:RunScript()
  created[#created + 1] = index
  return level
end
function GetLevelIndexFromName(name)
  for i, n in ipairs(names) do if n == name then return i - 1 end end
  return -1
end
function Reset() resets = resets + 1 end
)";

const char kLevelScript[] = R"(
updates = 0
started = 0
function Constructor()
  local thing = GameObject()
  thing:SetName("thing")
  self:GetLayer(0):AddGameObject(thing)
  firstId = thing:GetID()
end
function OnStart() started = started + 1 end
function Update(dt) updates = updates + 1; lastDt = dt end
function OnEnd() ended = true end
function Twice(a, b) return a * 2, b * 2 end
)";

class Levels : public ::testing::Test {
protected:
    void SetUp() override {
        WriteScript("LevelFactory_Levels.lua", kFactory);
        WriteScript("Level_Levels.lua", kLevelScript);
        runner_ = std::make_unique<GameRunner>(ScriptedGame("LevelFactory_Levels.lua"));
        L = GetMainLuaState();
    }
    void TearDown() override { runner_.reset(); }

    Game& GetGame() const { return runner_->GetGame(); }
    std::string Run(const std::string& code) { return LuaTest::RunLua(L, code); }

    double MainNumber(const char* expression) {
        const std::string code = std::string("return ") + expression;
        const int top = lua_gettop(L);
        double value = -12345.0;
        if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_isnumber(L, -1))
            value = lua_tonumber(L, -1);
        lua_settop(L, top);
        return value;
    }

    // A global of the current level's script.
    double LevelNumber(const char* name) {
        Level* level = runner_->GetLevel();
        LuaScript* script = level ? level->GetScriptEngine() : nullptr;
        if (!script) return -1.0;
        lua_State* thread = script->GetThread();
        lua_getfield(thread, LUA_GLOBALSINDEX, name);
        const double value = lua_isnumber(thread, -1) ? lua_tonumber(thread, -1) : -1.0;
        lua_pop(thread, 1);
        return value;
    }

    std::unique_ptr<GameRunner> runner_;
    lua_State* L = nullptr;
};

TEST_F(Levels, TheScriptsUpdateFirstRunsInTheSecondFrame) {
    runner_->RunFrame();
    ASSERT_NE(runner_->GetLevel(), nullptr);
    EXPECT_EQ(runner_->GetLevel()->GetNameValue(), "First");
    EXPECT_EQ(LevelNumber("started"), 1.0);
    EXPECT_EQ(LevelNumber("updates"), 0.0);
    runner_->RunFrame();
    EXPECT_EQ(LevelNumber("updates"), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(LevelNumber("lastDt")), 1.0f / 60.0f);
    runner_->RunFrame();
    EXPECT_EQ(LevelNumber("updates"), 2.0);
}

// The listener hears the failure at every frame; the stream gets one line for the failing place,
// and one more with the count as the level ends.
TEST_F(Levels, AnErrorInTheLevelsUpdateIsHeardEachFrameAndWrittenOnceWithItsCount) {
    runner_->RunFrame();
    Level* level = runner_->GetLevel();
    ASSERT_NE(level, nullptr);
    lua_State* thread = level->GetScriptEngine()->GetThread();
    ASSERT_EQ(luaL_dostring(thread, "function Update(dt) error('the level cannot go on') end"), 0);
    ScriptErrorCapture errors;
    runner_->RunFrame();
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0].where, "Level_Levels.lua: Update");
    EXPECT_NE(errors.reports[0].text.find("the level cannot go on"), std::string::npos) << errors.reports[0].text;
    ASSERT_EQ(errors.reported.size(), 1u);
    EXPECT_EQ(errors.reported[0].rfind("Level_Levels.lua: Update: ", 0), 0u) << errors.reported[0];
    runner_->RunFrames(99);
    EXPECT_EQ(errors.reports.size(), 100u);
    EXPECT_EQ(errors.reported.size(), 1u);
    GetGame().RestartLevelValue();
    runner_->RunFrame();
    ASSERT_EQ(errors.reported.size(), 2u);
    EXPECT_EQ(errors.reported[1], "Level_Levels.lua: Update: [string \"function Update(dt) error('the level cannot...\"]:1: "
                                  "the same error 100 times in all");
}

TEST_F(Levels, RequestsFollowTheUnsignedIndexRules) {
    runner_->RunFrame();
    Game& game = GetGame();
    // Table of requests made on level 0 of 3: whether each is taken and the index it asks for.
    struct Case {
        const char* code;
        bool taken;
        std::uint32_t next;
    };
    const Case cases[] = {
        {"game:GoToNextLevel()", true, 1},      {"game:GoToPreviousLevel()", false, 0},
        {"game:GoToLevel(-1)", false, 0},       {"game:GoToLevel(3)", false, 0},
        {"game:GoToLevel(2.9)", true, 2},       {"game:GoToLevel('Third')", true, 2},
        {"game:GoToLevel('Nowhere')", false, 0}, {"game:GoToLastLevel()", true, 2},
        {"game:GoToFirstLevel()", true, 0},     {"game:GoToStartingLevel()", true, 0},
        {"game:RestartLevel()", true, 0},
    };
    for (const Case& c : cases) {
        runner_->RunFrame();   // clears whatever the previous case asked for
        ASSERT_EQ(game.GetCurrentLevelIndexValue(), 0u) << c.code;
        ASSERT_EQ(Run(c.code), "") << c.code;
        EXPECT_EQ(game.IsLevelChangePending(), c.taken) << c.code;
        if (c.taken) {
            EXPECT_EQ(game.GetNextLevelIndexValue(), c.next) << c.code;
            Run("game:GoToFirstLevel()");
        }
    }
    // The last of two requests in one frame decides.
    Run("game:GoToLevel(2) game:GoToNextLevel()");
    runner_->RunFrame();
    EXPECT_EQ(game.GetCurrentLevelIndexValue(), 1u);
}

TEST_F(Levels, NextOnTheLastLevelDoesNothing) {
    runner_->RunFrame();
    Game& game = GetGame();
    game.GoToLastLevelValue();
    runner_->RunFrame();
    ASSERT_EQ(game.GetCurrentLevelIndexValue(), 2u);
    EXPECT_EQ(game.GetCurrentLevelValue()->GetNameValue(), "Third");
    game.GoToNextLevelValue();
    EXPECT_FALSE(game.IsLevelChangePending());
    runner_->RunFrame();
    EXPECT_EQ(game.GetCurrentLevelIndexValue(), 2u);
    EXPECT_EQ(Run("assert(game:GetCurrentLevelIndex() == 2 and game:GetLevelsCount() == 3)"), "");
}

TEST_F(Levels, RestartEmptiesEveryEngineAndMakesTheLevelAgainWithIdsFromZero) {
    runner_->RunFrames(3);
    Game& game = GetGame();
    Level* before = runner_->GetLevel();
    // Told apart by a mark, not by address: the new level may take the freed one's memory.
    before->SetNameValue("the level replaced");
    const double resetsBefore = MainNumber("resets");
    // Something in each engine that the level did not make.
    game.GetCollisionEngineValue()->AddLayer();
    game.GetPhysicsEngineValue()->AddRigidBodyValue(Core::RefPtr<Physics2D::RigidBody>(TAV_NEW Physics2D::RigidBody(
        Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr)));
    const std::string sound = std::string(TAVRIN_TEST_SOURCE_DIR) + "/Resources/Sounds/button.ogg";
    ASSERT_NE(game.GetSoundEngineValue()->LoadSound(sound.c_str(), 0.0f), nullptr);
    for (int i = 0; i < 5; ++i) GameObject::SetObjectIdCounter(GameObject::GetObjectIdCounter() + 1);

    ASSERT_EQ(Run("game:RestartLevel()"), "");
    runner_->RunFrame();

    Level* after = runner_->GetLevel();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->GetNameValue(), "the level replaced");
    EXPECT_EQ(game.GetCurrentLevelIndexValue(), 0u);
    EXPECT_EQ(MainNumber("#created"), 2.0);
    EXPECT_EQ(MainNumber("resets"), resetsBefore + 1);
    // Only the new level's one collision layer; no body; no sound data.
    EXPECT_EQ(game.GetCollisionEngineValue()->GetLayerCount(), 1);
    for (const auto& body : game.GetPhysicsEngineValue()->GetRigidBodies()) EXPECT_FALSE(body);
    EXPECT_EQ(game.GetSoundEngineValue()->GetLoadedCount(), 0u);
    EXPECT_EQ(LevelNumber("firstId"), 0.0);
    EXPECT_EQ(LevelNumber("started"), 1.0);
}

// What a level's script made lives in the script's own globals, a few bytes of Lua each however
// much picture they hold. The switch to the next level lets it go: the first level's picture is
// no longer held once the second level runs.
TEST_F(Levels, WhatALevelsScriptMadeEndsWithTheLevel) {
    WriteScript("Level_Levels.lua", std::string(kLevelScript) + R"(
local makeThing = Constructor
function Constructor()
  makeThing()
  if self:GetName() == "First" then kept = Sprite:new('Resources\\Animations\\hud.png') end
end
)");
    const auto holdsPicture = [] {
        const Renderer::TextureCache* cache = Renderer::TextureCache::Get();
        if (!cache) return false;
        for (const auto& texture : cache->HoldAll()) {
            const std::string path = texture->GetPath().c_str();
            if (path.size() >= 7 && path.compare(path.size() - 7, 7, "hud.png") == 0) return true;
        }
        return false;
    };
    LuaBinding<Sprite>::Register(L);
    runner_->RunFrames(2);
    ASSERT_EQ(GetGame().GetCurrentLevelIndexValue(), 0u);
    ASSERT_TRUE(holdsPicture());

    ASSERT_EQ(Run("game:GoToLevel(1)"), "");
    runner_->RunFrames(2);
    ASSERT_EQ(GetGame().GetCurrentLevelIndexValue(), 1u);
    EXPECT_FALSE(holdsPicture());
}

TEST_F(Levels, TheLevelScriptReachesItsLayersViewportsAndColour) {
    runner_->RunFrame();
    EXPECT_EQ(Run(R"(
        local level = game:GetCurrentLevel()
        assert(level:GetName() == "First")
        local second = Layer.new()
        second:SetName("second")
        level:AddLayer(second)
        assert(level:GetLayersCount() == 2)
        assert(level:GetLayer(0):GetName() == "main" and level:GetLayer(0):GetIndex() == 0)
        assert(level:GetLayer(1):GetName() == "second" and level:GetLayer(1):GetIndex() == 1)
        assert(level:GetLayer("second"):GetIndex() == 1)
        assert(level:GetLayer(2) == nil and level:GetLayer(-1) == nil and level:GetLayer("none") == nil)
        level:AddLayer(5)
        assert(level:GetLayersCount() == 2)

        local view = Viewport.new()
        view:SetName("view")
        level:AddViewport(view)
        level:AddViewport(view)
        assert(level:GetViewportsCount() == 1 and level:GetViewport("view") ~= nil and level:GetViewport(1) == nil)
        level:RemoveViewport(view)
        assert(level:GetViewportsCount() == 0)

        local c = level:GetClearColor()
        assert(c.R == 0 and c.G == 0 and c.B == 0 and c.A == 1)
        assert(not pcall(level.SetClearColor, level, 5))
        c = level:GetClearColor()
        assert(c.R == 0 and c.A == 1)
        level:SetClearColor({R = 0.5, G = 0.25, B = 1, A = 0.75})
        c = level:GetClearColor()
        assert(c.R == 0.5 and c.G == 0.25 and c.B == 1 and c.A == 0.75)
        level:SetClearBackBuffer(true)
        assert(level:GetClearBackBuffer() == true)
        assert(level:GetJukeBox() == nil)

        local a, b = level:ObjectFunction("Twice", 2, 3, 4)
        assert(a == 6 and b == 8)
        assert(#level:GetGameObjects() == 0)
    )"),
              "");
    runner_->RunFrame();   // the level's object joins its layer
    EXPECT_EQ(Run(R"(
        local level = game:GetCurrentLevel()
        assert(#level:GetGameObjects() == 1 and level:GetGameObjects()[1]:GetName() == "thing")
        assert(#level:GetGameObjects("thing") == 1 and #level:GetGameObjectsByName("none") == 0)
        assert(level:GetGameObjectsByName() == nil)
        assert(level.updates == 1)
    )"),
              "");
    EXPECT_EQ(runner_->GetLevel()->GetClearColor().g, 0.25f);
}

TEST_F(Levels, TheGamesScriptMethodsReadAndSetTheGame) {
    // Before the first frame there is no level to push.
    EXPECT_EQ(Run("assert(game:GetCurrentLevel() == nil)"), "");
    runner_->RunFrame();
    EXPECT_EQ(Run(R"(
        assert(game:GetCurrentLevel():GetName() == "First")
        game:SetMasterVolume(25)
        assert(game:GetMasterVolume() == 10)
        game:SetMasterVolume(-1)
        assert(game:GetMasterVolume() == 0)
        game:SetMasterVolume()
        assert(game:GetMasterVolume() == 0)
        assert(select("#", game:GetSoundEngine()) == 0 and select("#", game:GetSceneGraph()) == 0)
        local assets = game:GetCollisionAssets()
        assert(type(assets) == "table" and #assets == 0)
        game:AddCollisionAssets(5)
        assert(#game:GetCollisionAssets() == 0)
        game:AddCollisionAssets(CollisionActor.new())
        assert(#game:GetCollisionAssets() == 1)
        assert(game:GetResolutionWidth() == 320 and game:GetResolutionHeight() == 200)
        game:SetTitle("Levels")
        assert(game:GetTitle() == "Levels")
        assert(game:GetCollisionEngine() ~= nil and game:GetPhysicsEngine() ~= nil)
        assert(select("#", game:GetKeyboard()) == 1 and select("#", game:GetMouse()) == 1)
        game:LockFrameRate(true)
        assert(game:IsFrameRateLocked() == true)
        game:LockFrameRate(false)
        game:SetDesiredFrameRate(30)
        assert(game:GetDesiredFrameRate() == 30)
        game:SetOneWayCollision(true)
    )"),
              "");
    EXPECT_TRUE(Game::GetOneWayCollisionValue());
    Game::SetOneWayCollisionValue(false);
    // Assets go at the next switch.
    GetGame().GoToNextLevelValue();
    runner_->RunFrame();
    EXPECT_TRUE(GetGame().GetCollisionAssetsValue().empty());
}

TEST_F(Levels, ClearTakesEveryNodeOffTheSceneGraph) {
    runner_->RunFrame();
    Engine::SceneGraph* scene = Engine::SceneGraph::GetCurrent();
    ASSERT_NE(scene, nullptr);
    scene->AddChild(Core::RefPtr<Engine::Node>(TAV_NEW Engine::TransformationGroup()));
    Core::RefPtr<Level> level(runner_->GetLevel());
    level->Clear();
    EXPECT_TRUE(level->IsCleared());
    EXPECT_EQ(level->GetLayerCount(), 0u);
    EXPECT_EQ(scene->GetChildCount(), 0);
}

std::vector<const Engine::Node*> ChildrenOf(const Engine::Group& group) {
    std::vector<const Engine::Node*> children;
    for (int i = 0; i < group.GetChildCount(); ++i) children.push_back(group.GetChild(i).Get());
    return children;
}

// A level that a script makes and drops without the game ever running it is not the game's: once
// collected, it takes its own layers off the scene graph and leaves the running level's in place,
// whatever it held.
TEST_F(Levels, ADroppedLevelLeavesTheRunningLevelOnTheSceneGraph) {
    const struct {
        const char* name;
        const char* make;
    } cases[] = {
        {"a layer with an object", "local layer = Layer.new() dropped:AddLayer(layer) layer:AddGameObject(GameObject())"},
        {"two layers and a jukebox", "dropped:AddLayer(Layer.new()) dropped:AddLayer(Layer.new()) "
                                     "dropped:CreateJukeBox(JukeBox())"},
        {"a layer and a viewport", "dropped:AddLayer(Layer.new()) dropped:AddViewport(Viewport())"},
    };
    LuaBinding<JukeBox>::Register(L);
    runner_->RunFrames(2);
    Engine::SceneGraph* scene = Engine::SceneGraph::GetCurrent();
    ASSERT_NE(scene, nullptr);
    const std::vector<const Engine::Node*> running = ChildrenOf(*scene);
    ASSERT_EQ(running.size(), 1u);   // the running level's one layer
    ASSERT_EQ(running[0], runner_->GetLevel()->GetLayerValue(0)->GetSceneNode().Get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(std::string("local dropped = Level.new() ") + c.make), "");
        // Its layers joined the scene graph as it made them.
        ASSERT_GT(ChildrenOf(*scene).size(), running.size());
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_EQ(ChildrenOf(*scene), running);
        runner_->RunFrame();
        EXPECT_EQ(ChildrenOf(*scene), running);
    }
    EXPECT_EQ(runner_->GetLevel()->GetNameValue(), "First");
}

// The framework knows no level to go back to: a level the factory cannot make ends the game.
TEST_F(Levels, AFactoryThatMakesNoLevelShowsTheScriptErrorAndQuits) {
    LuaTest::MessageBoxCapture boxes;
    runner_->RunFrames(2);
    ASSERT_EQ(Run("failNext = true game:GoToNextLevel()"), "");
    runner_->RunFrame();
    EXPECT_EQ(runner_->GetLevel(), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Script Error");
    // Frames go on without a body until the program ends, and none asks for a level again (the
    // factory would make this one now).
    runner_->RunFrames(3);
    EXPECT_EQ(runner_->GetLevel(), nullptr);
    EXPECT_EQ(MainNumber("#created"), 1.0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// A game that names a level to go back to (a menu) gets it, once, in place of the level the
// factory could not make, with nothing the failed attempt made left in the engines or on the
// scene graph.
class FallbackGame : public ScriptGame {
public:
    using ScriptGame::ScriptGame;
    bool GetFallbackLevelIndex(std::uint32_t failedIndex, std::uint32_t& index) override {
        failed.push_back(failedIndex);
        index = 0;
        return true;
    }
    std::vector<std::uint32_t> failed;
};

TEST_F(Levels, ALevelTheFactoryCannotMakeGivesWayToTheGamesFallbackOnce) {
    runner_.reset();
    runner_ = std::make_unique<GameRunner>(ScriptedGame(
        "LevelFactory_Levels.lua", [](const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& settings) {
            return Core::RefPtr<ScriptGame>(TAV_NEW FallbackGame(factory, settings));
        }));
    L = GetMainLuaState();
    LuaTest::MessageBoxCapture boxes;
    const FallbackGame& game = runner_->GetGameAs<FallbackGame>();
    runner_->RunFrames(2);
    ASSERT_EQ(Run("failNext = true game:GoToLevel(2)"), "");
    const double resetsBefore = MainNumber("resets");
    runner_->RunFrames(3);

    EXPECT_EQ(game.failed, std::vector<std::uint32_t>{2});
    ASSERT_NE(runner_->GetLevel(), nullptr);
    EXPECT_EQ(runner_->GetLevel()->GetNameValue(), "First");
    EXPECT_EQ(game.GetCurrentLevelIndexValue(), 0u);
    EXPECT_EQ(MainNumber("#created"), 2.0);   // the first level, and the fallback
    EXPECT_EQ(MainNumber("resets"), resetsBefore + 2);   // the switch's, and a fresh one for the fallback
    EXPECT_EQ(LevelNumber("firstId"), 0.0);
    EXPECT_EQ(LevelNumber("started"), 1.0);
    EXPECT_TRUE(boxes.boxes.empty());
    // The fallback's one layer, in the engines and on the scene graph; nothing of the failed one.
    EXPECT_EQ(GetGame().GetCollisionEngineValue()->GetLayerCount(), 1);
    const Engine::SceneGraph* scene = Engine::SceneGraph::GetCurrent();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(ChildrenOf(*scene),
              std::vector<const Engine::Node*>{runner_->GetLevel()->GetLayerValue(0)->GetSceneNode().Get()});
}

}  // namespace
}  // namespace Tavrin::testing

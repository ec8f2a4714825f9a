// The shipped level scripts run in a real headless game with the engine's own script classes,
// every game class standing in as its framework base (a game sprite class as Sprite, a game
// camera as Camera, and so on), so that what the engine builds from them can be looked at: each
// level is drawn from a few camera places into PNGs ($TAVRIN_SCREENSHOT_DIR). The game classes'
// behaviour is not here; what the level's content gives the engine is.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "Tavrin_GameRunner.h"
#include "bindings/Bindings_EngineClasses.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_ScriptBindings.h"
#include "collision/Collision_TileMap.h"
#include "collision/Collision_Layer.h"
#include "script/Lua_Binding.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Tavrin::testing {
namespace {

// TAVRIN_SOURCE_DIR, when set, replaces the path fixed at build time. It must name the folder that
// holds Resources, without a slash at the end.
std::string SourceDir() {
    if (const char* dir = std::getenv("TAVRIN_SOURCE_DIR")) return dir;
    return TAVRIN_TEST_SOURCE_DIR;
}

// The game's classes as their framework bases.
const char* const kAliases = R"lua(
local bases = {
  Text = "ClickAnyKey inquoteClass inquote1Class inquote2Class inquote3Class inquote4Class inquote5Class "
      .. "inquote6Class inquote7Class inquote8Class myFps timerClass",
  Camera = "CameraClass Camera2Class Camera3Class Camera4Class Camera5Class",
  TileMap = "LadderClass RopeClass Rope1Class Rope3Class",
}
local taken = {}
for base, names in pairs(bases) do
  for name in names:gmatch("%S+") do _G[name] = _G[base]; taken[name] = true end
end
for name in (SPRITE_CLASSES):gmatch("%S+") do
  if not taken[name] then _G[name] = Sprite end
end
-- The game's library is not registered by the engine: a stand-in keeps the actors the level hands
-- to the game, and every collision tile map made, for the test to free what nothing took.
PreviewActors = {}
PreviewMaps = {}
local standIn = {}
function standIn:AddCollisionAssets(actor) PreviewActors[#PreviewActors + 1] = actor end
function standIn:GetCollisionAssets() return PreviewActors end
Game = {Get = function() return standIn end}
local makeMap = CollisionTileMap
CollisionTileMap = function(...)
  local map = makeMap(...)
  PreviewMaps[#PreviewMaps + 1] = map
  return map
end
)lua";

// Handed to Lua as SPRITE_CLASSES, where kAliases points each name at Sprite unless a text, camera
// or tile map base has taken it. A new game sprite class used by a level has to be added here, or
// the script finds nothing under that name and BuildLevel returns an error.
const char* const kSpriteClasses =
    "Arrow2Class Arrow3Class ArrowClass backclass backMenuclass bg2Class bg3Class bg4Class bgClass boulder2Class "
    "boulder3Class boulder4Class boulderClass Check2Class Check3Class Check4Class CheckClass Control1_Class "
    "Control2_Class Control3_Class copy1enemy1Class copy1Story_Class CreditClass CursorClass diagonalBulletClass "
    "diagonalShooterClass Door2Class DoorClass enemy1Class enemyPatrol ExitClass fogClass Friend_Class FullClass "
    "GoMainClass GoToMain Hazard2Class Hazard2ShooterClass Hazard2VisClass Hazard2VisShooterClass Hazard3VisClass "
    "Hazard3VisShooterClass Hazard4VisClass Hazard4VisShooterClass HazardClass HazardShooterClass HazardVisClass "
    "HazardVisShooterClass Hidden2Class HiddenClass hit2Class hit3Class hitClass HUD2class HUD3class HUDclass "
    "LevelClass LoadClass LoadingClass LogoClass LoverClass MuteClass OptionClass OptionGamClass PauseClass "
    "Player2Class Player3Class Player4Class Player5Class PlayerClass QuitClass QuoteClass RestartClass ResumeClass "
    "Shooter2Class Shooter3Class ShooterClass SpikeClass StartClass Story10_Class Story12_Class Story13_Class "
    "Story2_Class Story3_Class Story4_Class Story5_Class Story6_Class Story7_Class Story8_Class Story9_Class "
    "Story_Class Switch1Class Switch21Class Switch2Class Switch3Class SwitchClass TransitionClass TutorialClass";

// The level's own script methods the scripts use, on the level being built (the engine has no
// script class for levels yet).
Level* g_building = nullptr;

int LevelAddLayer(lua_State* L) {
    if (Layer* layer = LuaBinding<Layer>::To(L, 2)) g_building->AddLayerValue(Core::RefPtr<Layer>(layer));
    return 0;
}

int LevelAddViewport(lua_State* L) {
    if (Viewport* viewport = LuaBinding<Viewport>::To(L, 2)) g_building->AddViewportValue(viewport);
    return 0;
}

int LevelSetName(lua_State* L) {
    if (lua_isstring(L, 2)) g_building->SetNameValue(Core::String(lua_tostring(L, 2)));
    return 0;
}

// Returns one result, the count at the moment of the call, so a script sees the layers it has
// added so far.
int LevelGetLayersCount(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(g_building->GetLayersCountValue()));
    return 1;
}

// Stands in for methods whose effect doesn't matter to these pictures. They still have to exist on
// `self`, because calling a missing field would stop the script with an error.
int Ignore(lua_State*) { return 0; }

// Collects the native objects in a global Lua list, leaving out entries that don't convert to T. A
// global that is not a table gives an empty result, which matters when the alias chunk failed
// before making its lists. The pointers are borrowed, and the stack ends as it began.
template <class T>
std::vector<T*> ObjectsOf(lua_State* L, const char* global) {
    std::vector<T*> out;
    lua_getglobal(L, global);
    const int count = lua_istable(L, -1) ? static_cast<int>(lua_objlen(L, -1)) : 0;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, -1, i);
        if (T* object = LuaBinding<T>::To(L, -1)) out.push_back(object);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

// Runs the level script's text and its Constructor with `self` standing for `level`; empty on
// success, else the error. The actors handed to the game go to `actors`, for the test to delete
// once the game is gone; collision tile maps that no object took are deleted here.
std::string BuildLevel(Level& level, const std::string& script, std::vector<Collision2D::CollisionActor*>& actors) {
    // This is the engine's main state, so the engine's classes must already be registered in it:
    // kAliases copies globals such as Sprite and Camera, and wraps CollisionTileMap.
    lua_State* L = GetMainLuaState();
    g_building = &level;
    // Builds the table that the script knows as `self`. Each lua_setfield takes the function off
    // the stack, so the table is at -2 each time a function lies above it, and lua_setglobal
    // finally pops the table itself.
    lua_newtable(L);
    lua_pushcfunction(L, &LevelAddLayer);
    lua_setfield(L, -2, "AddLayer");
    lua_pushcfunction(L, &LevelAddViewport);
    lua_setfield(L, -2, "AddViewport");
    lua_pushcfunction(L, &LevelSetName);
    lua_setfield(L, -2, "SetName");
    lua_pushcfunction(L, &LevelGetLayersCount);
    lua_setfield(L, -2, "GetLayersCount");
    lua_pushcfunction(L, &Ignore);
    lua_setfield(L, -2, "SetClearBackBuffer");
    lua_pushcfunction(L, &Ignore);
    lua_setfield(L, -2, "SetClearColor");
    lua_setglobal(L, "self");
    lua_pushstring(L, kSpriteClasses);
    lua_setglobal(L, "SPRITE_CLASSES");
    std::string error;
    // The aliases come first because the script's classes depend on them. Evaluation stops at the
    // first step that fails, and each failure leaves one message on top of the stack, so a single
    // pop clears it.
    if (luaL_dostring(L, kAliases) != 0 || luaL_loadbuffer(L, script.data(), script.size(), "level") != 0 ||
        lua_pcall(L, 0, 0, 0) != 0) {
        error = lua_tostring(L, -1);
        lua_pop(L, 1);
    } else {
        lua_getglobal(L, "Constructor");
        if (lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1);
            lua_pop(L, 1);
        }
    }
    // Cleared on success and on failure alike, so that no pointer to this level remains once the
    // build is over.
    g_building = nullptr;
    // Read even when the script failed, because it may have handed over actors or made maps before
    // the error.
    actors = ObjectsOf<Collision2D::CollisionActor>(L, "PreviewActors");
    for (Collision2D::TileMap* map : ObjectsOf<Collision2D::TileMap>(L, "PreviewMaps")) {
        // A map that has an owner is left to it, as deleting it here would free it twice. Only
        // those that no object took are still ours to delete.
        if (!map->GetOwner()) delete map;
    }
    return error;
}

// One level and the places to photograph it from: each x gives one picture, all at the same
// cameraY.
struct Preview {
    const char* script;
    std::vector<float> cameraXs;    // where to look
    float cameraY;
};

class LevelPreview : public ::testing::TestWithParam<Preview> {};

// Builds the level inside a running game, checks its layers, camera, player and collision shapes,
// and then takes one screenshot per camera place. What it asserts is that pictures are made, not
// what they show.
TEST_P(LevelPreview, BuildsInTheEngineAndDraws) {
    const Preview preview = GetParam();
    std::ifstream in(SourceDir() + "/Resources/Scripts/" + preview.script + ".lua", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ostringstream text;
    text << in.rdbuf();
    const std::string script = text.str();

    // Starts as a message rather than empty, so that the check for an empty error also fails if
    // the factory was not called at all.
    std::string error = "not built";
    std::vector<Collision2D::CollisionActor*> actors;
    auto make = [&](const Engine::ApplicationSettings&) {
        Core::RefPtr<LevelFactory> factory(TAV_NEW FunctionLevelFactory(1, [&](std::uint32_t) {
            Core::RefPtr<Level> level(TAV_NEW Level());
            // Must come before BuildLevel, whose alias chunk reads the framework classes from the
            // globals. In the other order the game's names would be bound to nothing.
            Bindings::RegisterEngineScriptClasses(GetMainLuaState());
            error = BuildLevel(*level, script, actors);
            return level;
        }));
        return Core::RefPtr<Game>(TAV_NEW Game(factory, GameRunner::Settings(1280, 768), 0));
    };
    // Held by pointer so that the game can be destroyed at a chosen point, before the actors are
    // deleted at the end of the test.
    auto runner_ = std::make_unique<GameRunner>(make);
    GameRunner& runner = *runner_;
    runner.RunFrames(3);
    ASSERT_EQ(error, "");
    Level* level = runner.GetLevel();
    ASSERT_NE(level, nullptr);
    // Together with the next line this fixes the number of layers at three, with indices 0 to 2.
    // Layer 1 is the world layer used below.
    ASSERT_NE(level->GetLayerValue(2), nullptr);
    EXPECT_EQ(level->GetLayerValue(3), nullptr);
    Viewport* viewport = level->GetViewportValue(0);
    ASSERT_NE(viewport, nullptr);
    Camera* camera = viewport->GetCameraValue();
    ASSERT_NE(camera, nullptr);

    // The world layer read its static collision file.
    Layer* world = level->GetLayerValue(1);
    ASSERT_NE(world, nullptr);
    std::vector<GameObject*> players;
    world->GetObjectsByNameValue("player", players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_NE(players[0]->GetCollisionObjectValue(), nullptr);
    // The world layer keeps only an id; the shapes themselves live in the game's collision engine
    // under that id.
    const Collision2D::CollisionLayer* shapes =
        runner.GetGame().GetCollisionEngineValue()->GetLayer(world->GetCollisionIdValue());
    ASSERT_NE(shapes, nullptr);
    EXPECT_GT(shapes->GetLineSegmentsCount(), 1);
    for (float x : preview.cameraXs) {
        camera->SetPositionXValue(x);
        camera->SetPositionYValue(preview.cameraY);
        // The frames have to run between moving the camera and the screenshot, so that the picture
        // is drawn from the new place.
        runner.RunFrames(2);
        // The file name carries the x without its fraction, as in level_Level1_1500, so two places
        // in one level must differ in their whole part. An empty result counts as a failed
        // screenshot.
        EXPECT_FALSE(runner.Screenshot(std::string("level_") + preview.script + "_" +
                                       std::to_string(static_cast<int>(x)))
                         .empty());
    }
    // The order matters: the game goes first, and only then the actors its level was built with,
    // so that it can't use one that has already been deleted.
    runner_.reset();
    Collision2D::DeleteCollisionActors(actors);
}

// Each entry gives the script, the camera's x places and the shared y. Level1 has five places and
// so gives five pictures at y -150; the five levels together give 5 + 4 + 5 + 4 + 1 = 19.
INSTANTIATE_TEST_SUITE_P(Levels, LevelPreview,
                         ::testing::Values(Preview{"Level1", {0, 1500, 2600, 3700, 4650}, -150},
                                           Preview{"Level2", {50, 1300, 2600, 3240}, -260},
                                           Preview{"Level3", {52, 1100, 2400, 3700, 4850}, -200},
                                           Preview{"Level4", {500, 2300, 4000, 5620}, 380},
                                           Preview{"LastLevel", {0}, 0}),
                         [](const ::testing::TestParamInfo<Preview>& info) { return std::string(info.param.script); });

}  // namespace
}  // namespace Tavrin::testing

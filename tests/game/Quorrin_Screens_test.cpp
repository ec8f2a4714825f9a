// The game from its start: the logo, the main menu with its panels and its quit confirmation,
// the pause menu of a chapter and the wipe, driven through the real frame by the headless runner
// with played-back input at 60 frames a second.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>
#include <string>

#include <SDL.h>
#include <lua.hpp>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "core/Core_File.h"
#include "game/Quorrin_Bootstrap.h"
#include "game/Quorrin_GameClasses.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_PauseClass.h"
#include "math/Math_PictureFit.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Scripting.h"
#include "game/Quorrin_Screens.h"
#include "input/Input_Keyboard.h"
#include "pal/PAL_Window.h"
#include "script/Lua_ScriptEngine.h"
#include "collision/Collision_TileMap.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_Text.h"
#include "tavrin/Tavrin_TileMap.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Quorrin {
namespace {

using Tavrin::testing::GameRunner;

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr int kFramesPerSecond = 60;

// A level point in the mouse's terms: the cursor sprite stands at the mouse's client position
// (pixels from the client area's bottom-left) less half the view, and played-back input gives the
// mouse screen pixels from the top-left of the screen.
struct Pixel {
    std::int32_t x, y;
};

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        runner_ = std::make_unique<GameRunner>([](const Engine::ApplicationSettings&) { return testing::MakeShippedGame(); });
    }
    void TearDown() override { runner_.reset(); }

    MyGame& Game() const { return runner_->GetGameAs<MyGame>(); }
    std::uint32_t LevelIndex() const { return Game().GetCurrentLevelIndexValue(); }
    template <class T = Tavrin::Sprite>
    T* Find(const char* name) const {
        return Tavrin::FindObject<T>(name);
    }
    bool Shown(const char* name) const {
        Tavrin::GameObject* object = Find<Tavrin::GameObject>(name);
        return object && object->GetVisibleValue();
    }
    int Frame(const char* name) const {
        Tavrin::Sprite* sprite = Find(name);
        return sprite ? sprite->GetCurrentFrameIndexValue() : -1;
    }
    // Full screen fills the display, which has another size than the 1280 x 768 view: the
    // picture is scaled to fit with bars, and the mouse reads the picture's pixels.
    Pixel AtInView(float x, float y) {
        Tavrin::Level* level = Game().GetCurrentLevelValue();
        Tavrin::Viewport* viewport = level ? level->GetViewportValue(0) : nullptr;
        const int viewWidth = viewport ? viewport->GetWidthValue() : kWidth;
        const int viewHeight = viewport ? viewport->GetHeightValue() : kHeight;
        int left = 0, top = 0, width = 0, height = 0;
        Game().GetWindow().GetClientArea(left, top, width, height);
        const int pictureX = static_cast<int>(x) + viewWidth / 2;
        const int pictureY = static_cast<int>(y) + viewHeight / 2;
        int clientX = pictureX, clientY = pictureY;
        Math::PictureFit::Of(width, height, kWidth, kHeight).PictureToWindow(pictureX, pictureY, clientX, clientY);
        return {left + clientX, top + (height - 1 - clientY)};
    }
    // Frames with the mouse held where the test put it (played back, so that it never falls
    // back to the system's pointer).
    void Step(int frames = 1) {
        std::vector<Tavrin::ReplayFrame> input;
        for (int i = 0; i < frames; ++i) input.push_back(runner_->InputFrame({}, {}, mouse_.x, mouse_.y));
        runner_->PlayInput(std::move(input));
        runner_->RunFrames(frames);
    }
    // The mouse moves over (x, y) in one frame and clicks there in the next (hovering is the
    // contact of the collision pass that followed the move).
    void ClickAt(float x, float y) {
        mouse_ = AtInView(x, y);
        runner_->PlayInput({runner_->InputFrame({}, {}, mouse_.x, mouse_.y), runner_->InputFrame({}, {0}, mouse_.x, mouse_.y)});
        runner_->RunFrames(2);
    }
    void MoveTo(float x, float y) {
        mouse_ = AtInView(x, y);
        Step(2);
    }
    void Press(int key) {
        runner_->PlayInput({runner_->InputFrame({key}, {}, mouse_.x, mouse_.y)});
        runner_->RunFrame();
    }
    // From the logo straight to the menu with a key.
    void OpenMenu() {
        runner_->RunFrames(2);
        Press(Input::kKeyReturn);
        runner_->RunFrames(2);
        ASSERT_EQ(LevelIndex(), 1u);
    }
    // A Lua expression in the main state, as a string.
    std::string Lua(const std::string& expression) {
        lua_State* L = GetMainLuaState();
        const int top = lua_gettop(L);
        std::string result;
        if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0) {
            result = lua_tostring(L, -1);
        } else {
            result = std::string("error: ") + lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return result;
    }

    std::unique_ptr<GameRunner> runner_;
    Pixel mouse_{kWidth / 2, kHeight / 2};   // the middle of the window at first
};

TEST_F(Screens, TheLogoShowsTheMarkAfterThreeSecondsAndMovesOnAfterFourAndAHalf) {
    runner_->RunFrame();
    ASSERT_EQ(LevelIndex(), 0u);
    runner_->RunFrame();
    ASSERT_NE(Find("teamlogo"), nullptr);
    EXPECT_EQ(Find("teamlogo")->GetOpacityValue(), 0.0f);
    // 3 s is 180 frames; the first frame only made the level.
    runner_->RunFrames(3 * kFramesPerSecond - 2);
    EXPECT_EQ(Find("teamlogo")->GetOpacityValue(), 0.0f);
    runner_->RunFrames(2);
    EXPECT_EQ(Find("teamlogo")->GetOpacityValue(), 1.0f);
    runner_->Screenshot("logo");
    runner_->RunFrames(kFramesPerSecond + kFramesPerSecond / 2 - 2);
    EXPECT_EQ(LevelIndex(), 0u);
    runner_->RunFrames(3);
    EXPECT_EQ(LevelIndex(), 1u);
    EXPECT_EQ(Game().GetCurrentLevelValue()->GetNameValue(), "Main");
}

TEST_F(Screens, AKeySkipsTheLogoToTheMenu) {
    runner_->RunFrames(30);
    Press(Input::kKeySpace);
    runner_->RunFrame();
    EXPECT_EQ(LevelIndex(), 1u);
}

TEST_F(Screens, TheMenuHighlightsTheButtonUnderTheCursor) {
    OpenMenu();
    MoveTo(-430, 110);
    Step();
    EXPECT_EQ(Frame("start"), 1);
    EXPECT_EQ(Frame("tutorial"), 0);
    EXPECT_FALSE(Shown("confirmation"));
    EXPECT_FALSE(Shown("bgoption"));
    EXPECT_FALSE(runner_->Screenshot("main_menu").empty());
}

TEST_F(Screens, QuitAsksFirstAndNoReturnsToTheMenu) {
    OpenMenu();
    ClickAt(-430, -210);
    EXPECT_FALSE(Shown("confirmation"));   // the click frame itself
    Step();
    EXPECT_TRUE(Shown("confirmation"));
    EXPECT_TRUE(Shown("yes"));
    EXPECT_TRUE(Shown("no"));
    runner_->Screenshot("main_quit");
    ClickAt(140, -60);
    EXPECT_FALSE(Shown("confirmation"));
    EXPECT_FALSE(Shown("no"));
    EXPECT_TRUE(PAL::PumpMessages());
    // Asked again, "yes" ends the program.
    ClickAt(-430, -210);
    Step();
    ClickAt(-140, -60);
    EXPECT_FALSE(PAL::PumpMessages());
}

TEST_F(Screens, TheOptionsSwitchTheDisplayAndTheSound) {
    OpenMenu();
    ClickAt(-430, -50);
    Step();
    EXPECT_TRUE(Shown("bgoption"));
    // The Options button stays where it was, as the other buttons do while their panels are open.
    EXPECT_TRUE(Shown("option"));
    runner_->Screenshot("main_options");

    EXPECT_EQ(Lua("Game.Get():GetMasterVolume()"), "1");
    ClickAt(420, -20);
    EXPECT_TRUE(Game().muted);
    EXPECT_TRUE(Shown("ismute"));
    EXPECT_EQ(Lua("Game.Get():GetMasterVolume()"), "0");
    ClickAt(420, -20);
    EXPECT_FALSE(Game().muted);
    EXPECT_FALSE(Shown("ismute"));
    EXPECT_EQ(Lua("Game.Get():GetMasterVolume()"), "1");

    // Window, full screen, window: the game's flag, the renderer's state, the window itself and
    // the mark follow each click.
    const auto expectDisplay = [&](bool full) {
        EXPECT_EQ(Game().IsFullScreen(), full);
        EXPECT_EQ(Game().fullScreen, full);
        EXPECT_EQ(Shown("isfull"), full);
        SDL_Window* window = Game().GetWindow().GetHandle();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, full);
    };
    {
        SCOPED_TRACE("a window at first");
        expectDisplay(false);
    }
    int left = 0, top = 0, width = 0, height = 0;
    Game().GetWindow().GetClientArea(left, top, width, height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    ClickAt(420, 60);
    {
        SCOPED_TRACE("full screen");
        expectDisplay(true);
    }
    // The offscreen driver's one display mode is 1024 x 768: the window covers it, and the
    // picture, scaled by 0.8 with bars above and below, still answers the mouse where it is drawn.
    Game().GetWindow().GetClientArea(left, top, width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    MoveTo(420, 60);
    const Tavrin::GameObject* cursor = Find<Tavrin::GameObject>("cursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_NEAR(cursor->GetPositionValue().x, 420.0f, 2.0f);
    EXPECT_NEAR(cursor->GetPositionValue().y, 60.0f, 2.0f);
    ClickAt(420, 60);
    {
        SCOPED_TRACE("a window again");
        expectDisplay(false);
    }
    Game().GetWindow().GetClientArea(left, top, width, height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // The mute mark was left alone by both clicks.
    EXPECT_FALSE(Game().muted);
    EXPECT_EQ(Lua("Game.Get():GetMasterVolume()"), "1");
}

// The pause menu's options work as the main menu's: the full-screen and the sound toggles stay
// on the panel whatever their state, show it, and switch the display and the volume.
TEST_F(Screens, ThePauseMenusOptionsSwitchTheDisplayAndTheSound) {
    OpenMenu();
    ClickAt(-430, 110);
    Step(2 * kFramesPerSecond);
    ASSERT_EQ(LevelIndex(), 3u);
    Press(Input::kKeyEscape);
    ASSERT_TRUE(Game().paused);
    ClickAt(-280, -80);   // "option"
    Step();
    EXPECT_TRUE(Shown("option_menu"));
    // Its button stays in the menu's column while its panel is open.
    EXPECT_TRUE(Shown("option"));
    const auto state = [&](const char* name) {
        Tavrin::Sprite* toggle = Find(name);
        return toggle && toggle->GetVisibleValue() ? toggle->GetCurrentAnimationIndexValue() : -1;
    };
    EXPECT_EQ(state("isfull"), 0);   // shown, "Full screen: Off" (the test's window)
    EXPECT_EQ(state("ismute"), 0);   // shown, "Mute: Off"
    runner_->Screenshot("pause_options");

    ClickAt(280, -30);
    EXPECT_TRUE(Game().muted);
    EXPECT_EQ(Lua("Game.Get():GetMasterVolume()"), "0");
    Step();
    EXPECT_EQ(state("ismute"), 1);
    ClickAt(280, -30);
    EXPECT_FALSE(Game().muted);
    EXPECT_EQ(Lua("Game.Get():GetMasterVolume()"), "1");
    Step();
    EXPECT_EQ(state("ismute"), 0);

    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "to full screen" : "back to a window");
        ClickAt(280, 40);
        EXPECT_EQ(Game().IsFullScreen(), full);
        EXPECT_EQ(Game().fullScreen, full);
        Step();
        EXPECT_EQ(state("isfull"), full ? 1 : 0) << "the toggle stays after the click";
    }
    EXPECT_TRUE(Game().paused);
}

// A chapter's pause menu: the level at index 3 is reached from the menu's "start" and the
// loading screen.
TEST_F(Screens, ThePauseMenuOpensOnEscapeAndARestartRequestEndsWithIt) {
    OpenMenu();
    ClickAt(-430, 110);
    Step(2 * kFramesPerSecond);
    ASSERT_EQ(LevelIndex(), 3u);
    PauseClass* menu = Find<PauseClass>("menu");
    ASSERT_NE(menu, nullptr);
    Step(2);
    EXPECT_FALSE(menu->GetVisibleValue());
    EXPECT_FALSE(Shown("resume"));
    EXPECT_FALSE(Shown("cursor"));

    Press(Input::kKeyEscape);
    EXPECT_TRUE(Game().paused);
    EXPECT_TRUE(menu->GetVisibleValue());
    for (const char* name : {"resume", "rs_checkpoint", "tutorial", "option", "main", "cursor"}) {
        EXPECT_TRUE(Shown(name)) << name;
    }
    for (const char* name : {"bgmenu", "option_menu", "back", "confirmation", "yes", "no"}) {
        EXPECT_FALSE(Shown(name)) << name;
    }
    // The first level's menu: its buttons in a column left of the middle, "resume" on top.
    MoveTo(-280, 100);
    EXPECT_EQ(Frame("resume"), 1);
    runner_->Screenshot("pause_menu");

    // The restart ends the pause in its own frame and is remembered until the menu closes.
    ClickAt(-280, 40);
    EXPECT_TRUE(menu->restartChosen);
    EXPECT_FALSE(Game().paused);
    Step();
    EXPECT_FALSE(menu->restartChosen);
    EXPECT_FALSE(menu->resumeChosen || menu->tutorialOpen || menu->optionsOpen || menu->confirmOpen || menu->mainChosen);
    EXPECT_FALSE(menu->GetVisibleValue());
    for (const char* name : {"resume", "rs_checkpoint", "tutorial", "option", "main", "cursor", "bgmenu", "option_menu",
                             "back", "confirmation", "yes", "no", "isfull", "ismute"}) {
        EXPECT_FALSE(Shown(name)) << name;
    }
}

// Where every object of the level's world stands: all layers but the pause menu's.
struct WorldObject {
    std::int32_t id;
    std::string name;
    Math::Vector2D position;
    float age;
    bool operator==(const WorldObject& other) const {
        return id == other.id && name == other.name && position.x == other.position.x &&
               position.y == other.position.y && age == other.age;
    }
};

std::vector<WorldObject> WorldObjects(const Tavrin::Level& level, const Tavrin::Layer* menuLayer) {
    std::vector<WorldObject> world;
    for (std::uint32_t i = 0; i < level.GetLayerCount(); ++i) {
        const Tavrin::Layer* layer = level.GetLayerValue(i);
        if (!layer || layer == menuLayer) continue;
        std::vector<Tavrin::GameObject*> objects;
        layer->GetObjectsValue(objects);
        for (const Tavrin::GameObject* object : objects) {
            world.push_back({object->GetObjectIdValue(), object->GetNameValue().c_str(), object->GetPositionValue(),
                             object->GetAgeValue()});
        }
    }
    return world;
}

void PrintTo(const WorldObject& object, std::ostream* out) {
    *out << object.name << "#" << object.id << " at (" << object.position.x << ", " << object.position.y << ") age "
         << object.age;
}

// With the pause menu open, nothing of the world moves, ages, leaves or comes for two seconds,
// whatever keys are held, while the menu itself answers the cursor; resumed, the world goes on.
TEST_F(Screens, WhileThePauseMenuIsOpenTheWorldHoldsStill) {
    OpenMenu();
    ClickAt(-430, 110);
    Step(2 * kFramesPerSecond);
    ASSERT_EQ(LevelIndex(), 3u);
    // Into the level, so that the player, the shooters and their arrows are under way.
    std::vector<Tavrin::ReplayFrame> walk;
    for (int i = 0; i < 3 * kFramesPerSecond; ++i) walk.push_back(runner_->InputFrame({Input::kKeyRight}, {}, mouse_.x, mouse_.y));
    runner_->PlayInput(std::move(walk));
    runner_->RunFrames(3 * kFramesPerSecond);
    PauseClass* menu = Find<PauseClass>("menu");
    ASSERT_NE(menu, nullptr);
    const Tavrin::Layer* menuLayer = menu->GetLayerValue();
    const Tavrin::Level& level = *Game().GetCurrentLevelValue();

    Press(Input::kKeyEscape);
    ASSERT_TRUE(Game().paused);
    const std::vector<WorldObject> before = WorldObjects(level, menuLayer);
    ASSERT_GT(before.size(), 20u);
    std::vector<Tavrin::ReplayFrame> held;
    for (int i = 0; i < 120; ++i) {
        held.push_back(runner_->InputFrame(i % 2 ? std::vector<int>{Input::kKeyRight, Input::kKeySpace}
                                                 : std::vector<int>{kKeyC, kKeyR},
                                           {}, mouse_.x, mouse_.y));
    }
    runner_->PlayInput(std::move(held));
    runner_->RunFrames(120);
    ASSERT_TRUE(Game().paused);
    EXPECT_EQ(WorldObjects(level, menuLayer), before);

    // The menu runs meanwhile: the cursor highlights, the tutorial panel opens and closes.
    MoveTo(-280, 100);
    EXPECT_EQ(Frame("resume"), 1);
    ClickAt(-280, -20);
    EXPECT_TRUE(menu->tutorialOpen);
    ClickAt(280, -140);
    EXPECT_FALSE(menu->tutorialOpen);
    EXPECT_EQ(WorldObjects(level, menuLayer), before);

    ClickAt(-280, 100);
    EXPECT_FALSE(Game().paused);
    const Tavrin::GameObject* player = Find<Tavrin::GameObject>("player");
    ASSERT_NE(player, nullptr);
    const float x = player->GetPositionValue().x;
    std::vector<Tavrin::ReplayFrame> on;
    for (int i = 0; i < 30; ++i) on.push_back(runner_->InputFrame({Input::kKeyLeft}, {}, mouse_.x, mouse_.y));
    runner_->PlayInput(std::move(on));
    runner_->RunFrames(30);
    EXPECT_LT(player->GetPositionValue().x, x - 10.0f);
}

// Escape pauses nothing outside a playing level: the logo skipped with it, the menu and the
// loading screen leave the first level running; and a pause ends with its level.
TEST_F(Screens, EscapePausesOnlyAPlayingLevelAndNoPauseOutlivesItsLevel) {
    runner_->RunFrames(30);
    Press(Input::kKeyEscape);
    runner_->RunFrame();
    ASSERT_EQ(LevelIndex(), 1u);
    EXPECT_FALSE(Game().paused);
    Step(130);
    Press(Input::kKeyEscape);
    EXPECT_FALSE(Game().paused);
    ClickAt(-430, 110);
    Step();
    ASSERT_EQ(LevelIndex(), 2u);
    Press(Input::kKeyEscape);
    EXPECT_FALSE(Game().paused);
    Step(2 * kFramesPerSecond);
    ASSERT_EQ(LevelIndex(), 3u);
    EXPECT_FALSE(Game().paused);
    EXPECT_FALSE(Game().IsWorldPausedValue());
    EXPECT_FALSE(Shown("resume"));

    Press(Input::kKeyEscape);
    ASSERT_TRUE(Game().paused);
    Game().GoToNextLevelValue();
    Step();
    ASSERT_EQ(LevelIndex(), 4u);
    EXPECT_FALSE(Game().paused);
    EXPECT_FALSE(Game().IsWorldPausedValue());
}

TEST_F(Screens, TheRestartRequestDoesNotOutliveItsLevel) {
    OpenMenu();
    Game().restartFromCheckpoint = true;
    ClickAt(-430, 110);   // to the loading screen
    Step();
    EXPECT_EQ(LevelIndex(), 2u);
    EXPECT_FALSE(Game().restartFromCheckpoint);
}

// The swap timer shows "Switch Ready" in the levels whose player can swap, and the closing level,
// where nobody swaps, has none. (The long fall's timer goes quiet once its player has landed: see
// the fall's own tests.)
TEST_F(Screens, TheSwapTimerSaysSwitchReadyOnlyWhereASwapExists) {
    struct Case {
        std::uint32_t index;
        const char* shows;   // nullptr: the level has no timer
    };
    // The first level stands for the second and third, whose players swap as its player does.
    const Case cases[] = {{3, "Switch Ready"}, {9, "Switch Ready"}, {11, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Game().GoToLevelIndexValue(c.index);
        Step(2);
        ASSERT_EQ(LevelIndex(), c.index);
        const Tavrin::Text* timer = Find<Tavrin::Text>("timer");
        if (!c.shows) {
            EXPECT_EQ(timer, nullptr);
            continue;
        }
        ASSERT_NE(timer, nullptr);
        EXPECT_STREQ(timer->GetTextValue().c_str(), c.shows);
    }
}

// The playing levels run their level script as the framework's levels do, beside their own
// sounds: the script's Constructor builds the level, and its OnStart, Update (with the frame's dt)
// and OnEnd run when the level's do.
TEST_F(Screens, ThePlayingLevelsRunTheirScriptBesideTheirOwnSounds) {
    struct Case {
        std::uint32_t index;   // where the factory lists it
        const char* className;
        const char* script;
        const char* sound;   // one the class makes in layer 1
    };
    const Case cases[] = {{3, "Level_Class", "Level1.lua", "bgm1"}, {11, "Last_Level", "LastLevel.lua", "sound1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // The factory's level: of the class, built by its script, with its sounds.
        Game().GoToLevelIndexValue(c.index);
        Step(2);
        ASSERT_EQ(LevelIndex(), c.index);
        EXPECT_STREQ(Game().GetCurrentLevelValue()->GetClassName(), c.className);
        EXPECT_EQ(Game().GetCurrentLevelValue()->GetScriptNameValue(), c.script);
        EXPECT_NE(Find<Tavrin::GameObject>("player"), nullptr);
        EXPECT_NE(Find<Tavrin::GameObject>(c.sound), nullptr);
        // Its climbing maps collide: their collision maps carry the box the collision pass tests
        // first (a map read from its file has none of its own).
        if (Tavrin::TileMap* ladder = Find<Tavrin::TileMap>("ladder")) {
            const Collision2D::TileMap* cells = ladder->GetTileMapCollisionObjectValue();
            ASSERT_NE(cells, nullptr);
            EXPECT_EQ(cells->GetBoundingRectangleValue().top, static_cast<float>(cells->GetRows() * cells->GetDimension()));
        }
        // Its viewport draws through the game's camera class.
        Tavrin::Viewport* viewport = Game().GetCurrentLevelValue()->GetViewportValue(0);
        ASSERT_NE(viewport, nullptr);
        EXPECT_NE(dynamic_cast<Tavrin::Camera*>(viewport->GetCameraValue()), nullptr);
        runner_->Screenshot(std::string("level_") + c.className);

        // The calls, on a level of the class made here.
        Core::RefPtr<Tavrin::Level> level(dynamic_cast<Tavrin::Level*>(Core::CreateObjectByName(c.className)));
        ASSERT_TRUE(level);
        level->SetScriptNameValue(c.script);
        level->RunScriptValue();
        ASSERT_NE(level->GetScriptEngine(), nullptr);
        std::vector<Tavrin::GameObject*> found;
        level->GetObjectsByNameValue("player", found);
        EXPECT_EQ(found.size(), 1u);

        ASSERT_EQ(Lua("(function() levelEvents = {} return #levelEvents end)()"), "0");
        lua_State* thread = level->GetScriptEngine()->GetThread();
        ASSERT_EQ(luaL_dostring(thread, "function OnStart() table.insert(levelEvents, 'start') end\n"
                                        "function Update(dt) table.insert(levelEvents, dt) end\n"
                                        "function OnEnd() table.insert(levelEvents, 'end') end"),
                  0);
        level->OnStart();
        level->Update(0.25f);
        level->OnEnd();
        EXPECT_EQ(Lua("table.concat(levelEvents, ' ')"), "start 0.25 end");
        found.clear();
        Tavrin::Layer* sounds = level->GetLayerValue(1);
        ASSERT_NE(sounds, nullptr);
        sounds->GetObjectsByNameValue(c.sound, found);
        EXPECT_EQ(found.size(), 1u);
        level->Clear();
    }
}

// The wipe in a level of its own: it shrinks away in 40 updates, and grows back once shown and
// no longer shrinking, past 1280 x 800 by one step.
TEST_F(Screens, TheWipeShrinksAwayAndGrowsBack) {
    Step();
    Tavrin::Layer* layer = Game().GetCurrentLevelValue()->GetLayerValue(1);
    ASSERT_NE(layer, nullptr);
    Core::RefPtr<TransitionClass> wipe(TAV_NEW TransitionClass());
    wipe->SetScaleXValue(1280.0f);
    wipe->SetScaleYValue(800.0f);
    ASSERT_TRUE(layer->AddGameObjectValue(wipe.Get()));
    Step(39);   // OnStart, then 39 steps: 1280 - 39 * 32 = 32, 800 - 39 * 20 = 20
    EXPECT_TRUE(wipe->GetVisibleValue());
    EXPECT_EQ(wipe->GetScaleXValue(), 32.0f);
    Step();
    EXPECT_FALSE(wipe->GetVisibleValue());
    EXPECT_EQ(wipe->GetScaleXValue(), 0.0f);
    EXPECT_EQ(wipe->GetScaleYValue(), 0.0f);
    Step();   // at 0 both still step once more, and stay hidden
    EXPECT_EQ(wipe->GetScaleXValue(), -32.0f);
    EXPECT_EQ(wipe->GetScaleYValue(), -20.0f);
    Step(3);
    EXPECT_EQ(wipe->GetScaleXValue(), -32.0f);

    wipe->shrinking = false;
    wipe->SetVisibleValue(true);
    // From -32 the x scale grows by 32 while it is 1280 or less: 42 steps reach 1312; from -20
    // the y scale grows by 20 while 800 or less: 42 steps reach 820.
    Step(41);
    EXPECT_EQ(wipe->GetScaleXValue(), 1280.0f);
    EXPECT_EQ(wipe->GetScaleYValue(), 800.0f);
    Step();
    EXPECT_EQ(wipe->GetScaleXValue(), 1312.0f);
    EXPECT_EQ(wipe->GetScaleYValue(), 820.0f);
    Step(5);
    EXPECT_EQ(wipe->GetScaleXValue(), 1312.0f);
    EXPECT_EQ(wipe->GetScaleYValue(), 820.0f);
    EXPECT_TRUE(wipe->GetVisibleValue());
}

// A saved game's load builds the script interface afresh: the factory answers by name again,
// every class table and library exists in the new state and Game.Get() is the running game.
TEST_F(Screens, ALoadedGameFindsTheWholeScriptInterfaceAgain) {
    OpenMenu();
    ASSERT_EQ(Lua("(function() marker = 1 return marker end)()"), "1");
    Core::MemoryFile saved;
    Game().Save(saved);
    ASSERT_FALSE(saved.Fail());
    Core::MemoryFile record(saved.GetData(), saved.GetSize());
    Game().Load(record);
    lua_State* L = GetMainLuaState();
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(Lua("marker"), "nil");   // a fresh state
    std::uint32_t index = 0;
    ASSERT_TRUE(Game().GetLevelFactoryValue()->GetLevelIndexFromName("credit", index));
    EXPECT_EQ(index, 12u);
    for (const char* name : kGameClassNames) EXPECT_EQ(Lua(std::string("type(") + name + ")"), "table") << name;
    for (const char* name : {"MyGame", "Game", "Time", "HUD", "Random", "GUI", "Sprite", "Level"}) {
        EXPECT_EQ(Lua(std::string("type(") + name + ")"), "table") << name;
    }
    EXPECT_EQ(Lua("type(CreatePoint)"), "function");
    ASSERT_EQ(luaL_loadstring(L, "return Game.Get()"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(LuaToDerived<Tavrin::Game>(L, -1), &Game());
    lua_pop(L, 1);
    // The game goes on from the loaded level.
    Step(3);
    EXPECT_EQ(LevelIndex(), 1u);
}

// A record that does not read changes nothing: the same state, the same level.
TEST_F(Screens, ADamagedSavedGameLeavesTheScriptsAlone) {
    OpenMenu();
    ASSERT_EQ(Lua("(function() marker = 1 return marker end)()"), "1");
    const std::uint8_t damaged[] = {1, 2, 3};
    Core::MemoryFile record(damaged, sizeof damaged);
    Game().Load(record);
    EXPECT_EQ(Lua("marker"), "1");
    Step();
    EXPECT_EQ(LevelIndex(), 1u);
    EXPECT_EQ(Lua("type(Game.Get())"), "userdata");
}

}  // namespace
}  // namespace Quorrin

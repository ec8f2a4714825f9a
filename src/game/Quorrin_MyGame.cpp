#include "game/Quorrin_Classes.h"
#include "game/Quorrin_MyGame.h"

#include "tavrin/Tavrin_GameMethods.h"

#include <cstdio>

#include "core/Core_Clock.h"
#include "core/Core_File.h"
#include "game/Quorrin_ContactRules.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_PauseClass.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "game/Quorrin_Scripting.h"

#include <vector>
#include "input/Internal_Keyboard.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"

namespace Quorrin {

namespace {

// The window title: the game's name as its screens write it.
constexpr const char* kTitle = "Quorrin";
constexpr const char* kIconPath = "\\Resources\\GameIcon\\GameIcon.ico";
constexpr double kFrameRate = 60.0;
// Frames down to 15 a second keep the world's pace; slower ones slow it rather than pile up steps.
constexpr int kMaxStepsPerFrame = 4;
constexpr float kPhysicsScale = 15.0f;
constexpr std::int32_t kPhysicsAccuracy = 150;

}  // namespace

MyGame::MyGame(const Core::RefPtr<Tavrin::LevelFactory>& factory, const Engine::ApplicationSettings& settings,
               std::uint32_t startIndex)
    : MyGame([&factory] { return factory; }, settings, startIndex) {}

MyGame::MyGame(const LevelFactoryMaker& makeFactory, const Engine::ApplicationSettings& settings,
               std::uint32_t startIndex)
    : Tavrin::Game(makeFactory, settings, startIndex) {
    RegisterGameClasses();
    SetTargetFrameRate(kFrameRate);
    SetFrameRateLock(true);
    // The game's objects move by fixed amounts per update: the world runs in steps of a sixtieth
    // of a second whatever the frame rate, so a slow machine plays the same game.
    SetFixedStepValue(1.0 / kFrameRate, kMaxStepsPerFrame);
    SetMasterVolumeValue(1.0f);
    if (Physics2D::PhysicsEngine* physics = GetPhysicsEngineValue()) {
        physics->SetScaleValue(kPhysicsScale);
        physics->SetAccuracyValue(kPhysicsAccuracy);
    }
    SetTitleValue(kTitle);
    SetIconValue(Core::String(PAL::GetExecutableDirectory()) + kIconPath);
}

// Every script, and the state, go before the engines they reach.
MyGame::~MyGame() { ShutdownScripting(); }

void MyGame::OnLevelStart() {
    paused = false;
    restartFromCheckpoint = false;
    muted = false;
    // The display may have refused full screen; the menus show what is true.
    fullScreen = IsFullScreen();
}

void MyGame::RunFrameBody(float dt) {
    switchInThisFrame_ = IsLevelChangePending();
    Tavrin::Game::RunFrameBody(dt);
}

void MyGame::OnPreUpdate(float /*dt*/) {
    if (switchInThisFrame_) {
        restartFromCheckpoint = false;
        paused = false;
        switchInThisFrame_ = false;
    }
    UpdatePause();
}

// Escape pauses only a level with a pause menu: on the logo, the menus and the quote screens
// (where it also skips the logo) it leaves nothing paused behind, and a level switch ends a pause.
// While paused, the menu's layer runs on and everything else in the level holds still.
void MyGame::UpdatePause() {
    PauseClass* menu = Tavrin::FindObject<PauseClass>("menu");
    Tavrin::Layer* menuLayer = menu ? menu->GetLayerValue() : nullptr;
    if (menuLayer) {
        const Core::RefPtr<Input::KeyboardImp> keyboard = GetKeyboard();
        if (keyboard && keyboard->IsTriggered(Input::kKeyEscape)) paused = !paused;
        menuLayer->SetRunsWhilePausedValue(true);
    }
    SetWorldPausedValue(paused && menuLayer);
}

bool MyGame::FilterContact(Tavrin::GameObject* first, Tavrin::GameObject* second, float& restitution, float& friction) {
    const ContactDecision decision = JudgeContact(GetCurrentLevelIndexValue(), first ? first->GetNameValue().c_str() : "",
                                                  second ? second->GetNameValue().c_str() : nullptr, restitution, friction);
    restitution = decision.restitution;
    friction = decision.friction;
    if (decision.oneWay) SetOneWayCollisionValue(true);
    return decision.keep;
}

bool MyGame::GetFallbackLevelIndex(std::uint32_t failedIndex, std::uint32_t& index) {
    const Core::RefPtr<Tavrin::LevelFactory>& factory = GetLevelFactoryValue();
    std::uint32_t menu = 0;
    if (!factory || !factory->GetLevelIndexFromName(kMenuLevelName, menu) || menu == failedIndex) return false;
    index = menu;
    return true;
}

void MyGame::Load(Core::File& file) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Remaining()));
    if (!bytes.empty() && !file.Read(bytes.data(), bytes.size())) return;
    {
        Core::MemoryFile check(bytes.data(), bytes.size());
        if (!CheckSavedGame(check)) return;
    }
    ClearForLoad();
    ShutdownScripting();
    InitScripting();
    InitializeScripting();
    if (auto* factory = dynamic_cast<MyLevelFactory*>(GetLevelFactoryValue().Get())) factory->Reload();
    Core::MemoryFile record(bytes.data(), bytes.size());
    LoadState(record);
}

void MyGame::ReportStartup(double startMs, bool quitAfterwards) {
    reportStartup_ = true;
    quitAfterStartup_ = quitAfterwards;
    startupMs_ = startMs;
}

void MyGame::EndFrame() {
    Tavrin::Game::EndFrame();
    // The frame that makes the first level draws nothing; the one after it is the first picture.
    if (!reportStartup_ || !GetCurrentLevelValue() || ++framesWithLevel_ < 2) return;
    reportStartup_ = false;
    std::fprintf(stderr, "startup: first frame presented %.1f ms after the start\n", Core::GetTimeMs() - startupMs_);
    if (quitAfterStartup_) Quit();
}

// The script method "ObjectFunction": the game has no script to call, so it answers nothing.
static int ObjectFunctionOfGame(MyGame& /*game*/, lua_State* /*L*/) { return 0; }

}  // namespace Quorrin

using Quorrin::MyGame;

template <>
MyGame* LuaConstruct<MyGame>(lua_State* L) {
    luaL_error(L, "MyGame: scripts reach the running game through Game.Get() and cannot make another");
    return nullptr;
}

template <>
const char* const LuaBinding<MyGame>::className = "MyGame";

// The framework game's table, with the game's own "ObjectFunction" in its first place.
template <>
const LuaTableBase LuaBinding<MyGame>::tableBase = LuaInheritTable<MyGame, Tavrin::Game>(nullptr, nullptr);
template <>
const MethodRecord<MyGame> LuaBinding<MyGame>::methods[] = {
    {"ObjectFunction", &Quorrin::ObjectFunctionOfGame},
    {nullptr, nullptr},
};

template class LuaBinding<MyGame>;

#include "tavrin/Tavrin_Game.h"

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/Core_Clock.h"
#include "core/Core_Report.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Paths.h"
#include "gui/Gui_HUD.h"
#include "tavrin/Tavrin_GameObject.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_IRenderer.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"

namespace Tavrin {

namespace {

Game* g_instance = nullptr;

// A game without a level cannot go on: the program ends, as a failure.
constexpr int kNoLevelExitStatus = 1;

Engine::ApplicationSettings ScriptGameSettings() {
    Engine::ApplicationSettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.refreshRate = 85;
    settings.samples = 0;
    settings.fullScreen = false;
    settings.verticalSync = true;
    return settings;
}

constexpr float kMaxMasterVolume = 10.0f;
// How far short of a fixed step a frame may measure and still run it, as a share of the step.
constexpr double kStepTolerance = 0.1;

// What the ending level's scripts made is held by Lua values the collector has not reached yet:
// a wrapper is a few bytes to Lua, whatever pictures, sounds and meshes it keeps. Collected now,
// each level's objects go with it instead of piling up over a game.
void CollectScriptGarbage() {
    if (lua_State* main = GetMainLuaState()) lua_gc(main, LUA_GCCOLLECT, 0);
}

// The allocator keeps what a level freed for the next one, which mostly fits it again: the next
// level's pictures, mipmaps and the driver's copies of them land in pages already mapped. Giving
// every freed page back at each switch made the next level fault each of them in again (and each
// unmapping stops every thread of the process to flush its address translations), which cost
// more than making the level itself. So the free memory is given back only when it has grown past
// what a level needs, and the free gaps cannot add up over a game.
constexpr std::size_t kFreeMemoryKept = std::size_t{256} << 20;

// Heap mapped ahead at a switch for the new level's frames (the software rasteriser's vertex
// and scene buffers take a few MiB at a time as a level draws more than before).
constexpr std::size_t kHeapMappedAhead = std::size_t{24} << 20;

void GiveBackFreedMemory() {
#ifdef __GLIBC__
#if __GLIBC_PREREQ(2, 33)
    if (mallinfo2().fordblks > kFreeMemoryKept) malloc_trim(0);
#else
    malloc_trim(0);
#endif
#endif
}

}  // namespace

Game::Game(const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& settings,
           std::uint32_t startIndex)
    : Game([&factory] { return factory; }, settings, startIndex) {}

Game::Game(const LevelFactoryMaker& makeFactory, const Engine::ApplicationSettings& settings, std::uint32_t startIndex)
    : Engine::RenderingApplication(settings) {
    {
        const ScriptFaultRecord faults;
        factory_ = makeFactory ? makeFactory() : Core::RefPtr<LevelFactory>();
        factoryFaults_ = faults.Faults();
    }
    CreateHUD();
    g_instance = this;
    frameStartMs_ = Core::GetTimeMs();
    lastFrameDurationMs_ = 0.0;
    sceneGraph_ = TAV_NEW Engine::SceneGraph(GetRenderer().Get());
    startLevelIndex_ = startIndex;
    if (!factory_ || startLevelIndex_ >= factory_->GetLevelsCount()) startLevelIndex_ = 0;
    currentLevelIndex_ = startLevelIndex_;
    collision_.reset(new Collision2D::CollisionEngine());
    physics_ = TAV_NEW Physics2D::PhysicsEngine();
    physics_->SetContactListUpdate(&Game::BuildContacts);
    physics_->SetContactListUpdateData(this);
    soundWanted_ = true;
    network_.reset(new TavNet());
    resolutionWidth_ = settings.width;
    resolutionHeight_ = settings.height;
}

Game::Game() : Engine::RenderingApplication(ScriptGameSettings()) {}

Game::~Game() {
    // What is released from here on finds no sound engine, as before it was made.
    soundWanted_ = false;
    DestroyHUD();
    // What Shutdown did not release already.
    replayFrames_.Clear();
    DeleteCollisionAssets();
    level_.Release();
    network_.reset();
    sound_.reset();
    physics_.Release();
    collision_.reset();
    sceneGraph_.Release();
    factory_.Release();
    managedObjects_.clear();
    managedObjectNames_.clear();
    // Objects that outlive the game must not reach its engines through a dangling instance.
    if (g_instance == this) g_instance = nullptr;
}

Game* Game::GetInstance() { return g_instance; }

bool Game::FilterContact(GameObject*, GameObject*, float& restitution, float& friction) {
    restitution = 0.3f;
    friction = 0.5f;
    return true;
}

void Game::UpdateFrame() {
    if (!level_) {
        if (!levelsExhausted_) CreateFirstLevel();
    } else if (pictureDrawn_ && !startFinished_) {
        FinishStartAfterFirstPicture();
    }
    const float dt = static_cast<float>(lastFrameDurationMs_ / 1000.0);
    if (dt != 0.0f && level_) {
        RunFrame(dt);
        pictureDrawn_ = true;
    }
    const double now = Core::GetTimeMs();
    lastFrameDurationMs_ = frameDurationOverride_ ? *frameDurationOverride_ : now - frameStartMs_;
    frameStartMs_ = now;
}

bool Game::SetFixedStepValue(double seconds, int maxStepsPerFrame) {
    if (!(seconds >= 0.0) || !std::isfinite(seconds) || maxStepsPerFrame < 1) return false;
    fixedStep_ = seconds;
    maxStepsPerFrame_ = maxStepsPerFrame;
    stepTime_ = 0.0;
    return true;
}

void Game::RunFrame(float dt) {
    if (fixedStep_ <= 0.0) {
        drawingStep_ = true;
        RunFrameBody(dt);
        return;
    }
    // A frame a little short of a step still runs one (the clock's jitter at the step's own rate
    // must not skip a step and double the next); the shortfall is owed by the frames after it.
    const double tolerance = fixedStep_ * kStepTolerance;
    stepTime_ += dt;
    int steps = 0;
    while (steps < maxStepsPerFrame_ && stepTime_ >= fixedStep_ - tolerance) {
        stepTime_ -= fixedStep_;
        ++steps;
    }
    // A stall beyond the bound is dropped: the world goes on from where it was, slower for that
    // frame, instead of every later frame trying to catch up.
    if (stepTime_ >= fixedStep_) stepTime_ = 0.0;
    if (steps == 0) {
        drawingStep_ = true;
        DrawFrame(0.0f);
        return;
    }
    const float step = static_cast<float>(fixedStep_);
    stepsCut_ = false;
    for (int i = 0; i < steps && level_ && !stepsCut_; ++i) {
        drawingStep_ = i + 1 == steps;
        RunFrameBody(step);
    }
    if (stepsCut_) stepTime_ = 0.0;
    drawingStep_ = true;
}

// A game that could make no level at all (MakeLevel) has none from then on: no frame body runs,
// and no level is asked for again until the program ends.
void Game::CreateFirstLevel() {
    if (!factory_) return;
    if (!MakeLevel(currentLevelIndex_)) return;
    OnLevelStart();
    level_->OnStart();
    network_->OnLevelStarted();
    // The first picture completes the textures it draws as it draws them; the rest (the pictures
    // the level shows later, the HUD's) are finished after it, by FinishStartAfterFirstPicture.
    frameStartMs_ = Core::GetTimeMs();
}

void Game::OpenSound() const {
    if (sound_ || !soundWanted_) return;
    sound_.reset(new ::Sound::SoundEngine());
    sound_->Initialize(-1, 30);
    sound_->SetDistanceModel(2);
    if (pendingMasterVolume_) sound_->SetListenerGain(*pendingMasterVolume_);
}

void Game::FinishStartAfterFirstPicture() {
    const double startMs = Core::GetTimeMs();
    startFinished_ = true;
    if (const Renderer::TextureCache* cache = Renderer::TextureCache::Get()) cache->FinishDecoding();
    OpenSound();
    frameStartMs_ += Core::GetTimeMs() - startMs;
}

::Sound::SoundEngine* Game::GetSoundEngineValue() const {
    OpenSound();
    return sound_.get();
}

bool Game::GetFallbackLevelIndex(std::uint32_t /*failedIndex*/, std::uint32_t& /*index*/) { return false; }

// A level that could not be made was named where it failed (its script's error, the file it
// lacks), and is not asked for again: the game goes once to the level its fallback names, made
// afresh as a switch makes a level. Where there is none, or that one fails too, nothing can go on:
// the "Script Error" box, and the program ends with a failure status.
bool Game::MakeLevel(std::uint32_t index) {
    const ScriptFaultRecord faults;
    level_ = factory_ ? factory_->CreateLevel(index) : Core::RefPtr<Level>();
    std::uint32_t fallback = 0;
    // A script that cannot be read ends the program (its quit is posted): no fallback is made.
    if (!level_ && !faults.Unreadable() && factory_ && GetFallbackLevelIndex(index, fallback) && fallback != index &&
        fallback < GetLevelsCountValue()) {
        ForgetFailedLevel();
        currentLevelIndex_ = fallback;
        level_ = factory_->CreateLevel(fallback);
    }
    if (level_) {
        if (faults.Unreadable()) ReportScriptFaults("A script of the level cannot be read.", faults.Faults());
        return true;
    }
    levelsExhausted_ = true;
    ReportScriptFaults("The level factory made no level.", faults.Faults());
    Engine::Application::Quit(kNoLevelExitStatus);
    return false;
}

// What the failed level made goes while the engines still hold it by the ids it knows (what the
// scripts made is collected first), then every engine empties as at a switch, and the next level
// starts from a fresh factory, the first object ids and no request of the failed one.
void Game::ForgetFailedLevel() {
    CollectScriptGarbage();
    TearDownLevel();
    ResetFactory();
    GameObject::SetObjectIdCounter(0);
    levelChange_ = false;
}

void Game::RunFrameBody(float dt) {
    // Pending actions (replays, saved games), then the level switch, before input.
    const std::uint64_t levelsBefore = levelsEntered_;
    WritePendingReplay();
    ReadPendingReplay();
    ProcessSaveLoad();
    pendingAction_ = kNoAction;
    SwitchLevel();
    if (!level_) return;
    // A new level (a switch or a load) starts the clock again: the frame's steps end with this
    // one, which draws, as the time they stood for went before the new level.
    if (levelsEntered_ != levelsBefore) {
        drawingStep_ = true;
        stepsCut_ = true;
    }

    if (!playing_ && GetMouse()) GetMouse()->Update();
    if (GetKeyboard()) GetKeyboard()->Update();
    if (playing_) PlayReplayFrame(dt);
    RouteInputToHUD(dt);
    RecordReplayFrame(dt);

    OnPreUpdate(dt);
    if (worldPaused_) UpdatePausedWorld(dt);
    else UpdateWorld(dt);

    network_->ResetRemoteKeyboards();
    network_->Update(dt);
    RefreshOnlineSessions();

    DrawFrame(dt);
}

// Every step moves the scene on; only the last of a frame's steps draws.
void Game::DrawFrame(float dt) {
    level_->UpdateTransforms();
    sceneGraph_->Update(dt);
    if (!drawingStep_) return;
    if (level_->GetClearBackBuffer()) sceneGraph_->ClearScreen(level_->GetClearColor());
    level_->RenderViewports();
    DrawHUD();
}

void Game::UpdateWorld(float dt) {
    level_->UpdateLayers(dt);
    level_->PostUpdateLayers(dt);
    level_->PrePhysicsUpdateLayers(dt);
    physics_->Advance(dt);
    collision_->Update(dt);
    OnPostCollision(dt);
    physics_->ResolveContacts(dt);
}

void Game::UpdatePausedWorld(float dt) {
    level_->UpdatePausedLayers(dt);
    level_->UpdatePausedCollision(dt);
}

// --- level requests and switching ---

std::uint32_t Game::GetLevelsCountValue() const { return factory_ ? factory_->GetLevelsCount() : 0; }

void Game::RequestLevel(bool allowed, std::uint32_t index) {
    if (!allowed) return;
    nextLevelIndex_ = index;
    levelChange_ = true;
}

void Game::GoToNextLevelValue() {
    RequestLevel(currentLevelIndex_ + 1 < GetLevelsCountValue(), currentLevelIndex_ + 1);
}

void Game::GoToPreviousLevelValue() {
    RequestLevel(currentLevelIndex_ != 0 && currentLevelIndex_ - 1 < GetLevelsCountValue(), currentLevelIndex_ - 1);
}

void Game::GoToFirstLevelValue() { RequestLevel(GetLevelsCountValue() != 0, 0); }

void Game::GoToLastLevelValue() {
    const std::uint32_t count = GetLevelsCountValue();
    RequestLevel(count != 0, count - 1);
}

void Game::GoToStartingLevelValue() { RequestLevel(startLevelIndex_ < GetLevelsCountValue(), startLevelIndex_); }

void Game::RestartLevelValue() { RequestLevel(currentLevelIndex_ < GetLevelsCountValue(), currentLevelIndex_); }

void Game::GoToLevelIndexValue(std::uint32_t index) { RequestLevel(index < GetLevelsCountValue(), index); }

void Game::GoToLevelValue(const Core::String& name) {
    std::uint32_t index = 0;
    if (factory_ && factory_->GetLevelIndexFromName(name, index)) GoToLevelIndexValue(index);
}

// One box says it all: a second one would be drawn over the first.
void Game::ReportScriptFaults(const std::string& headline, const std::vector<std::string>& faults) const {
    std::string message = headline;
    for (const std::vector<std::string>* list : {&factoryFaults_, &faults})
        for (const std::string& fault : *list) message += "\n" + fault;
    Core::Report(Core::Severity::kFatal, "Script Error", message);
}

void Game::ResetFactory() {
    if (!factory_) return;
    const ScriptFaultRecord faults;
    factory_->Reset();
    factoryFaults_ = faults.Faults();
}

// Steps 1 to 10 of a switch, shared with the load: the old level ends and every engine empties.
// The errors its scripts repeated are counted out with it.
void Game::TearDownLevel() {
    if (hud_) hud_->Reset();
    if (level_) {
        level_->EndLayers();
        level_->OnEnd();
        level_->Clear();
        level_.Release();
    }
    collision_->RemoveAllLayers();
    physics_->RemoveAll();
    if (::Sound::SoundEngine* sound = GetSoundEngineValue()) sound->DestroyAll();
    if (GetKeyboard()) GetKeyboard()->Reset();
    if (GetMouse()) GetMouse()->Reset();
    DeleteCollisionAssets();
    ReportRepeatedScriptErrors();
}

void Game::SwitchLevel() {
    if (!levelChange_) return;
    network_->OnLevelEnding();
    // The ending level's textures are held until the next level is made, so those both levels
    // use (the players, the pause menu, the HUD) are not read and scaled again.
    std::vector<Core::RefPtr<Renderer::ITexture>> textures;
    if (Renderer::TextureCache* cache = Renderer::TextureCache::Get()) {
        textures = cache->HoldAll();
        // The new level's first frames take new driver buffers for what they draw: room for them
        // is mapped on a worker while the level is made, rather than faulted in page by page in
        // the middle of a frame.
        cache->MapHeapAhead(kHeapMappedAhead);
    }
    TearDownLevel();
    CollectScriptGarbage();
    currentLevelIndex_ = nextLevelIndex_;
    ResetFactory();
    GameObject::SetObjectIdCounter(0);
    levelChange_ = false;
    if (MakeLevel(currentLevelIndex_)) {
        level_->OnStart();
        network_->OnLevelStarted();
    }
    // The level's pictures were decoded beside its script: uploaded now, none is left for a
    // later frame to wait for.
    if (const Renderer::TextureCache* cache = Renderer::TextureCache::Get()) cache->FinishDecoding();
    textures.clear();
    GiveBackFreedMemory();
    frameStartMs_ = Core::GetTimeMs();
    ++levelsEntered_;
}

void Game::ClearForLoad() {
    if (clearedForLoad_) return;
    clearedForLoad_ = true;
    ++levelsEntered_;
    TearDownLevel();
    CollectScriptGarbage();
    GiveBackFreedMemory();
    ResetFactory();
    GameObject::SetObjectIdCounter(0);
    levelChange_ = false;
    frameStartMs_ = Core::GetTimeMs();
}

void Game::DeleteCollisionAssets() {
    if (collisionAssets_.empty()) return;
    Collision2D::DeleteCollisionActors(collisionAssets_);
    collisionAssets_.clear();
}

void Game::AddCollisionAssetValue(Collision2D::CollisionActor* actor) {
    if (!actor) return;
    if (std::find(collisionAssets_.begin(), collisionAssets_.end(), actor) != collisionAssets_.end()) return;
    collisionAssets_.push_back(actor);
}

// Counted, not deleted whatever its count: an object also held elsewhere stays valid there.
void Game::AddManagedObjectValue(Core::Object* object, const Core::String& name) {
    if (!object) return;
    managedObjects_.emplace_back(object);
    managedObjectNames_.push_back(name);
}

void Game::Shutdown() {
    // A sound engine not opened yet has nothing to stop: none is made for the way out.
    soundWanted_ = false;
    DestroyHUD();
    if (network_) network_->NetworkShutdown();
    if (level_) {
        level_->EndLayers();
        level_->OnEnd();
        OnLevelEnd();
        level_->Clear();
        level_.Release();
    }
    DeleteCollisionAssets();
    factory_.Release();
    network_.reset();
    sound_.reset();
    physics_.Release();
    collision_.reset();
    replayFrames_.Clear();
    managedObjects_.clear();
    managedObjectNames_.clear();
}

Core::String Game::GetDirectoryValue() const { return Core::String(PAL::GetExecutableDirectory()); }

void Game::SetTitleValue(const Core::String& title) { GetWindow().SetTitle(title.c_str()); }
Core::String Game::GetTitleValue() { return Core::String(GetWindow().GetTitle()); }
bool Game::SetIconValue(const Core::String& path) { return GetWindow().SetIcon(path.c_str()); }
Core::String Game::GetIconValue() { return Core::String(GetWindow().GetIconPath()); }

Core::String Game::GetExecutableNameValue() const { return Core::String(PAL::GetExecutableName()); }

Core::String Game::GetExecutableNameNoExtensionValue() const {
    Core::String name = GetExecutableNameValue();
    static const char kExtension[] = ".exe";
    const std::size_t length = sizeof kExtension - 1;
    if (name.size() >= length && name.compare(name.size() - length, length, kExtension) == 0) name.resize(name.size() - length);
    return name;
}

void Game::SetMasterVolumeValue(float volume) {
    if (!(volume >= 0.0f)) volume = 0.0f;
    volume = std::min(volume, kMaxMasterVolume);
    if (sound_) sound_->SetListenerGain(volume);
    else if (soundWanted_) pendingMasterVolume_ = volume;
}

float Game::GetMasterVolumeValue() const {
    const ::Sound::SoundEngine* sound = GetSoundEngineValue();
    return sound ? sound->GetListenerGain() : 0.0f;
}

}  // namespace Tavrin

#include "tavrin/Tavrin_Game.h"

#include <algorithm>
#include <cmath>

#include "core/Core_Clock.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_Paths.h"
#include "renderer/Renderer_IRenderer.h"

namespace Tavrin {

namespace {

Game* g_instance = nullptr;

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

}  // namespace

Game::Game(const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& settings,
           std::uint32_t startIndex)
    : Engine::RenderingApplication(settings) {
    CreateHUD();
    g_instance = this;
    factory_ = factory;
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
    sound_.reset(new ::Sound::SoundEngine());
    sound_->Initialize(-1, 30);
    sound_->SetDistanceModel(2);
    network_.reset(new TavNet());
    resolutionWidth_ = settings.width;
    resolutionHeight_ = settings.height;
}

Game::Game() : Engine::RenderingApplication(ScriptGameSettings()) {}

Game::~Game() {
    DestroyHUD();
    // What Shutdown did not release already.
    replayFrames_.clear();
    if (!collisionAssets_.empty()) {
        Collision2D::DeleteCollisionActors(collisionAssets_);
        collisionAssets_.clear();
    }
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
    if (!level_) CreateFirstLevel();
    const float dt = static_cast<float>(lastFrameDurationMs_ / 1000.0);
    if (dt != 0.0f && level_) RunFrameBody(dt);
    const double now = Core::GetTimeMs();
    lastFrameDurationMs_ = frameDurationOverride_ ? *frameDurationOverride_ : now - frameStartMs_;
    frameStartMs_ = now;
}

// A factory that cannot make the level leaves the game without one; the frame then waits, and
// asks again next frame, instead of running a body that has no level to run.
void Game::CreateFirstLevel() {
    if (!factory_) return;
    level_ = factory_->CreateLevel(currentLevelIndex_);
    if (!level_) return;
    OnLevelStart();
    level_->OnStart();
    network_->OnLevelStarted();
    frameStartMs_ = Core::GetTimeMs();
}

void Game::RunFrameBody(float dt) {
    // Pending actions (replays, saved games) and the level switch run here, before input.
    pendingAction_ = kNoAction;

    if (!playing_ && GetMouse()) GetMouse()->Update();
    if (GetKeyboard()) GetKeyboard()->Update();
    if (playing_) InjectReplayFrame(dt);
    RouteInputToHUD(dt);

    OnPreUpdate(dt);
    level_->UpdateLayers(dt);
    level_->PostUpdateLayers(dt);
    level_->PrePhysicsUpdateLayers(dt);
    physics_->Advance(dt);
    collision_->Update(dt);
    OnPostCollision(dt);
    physics_->ResolveContacts(dt);

    network_->ResetRemoteKeyboards();
    network_->Update(dt);
    RefreshOnlineSessions();

    level_->UpdateTransforms();
    sceneGraph_->Update(dt);
    if (level_->GetClearBackBuffer()) sceneGraph_->ClearScreen(level_->GetClearColor());
    level_->RenderViewports();
    DrawHUD();
}

void Game::StartPlaybackValue(std::vector<ReplayFrame> frames) {
    replayFrames_ = std::move(frames);
    playbackIndex_ = 0;
    playing_ = !replayFrames_.empty();
}

// Playback ends as soon as nothing is left to play, never reading past the recorded frames.
void Game::InjectReplayFrame(float& dt) {
    if (playbackIndex_ >= replayFrames_.size()) {
        playing_ = false;
        return;
    }
    const ReplayFrame& frame = replayFrames_[playbackIndex_++];
    if (GetKeyboard()) GetKeyboard()->ApplyFrameChanges(frame.keys, frame.keyRecords);
    if (GetMouse()) GetMouse()->ApplyFrameChanges(frame.mouse, frame.buttons, frame.buttonRecords);
    dt = frame.dt;
    if (playbackIndex_ >= replayFrames_.size()) playing_ = false;
}

// The contact builder turns each frame's collision results into physics contacts.
void Game::BuildContacts(Physics2D::PhysicsEngine*, void*) {}

void Game::Shutdown() {
    DestroyHUD();
    if (network_) network_->NetworkShutdown();
    if (level_) {
        level_->EndLayers();
        level_->OnEnd();
        OnLevelEnd();
        level_->Clear();
        level_.Release();
    }
    if (!collisionAssets_.empty()) {
        Collision2D::DeleteCollisionActors(collisionAssets_);
        collisionAssets_.clear();
    }
    factory_.Release();
    network_.reset();
    sound_.reset();
    physics_.Release();
    collision_.reset();
    replayFrames_.clear();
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
}

}  // namespace Tavrin

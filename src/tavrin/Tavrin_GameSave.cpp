// Saved games: the whole running game written as one object graph into a file of the Saves folder
// beside the executable, and read back in place of the running game.
//
// Record, in order: int32 collision-asset count and the actors' records; the collision engine's
// state; the current level (object reference); f64 last frame duration (ms); int32 width and
// height; int32 current, start and next level index; bytes level-change, one-way and recording;
// the HUD's state; the window title; the active listener camera (object reference); int32 object
// id counter; int32 "callback is the contact builder", int32 "its data is this game"; the
// physics engine (object reference).
//
// A load never starts on trust. The file is read into memory and parsed once into fresh objects
// while the running game stays as it is (the engines that loaded objects reach are swapped for
// fresh ones during the read, so nothing read can touch the running level's collision objects or
// bodies); if any record fails or a reference has the wrong class, everything read is thrown away,
// the running level goes on and the load reports that it was refused. Only a file that parsed
// whole tears the running level down and is read again, for real, in the order the engines expect.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "collision/Collision_Engine.h"
#include "core/Core_Clock.h"
#include "core/Core_Path.h"
#include "core/Core_Report.h"
#include "gui/Gui_HUD.h"
#include "physics/Physics_EngineValues.h"
#include "physics/Physics_PhysicsEngine.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_ResourcePath.h"
#include "tavrin/Tavrin_Sound.h"

namespace Tavrin {

namespace {

// The smallest record an actor can have; bounds the count before anything is made.
constexpr std::uint64_t kMinActorRecordBytes = 4;

// Sets the active listener camera, null included.
void SetActiveListener(Camera* camera) {
    if (camera) {
        camera->MakeActiveListenerValue();
        return;
    }
    const std::uint8_t nullReference = 0;
    Core::MemoryFile none(&nullReference, sizeof nullReference);
    Camera::LoadActiveListener(none);
}

}  // namespace

// What one read of a saved game made, and what it took away from the running game to make it.
struct Game::SavedGameRead {
    // Taken from the game for the length of the read.
    std::unique_ptr<Collision2D::CollisionEngine> previousCollision;
    Core::RefPtr<Physics2D::PhysicsEngine> previousPhysics;
    float previousPlusInfinity = 0.0f;
    Camera* previousListener = nullptr;
    std::int32_t previousIdCounter = 0;
    std::unique_ptr<GUI::HUD::HeldState> hudBefore;

    // Read.
    std::vector<Collision2D::CollisionActor*> previousAssets;
    Core::RefPtr<Level> level;
    double lastFrameMs = 0.0;
    std::int32_t width = 0, height = 0;
    std::uint32_t currentIndex = 0, startIndex = 0, nextIndex = 0;
    bool levelChange = false, oneWay = false, recording = false;
    Core::String title;
    Core::RefPtr<Camera> listener;
    std::int32_t idCounter = 0;
    std::int32_t callbackIsBuilder = 0, dataIsGame = 0;
    Core::RefPtr<Physics2D::PhysicsEngine> physics;
};

std::string Game::GetSavesFolder() const {
    return Core::ToNativePath(std::string(GetDirectoryValue().c_str()) + "\\Saves");
}

// A save name is a plain file name inside Saves; the folder is made when it is missing.
std::string Game::SavePath(const Core::String& name) const {
    if (!IsPlainResourceName(name)) return std::string();
    const std::string folder = GetSavesFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return Core::JoinContained(folder, std::string(name.c_str()));
}

bool Game::RequestSave(const Core::String& name) {
    if (network_ && network_->IsNetworkGame()) return false;
    const std::string path = SavePath(name);
    if (path.empty()) return false;
    pendingAction_ = kSaveGame;
    savePath_ = path;
    return true;
}

bool Game::RequestLoad(const Core::String& name) {
    if (network_ && network_->IsNetworkGame()) return false;
    const std::string path = SavePath(name);
    if (path.empty()) return false;
    pendingAction_ = kLoadGame;
    loadPath_ = path;
    return true;
}

void Game::ProcessSaveLoad() {
    switch (pendingAction_) {
    case kSaveGame:
        SaveGameTo(savePath_);
        pendingAction_ = kNoAction;
        savePath_.clear();
        break;
    case kLoadGame:
        lastLoadResult_ = LoadGameFrom(loadPath_);
        loadPath_.clear();
        break;
    case kStartReplay:
        SaveGameTo(savePath_);
        lastLoadResult_ = LoadGameFrom(loadPath_);
        if (lastLoadResult_ == kLoadDone) recording_ = false;
        else playing_ = false;
        pendingAction_ = kNoAction;
        savePath_.clear();
        loadPath_.clear();
        break;
    default:
        break;
    }
}

bool Game::SaveGameTo(const std::string& path) {
    if (path.empty()) return false;
    // The old save stays whole until the new one is: a save cut short takes nothing away.
    Core::DiskFile file(path.c_str(), Core::DiskFile::kReplace);
    if (!file.IsOpen()) {
        Core::Report(Core::Severity::kError, "saved game", "Saving the game to " + path + " failed: the file could not be made.");
        return false;
    }
    SaveState(file);
    const bool written = file.Close();
    if (!written) Core::Report(Core::Severity::kError, "saved game", "Saving the game to " + path + " failed; the previous save is kept.");
    return written;
}

void Game::SaveState(Core::File& file) {
    file.WriteI32(static_cast<std::int32_t>(collisionAssets_.size()));
    for (const Collision2D::CollisionActor* actor : collisionAssets_) actor->Save(file);
    collision_->Save(file);
    file.WriteObject(level_.Get());
    file.WriteF64(lastFrameDurationMs_);
    file.WriteI32(resolutionWidth_);
    file.WriteI32(resolutionHeight_);
    file.WriteU32(currentLevelIndex_);
    file.WriteU32(startLevelIndex_);
    file.WriteU32(nextLevelIndex_);
    file.WriteBool(levelChange_);
    file.WriteBool(GetOneWayCollisionValue());
    file.WriteBool(recording_);
    if (hud_) hud_->Save(file);
    Core::WriteString(file, GetTitleValue());
    Camera::SaveActiveListener(file);
    file.WriteI32(GameObject::GetObjectIdCounter());
    file.WriteI32(physics_->GetContactListUpdate() == &Game::BuildContacts ? 1 : 0);
    file.WriteI32(physics_->GetContactListUpdateData() == this ? 1 : 0);
    file.WriteObject(physics_.Get());
}

Game::LoadResult Game::LoadGameFrom(const std::string& path) {
    if (path.empty()) return kLoadNotOpened;
    std::vector<std::uint8_t> bytes;
    {
        Core::DiskFile file(path.c_str(), Core::DiskFile::kRead);
        if (!file.IsOpen()) return kLoadNotOpened;
        bytes.resize(static_cast<std::size_t>(file.Remaining()));
        if (!bytes.empty() && !file.Read(bytes.data(), bytes.size())) return kLoadNotOpened;
    }

    // The whole file, parsed and type-checked into fresh objects, before anything is torn down.
    {
        Core::MemoryFile check(bytes.data(), bytes.size());
        if (!CheckSavedGame(check)) {
            Core::Report(Core::Severity::kError, "saved game", "The saved game " + path + " is damaged or of another kind; the level goes on.");
            return kLoadRefused;
        }
    }

    // The real read goes through the game's Load, which a derived game overrides to rebuild its
    // own script state before the framework's record is read.
    ClearForLoad();
    stateRead_ = false;
    Core::MemoryFile file(bytes.data(), bytes.size());
    Load(file);
    clearedForLoad_ = false;
    if (stateRead_) {
        frameStartMs_ = Core::GetTimeMs();
        return kLoadDone;
    }
    // The same bytes parsed a moment ago; should the second read still fail, the game does not
    // stay without a level: the level of the current index starts again.
    Core::Report(Core::Severity::kError, "saved game", "The saved game " + path + " could not be read again; the level restarts.");
    if (MakeLevel(currentLevelIndex_)) level_->OnStart();
    frameStartMs_ = Core::GetTimeMs();
    return kLoadRefused;
}

bool Game::CheckSavedGame(Core::File& file) {
    const bool outer = checkingSavedGame_;
    checkingSavedGame_ = true;
    SavedGameRead read;
    const bool whole = ReadSavedGame(file, read);
    UndoSavedGameRead(read);
    checkingSavedGame_ = outer;
    return whole;
}

bool Game::IsCheckingSavedGame() {
    const Game* game = GetInstance();
    return game && game->checkingSavedGame_;
}

// All or nothing: on failure everything read is thrown away and the game keeps what it had.
void Game::LoadState(Core::File& file) {
    SavedGameRead read;
    stateRead_ = ReadSavedGame(file, read);
    if (stateRead_) CommitSavedGameRead(read);
    else UndoSavedGameRead(read);
    clearedForLoad_ = false;
}

bool Game::ReadSavedGame(Core::File& file, SavedGameRead& read) {
    // What loaded objects reach while they are read: fresh engines, so that an object read (and
    // perhaps thrown away again) never names a collision object or body of the running level.
    read.previousIdCounter = GameObject::GetObjectIdCounter();
    read.previousListener = Camera::GetActiveListener();
    read.previousPlusInfinity = Physics2D::EngineValues::plusInfinity;
    read.previousCollision = std::move(collision_);
    collision_.reset(new Collision2D::CollisionEngine());
    read.previousPhysics = physics_;
    physics_ = TAV_NEW Physics2D::PhysicsEngine();
    // Sprites find their collision actors in the game's list while they are read.
    read.previousAssets = std::move(collisionAssets_);
    collisionAssets_.clear();

    std::int32_t count = 0;
    if (!file.ReadI32(count)) return false;
    if (count < 0 || static_cast<std::uint64_t>(count) > file.Remaining() / kMinActorRecordBytes) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* actor = new Collision2D::CollisionActor();
        collisionAssets_.push_back(actor);
        if (!actor->Load(file)) return false;
    }
    if (!collision_->Load(file)) return false;
    read.level = Core::ReadObjectAs<Level>(file);
    if (file.Fail() || !read.level) return false;
    std::uint8_t flags[3] = {};
    if (!file.ReadF64(read.lastFrameMs) || !file.ReadI32(read.width) || !file.ReadI32(read.height) ||
        !file.ReadU32(read.currentIndex) || !file.ReadU32(read.startIndex) || !file.ReadU32(read.nextIndex) ||
        !file.ReadU8(flags[0]) || !file.ReadU8(flags[1]) || !file.ReadU8(flags[2])) {
        return false;
    }
    read.levelChange = flags[0] != 0;
    read.oneWay = flags[1] != 0;
    read.recording = flags[2] != 0;
    if (!hud_) return false;
    read.hudBefore = hud_->SetAside();
    hud_->Load(file);
    if (file.Fail()) return false;
    Core::ReadString(file, read.title);
    if (file.Fail()) return false;
    read.listener = Core::ReadObjectAs<Camera>(file);
    if (file.Fail()) return false;
    if (!file.ReadI32(read.idCounter) || !file.ReadI32(read.callbackIsBuilder) || !file.ReadI32(read.dataIsGame)) {
        return false;
    }
    read.physics = Core::ReadObjectAs<Physics2D::PhysicsEngine>(file);
    if (file.Fail() || !read.physics) return false;
    // Indices the factory does not know would make the next switch ask for a level that is not there.
    const std::uint32_t levels = GetLevelsCountValue();
    if (read.currentIndex >= levels || read.startIndex >= levels || (read.levelChange && read.nextIndex >= levels)) {
        return false;
    }
    return true;
}

// Everything the read made goes, while the engines it made are still in place; then the running
// game gets back what was taken from it.
//
// A check starts no voice (what it reads reaches no sound engine); a read for real does, as its
// sounds and music load. After the teardown before a load every voice and sound in the engine is
// that read's, and all of them go with it; a read over a running level gives back those of its
// level's sounds.
void Game::UndoSavedGameRead(SavedGameRead& read) {
    if (read.level) {
        std::vector<GameObject*> objects;
        read.level->GetAllObjectsValue(objects);
        for (GameObject* object : objects) {
            auto* sound = dynamic_cast<Sound*>(object);
            if (sound && sound->GetInstance() && sound_) sound_->DestroyInstance(sound->GetInstance());
        }
        read.level->Discard();
        read.level.Release();
    }
    read.listener.Release();
    read.physics.Release();
    if (clearedForLoad_ && sound_) sound_->DestroyAll();
    if (read.previousCollision) collision_ = std::move(read.previousCollision);
    DeleteCollisionAssets();
    collisionAssets_ = std::move(read.previousAssets);
    read.previousAssets.clear();
    if (read.previousPhysics) {
        physics_ = read.previousPhysics;
        read.previousPhysics.Release();
        physics_->MakeStaticBodyProcessWide();
        Physics2D::EngineValues::plusInfinity = read.previousPlusInfinity;
    }
    GameObject::SetObjectIdCounter(read.previousIdCounter);
    SetActiveListener(read.previousListener);
    if (read.hudBefore && hud_) hud_->PutBack(std::move(read.hudBefore));
}

void Game::CommitSavedGameRead(SavedGameRead& read) {
    // The engines the read swapped out are the torn-down ones; the read's own take their place.
    read.previousCollision.reset();
    read.previousPhysics.Release();
    if (!read.previousAssets.empty()) Collision2D::DeleteCollisionActors(read.previousAssets);
    read.previousAssets.clear();
    level_ = read.level;
    read.level.Release();
    lastFrameDurationMs_ = read.lastFrameMs;
    resolutionWidth_ = read.width;
    resolutionHeight_ = read.height;
    currentLevelIndex_ = read.currentIndex;
    startLevelIndex_ = read.startIndex;
    nextLevelIndex_ = read.nextIndex;
    levelChange_ = read.levelChange;
    SetOneWayCollisionValue(read.oneWay);
    recording_ = read.recording;
    SetTitleValue(read.title);
    SetActiveListener(read.listener.Get());
    read.listener.Release();

    physics_ = read.physics;
    read.physics.Release();
    physics_->MakeStaticBodyProcessWide();
    if (read.callbackIsBuilder == 1) physics_->SetContactListUpdate(&Game::BuildContacts);
    if (read.dataIsGame == 1) physics_->SetContactListUpdateData(this);

    // Bodies find their objects again by 1-based body index.
    const std::vector<Core::RefPtr<Physics2D::RigidBody>> bodies(physics_->GetRigidBodies().begin(),
                                                                 physics_->GetRigidBodies().end());
    std::vector<Physics2D::RigidBody*> plain;
    for (const Core::RefPtr<Physics2D::RigidBody>& body : bodies) plain.push_back(body.Get());
    GameObject::RebindPhysicsCallbacks(plain);
    std::vector<GameObject*> objects;
    level_->GetAllObjectsValue(objects);
    std::int32_t highestId = -1;
    for (GameObject* object : objects) {
        highestId = std::max(highestId, object->GetObjectIdValue());
        // A collision object's owner is not part of the engine's record.
        Collision2D::MainCollisionObject* shape = collision_->GetObjectById(object->GetCollisionIdValue());
        if (shape && object->GetCollisionIdValue() != 0) shape->SetOwner(object);
    }
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        if (!bodies[k]) continue;
        for (GameObject* object : objects) {
            if (object->GetPhysicsIdValue() == static_cast<std::int32_t>(k + 1)) bodies[k]->SetUserData(object);
        }
    }
    // New objects continue the saved numbering, and never reuse the id of a loaded object.
    GameObject::SetObjectIdCounter(std::max(read.idCounter, highestId + 1));
}

}  // namespace Tavrin

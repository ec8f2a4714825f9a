#pragma once
// The running game: the one object that owns every engine (scene graph, collision, physics,
// sound, the game network layer), the HUD, the level factory and the current level, and runs one
// frame after another. A concrete game derives from it and overrides the hooks.
//
// Time: dt is the previous frame's measured duration in seconds, the time between the ends of two
// UpdateFrame calls (the application's frame-rate wait included). The first frame only creates the
// level, and presents nothing; a frame whose duration is exactly 0 ms runs nothing. By default
// each frame runs its body once with that dt, unclamped. A game that sets a fixed step
// (SetFixedStepValue) runs its body in steps of exactly that length instead: as many as the
// measured time holds (the rest carried to the next frame), at most a bound per frame so that a
// stall is dropped rather than made up, and the picture drawn once, by the last; a frame shorter
// than a step only draws.
//
// Construction order: application base (window, mouse, keyboard, renderer), the factory (made
// only then when a maker is given), HUD, the instance pointer, the clock, the scene graph, the
// start index, collision, physics (with the contact callback), sound, network. Shutdown releases
// them in the order of Shutdown's steps; the destructor releases what is left.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_Engine.h"
#include "core/Core_File.h"
#include "core/Core_String.h"
#include "core/Core_WeakTarget.h"
#include "engine/Engine_Application.h"
#include "engine/Engine_RenderingApplication.h"
#include "engine/Engine_SceneGraph.h"
#include "input/Input_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_PhysicsEngine.h"
#include "sound/Sound_Engine.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_LevelFactory.h"
#include "tavrin/Tavrin_ReplayFrameList.h"
#include "tavrin/Tavrin_TavNet.h"

struct lua_State;

namespace GUI {
class HUD;
}

namespace Tavrin {

class GameObject;

class Game : public Engine::RenderingApplication, public Core::WeakTarget {
    friend struct GameScript;   // its script methods
public:
    enum PendingAction : std::int32_t { kNoAction = 0, kSaveGame = 1, kLoadGame = 2, kWriteReplay = 3, kStartReplay = 4 };
    // How the last load ended.
    enum LoadResult : std::int32_t { kLoadNone = 0, kLoadDone = 1, kLoadNotOpened = 2, kLoadRefused = 3 };

    Game(const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& settings,
         std::uint32_t startIndex);
    // The same, with the factory made by `makeFactory` once the window and the renderer are made
    // and before anything else of the game: a game can prepare what its factory needs (its
    // scripts) while the window opens, and wait for it in `makeFactory`.
    using LevelFactoryMaker = std::function<Core::RefPtr<LevelFactory>()>;
    Game(const LevelFactoryMaker& makeFactory, const Engine::ApplicationSettings& settings, std::uint32_t startIndex);
    // What a script's `new` makes: an 800 x 600 window and nothing else; not the game instance.
    Game();
    ~Game() override;

    void UpdateFrame() override;
    void Shutdown() override;

    // The game's hooks.
    virtual void OnLevelStart() {}
    virtual void OnLevelEnd() {}
    virtual void OnPreUpdate(float /*dt*/) {}
    virtual bool FilterContact(GameObject* a, GameObject* b, float& restitution, float& friction);
    virtual void OnPostCollision(float /*dt*/) {}
    // Where the game goes when the factory could not make the level at `failedIndex` (its failure
    // already named): true with the index of a level where the player can act (a menu), made
    // instead. The framework knows no such level: false, and the program ends with status 1.
    virtual bool GetFallbackLevelIndex(std::uint32_t failedIndex, std::uint32_t& index);

    // The saved game: the game's record (Save) and its reader (Load). The frame's load checks the
    // whole file first, tears the running level down, then calls Load, which a derived game may
    // override to rebuild its own script state before calling LoadState. LoadState is all or
    // nothing: a record that does not read whole leaves the game as it was.
    void Save(Core::File& file) override { SaveState(file); }
    void Load(Core::File& file) override { LoadState(file); }
    void SaveState(Core::File& file);
    void LoadState(Core::File& file);
    // Whether the record would load whole: it is read into fresh objects that are thrown away,
    // and nothing of the running game changes. A game that must prepare itself for a load (a
    // fresh script state) asks this first. The check runs no script code: the objects it reads
    // run their scripts ("Constructor", "Load") only when the record is read for real.
    bool CheckSavedGame(Core::File& file);
    // True while a saved game is being checked: loaded levels, objects and emitters then leave
    // their scripts alone and pass over the records only their scripts can read, and sounds and
    // jukeboxes reach no sound engine (they load nothing and play nothing).
    static bool IsCheckingSavedGame();

    // Network hooks (Tavrin_GameNetwork.cpp): what the network layer reports, one hook per event.
    virtual bool OnJoinRequest(TavPlayer* /*player*/) { return true; }
    virtual void OnJoinReply(std::int32_t /*code*/) {}
    virtual void OnConnected() {}
    virtual void OnSessionStarted() {}
    virtual void OnNetworkEvent8() {}
    virtual void OnPlayerJoined(TavPlayer* /*player*/) {}
    virtual void OnPlayerLeft(TavPlayer* /*player*/) {}
    virtual void OnTextMessage(TavPlayer* /*sender*/, const Core::String& /*text*/) {}
    virtual void OnDataMessage(TavPlayer* /*sender*/, std::int32_t /*userValue*/, std::int32_t /*size*/,
                               const std::uint8_t* /*data*/) {}
    // The callback the game gives its network sessions.
    static bool NetworkMessageCallback(const Core::RefPtr<NetMessage>& message);
    // The host names its level; a client that runs another one goes there.
    void NetworkGoToLevel(const Core::String& name);
    // The sessions of this game's network id heard on the network, rebuilt every frame.
    const std::vector<TavBroadcast>& GetOnlineSessions() const { return onlineSessions_; }
    void RefreshOnlineSessions();

    // The game made with the three-argument constructor, or null.
    static Game* GetInstance();

    Collision2D::CollisionEngine* GetCollisionEngineValue() const { return collision_.get(); }
    Physics2D::PhysicsEngine* GetPhysicsEngineValue() const { return physics_.Get(); }
    // The sound engine of a game made with the three-argument constructor, opened here at the first
    // request or between the frame that presents the first picture and the next, whichever comes
    // first: opening the output is a large part of the start and the first picture plays nothing.
    // Null for the script game, after Shutdown, and once the destructor runs.
    ::Sound::SoundEngine* GetSoundEngineValue() const;
    TavNet* GetNetworkValue() const { return network_.get(); }
    Level* GetCurrentLevelValue() const { return level_.Get(); }
    std::uint32_t GetCurrentLevelIndexValue() const { return currentLevelIndex_; }
    std::uint32_t GetStartLevelIndexValue() const { return startLevelIndex_; }
    std::uint32_t GetNextLevelIndexValue() const { return nextLevelIndex_; }
    std::uint32_t GetLevelsCountValue() const;
    bool IsLevelChangePending() const { return levelChange_; }
    const Core::RefPtr<Engine::SceneGraph>& GetSceneGraphValue() const { return sceneGraph_; }
    const Core::RefPtr<LevelFactory>& GetLevelFactoryValue() const { return factory_; }
    GUI::HUD* GetHUD() const { return hud_; }
    std::int32_t GetResolutionWidthValue() const { return resolutionWidth_; }
    std::int32_t GetResolutionHeightValue() const { return resolutionHeight_; }
    // The collision actors scripts added; sprites name theirs by index.
    const std::vector<Collision2D::CollisionActor*>& GetCollisionAssetsValue() const { return collisionAssets_; }
    // The game owns the actor from now on and deletes it at the next switch, load or shut-down.
    void AddCollisionAssetValue(Collision2D::CollisionActor* actor);
    // The game holds a counted reference until shut-down.
    void AddManagedObjectValue(Core::Object* object, const Core::String& name);

    // Level requests: each only records the next index (and raises the change flag) when its test
    // passes; indices are unsigned and there is no wrap-around. The switch runs at step 5 of the
    // next frame body.
    void GoToNextLevelValue();
    void GoToPreviousLevelValue();
    void GoToFirstLevelValue();
    void GoToLastLevelValue();
    void GoToStartingLevelValue();
    void RestartLevelValue();
    void GoToLevelIndexValue(std::uint32_t index);
    void GoToLevelValue(const Core::String& name);

    // The one-way contact flag: the contact builder clears it before each FilterContact question;
    // a filter sets it to pair the first object with the static body.
    static void SetOneWayCollisionValue(bool oneWay);
    static bool GetOneWayCollisionValue();

    // Saved games: the name is a plain file name inside Saves beside the executable (the folder is
    // made when missing); anything else, and any request during a network game, changes nothing.
    bool RequestSave(const Core::String& name);
    bool RequestLoad(const Core::String& name);
    std::int32_t GetPendingAction() const { return pendingAction_; }
    LoadResult GetLastLoadResult() const { return lastLoadResult_; }
    // The Saves folder beside the executable, as a native path.
    std::string GetSavesFolder() const;

    // Replays.
    void BeginReplayRecording(const Core::String& name);
    void EndReplayRecording();
    void BeginReplayPlayback(const Core::String& name);
    void EndReplayPlayback();
    bool IsRecording() const { return recording_; }
    const ReplayFrameList& GetReplayFrames() const { return replayFrames_; }
    // The names in Saves that are files, in the order the system lists them.
    std::vector<std::string> ListSaves() const;
    // Saved games (names not ending in "_gameSaved" or "_replayData", case-insensitively) and
    // replays (names ending in "_replayData", without it).
    std::vector<std::string> GetSavedGamesValue() const;
    std::vector<std::string> GetReplayFilesValue() const;

    // The executable's folder; resource and save paths continue it with "\Resources\..." and "\Saves\".
    Core::String GetDirectoryValue() const;
    void SetTitleValue(const Core::String& title);
    Core::String GetTitleValue();
    bool SetIconValue(const Core::String& path);
    Core::String GetIconValue();
    Core::String GetExecutableNameValue() const;
    Core::String GetExecutableNameNoExtensionValue() const;
    // Clamped to 0..10 and given to the listener.
    void SetMasterVolumeValue(float volume);
    float GetMasterVolumeValue() const;

    // Playback of recorded input without a saved starting state: from the next frame body on,
    // each frame injects the next record into the keyboard and the mouse and runs with its dt;
    // playing ends after the last (no state is loaded back).
    void StartPlaybackValue(ReplayFrameList frames);
    bool IsPlaying() const { return playing_; }

    // The fixed step of the frame body in seconds (0: none, one body per frame with its measured
    // dt) and the most steps one frame runs. Refused (false, nothing changed) for a step that is
    // negative or not finite, or a bound below 1.
    bool SetFixedStepValue(double seconds, int maxStepsPerFrame);
    double GetFixedStepValue() const { return fixedStep_; }

    // While the world is paused, a frame reads input and runs the HUD, the game's pre-update, the
    // layers that run while paused (Layer::SetRunsWhilePausedValue: a pause menu) with their
    // collision passes, the listener, the jukebox, the network and the drawing; the level's own
    // update, every other layer (objects, ages, collision, animations) and the physics wait.
    // A derived game sets it, at the latest from its pre-update, for the frame that follows.
    void SetWorldPausedValue(bool paused) { worldPaused_ = paused; }
    bool IsWorldPausedValue() const { return worldPaused_; }

    // While set, every frame measures this duration (ms) instead of reading the clock: a runner
    // that needs exact frame times drives the real frame, dt rules included, through it.
    void SetFrameDurationOverride(std::optional<double> milliseconds) { frameDurationOverride_ = milliseconds; }
    double GetLastFrameDurationMs() const { return lastFrameDurationMs_; }

protected:
    // The frame body with dt; the frame calls it for every frame that measured more than 0 ms,
    // once with the frame's dt or, with a fixed step, once per step.
    virtual void RunFrameBody(float dt);
    // Whether the body running now draws the picture: the last step of its frame.
    bool IsDrawingStep() const { return drawingStep_; }
    // Until the first level's first picture is drawn, frames present nothing: the frame that makes
    // the first level draws none, and the first picture shown is that level's.
    bool FrameHasPicture() const override { return pictureDrawn_; }
    // The teardown before a saved game is read (the switch's steps without a new level): a game
    // that reads a saved game itself (LoadState) runs it first.
    void ClearForLoad();

private:
    struct SavedGameRead;

    void CreateFirstLevel();
    // Makes and opens the sound engine once, while the game wants one, with the master volume asked
    // for before.
    void OpenSound() const;
    // Between the first picture and the next frame, once: the first level's textures that picture
    // did not draw are decoded and uploaded, as a level switch leaves them, and the sound engine
    // opens. Kept out of that frame's time as the first level's load is.
    void FinishStartAfterFirstPicture();
    // The frame's bodies: one with dt, or the fixed steps dt holds.
    void RunFrame(float dt);
    // Steps 20 to 24: transforms, the scene graph, and the picture when this step draws.
    void DrawFrame(float dt);
    // Frame steps 11 to 17: the world's update, or what runs of it while the world is paused.
    void UpdateWorld(float dt);
    void UpdatePausedWorld(float dt);
    // A level from the factory made current. When the factory answers null, the fallback level
    // instead (GetFallbackLevelIndex), once; false (after the "Script Error" box and the quit
    // request) when there is none or it fails too. The box says what the scripts reported while
    // the factory was read again and the levels were made.
    bool MakeLevel(std::uint32_t index);
    // The factory read again (LevelFactory::Reset), what went wrong in its script kept for the
    // box of a level that cannot be made.
    void ResetFactory();
    // The "Script Error" box: `headline`, then what the factory's script and `faults` reported.
    void ReportScriptFaults(const std::string& headline, const std::vector<std::string>& faults) const;
    // Between a level that failed to be made and the fallback: the switch's teardown steps.
    void ForgetFailedLevel();
    void RequestLevel(bool allowed, std::uint32_t index);
    void SwitchLevel();
    void TearDownLevel();
    void DeleteCollisionAssets();

    void ProcessSaveLoad();
    bool SaveGameTo(const std::string& path);
    LoadResult LoadGameFrom(const std::string& path);
    bool ReadSavedGame(Core::File& file, SavedGameRead& read);
    void UndoSavedGameRead(SavedGameRead& read);
    void CommitSavedGameRead(SavedGameRead& read);
    std::string SavePath(const Core::String& name) const;

    void WritePendingReplay();
    void ReadPendingReplay();
    void PlayReplayFrame(float& dt);
    void RecordReplayFrame(float dt);

    static void BuildContacts(Physics2D::PhysicsEngine* engine, void* game);
    void BuildContactsFor(Physics2D::PhysicsEngine& engine, GameObject& a);

    // The HUD's seam: its creation, its two per-frame steps and its release, kept together so
    // that the GUI plugs in at one place.
    void CreateHUD();
    void RouteInputToHUD(float dt);
    void DrawHUD();
    void DestroyHUD();

    std::vector<Core::RefPtr<Core::Object>> managedObjects_;
    std::vector<Core::String> managedObjectNames_;
    Core::RefPtr<LevelFactory> factory_;
    // What the factory's script reported when it was last read (made or reset).
    std::vector<std::string> factoryFaults_;
    Core::RefPtr<Engine::SceneGraph> sceneGraph_;
    std::unique_ptr<Collision2D::CollisionEngine> collision_;
    Core::RefPtr<Physics2D::PhysicsEngine> physics_;
    // Made by OpenSound; mutable so that the first reader, const or not, opens it.
    mutable std::unique_ptr<::Sound::SoundEngine> sound_;
    bool soundWanted_ = false;
    std::optional<float> pendingMasterVolume_;
    bool pictureDrawn_ = false;
    bool startFinished_ = false;
    std::unique_ptr<TavNet> network_;
    Core::RefPtr<Level> level_;
    // Set when no level could be made: no frame asks for one again.
    bool levelsExhausted_ = false;
    double frameStartMs_ = 0.0;
    double lastFrameDurationMs_ = 0.0;
    std::int32_t resolutionWidth_ = 0;
    std::int32_t resolutionHeight_ = 0;
    std::uint32_t currentLevelIndex_ = 0;
    std::uint32_t startLevelIndex_ = 0;
    std::uint32_t nextLevelIndex_ = 0;
    bool levelChange_ = false;
    std::int32_t pendingAction_ = kNoAction;
    std::string savePath_;
    std::string loadPath_;
    std::vector<Collision2D::CollisionActor*> collisionAssets_;
    bool recording_ = false;
    bool playing_ = false;
    // Playback loads "gameSaved_OnReplayStart" when it ends; input fed by StartPlaybackValue does not.
    bool playbackRestores_ = false;
    ReplayFrameList replayFrames_;
    Core::String replayName_;
    std::string replayPath_;
    std::size_t playbackIndex_ = 0;
    LoadResult lastLoadResult_ = kLoadNone;
    bool stateRead_ = false;   // whether the last LoadState read its record whole
    bool checkingSavedGame_ = false;
    // Set by the teardown before a load until the load has read (or failed): a derived game's Load
    // that tears down again for itself then finds nothing left, and the factory resets once.
    bool clearedForLoad_ = false;
    GUI::HUD* hud_ = nullptr;   // owned; see the HUD seam
    std::optional<double> frameDurationOverride_;
    bool worldPaused_ = false;
    double fixedStep_ = 0.0;
    int maxStepsPerFrame_ = 1;
    double stepTime_ = 0.0;   // measured time not yet run as steps (negative: run ahead)
    bool drawingStep_ = true;
    bool stepsCut_ = false;
    std::uint64_t levelsEntered_ = 0;   // level switches and loads so far
    std::vector<TavBroadcast> onlineSessions_;
};

}  // namespace Tavrin

#pragma once
// The running game: the one object that owns every engine (scene graph, collision, physics,
// sound, the game network layer), the HUD, the level factory and the current level, and runs one
// frame after another. A concrete game derives from it and overrides the hooks.
//
// Time: dt is the previous frame's measured duration in seconds, the time between the ends of two
// UpdateFrame calls (the application's frame-rate wait included). The first frame only creates the
// level; a frame whose duration is exactly 0 ms runs nothing. There is no fixed step and no clamp.
//
// Construction order: application base (window, mouse, keyboard, renderer), HUD, the instance
// pointer, the factory reference, the clock, the scene graph, the start index, collision,
// physics (with the contact callback), sound, network. Shutdown releases them in the order of
// Shutdown's steps; the destructor releases what is left.
#include <cstdint>
#include <optional>
#include <memory>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_Engine.h"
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
#include "tavrin/Tavrin_TavNet.h"

namespace GUI {
class HUD;
}

namespace Tavrin {

class GameObject;

// One frame of recorded input: the keyboard's and the mouse's changes and the frame's dt.
struct ReplayFrame {
    std::vector<std::uint8_t> keys;
    std::vector<Input::KeyRecord> keyRecords;
    Input::MouseFrameHeader mouse{};
    std::vector<std::uint8_t> buttons;
    std::vector<Input::KeyRecord> buttonRecords;
    float dt = 0.0f;
};

class Game : public Engine::RenderingApplication, public Core::WeakTarget {
public:
    enum PendingAction : std::int32_t { kNoAction = 0, kSaveGame = 1, kLoadGame = 2, kWriteReplay = 3, kStartReplay = 4 };

    Game(const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& settings,
         std::uint32_t startIndex);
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

    // The game's network script methods; a derived game's class table lists them.
    int LuaNetworkStart(lua_State* L);
    int LuaNetworkShutdown(lua_State* L);
    int LuaHostNetworkGame(lua_State* L);
    int LuaJoinNetworkGame(lua_State* L);
    int LuaIsNetworkGame(lua_State* L);
    int LuaIsServer(lua_State* L);
    int LuaGetOnlineSessionsCount(lua_State* L);
    int LuaGetOnlineSession(lua_State* L);
    int LuaGetNetworkEngine(lua_State* L);

    // The game made with the three-argument constructor, or null.
    static Game* GetInstance();

    Collision2D::CollisionEngine* GetCollisionEngineValue() const { return collision_.get(); }
    Physics2D::PhysicsEngine* GetPhysicsEngineValue() const { return physics_.Get(); }
    ::Sound::SoundEngine* GetSoundEngineValue() const { return sound_.get(); }
    TavNet* GetNetworkValue() const { return network_.get(); }
    Level* GetCurrentLevelValue() const { return level_.Get(); }
    std::uint32_t GetCurrentLevelIndexValue() const { return currentLevelIndex_; }
    std::uint32_t GetStartLevelIndexValue() const { return startLevelIndex_; }
    const Core::RefPtr<Engine::SceneGraph>& GetSceneGraphValue() const { return sceneGraph_; }
    const Core::RefPtr<LevelFactory>& GetLevelFactoryValue() const { return factory_; }
    GUI::HUD* GetHUD() const { return hud_; }
    // The collision actors scripts added; sprites name theirs by index.
    const std::vector<Collision2D::CollisionActor*>& GetCollisionAssetsValue() const { return collisionAssets_; }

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

    // Playback of recorded input: from the next frame body on, each frame injects the next
    // record into the keyboard and the mouse and runs with its dt; playing ends after the last.
    void StartPlaybackValue(std::vector<ReplayFrame> frames);
    bool IsPlaying() const { return playing_; }

    // While set, every frame measures this duration (ms) instead of reading the clock: a runner
    // that needs exact frame times drives the real frame, dt rules included, through it.
    void SetFrameDurationOverride(std::optional<double> milliseconds) { frameDurationOverride_ = milliseconds; }
    double GetLastFrameDurationMs() const { return lastFrameDurationMs_; }

protected:
    // The frame body with dt; the frame calls it for every frame that measured more than 0 ms.
    virtual void RunFrameBody(float dt);

private:
    void CreateFirstLevel();
    void InjectReplayFrame(float& dt);
    static void BuildContacts(Physics2D::PhysicsEngine* engine, void* game);

    // The HUD's seam: its creation, its two per-frame steps and its release, kept together so
    // that the GUI plugs in at one place.
    void CreateHUD();
    void RouteInputToHUD(float dt);
    void DrawHUD();
    void DestroyHUD();

    std::vector<Core::RefPtr<Core::Object>> managedObjects_;
    std::vector<Core::String> managedObjectNames_;
    Core::RefPtr<LevelFactory> factory_;
    Core::RefPtr<Engine::SceneGraph> sceneGraph_;
    std::unique_ptr<Collision2D::CollisionEngine> collision_;
    Core::RefPtr<Physics2D::PhysicsEngine> physics_;
    std::unique_ptr<::Sound::SoundEngine> sound_;
    std::unique_ptr<TavNet> network_;
    Core::RefPtr<Level> level_;
    double frameStartMs_ = 0.0;
    double lastFrameDurationMs_ = 0.0;
    std::int32_t resolutionWidth_ = 0;
    std::int32_t resolutionHeight_ = 0;
    std::uint32_t currentLevelIndex_ = 0;
    std::uint32_t startLevelIndex_ = 0;
    std::uint32_t nextLevelIndex_ = 0;
    bool levelChange_ = false;
    std::int32_t pendingAction_ = kNoAction;
    Core::String savePath_;
    Core::String loadPath_;
    std::vector<Collision2D::CollisionActor*> collisionAssets_;
    bool recording_ = false;
    bool playing_ = false;
    std::vector<ReplayFrame> replayFrames_;
    Core::String replayName_;
    std::size_t playbackIndex_ = 0;
    GUI::HUD* hud_ = nullptr;   // owned; see the HUD seam
    std::optional<double> frameDurationOverride_;
    std::vector<TavBroadcast> onlineSessions_;
};

}  // namespace Tavrin

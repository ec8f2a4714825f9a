#pragma once
// The game's network layer: one peer hosts a session, the others find it through its broadcast,
// join it over TCP and from then on speak the game's message protocol (Tavrin_TavNetProtocol.h).
// The host is authoritative: it simulates the synchronised objects and plays back each remote
// player's keyboard and mouse; clients send their input and receive objects, states and removals.
//
// Everything runs on the main thread. The session's network thread only queues what arrives; the
// per-frame Update delivers it (polled delivery), so handlers, game objects and scripts never run
// at the same time. At most one TavNet has an open session: the current network.
//
// Peers are not trusted. Every payload is read through a bounds-checked stream that fails closed
// and a malformed frame is dropped whole. On the host each remote player is bound to the address
// its connection came from: a message is taken only when the id it claims belongs to the player at
// the address it came from. A client takes the host's messages only from the host. Sessions are for
// a trusted local network: the password travels in the clear, as peers expect it.
#include <cstdint>
#include <functional>
#include <vector>

#include <lua.hpp>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "core/Core_WeakTarget.h"
#include "network/Network_Engine.h"
#include "tavrin/Tavrin_TavBroadcast.h"
#include "tavrin/Tavrin_TavGroup.h"
#include "tavrin/Tavrin_SocketAddressRecord.h"
#include "tavrin/Tavrin_TavPlayer.h"

namespace Tavrin {

class GameObject;
class NetworkFile;

// --- events handed to the game ---

// What a network event tells the game, and the message class that carries it. The numbers are
// the events' own: the game's callback and its hooks have always known them by number.
enum class NetEvent : std::int32_t {
    kHostingStarted = 0,   // NetSessionMessage
    kJoined = 1,           // NetSessionMessage: this client's connection to the host is up
    kJoinRequest = 2,      // NetPlayerMessage; the callback's result accepts or refuses it
    kJoinAnswer = 3,       // NetDataMessage: the host's 4-byte answer
    kPlayerJoined = 4,     // NetPlayerMessage
    kPlayerLeft = 5,       // NetPlayerMessage
    kText = 6,             // NetTextMessage
    kData = 7,             // NetDataMessage
    kGameEnded = 8,        // NetSessionMessage: this peer's game ended
};

class NetMessage : public Core::Object {
public:
    explicit NetMessage(NetEvent event) : event_(event) {}
    NetEvent GetEvent() const { return event_; }
    // The event's number.
    std::int32_t GetType() const { return static_cast<std::int32_t>(event_); }

private:
    NetEvent event_;
};

// Hosting started, joined, game ended: the host address.
class NetSessionMessage : public NetMessage {
public:
    NetSessionMessage(NetEvent event, const Network::SocketAddress& address) : NetMessage(event), address(address) {}
    Network::SocketAddress address;
};

// A join request, a player joined or left.
class NetPlayerMessage : public NetMessage {
public:
    NetPlayerMessage(NetEvent event, TavPlayer* player) : NetMessage(event), player(player) {}
    TavPlayer* player;   // valid during the callback only
};

class NetTextMessage : public NetMessage {
public:
    NetTextMessage(const Core::String& text, TavPlayer* sender) : NetMessage(NetEvent::kText), text(text), sender(sender) {}
    Core::String text;
    TavPlayer* sender;
};

// The join answer (data: the 4-byte answer) or data.
class NetDataMessage : public NetMessage {
public:
    NetDataMessage(NetEvent event, std::int32_t userValue, std::int32_t size, const std::uint8_t* data, TavPlayer* sender)
        : NetMessage(event), userValue(userValue), size(size), data(data), sender(sender) {}
    std::int32_t userValue;
    std::int32_t size;
    const std::uint8_t* data;   // valid during the callback only; null when size is 0
    TavPlayer* sender;
};

using NetMessageCallback = std::function<bool(const Core::RefPtr<NetMessage>&)>;

// Socket keys the game adds to the network engine's 0, 1 and 2.
constexpr std::int32_t kClientStreamKey = 3;
constexpr std::int32_t kHostDatagramKey = 4;
constexpr std::int32_t kClientDatagramKey = 5;

// "All_Players", the first group every peer makes.
constexpr std::int32_t kAllPlayersGroupId = 1;
// What the game passes when it opens sessions.
constexpr std::int32_t kGameBroadcastPort = 3000;
// How long a join waits for the connection and then for the host's answer.
constexpr std::int32_t kJoinTimeLimitMs = 3000;
// The longest player name and password a join carries, in bytes without their terminators; a
// join with a longer one is not sent.
constexpr std::size_t kMaxPlayerNameBytes = 1024;
constexpr std::size_t kMaxPasswordBytes = 1024;
// The longest join request frame: the header, the password and its terminator, then the player
// record (id, host flag, address, the name and its terminator). Until its join is accepted a
// connection to the host may announce no longer frame, so that connections that never join hold
// next to nothing.
constexpr std::size_t kMaxJoinRequestLength = static_cast<std::size_t>(Network::kFrameHeaderSize) +
                                              kMaxPasswordBytes + 1 + 4 + 1 + kSocketAddressRecordSize +
                                              kMaxPlayerNameBytes + 1;
// Players a client takes from its host's announcements.
constexpr std::size_t kMaxSessionPlayers = 256;
// Groups the host keeps for one client; more announcements are ignored.
constexpr std::size_t kMaxGroupsPerPlayer = 32;
// Network objects one snapshot or the host's list may hold.
constexpr std::int32_t kMaxNetworkObjects = 4096;

class TavNet : public Core::WeakTarget {
    friend struct TavNetScript;   // its script methods
public:
    // The game's: starts the socket layer and makes "All_Players".
    TavNet();
    // A script's `TavNet.new`: neither.
    explicit TavNet(lua_State* L);
    TavNet(const TavNet&) = delete;
    TavNet& operator=(const TavNet&) = delete;
    virtual ~TavNet();

    // The per-frame pump.
    virtual void Update(float dt);

    bool OpenSession(bool host, NetMessageCallback callback, const Core::String& name, const Core::String& password,
                     std::int32_t deliveryBudgetMs, std::int32_t idleLimitMs, std::uint32_t syncRate,
                     std::uint16_t broadcastPort, std::uint16_t gamePort);
    bool HostGame(const Core::String& playerName, std::int32_t maximumPlayers, std::int32_t addressKind, float interval);
    // Waits at most kJoinTimeLimitMs for the connection and as long again for the answer.
    bool JoinGame(const Core::String& playerName, const Network::SocketAddress& hostAddress, const Core::String& password);
    bool NetworkShutdown();
    void ResetRemoteKeyboards();

    bool IsNetworkGame() const;
    bool IsServer() const { return isHost_ != 0 || roleServer_ != 0; }
    // Lets tests of game objects take a peer's role without a session; (false, false) ends it.
    void SetSessionRole(bool networkGame, bool server) {
        roleNetworkGame_ = networkGame ? 1 : 0;
        roleServer_ = networkGame && server ? 1 : 0;
    }
    bool IsHosting() const { return hosting_ != 0; }
    bool IsJoined() const { return joined_ != 0; }
    bool HasSession() const { return session_ != nullptr; }
    // The open session, or null; owned by this object's manager.
    Network::Tav_Session* GetSession() const { return session_; }
    TavPlayer* GetLocalPlayerValue() const { return localPlayer_.Get(); }
    const Network::SocketAddress& GetHostAddress() const { return hostAddress_; }
    TavGroup* GetAllPlayers() const { return allPlayers_.Get(); }
    const std::vector<Core::RefPtr<TavGroup>>& GetGroups() const { return groups_; }
    static TavNet* GetCurrent();

    // The game's ports: what the game's network methods pass to OpenSession. Tests and tools that
    // run several games on one machine give each its own.
    void SetGamePorts(std::uint16_t broadcastPort, std::uint16_t gamePort) {
        gameBroadcastPort_ = broadcastPort;
        gameGamePort_ = gamePort;
    }
    std::uint16_t GetGameBroadcastPort() const { return gameBroadcastPort_; }
    std::uint16_t GetGameGamePort() const { return gameGamePort_; }

    // --- sending ---
    bool SendToPlayer(std::int32_t type, const void* payload, std::int32_t length, TavPlayer* player, bool reliable);
    bool SendToGroup(std::int32_t type, const void* payload, std::int32_t length, TavGroup* group, bool reliable);

    // --- players, groups, texts, pings ---
    void AddPlayer(TavPlayer* player);
    bool RemovePlayer(TavPlayer* player);
    bool SendPlayerList(TavPlayer* newPlayer);
    TavPlayer* FindPlayer(std::int32_t id) const;
    TavPlayer* FindPlayerByName(const Core::String& name) const;
    // Null `player` means the local player.
    TavGroup* FindGroup(std::int32_t id, TavPlayer* player) const;
    TavGroup* FindGroupByName(const Core::String& name, TavPlayer* player) const;
    bool CreateGroupValue(TavGroup* group);
    bool DestroyGroupValue(TavGroup* group);
    bool SendTextToAll(bool reliable, const Core::String& text, bool echo);
    bool SendTextToGroup(bool reliable, const Core::String& text, TavGroup* group, bool echo);
    bool SendTextToPlayer(bool reliable, const Core::String& text, TavPlayer* player, bool echo);
    void SendPings();
    void RecordPingReply(std::int32_t playerId, double timeMs);
    void AnswerPing();

    // --- synchronised objects ---
    bool AddBaseNetObjectValue(GameObject* object, const Core::String& name);
    GameObject* FindBaseNetObject(const Core::String& name) const;
    void ClearBaseNetObjects() { baseNetObjects_.clear(); }
    bool AddNetObject(GameObject* object, std::uint32_t layerIndex, void* owner);
    bool RemoveNetObject(GameObject* object);
    bool EraseNetObject(GameObject* object);
    GameObject* FindNetObject(std::int32_t ownerId, std::int32_t objectNumber) const;
    bool SendSnapshot(TavPlayer* player);
    void RemoveNetObjectsControlledByValue(TavPlayer* player);
    void RemoveAllNetObjects();
    const std::vector<Core::RefPtr<GameObject>>& GetNetObjects() const { return netObjects_; }
    std::size_t GetBaseNetObjectsCount() const { return baseNetObjects_.size(); }

    // The level switch: before the old level ends, and once the new one has started.
    void OnLevelEnding();
    void OnLevelStarted();

    // --- discovery ---
    void AddDiscoveredSession(const TavBroadcast& session);
    void AgeDiscoveredSessions(float dt);
    bool RefreshBroadcastData();
    void ReopenBroadcastListener();
    const std::vector<TavBroadcast>& GetDiscoveredSessions() const { return discovered_; }
    float GetBroadcastTimeOut() const { return broadcastTimeOut_; }
    const Core::String& GetNetworkId() const { return networkId_; }
    void SetNetworkId(const Core::String& id) { networkId_ = id; }

    // The session's handlers; false without a current network.
    static bool HandleHostMessage(Network::NetMessage* message);
    static bool HandleClientMessage(Network::NetMessage* message);

private:
    // The handler harness sets up a peer's state without sockets.
    friend struct TavNetTestAccess;
    static void MakeCurrent(TavNet* network);

    struct PendingPing {
        std::int32_t playerId;
        double sentMs;
    };

    bool Emit(NetMessage* message);
    void EndGameAsClient();
    void EndGameAsHost();

    // Host side (Tavrin_TavNetHost.cpp): a client's frame goes to the handler of its type.
    void OnHostFrame(const Network::NetMessage& message);
    void OnHostEvent(const Network::NetMessage& message);
    void HandleJoinRequest(const Network::NetMessage& message, NetworkFile& in);
    void HandleObjectRemovedOnHost(const Network::NetMessage& message, NetworkFile& in);
    // The handlers below run for a sender already checked against the address it came from, with
    // `in` past its id.
    void HandleGroupCreatedOnHost(NetworkFile& in, TavPlayer* sender);
    void HandleGroupDestroyedOnHost(NetworkFile& in, TavPlayer* sender);
    void HandleTextOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender);
    void HandlePrivateTextOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender);
    void HandleDataOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender);
    void HandleKeyboardOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender);
    void HandleMouseOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender);
    void AnswerJoin(const Network::NetMessage& message, std::int32_t answer);
    // Answers a join that is refused and closes its connection.
    void RefuseJoin(const Network::NetMessage& message, std::int32_t answer);
    // Closes the connection of a message that is not a player's.
    void CloseStranger(const Network::NetMessage& message);
    // The player at the message's source whose id is `claimedId`, never the host's own; else null.
    TavPlayer* VerifiedSender(const Network::NetMessage& message, std::int32_t claimedId) const;
    TavPlayer* PlayerAt(const Network::SocketAddress& address) const;
    void RelayText(const Network::NetMessage& message, TavPlayer* sender, TavGroup* group, const Core::String& text);

    // Client side (Tavrin_TavNetClient.cpp): a frame goes to the handler of its type.
    void OnClientFrame(const Network::NetMessage& message);
    void OnClientEvent(const Network::NetMessage& message);
    bool FromHost(const Network::NetMessage& message) const;
    void HandleAnnouncementOnClient(const Network::NetMessage& message);
    void HandleJoinAnswerOnClient(const Network::NetMessage& message, NetworkFile& in);
    // The handlers below run only once joined, with a local player.
    void HandlePlayerAnnouncementOnClient(NetworkFile& in);
    void HandlePlayerLeftOnClient(const Network::NetMessage& message, NetworkFile& in);
    // The player this client holds as its host, or null.
    TavPlayer* ListedHost() const;
    void HandleObjectCreatedOnClient(NetworkFile& in);
    void HandleObjectRemovedOnClient(NetworkFile& in);
    void HandleObjectStateOnClient(NetworkFile& in);
    void HandleTextOnClient(NetworkFile& in);
    void HandleDataOnClient(const Network::NetMessage& message, NetworkFile& in);
    void HandleCurrentLevelOnClient(NetworkFile& in);
    void HandleSnapshotOnClient(NetworkFile& in);
    // One entry of messages 7 and 13: the copy of a registered base, loaded from the host's record.
    struct RemoteEntry {
        std::int32_t layerIndex = 0;
        Core::RefPtr<GameObject> copy;
    };
    enum class EntryRead { kRead, kUnknownBase, kBroken };
    EntryRead ReadRemoteObject(NetworkFile& in, RemoteEntry& entry);
    // Adds the copy to its layer of the current level; nothing for a foreign index or a known identity.
    void AddRemoteObject(const RemoteEntry& entry);

    // Objects (Tavrin_TavNetObjects.cpp).
    void SendSyncStates();
    void DropObjectsOfEndedLevel();
    bool WriteObjectEntry(NetworkFile& out, GameObject* object);

    void SendSmall(std::int32_t type, const NetworkFile& payload, TavGroup* group, bool reliable);

    Network::Tav_Network_Manager manager_;
    Network::Tav_Session* session_ = nullptr;
    NetMessageCallback callback_;
    std::int32_t idleLimitMs_ = 0;
    std::int32_t deliveryBudgetMs_ = 0;
    std::uint8_t isHost_ = 0;
    std::uint8_t hosting_ = 0;
    std::uint8_t joined_ = 0;
    std::uint8_t roleNetworkGame_ = 0;
    std::uint8_t roleServer_ = 0;
    // A client asked for a snapshot of the level it runs.
    std::uint8_t snapshotRequested_ = 0;
    std::uint16_t broadcastPort_ = 0;
    std::uint16_t gamePort_ = 0;
    std::int32_t broadcastAddressKind_ = 0;
    float broadcastInterval_ = 0.0f;
    std::int32_t maximumPlayers_ = 0;
    std::uint32_t syncRate_ = 1;
    float syncInterval_ = 1.0f;
    float syncTimer_ = 0.0f;
    std::vector<TavBroadcast> discovered_;
    float broadcastTimeOut_ = 0.5f;
    Core::RefPtr<TavGroup> allPlayers_;
    std::vector<Core::RefPtr<TavGroup>> groups_;
    Core::RefPtr<TavPlayer> localPlayer_;
    Network::SocketAddress hostAddress_;
    std::vector<Core::RefPtr<GameObject>> netObjects_;
    std::vector<Core::RefPtr<GameObject>> baseNetObjects_;
    Core::String networkId_;
    Core::String sessionName_;
    Core::String password_;
    // The oldest unanswered ping per player: an answer is measured against the ping it answers
    // (or an older one), never against one sent moments before it was handled.
    std::vector<PendingPing> pendingPings_;
    std::uint16_t gameBroadcastPort_ = kGameBroadcastPort;
    std::uint16_t gameGamePort_ = 0;
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

template <>
const char* const LuaBinding<Tavrin::TavNet>::className;
template <>
const MethodRecord<Tavrin::TavNet> LuaBinding<Tavrin::TavNet>::methods[];
extern template class LuaBinding<Tavrin::TavNet>;

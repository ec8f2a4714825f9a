/*
 * Runs one peer of a networked game: it opens a session, hosts or joins through it, sends messages
 * and keeps the lists of players, groups, pending pings and discovered sessions. OpenSession must
 * succeed first, since it claims the process-wide current network that HostGame, JoinGame, Update
 * and NetworkShutdown check. From then on Update is called once a frame; it sends what is due and
 * calls DeliverMessages, from which the session's static handlers run. The flags isHost_, hosting_
 * and joined_ choose the socket a message leaves by and whether it leaves at all.
 */
#include "tavrin/Tavrin_TavNet.h"

#include <algorithm>

#include "core/Core_Clock.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_NetworkFile.h"
#include "tavrin/Tavrin_TavNetProtocol.h"

namespace Tavrin {

using namespace NetProtocol;

namespace {

// Not an owner. The handlers given to CreateSession are static and have no object of their own, so
// they depend on this pointer being set while events are delivered.
TavNet* g_currentNetwork = nullptr;

// Update sends the keyboard state only when this returns true, so a client with no key held sends
// no keyboard frames.
bool IsAnyKeyDown(Input::KeyboardImp& keyboard) {
    for (int key = Input::kFirstKeyboardKey; key < Input::kVirtualKeyCount; ++key)
        if (keyboard.GetRecord(key).pressed) return true;
    return false;
}

}  // namespace

TavNet* TavNet::GetCurrent() { return g_currentNetwork; }

void TavNet::MakeCurrent(TavNet* network) { g_currentNetwork = network; }

TavNet::TavNet() {
    // A hosted game's connections say nothing but their join until it is accepted.
    Network::SessionSettings settings = manager_.GetSessionSettings();
    // The settings are read, changed in one field and written back, so the other limits keep their
    // values. This comes before Startup and before a session exists.
    settings.limits.maxPendingFrameLength = kMaxJoinRequestLength;
    manager_.SetSessionSettings(settings);
    manager_.Startup();
    allPlayers_ = TAV_NEW TavGroup("All_Players", nullptr);
    // Peers address everyone as group 1, however many games this process has made before.
    allPlayers_->SetIdValue(kAllPlayersGroupId);
    // "All_Players" is also an ordinary entry of groups_. It has no owner, so FindGroup(1, ...)
    // returns it for whichever player is asked about.
    groups_.push_back(allPlayers_);
}

// allPlayers_ stays null in such an object; FindPlayer, FindPlayerByName and ResetRemoteKeyboards
// test for that before using it.
TavNet::TavNet(lua_State*) {}

TavNet::~TavNet() {
    // The closing events still reach this object's handlers while it tears down.
    manager_.DestroyAllSessions();
    // Another TavNet may be the current one by now, and its claim must survive this destructor.
    if (g_currentNetwork == this) g_currentNetwork = nullptr;
    session_ = nullptr;
    groups_.clear();
    pendingPings_.clear();
    netObjects_.clear();
    baseNetObjects_.clear();
    localPlayer_.Release();
    allPlayers_.Release();
}

// A role set through SetSessionRole wins. Otherwise a local player alone is not enough: during
// JoinGame it exists before the host has answered, and joined_ is still 0.
bool TavNet::IsNetworkGame() const {
    if (roleNetworkGame_) return true;
    if (!localPlayer_) return false;
    return isHost_ ? hosting_ != 0 : joined_ != 0;
}

// Takes a freshly allocated message and holds it for the call, so it is freed afterwards unless
// the callback kept a reference. The result is the callback's, or false when there is none.
bool TavNet::Emit(NetMessage* message) {
    Core::RefPtr<NetMessage> held(message);
    return callback_ ? callback_(held) : false;
}

// --- sessions ---

bool TavNet::OpenSession(bool host, NetMessageCallback callback, const Core::String& name, const Core::String& password,
                         std::int32_t deliveryBudgetMs, std::int32_t idleLimitMs, std::uint32_t syncRate,
                         std::uint16_t broadcastPort, std::uint16_t gamePort) {
    // Even the object that is already current is refused here; NetworkShutdown has to come before
    // a second OpenSession.
    if (g_currentNetwork) return false;
    g_currentNetwork = this;
    // A client's session is created without a password. The one a client offers is passed to
    // JoinGame and travels in the join request.
    session_ = host ? manager_.CreateSession(name, password, !password.empty(), &TavNet::HandleHostMessage, 0, false, 0,
                                             0, 1)
                    : manager_.CreateSession(name, "", false, &TavNet::HandleClientMessage, 0, false, 0, 0, 1);
    if (!session_) {
        g_currentNetwork = nullptr;
        return false;
    }
    if (!host) {
        broadcastPort_ = broadcastPort;
        // A client finds hosts through this listener, so a failure to open it undoes the session
        // and gives up the claim on the current network.
        if (!session_->OpenBroadcastListener(broadcastPort)) {
            manager_.DestroySession(session_);
            session_ = nullptr;
            g_currentNetwork = nullptr;
            return false;
        }
    }
    callback_ = std::move(callback);
    idleLimitMs_ = idleLimitMs;
    deliveryBudgetMs_ = deliveryBudgetMs;
    broadcastPort_ = broadcastPort;
    gamePort_ = gamePort;
    isHost_ = host ? 1 : 0;
    // A rate of 0 counts as 1, which keeps the division below valid. A rate of 20 gives an
    // interval of 0.05 seconds.
    syncRate_ = syncRate == 0 ? 1 : syncRate;
    syncInterval_ = 1.0f / static_cast<float>(syncRate_);
    syncTimer_ = 0.0f;
    sessionName_ = name;
    password_ = host ? password : Core::String();
    return true;
}

// Opens the stream server, then the datagram socket, then the broadcast; a step that fails closes
// what the earlier ones opened. hosting_ is set after all three, so a false result leaves the
// object ready for another try.
bool TavNet::HostGame(const Core::String& playerName, std::int32_t maximumPlayers, std::int32_t addressKind,
                      float interval) {
    if (g_currentNetwork != this || !session_ || !isHost_ || hosting_) return false;
    const Network::SocketAddress serverAddress(session_->GetLocalAddressText().c_str(), gamePort_);
    // The host vets every connection by its join: until a join is accepted the connection is
    // pending, and the session bounds and times out the pending ones.
    // The backlog is the system's largest, not the player count: under a flood of connects a
    // short one fills, and the system then drops a player's connect too.
    if (!session_->StartServer(serverAddress, Network::MaxListenBacklog(),
                               Network::ThreadReceives | Network::AdmissionControl, Network::OptionNonBlocking))
        return false;
    maximumPlayers_ = maximumPlayers;
    // The address is read back from the server socket, because a requested port of 0 lets the
    // system pick one. The datagram socket and the broadcast record must both carry the port
    // really in use.
    session_->GetSocketLocalAddress(Network::kServerKey, hostAddress_);
    if (!session_->CreateSocket(kHostDatagramKey, Network::kDatagramSocket, hostAddress_, Network::ThreadReceives,
                                Network::OptionNonBlocking)) {
        session_->StopServer(true);
        return false;
    }
    broadcastInterval_ = interval;
    broadcastAddressKind_ = addressKind;
    // The count of 1 stands for the host itself, which joins the player list further down. The
    // interval is turned from seconds into milliseconds: 0.5 becomes 500.
    const std::vector<std::uint8_t> record =
        TavBroadcast::BuildRecord(hostAddress_, maximumPlayers_, 1, !password_.empty(), sessionName_, networkId_);
    if (!session_->StartBroadcast(broadcastPort_, addressKind, static_cast<std::int32_t>(interval * 1000.0f),
                                  kSessionAnnouncement, record.data(), static_cast<std::int32_t>(record.size()), 0)) {
        session_->CloseSocket(kHostDatagramKey, true);
        session_->StopServer(true);
        return false;
    }
    // The callback runs before hosting_ is set and before the local player exists; the host's own
    // kPlayerJoined event follows from AddPlayer.
    if (callback_) Emit(TAV_NEW NetSessionMessage(NetEvent::kHostingStarted, hostAddress_));
    // Must precede AddPlayer, which gives out playback devices only while hosting. The id below
    // must be set before it too, as the list is ordered and searched by id.
    hosting_ = 1;
    localPlayer_ = TAV_NEW TavPlayer(playerName, true, true, hostAddress_);
    localPlayer_->SetIdValue(NextPlayerId());
    AddPlayer(localPlayer_.Get());
    localPlayer_->SetAddressValue(hostAddress_);
    return true;
}

// Blocks the calling thread through connect, request and answer, each wait bounded by
// kJoinTimeLimitMs. The client must have opened its session first and must not be joined already.
bool TavNet::JoinGame(const Core::String& playerName, const Network::SocketAddress& hostAddress,
                      const Core::String& password) {
    if (g_currentNetwork != this || !session_ || isHost_ || joined_) return false;
    // A host would close the connection of a longer join unanswered.
    if (playerName.size() > kMaxPlayerNameBytes || password.size() > kMaxPasswordBytes) return false;
    // What an earlier refused join left behind goes first, its closing events with it, so that
    // none of them reaches the player of this join.
    const bool closedStream = session_->CloseSocket(kClientStreamKey, true);
    const bool closedDatagram = session_->CloseSocket(kClientDatagramKey, true);
    if (closedStream || closedDatagram) {
        std::int32_t delivered = 0, remaining = 0;
        session_->DeliverMessages(deliveryBudgetMs_, idleLimitMs_, delivered, remaining);
    }
    // The refusal path at the end of this method does not itself drop the local player, so one may
    // still be held here. With joined_ at 0, RemovePlayer takes it out without ending a game.
    if (localPlayer_) RemovePlayer(localPlayer_.Get());
    // Created without ThreadReceives, so that this method can read the host's answer itself with
    // ReceiveWithin. The flag is added once the join has been accepted.
    if (!session_->CreateSocket(kClientStreamKey, Network::kStreamSocket, Network::SocketAddress(), 0, 0)) return false;
    if (!session_->ConnectWithin(kClientStreamKey, hostAddress, kJoinTimeLimitMs)) {
        session_->CloseSocket(kClientStreamKey, true);
        return false;
    }
    Network::SocketAddress localAddress;
    session_->GetSocketLocalAddress(kClientStreamKey, localAddress);
    // Bound to the stream's own local address, so both sockets share one IP address and port. The
    // host keeps a single address per player and sends its datagrams there too.
    if (!session_->CreateSocket(kClientDatagramKey, Network::kDatagramSocket, localAddress, Network::ThreadReceives,
                                Network::OptionNonBlocking)) {
        session_->CloseSocket(kClientStreamKey, true);
        return false;
    }
    // The answer and what follows it are taken only from this address.
    hostAddress_ = hostAddress;
    localPlayer_ = TAV_NEW TavPlayer(playerName, true, false, localAddress);
    AddPlayer(localPlayer_.Get());

    // Undoes a join that got no answer. It edits the list directly instead of calling
    // RemovePlayer, so no kPlayerLeft event is raised, and it returns false for its callers to
    // pass on.
    auto abandon = [&]() {
        if (localPlayer_) allPlayers_->RemovePlayerById(localPlayer_->GetIdValue());
        localPlayer_.Release();
        session_->CloseSocket(kClientStreamKey, false);
        session_->CloseSocket(kClientDatagramKey, false);
        return false;
    };
    // The password comes first, so the host can read it before the player record. The length
    // checks at the top keep the whole frame within kMaxJoinRequestLength.
    NetworkFile request;
    WriteTerminatedString(request, password);
    localPlayer_->Pack(request);
    if (!session_->Send(kClientStreamKey, kJoinRequest, request.GetData(), static_cast<std::int32_t>(request.GetSize()),
                        hostAddress, nullptr))
        return abandon();
    Network::FrameList frames;
    if (!session_->ReceiveWithin(kClientStreamKey, frames, kJoinTimeLimitMs)) {
        Network::Tav_Session::FreeMessageList(frames);
        return abandon();
    }
    // The client handler runs inside this call, on this thread, for the answer and for whatever
    // arrived with it. Afterwards joined_ tells whether the host accepted. The frames belong to
    // this method and are freed on both paths.
    Network::Tav_Session::DispatchMessages(frames);
    Network::Tav_Session::FreeMessageList(frames);
    if (!joined_) {
        session_->CloseSocket(kClientStreamKey, false);
        session_->CloseSocket(kClientDatagramKey, false);
        return false;
    }
    session_->SetSocketFlags(kClientStreamKey, Network::ThreadReceives);
    // The local player entered the list before the answer was handled, so the order by id is
    // established again here.
    allPlayers_->SortById();
    hostAddress_ = hostAddress;
    if (callback_) Emit(TAV_NEW NetSessionMessage(NetEvent::kJoined, hostAddress_));
    return true;
}

// Works only for the current network, so a second call returns false and changes nothing.
bool TavNet::NetworkShutdown() {
    if (g_currentNetwork != this || !session_) return false;
    baseNetObjects_.clear();
    netObjects_.clear();
    // Stopping delivers the closing events here and now, while this is still the current network.
    manager_.DestroySession(session_);
    session_ = nullptr;
    g_currentNetwork = nullptr;
    return true;
}

// The host's own keyboard is left alone, since it is real input and not playback. Players without
// a keyboard object are skipped.
void TavNet::ResetRemoteKeyboards() {
    if (!allPlayers_) return;
    for (const auto& player : allPlayers_->CopyPlayers()) {
        if (isHost_ && player->IsLocalValue()) continue;
        if (Input::KeyboardImp* keyboard = player->GetKeyboard()) keyboard->Reset();
    }
}

// Ages the discovered sessions, then sends and delivers. The host delivers before it sends its
// states, so they reflect the input that has just arrived; a client sends its input first.
void TavNet::Update(float dt) {
    if (g_currentNetwork != this || !session_) return;
    syncTimer_ += dt;
    AgeDiscoveredSessions(dt);
    std::int32_t delivered = 0, remaining = 0;
    // Allows at most one tick per call. At an interval of 0.05 and frames of 0.016, the fourth
    // frame reaches 0.064, ticks and carries 0.014 over. If a stall leaves 0.25, the next 0.016
    // frame ticks, has 0.216 left and cuts that to 0.016.
    auto syncTick = [&]() {
        if (syncTimer_ < syncInterval_) return false;
        syncTimer_ -= syncInterval_;
        // A late frame sends one state, never a burst.
        if (syncTimer_ > dt) syncTimer_ = dt;
        return true;
    };
    if (isHost_) {
        SendPings();
        RefreshBroadcastData();
        session_->DeliverMessages(deliveryBudgetMs_, idleLimitMs_, delivered, remaining);
        // A handler or the game's callback may have shut the network down during delivery, which
        // leaves session_ null.
        if (g_currentNetwork != this || !session_) return;
        if (syncTick()) {
            Game* game = Game::GetInstance();
            Level* level = game ? game->GetCurrentLevelValue() : nullptr;
            // Sent unreliably on each tick, so a lost datagram is made good by the next one.
            if (level && hosting_) {
                NetworkFile payload;
                WriteTerminatedString(payload, level->GetNameValue());
                SendSmall(kCurrentLevel, payload, nullptr, false);
            }
            SendSyncStates();
        }
        return;
    }
    if (syncTick() && localPlayer_ && joined_) {
        Game* game = Game::GetInstance();
        Input::KeyboardImp* keyboard = game ? game->GetKeyboard().Get() : nullptr;
        if (keyboard && IsAnyKeyDown(*keyboard)) {
            const std::uint8_t* records = nullptr;
            std::size_t count = 0;
            if (keyboard->GetStateRecords(records, count) && count > 0) {
                NetworkFile payload;
                // Input starts with the sender's id, which the host checks against the address the
                // message came from.
                payload.WriteI32(localPlayer_->GetIdValue());
                payload.Write(records, count);
                SendSmall(kKeyboard, payload, nullptr, false);
            }
        }
        Input::MouseImp* mouse = game ? game->GetMouse().Get() : nullptr;
        const std::uint8_t* block = nullptr;
        std::size_t size = 0;
        if (mouse && mouse->ExportSnapshot(block, size) && size > 0) {
            NetworkFile payload;
            payload.WriteI32(localPlayer_->GetIdValue());
            payload.Write(block, size);
            SendSmall(kMouse, payload, nullptr, false);
        }
    }
    // Delivery is the last step on a client, so nothing after it relies on the session having
    // outlived the handlers.
    session_->DeliverMessages(deliveryBudgetMs_, idleLimitMs_, delivered, remaining);
}

// --- sending ---

void TavNet::SendSmall(std::int32_t type, const NetworkFile& payload, TavGroup* group, bool reliable) {
    SendToGroup(type, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), group, reliable);
}

// On the host `player` picks the destination and null fails. A client has one destination, the
// host, so `player` is ignored there and callers pass null.
bool TavNet::SendToPlayer(std::int32_t type, const void* payload, std::int32_t length, TavPlayer* player, bool reliable) {
    if (!session_) return false;
    if (isHost_) {
        if (!hosting_ || !player) return false;
        return session_->Send(reliable ? Network::kServerKey : kHostDatagramKey, type, payload, length,
                              player->GetAddressValue(), nullptr);
    }
    if (!joined_) return false;
    return session_->Send(reliable ? kClientStreamKey : kClientDatagramKey, type, payload, length, hostAddress_, nullptr);
}

// On the host a null group means everyone, and the local player is skipped. A client sends one
// frame to the host and ignores `group`; the payload has to name the receivers.
bool TavNet::SendToGroup(std::int32_t type, const void* payload, std::int32_t length, TavGroup* group, bool reliable) {
    if (!session_) return false;
    if (isHost_) {
        if (!hosting_) return false;
        TavGroup* target = group ? group : allPlayers_.Get();
        // A failed send does not stop the others, it only turns the result false. A group holding
        // nobody but the local player gives true.
        bool all = true;
        for (const auto& player : target->CopyPlayers()) {
            if (player.Get() == localPlayer_.Get()) continue;
            if (!session_->Send(reliable ? Network::kServerKey : kHostDatagramKey, type, payload, length,
                                player->GetAddressValue(), nullptr))
                all = false;
        }
        return all;
    }
    if (!joined_) return false;
    return session_->Send(reliable ? kClientStreamKey : kClientDatagramKey, type, payload, length, hostAddress_, nullptr);
}

// --- players ---

void TavNet::AddPlayer(TavPlayer* player) {
    if (!player) return;
    Core::RefPtr<TavPlayer> held(player);
    if (hosting_) {
        player->SetPlaybackDevices(Input::CreatePlaybackKeyboard(), Input::CreatePlaybackMouse());
        NetworkFile record;
        player->Pack(record);
        for (const auto& member : allPlayers_->CopyPlayers()) {
            if (member->IsLocalValue()) continue;
            SendToPlayer(kPlayerAnnouncement, record.GetData(), static_cast<std::int32_t>(record.GetSize()),
                         member.Get(), true);
        }
    } else if (player->IsHostValue() && session_) {
        // The address the host wrote in its own record is replaced by the one this client is
        // actually connected to.
        Network::SocketAddress peer;
        if (session_->GetSocketPeerAddress(kClientStreamKey, peer)) player->SetAddressValue(peer);
    }
    allPlayers_->AddPlayerValue(player);
    // Raised last, so the callback already finds the player in the list.
    if (callback_) Emit(TAV_NEW NetPlayerMessage(NetEvent::kPlayerJoined, player));
}

void TavNet::EndGameAsClient() {
    // Cleared before anything else, so that a RemovePlayer call made from the callback below
    // cannot end the game a second time.
    joined_ = 0;
    if (session_) {
        session_->CloseSocket(kClientStreamKey, false);
        session_->CloseSocket(kClientDatagramKey, false);
    }
    // The callback still sees the player list, which is emptied right after it. Releasing
    // localPlayer_ is left to the caller.
    if (callback_) Emit(TAV_NEW NetSessionMessage(NetEvent::kGameEnded, hostAddress_));
    allPlayers_->Clear();
}

void TavNet::EndGameAsHost() {
    // With this at 0, a RemovePlayer call from the callback neither announces a departure nor
    // comes back here.
    hosting_ = 0;
    if (session_) {
        session_->CloseSocket(Network::kServerKey, false);
        session_->CloseSocket(kHostDatagramKey, false);
    }
    if (callback_) Emit(TAV_NEW NetSessionMessage(NetEvent::kGameEnded, hostAddress_));
    allPlayers_->Clear();
    localPlayer_.Release();
    // Tested again because the callback above may have shut the network down.
    if (session_) session_->StopServer(false);
}

// Removing an ordinary player only updates the lists and tells the others. Removing the local
// player or the host ends this peer's game as well. The result is true for any non-null player,
// listed or not.
bool TavNet::RemovePlayer(TavPlayer* player) {
    if (!player) return false;
    // The lists and localPlayer_ may drop the last other references below, while the player is
    // still needed to the end.
    Core::RefPtr<TavPlayer> held(player);
    const bool wasLocal = player->IsLocalValue();
    // On the host its own player is the host's, whatever any other record says; a client's host
    // is the one player its host announced as such (HandlePlayerAnnouncementOnClient).
    const bool wasHost = isHost_ ? player == localPlayer_.Get() : player->IsHostValue();
    // Raised before the removal, so the callback can still look the player up by id.
    if (callback_) Emit(TAV_NEW NetPlayerMessage(NetEvent::kPlayerLeft, player));
    allPlayers_->RemovePlayerById(player->GetIdValue());
    // Its groups and pending ping go with it.
    for (auto it = groups_.begin(); it != groups_.end();) {
        TavGroup* group = it->Get();
        if (group != allPlayers_.Get()) group->RemovePlayerById(player->GetIdValue());
        // On the host a departed client's own groups disappear with it; the host's groups stay and
        // merely lose the member. Owners are compared by id, not by pointer.
        if (isHost_ && group->GetOwner() && group->GetOwner()->GetIdValue() == player->GetIdValue() && !wasLocal)
            it = groups_.erase(it);
        else
            ++it;
    }
    pendingPings_.erase(std::remove_if(pendingPings_.begin(), pendingPings_.end(),
                                       [&](const PendingPing& ping) { return ping.playerId == player->GetIdValue(); }),
                        pendingPings_.end());
    // The player is already out of the list, so the notice goes to those who remain and not to the
    // one who left.
    if (hosting_) {
        NetworkFile record;
        player->Pack(record);
        for (const auto& member : allPlayers_->CopyPlayers()) {
            if (member->IsLocalValue()) continue;
            SendToPlayer(kPlayerLeft, record.GetData(), static_cast<std::int32_t>(record.GetSize()), member.Get(), true);
        }
    }
    if (wasLocal) {
        if (joined_) EndGameAsClient();
        localPlayer_.Release();
    }
    // For a client that removed itself joined_ is 0 by now, so EndGameAsClient runs once even if
    // both conditions hold.
    if (wasHost) {
        if (joined_) {
            EndGameAsClient();
            localPlayer_.Release();
        }
        if (hosting_) EndGameAsHost();
    }
    return true;
}

// Sends one reliable announcement per listed player, the host included. A failed send does not
// stop the rest, but the result is then false.
bool TavNet::SendPlayerList(TavPlayer* newPlayer) {
    if (!newPlayer || !hosting_) return false;
    bool all = true;
    for (const auto& member : allPlayers_->CopyPlayers()) {
        NetworkFile record;
        member->Pack(record);
        if (!SendToPlayer(kPlayerAnnouncement, record.GetData(), static_cast<std::int32_t>(record.GetSize()), newPlayer,
                          true))
            all = false;
    }
    return all;
}

TavPlayer* TavNet::FindPlayer(std::int32_t id) const { return allPlayers_ ? allPlayers_->FindPlayerById(id) : nullptr; }

TavPlayer* TavNet::FindPlayerByName(const Core::String& name) const {
    return allPlayers_ ? allPlayers_->FindPlayerByName(name) : nullptr;
}

// An id alone is ambiguous because each peer numbers its own groups. If players 2 and 3 both own a
// group 5, asking for (5, player 3) passes over player 2's. A group without an owner matches for
// any player, and the first match in creation order wins.
TavGroup* TavNet::FindGroup(std::int32_t id, TavPlayer* player) const {
    TavPlayer* owner = player ? player : localPlayer_.Get();
    for (const auto& group : groups_) {
        if (group->GetIdValue() != id) continue;
        if (!group->GetOwner() || group->GetOwner() == owner ||
            (owner && group->GetOwner()->GetIdValue() == owner->GetIdValue()))
            return group.Get();
    }
    return nullptr;
}

// Follows the owner rule of FindGroup. Names need not be unique, so the earliest matching group is
// returned.
TavGroup* TavNet::FindGroupByName(const Core::String& name, TavPlayer* player) const {
    TavPlayer* owner = player ? player : localPlayer_.Get();
    for (const auto& group : groups_) {
        if (group->GetNameValue() != name) continue;
        if (!group->GetOwner() || group->GetOwner() == owner ||
            (owner && group->GetOwner()->GetIdValue() == owner->GetIdValue()))
            return group.Get();
    }
    return nullptr;
}

// The host simply keeps the group. A client announces it first and keeps it only if the message
// was sent, so a failed send leaves no group here that the host was never told about.
bool TavNet::CreateGroupValue(TavGroup* group) {
    if (!localPlayer_ || !group) return false;
    if (isHost_) {
        if (!hosting_) return false;
        groups_.emplace_back(group);
        return true;
    }
    if (!joined_) return false;
    group->SetOwner(localPlayer_.Get());
    if (group->GetPlayers().empty()) return false;
    NetworkFile payload;
    payload.WriteI32(localPlayer_->GetIdValue());
    payload.WriteI32(group->GetIdValue());
    WriteTerminatedString(payload, group->GetNameValue());
    // No count is written: the player ids fill the rest of the payload after the name.
    for (const auto& player : group->GetPlayers()) payload.WriteI32(player->GetIdValue());
    if (!SendToPlayer(kGroupCreated, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, true))
        return false;
    groups_.emplace_back(group);
    return true;
}

// "All_Players" is never taken out of groups_. On the host the result is true even for a group
// that was not held.
bool TavNet::DestroyGroupValue(TavGroup* group) {
    if (!localPlayer_) return false;
    // Removes each occurrence, because CreateGroupValue does not check for duplicates and may have
    // added the same group twice. This can drop the last reference, so `group` must not be used
    // afterwards.
    auto eraseAll = [&]() {
        groups_.erase(std::remove_if(groups_.begin(), groups_.end(),
                                     [&](const Core::RefPtr<TavGroup>& held) { return held.Get() == group; }),
                      groups_.end());
    };
    if (isHost_) {
        if (!hosting_) return false;
        if (group != allPlayers_.Get()) eraseAll();
        return true;
    }
    if (!joined_ || !group) return false;
    NetworkFile payload;
    payload.WriteI32(localPlayer_->GetIdValue());
    payload.WriteI32(group->GetIdValue());
    if (!SendToPlayer(kGroupDestroyed, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, true))
        return false;
    if (group != allPlayers_.Get()) eraseAll();
    return true;
}

// --- texts ---

namespace {
// `second` is the id of the addressed group, or of the addressed player when the text is for one
// person.
void WriteTextPayload(NetworkFile& payload, std::int32_t senderId, std::int32_t second, const Core::String& text) {
    payload.WriteI32(senderId);
    payload.WriteI32(second);
    WriteTerminatedString(payload, text);
}
}  // namespace

bool TavNet::SendTextToAll(bool reliable, const Core::String& text, bool echo) {
    if (!localPlayer_) return false;
    NetworkFile payload;
    WriteTextPayload(payload, localPlayer_->GetIdValue(), allPlayers_->GetIdValue(), text);
    const bool sent = SendToGroup(kText, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, reliable);
    // The sender is not among the receivers on the host, so its own copy comes through the
    // callback. There is no echo when `sent` is false, which on the host means that at least one
    // receiver failed.
    if (sent && echo && callback_) Emit(TAV_NEW NetTextMessage(text, localPlayer_.Get()));
    return sent;
}

// On a client the group's id in the payload is what directs the text: the host looks the group up
// by its owner and that id.
bool TavNet::SendTextToGroup(bool reliable, const Core::String& text, TavGroup* group, bool echo) {
    if (!localPlayer_ || !group) return false;
    NetworkFile payload;
    WriteTextPayload(payload, localPlayer_->GetIdValue(), group->GetIdValue(), text);
    const bool sent = SendToGroup(kText, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), group, reliable);
    if (sent && echo && callback_) Emit(TAV_NEW NetTextMessage(text, localPlayer_.Get()));
    return sent;
}

bool TavNet::SendTextToPlayer(bool reliable, const Core::String& text, TavPlayer* player, bool echo) {
    if (!localPlayer_ || !player) return false;
    NetworkFile payload;
    WriteTextPayload(payload, localPlayer_->GetIdValue(), player->GetIdValue(), text);
    // A client names the addressee in a message of its own; the host sends the text straight to it.
    const std::int32_t type = isHost_ ? kText : kPrivateText;
    const bool sent = SendToPlayer(type, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), player, reliable);
    if (sent && echo && callback_) Emit(TAV_NEW NetTextMessage(text, localPlayer_.Get()));
    return sent;
}

// --- pings ---

void TavNet::SendPings() {
    if (!localPlayer_ || !isHost_ || !hosting_) return;
    NetworkFile payload;
    payload.WriteI32(localPlayer_->GetIdValue());
    const double now = Core::GetTimeMs();
    for (const auto& player : allPlayers_->CopyPlayers()) {
        if (player->IsLocalValue()) continue;
        const bool waiting = std::any_of(pendingPings_.begin(), pendingPings_.end(),
                                         [&](const PendingPing& ping) { return ping.playerId == player->GetIdValue(); });
        // Pings go out on each host frame, but the time is stamped only when none is waiting. With
        // pings at 1000, 1016 and 1032 ms and an answer handled at 1040, the entry still holds
        // 1000 and the ping time is 40 ms.
        if (!waiting) pendingPings_.push_back({player->GetIdValue(), now});
        SendToPlayer(kPing, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), player.Get(), false);
    }
}

// Replies from players who have left are ignored. Erasing the entry lets the next SendPings stamp
// a new one.
void TavNet::RecordPingReply(std::int32_t playerId, double timeMs) {
    TavPlayer* player = FindPlayer(playerId);
    if (!player) return;
    for (auto it = pendingPings_.begin(); it != pendingPings_.end(); ++it) {
        if (it->playerId != playerId) continue;
        player->SetPingTimeValue(timeMs - it->sentMs);
        pendingPings_.erase(it);
        return;
    }
    // An answer to a ping already measured keeps the measured time.
}

// The null addressee works because a client's messages go to the host anyway. It is sent
// unreliably, since the host keeps pinging and a lost answer is soon replaced.
void TavNet::AnswerPing() {
    if (!localPlayer_) return;
    NetworkFile payload;
    payload.WriteI32(localPlayer_->GetIdValue());
    SendToPlayer(kPingAnswer, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, false);
}

// --- discovery ---

void TavNet::AddDiscoveredSession(const TavBroadcast& session) {
    // A session is recognised by its address. Hearing it again replaces the whole record, so
    // player count and name stay current, and restarts its age.
    for (TavBroadcast& known : discovered_) {
        if (!known.GetAddressValue().Equals(session.GetAddressValue())) continue;
        known = session;
        known.SetAge(0.0f);
        return;
    }
    // A flood of made-up hosts cannot grow the list without end.
    constexpr std::size_t kMaxDiscoveredSessions = 256;
    if (discovered_.size() >= kMaxDiscoveredSessions) return;
    discovered_.push_back(session);
}

void TavNet::AgeDiscoveredSessions(float dt) {
    for (TavBroadcast& session : discovered_) session.SetAge(session.GetAge() + dt);
    discovered_.erase(std::remove_if(discovered_.begin(), discovered_.end(),
                                     [&](const TavBroadcast& session) { return session.GetAge() >= broadcastTimeOut_; }),
                      discovered_.end());
}

// Called on each host frame, so the player count that others see follows the list from the 1 that
// HostGame announced.
bool TavNet::RefreshBroadcastData() {
    if (!session_ || !isHost_ || !hosting_) return false;
    const std::vector<std::uint8_t> record =
        TavBroadcast::BuildRecord(hostAddress_, maximumPlayers_, static_cast<std::int32_t>(allPlayers_->GetSize()),
                                  !password_.empty(), sessionName_, networkId_);
    session_->SetBroadcastData(record.data(), static_cast<std::int32_t>(record.size()));
    return true;
}

// Uses the port given to OpenSession. Failure is not reported to the caller.
void TavNet::ReopenBroadcastListener() {
    if (session_) session_->OpenBroadcastListener(broadcastPort_);
}

}  // namespace Tavrin

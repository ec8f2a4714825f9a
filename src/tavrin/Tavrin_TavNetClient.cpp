// A client's side of the protocol: announcements heard while searching, and, once joined, what
// the host sends. Frames from anyone but the host are dropped, and so is every malformed frame.
#include <algorithm>
#include <vector>

#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_NetworkFile.h"
#include "tavrin/Tavrin_TavNet.h"
#include "tavrin/Tavrin_TavNetProtocol.h"

namespace Tavrin {

using namespace NetProtocol;

bool TavNet::HandleClientMessage(Network::NetMessage* message) {
    TavNet* network = GetCurrent();
    if (!network) return false;
    if (!message) return true;
    if (message->kind == Network::FrameReceived)
        network->OnClientFrame(*message);
    else
        network->OnClientEvent(*message);
    return true;
}

void TavNet::OnClientEvent(const Network::NetMessage& message) {
    if (message.kind == Network::SocketClosed && message.key == kClientStreamKey && localPlayer_)
        RemovePlayer(localPlayer_.Get());
}

bool TavNet::FromHost(const Network::NetMessage& message) const {
    if (message.key == kClientStreamKey) return true;   // the connection to the host
    return message.key == kClientDatagramKey && message.address.Equals(hostAddress_);
}

TavNet::EntryRead TavNet::ReadRemoteObject(NetworkFile& in, RemoteEntry& entry) {
    Core::String baseName;
    if (!in.ReadI32(entry.layerIndex) || !ReadNetworkString(in, baseName)) return EntryRead::kBroken;
    GameObject* base = FindBaseNetObject(baseName);
    if (!base) return EntryRead::kUnknownBase;   // its record cannot be skipped
    Core::RefPtr<Core::Object> made(base->Clone());
    entry.copy = dynamic_cast<GameObject*>(made.Get());
    if (!entry.copy) return EntryRead::kUnknownBase;
    entry.copy->NetworkLoad(in);
    if (in.Fail()) return EntryRead::kBroken;
    entry.copy->SetNetworkBaseName(base->GetNetworkBaseName());
    return EntryRead::kRead;
}

void TavNet::AddRemoteObject(const RemoteEntry& entry) {
    GameObject* copy = entry.copy.Get();
    const Core::RefPtr<NetObjectID>& identity = copy->GetNetworkIdentity();
    // A record without an identity, or one naming an object this client holds already, adds nothing.
    if (!identity || FindNetObject(identity->GetOwnerId(), identity->GetObjectNumber())) return;
    if (static_cast<std::int32_t>(netObjects_.size()) >= kMaxNetworkObjects) return;
    Game* game = Game::GetInstance();
    Level* level = game ? game->GetCurrentLevelValue() : nullptr;
    if (!level || entry.layerIndex < 0 || static_cast<std::uint32_t>(entry.layerIndex) >= level->GetLayerCount()) return;
    Layer* layer = level->GetLayerValue(static_cast<std::uint32_t>(entry.layerIndex));
    if (!layer || !layer->AddGameObjectValue(copy)) return;
    netObjects_.push_back(entry.copy);
}

// Every frame goes to the handler of its type: announcements from the broadcast listener, the
// rest only from the host, and past the join answer only once joined.
void TavNet::OnClientFrame(const Network::NetMessage& message) {
    if (!message.payload || message.payloadLength < 0) return;
    NetworkFile in(message.payload, static_cast<std::size_t>(message.payloadLength));
    const std::int32_t type = message.messageType;

    if (message.key == Network::kBroadcastListenerKey) {
        if (type == kSessionAnnouncement && !joined_) HandleAnnouncementOnClient(message);
        return;
    }
    if (!FromHost(message)) return;
    if (type == kJoinAnswer) return HandleJoinAnswerOnClient(message, in);
    if (!joined_ || !localPlayer_) return;

    switch (type) {
    case kPlayerAnnouncement: return HandlePlayerAnnouncementOnClient(in);
    case kPlayerLeft: return HandlePlayerLeftOnClient(message, in);
    case kObjectCreated: return HandleObjectCreatedOnClient(in);
    case kObjectRemoved: return HandleObjectRemovedOnClient(in);
    case kObjectState: return HandleObjectStateOnClient(in);
    case kText: return HandleTextOnClient(in);
    case kData: return HandleDataOnClient(message, in);
    case kCurrentLevel: return HandleCurrentLevelOnClient(in);
    case kSnapshot: return HandleSnapshotOnClient(in);
    case kPing: AnswerPing(); return;
    default: return;
    }
}

void TavNet::HandleAnnouncementOnClient(const Network::NetMessage& message) {
    TavBroadcast session;
    if (session.ParseRecord(message.payload, static_cast<std::size_t>(message.payloadLength)))
        AddDiscoveredSession(session);
}

void TavNet::HandleJoinAnswerOnClient(const Network::NetMessage& message, NetworkFile& in) {
    std::int32_t answer = 0;
    // Only the answer to this client's own request, once.
    if (joined_ || !localPlayer_ || !in.ReadI32(answer) || in.Remaining() != 0) return;
    Emit(TAV_NEW NetDataMessage(NetEvent::kJoinAnswer, 0, static_cast<std::int32_t>(sizeof answer), message.payload, nullptr));
    if (answer >= 0 && localPlayer_) {
        joined_ = 1;
        snapshotRequested_ = 0;
        if (session_) session_->CloseBroadcastListener(false);
        localPlayer_->SetIdValue(answer);
    }
}

void TavNet::HandlePlayerAnnouncementOnClient(NetworkFile& in) {
    Core::RefPtr<TavPlayer> player(TAV_NEW TavPlayer());
    if (!player->Unpack(in) || in.Remaining() != 0) return;
    // The host never announces this client's own id as someone else, nor more players than
    // any session holds.
    if (player->GetIdValue() == localPlayer_->GetIdValue()) return;
    if (allPlayers_->GetSize() >= kMaxSessionPlayers) return;
    // A session has one host, the first the host announces (its own player, ahead of the rest): a
    // later record with the flag is another player's and is taken as a plain one.
    if (player->IsHostValue() && ListedHost()) {
        Core::RefPtr<TavPlayer> plain(TAV_NEW TavPlayer(player->GetNameValue(), false, false, player->GetAddressValue()));
        plain->SetIdValue(player->GetIdValue());
        player = plain;
    }
    AddPlayer(player.Get());
}

TavPlayer* TavNet::ListedHost() const {
    for (const auto& member : allPlayers_->GetPlayers())
        if (member->IsHostValue()) return member.Get();
    return nullptr;
}

void TavNet::HandlePlayerLeftOnClient(const Network::NetMessage& message, NetworkFile& in) {
    TavPlayer record;
    if (!record.Unpack(in) || in.Remaining() != 0) return;
    // The player this client knows by the record's id, not the record: its flag says nothing.
    TavPlayer* player = FindPlayer(record.GetIdValue());
    // This client's own leaving is its connection's close.
    if (!player || player == localPlayer_.Get()) return;
    // "The host left" is taken only from the host's own connection, never from a datagram.
    if (player->IsHostValue() && message.key != kClientStreamKey) return;
    RemovePlayer(player);
}

void TavNet::HandleObjectCreatedOnClient(NetworkFile& in) {
    RemoteEntry entry;
    if (localPlayer_->HasSnapshot() && ReadRemoteObject(in, entry) == EntryRead::kRead) AddRemoteObject(entry);
}

void TavNet::HandleObjectRemovedOnClient(NetworkFile& in) {
    std::int32_t ownerId = 0, number = 0;
    in.ReadI32(ownerId);
    in.ReadI32(number);
    if (in.Fail()) return;
    GameObject* object = FindNetObject(ownerId, number);
    if (!object) return;
    Core::RefPtr<GameObject> held(object);
    if (Layer* layer = object->GetLayerValue()) layer->RemoveGameObjectDirect(object);
    EraseNetObject(object);
}

void TavNet::HandleObjectStateOnClient(NetworkFile& in) {
    if (!localPlayer_->HasSnapshot()) return;
    std::int32_t count = 0, ownerId = 0, number = 0;
    in.ReadI32(count);
    in.ReadI32(ownerId);
    in.ReadI32(number);
    if (in.Fail()) return;
    GameObject* object = FindNetObject(ownerId, number);
    if (object) object->NetworkSyncReceive(in);
}

void TavNet::HandleTextOnClient(NetworkFile& in) {
    std::int32_t senderId = 0, groupId = 0;
    Core::String text;
    in.ReadI32(senderId);
    in.ReadI32(groupId);
    if (in.Fail() || !ReadTerminatedString(in, text)) return;
    TavPlayer* sender = FindPlayer(senderId);
    if (!sender || sender == localPlayer_.Get() || !callback_) return;
    Emit(TAV_NEW NetTextMessage(text, sender));
}

void TavNet::HandleDataOnClient(const Network::NetMessage& message, NetworkFile& in) {
    std::int32_t senderId = 0, groupId = 0, userValue = 0, size = 0;
    in.ReadI32(senderId);
    in.ReadI32(groupId);
    in.ReadI32(userValue);
    in.ReadI32(size);
    if (in.Fail() || size < 0 || static_cast<std::uint64_t>(size) != in.Remaining()) return;
    TavPlayer* sender = FindPlayer(senderId);
    if (!sender || sender == localPlayer_.Get() || !callback_) return;
    Emit(TAV_NEW NetDataMessage(NetEvent::kData, userValue, size, size > 0 ? message.payload + in.GetPosition() : nullptr, sender));
}

void TavNet::HandleCurrentLevelOnClient(NetworkFile& in) {
    Core::String name;
    if (!ReadTerminatedString(in, name)) return;
    Game* game = Game::GetInstance();
    Level* level = game ? game->GetCurrentLevelValue() : nullptr;
    if (!game || !level) return;
    if (level->GetNameValue() != name) {
        game->NetworkGoToLevel(name);
    } else if (!localPlayer_->HasSnapshot() && !snapshotRequested_) {
        // Joined while the host runs this very level: no switch will ask for the objects.
        snapshotRequested_ = 1;
        NetworkFile request;
        request.WriteI32(localPlayer_->GetIdValue());
        SendToPlayer(kSnapshotRequest, request.GetData(), static_cast<std::int32_t>(request.GetSize()), nullptr, true);
    }
}

void TavNet::HandleSnapshotOnClient(NetworkFile& in) {
    std::int32_t count = 0;
    if (!in.ReadI32(count) || count < 0) return;
    // Every entry holds at least its layer index and its name's length.
    const std::uint64_t entries = static_cast<std::uint64_t>(count);
    if (entries > in.Remaining() / 8 || entries > static_cast<std::uint64_t>(kMaxNetworkObjects)) return;
    // Read whole before anything changes: a broken snapshot leaves the copies as they were. An
    // unknown base ends the read, keeping the entries before it.
    std::vector<RemoteEntry> read;
    for (std::uint64_t i = 0; i < entries; ++i) {
        RemoteEntry entry;
        const EntryRead result = ReadRemoteObject(in, entry);
        if (result == EntryRead::kBroken) return;
        if (result == EntryRead::kUnknownBase) break;
        read.push_back(entry);
    }
    if (read.size() == entries && in.Remaining() != 0) return;
    RemoveAllNetObjects();
    for (const RemoteEntry& entry : read) AddRemoteObject(entry);
    localPlayer_->SetSnapshotReceived();
}

}  // namespace Tavrin

// The host's side of the protocol: join requests, groups, removals, texts, input and pings from
// the clients. Every frame is read whole before anything is done with it; a frame that is short,
// unterminated, claims another player's id or comes from an address that is not the player's is
// dropped, and the session goes on. A connection is a player's only once its join is accepted:
// one whose join is refused is answered and closed, and one that says anything else first is
// closed unanswered, so that neither holds one of the places the session keeps for joins it has
// not read yet.
#include <algorithm>

#include "core/Core_Clock.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_NetworkFile.h"
#include "tavrin/Tavrin_TavNet.h"
#include "tavrin/Tavrin_TavNetProtocol.h"

namespace Tavrin {

using namespace NetProtocol;

bool TavNet::HandleHostMessage(Network::NetMessage* message) {
    TavNet* network = GetCurrent();
    if (!network) return false;
    if (!message) return true;
    if (message->kind == Network::FrameReceived)
        network->OnHostFrame(*message);
    else
        network->OnHostEvent(*message);
    return true;
}

void TavNet::OnHostEvent(const Network::NetMessage& message) {
    if (message.kind == Network::SocketClosed && message.key == Network::kServerKey && localPlayer_) {
        RemovePlayer(localPlayer_.Get());
    } else if (message.kind == Network::ConnectionClosed) {
        if (TavPlayer* player = PlayerAt(message.address)) RemovePlayer(player);
    }
}

TavPlayer* TavNet::PlayerAt(const Network::SocketAddress& address) const {
    for (const auto& player : allPlayers_->GetPlayers())
        if (!player->IsLocalValue() && player->GetAddressValue().Equals(address)) return player.Get();
    return nullptr;
}

TavPlayer* TavNet::VerifiedSender(const Network::NetMessage& message, std::int32_t claimedId) const {
    TavPlayer* player = PlayerAt(message.address);
    return player && player->GetIdValue() == claimedId ? player : nullptr;
}

void TavNet::AnswerJoin(const Network::NetMessage& message, std::int32_t answer) {
    if (!session_) return;
    NetworkFile payload;
    payload.WriteI32(answer);
    session_->Send(message.key, kJoinAnswer, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()),
                   message.address, nullptr);
}

void TavNet::RefuseJoin(const Network::NetMessage& message, std::int32_t answer) {
    AnswerJoin(message, answer);
    // Nothing went out on the connection before its answer, so the answer's few bytes leave
    // whole at once and the close that follows cannot cut them.
    CloseStranger(message);
}

void TavNet::CloseStranger(const Network::NetMessage& message) {
    if (session_) session_->CloseConnection(message.key, message.address, false);
}

void TavNet::HandleJoinRequest(const Network::NetMessage& message, NetworkFile& in) {
    // One player per connection: a player's second request is ignored.
    if (PlayerAt(message.address)) return;
    Core::String password;
    TavPlayer record;
    if (!ReadTerminatedString(in, password) || !record.Unpack(in)) return CloseStranger(message);
    if (static_cast<std::int32_t>(allPlayers_->GetSize()) >= maximumPlayers_) return RefuseJoin(message, kJoinFull);
    if (!password_.empty() && password != password_) return RefuseJoin(message, kJoinWrongPassword);
    // Of the record only the name is the peer's to say: the host is this peer, whatever the
    // record's flag claims, and the player is where its connection came from, whatever address
    // the record claims.
    Core::RefPtr<TavPlayer> player(TAV_NEW TavPlayer(record.GetNameValue(), false, false, message.address));
    player->SetIdValue(NextPlayerId());
    if (FindPlayer(player->GetIdValue())) return RefuseJoin(message, kJoinDuplicateId);
    const bool accepted = callback_ ? Emit(TAV_NEW NetPlayerMessage(NetEvent::kJoinRequest, player.Get())) : true;
    if (!accepted) return RefuseJoin(message, kJoinRefused);
    // A player's connection is no longer one of those the session bounds and times out.
    if (session_) session_->AdmitConnection(message.key, message.address);
    AnswerJoin(message, player->GetIdValue());
    SendPlayerList(player.Get());
    AddPlayer(player.Get());
}

void TavNet::RelayText(const Network::NetMessage& message, TavPlayer* sender, TavGroup* group, const Core::String& text) {
    for (const auto& member : group->CopyPlayers()) {
        if (member.Get() == localPlayer_.Get()) continue;
        SendToPlayer(kText, message.payload, message.payloadLength, member.Get(), true);
    }
    if (localPlayer_ && group->HasPlayer(localPlayer_.Get()) && callback_) Emit(TAV_NEW NetTextMessage(text, sender));
}

// Every client frame goes to the handler of its type; a frame that is not on the host's
// connection or datagram socket, or (past the join and a removal) does not come from the player
// whose id it claims, reaches none.
void TavNet::OnHostFrame(const Network::NetMessage& message) {
    if (!hosting_ || !message.payload || message.payloadLength < 0) return;
    // Clients speak to the host on its connection or its datagram socket only.
    if (message.key != Network::kServerKey && message.key != kHostDatagramKey) return;
    NetworkFile in(message.payload, static_cast<std::size_t>(message.payloadLength));
    const std::int32_t type = message.messageType;
    if (type == kJoinRequest) {
        if (message.key == Network::kServerKey) HandleJoinRequest(message, in);
        return;
    }
    // A connection speaks first of all its join.
    if (message.key == Network::kServerKey && !PlayerAt(message.address)) return CloseStranger(message);
    if (type == kObjectRemoved) return HandleObjectRemovedOnHost(message, in);

    std::int32_t senderId = 0;
    if (!in.ReadI32(senderId)) return;
    TavPlayer* sender = VerifiedSender(message, senderId);
    if (!sender) return;
    Core::RefPtr<TavPlayer> heldSender(sender);

    switch (type) {
    case kGroupCreated: return HandleGroupCreatedOnHost(in, sender);
    case kGroupDestroyed: return HandleGroupDestroyedOnHost(in, sender);
    case kText: return HandleTextOnHost(message, in, sender);
    case kPrivateText: return HandlePrivateTextOnHost(message, in, sender);
    case kData: return HandleDataOnHost(message, in, sender);
    case kKeyboard: return HandleKeyboardOnHost(message, in, sender);
    case kMouse: return HandleMouseOnHost(message, in, sender);
    case kSnapshotRequest: SendSnapshot(sender); return;
    case kPingAnswer: RecordPingReply(sender->GetIdValue(), Core::GetTimeMs()); return;
    default: return;
    }
}

// A client removes only what it owns, and only over its connection; the host's own removal tells
// every client.
void TavNet::HandleObjectRemovedOnHost(const Network::NetMessage& message, NetworkFile& in) {
    std::int32_t ownerId = 0, number = 0;
    in.ReadI32(ownerId);
    in.ReadI32(number);
    TavPlayer* sender = PlayerAt(message.address);
    if (in.Fail() || !sender || message.key != Network::kServerKey) return;
    GameObject* object = FindNetObject(ownerId, number);
    if (!object || ownerId != sender->GetIdValue()) return;
    Core::RefPtr<GameObject> held(object);
    if (Layer* layer = object->GetLayerValue())
        layer->RemoveGameObjectValue(object);
    else
        EraseNetObject(object);
}

void TavNet::HandleGroupCreatedOnHost(NetworkFile& in, TavPlayer* sender) {
    std::int32_t groupId = 0;
    Core::String name;
    in.ReadI32(groupId);
    if (in.Fail() || !ReadTerminatedString(in, name)) return;
    std::vector<std::int32_t> ids;
    while (in.Remaining() >= 4) {
        std::int32_t id = 0;
        in.ReadI32(id);
        ids.push_back(id);
    }
    if (in.Remaining() != 0) return;
    const std::size_t owned = static_cast<std::size_t>(std::count_if(
        groups_.begin(), groups_.end(), [&](const Core::RefPtr<TavGroup>& group) { return group->GetOwner() == sender; }));
    if (owned >= kMaxGroupsPerPlayer || FindGroup(groupId, sender) != nullptr) return;
    Core::RefPtr<TavGroup> group(TAV_NEW TavGroup(name, sender));
    group->SetIdValue(groupId);
    for (std::int32_t id : ids)
        if (TavPlayer* player = FindPlayer(id)) group->AddPlayerValue(player);
    CreateGroupValue(group.Get());
}

void TavNet::HandleGroupDestroyedOnHost(NetworkFile& in, TavPlayer* sender) {
    std::int32_t groupId = 0;
    if (!in.ReadI32(groupId)) return;
    TavGroup* group = FindGroup(groupId, sender);
    // The owner's own groups only: the shared "All_Players" has none.
    if (group && group->GetOwner() == sender) DestroyGroupValue(group);
}

void TavNet::HandleTextOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender) {
    std::int32_t groupId = 0;
    Core::String text;
    in.ReadI32(groupId);
    if (in.Fail() || !ReadTerminatedString(in, text)) return;
    if (TavGroup* group = FindGroup(groupId, sender)) RelayText(message, sender, group, text);
}

void TavNet::HandlePrivateTextOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender) {
    std::int32_t targetId = 0;
    Core::String text;
    in.ReadI32(targetId);
    if (in.Fail() || !ReadTerminatedString(in, text)) return;
    TavPlayer* target = FindPlayer(targetId);
    if (!target) return;
    if (target == localPlayer_.Get()) {
        if (callback_) Emit(TAV_NEW NetTextMessage(text, sender));
        return;
    }
    if (target == sender) return;
    SendToPlayer(kText, message.payload, message.payloadLength, target, true);
}

void TavNet::HandleDataOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender) {
    std::int32_t groupId = 0, userValue = 0, size = 0;
    in.ReadI32(groupId);
    in.ReadI32(userValue);
    in.ReadI32(size);
    if (in.Fail() || size < 0 || static_cast<std::uint64_t>(size) != in.Remaining()) return;
    TavGroup* group = FindGroup(groupId, sender);
    if (!group) return;
    for (const auto& member : group->CopyPlayers()) {
        if (member.Get() == localPlayer_.Get()) continue;
        SendToPlayer(kData, message.payload, message.payloadLength, member.Get(), true);
    }
    if (localPlayer_ && group->HasPlayer(localPlayer_.Get()) && callback_) {
        const std::uint8_t* data = size > 0 ? message.payload + in.GetPosition() : nullptr;
        Emit(TAV_NEW NetDataMessage(NetEvent::kData, userValue, size, data, sender));
    }
}

void TavNet::HandleKeyboardOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender) {
    const std::size_t bytes = static_cast<std::size_t>(in.Remaining());
    if (bytes % kKeyRecordSize != 0) return;
    if (Input::KeyboardImp* keyboard = sender->GetKeyboard())
        keyboard->InjectRecords(message.payload + in.GetPosition(), bytes);
}

void TavNet::HandleMouseOnHost(const Network::NetMessage& message, NetworkFile& in, TavPlayer* sender) {
    if (in.Remaining() != kMouseRecordSize) return;
    if (Input::MouseImp* mouse = sender->GetMouse()) mouse->ImportSnapshot(message.payload + in.GetPosition(), kMouseRecordSize);
}

}  // namespace Tavrin

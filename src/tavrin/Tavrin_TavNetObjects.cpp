// Synchronised objects: the templates every peer registers, the host's objects and their copies on
// the clients, snapshots, per-tick states and removals.
#include <algorithm>

#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_NetworkFile.h"
#include "tavrin/Tavrin_TavNet.h"
#include "tavrin/Tavrin_TavNetProtocol.h"

namespace Tavrin {

using namespace NetProtocol;

namespace {
// True for an object that still takes part in the game. Having a layer is not enough: an object
// marked as removed is rejected even while its layer pointer is still set.
bool InLiveLayer(const GameObject* object) { return object->GetLayerValue() != nullptr && !object->IsRemoved(); }
}  // namespace

// Registers a template under a name that must be unique. The name is looked up before the object
// is touched, so a refused object keeps the base name it had.
bool TavNet::AddBaseNetObjectValue(GameObject* object, const Core::String& name) {
    if (!object || FindBaseNetObject(name)) return false;
    object->SetNetworkBaseName(name);
    baseNetObjects_.emplace_back(object);
    return true;
}

GameObject* TavNet::FindBaseNetObject(const Core::String& name) const {
    for (const auto& base : baseNetObjects_)
        if (base->GetNetworkBaseName() == name) return base.Get();
    return nullptr;
}

// Host only: gives the object its network identity, announces it and takes it into the list. A
// null owner means the host's own player, so with a local id of 1 the identity is (1, next
// number). The payload has the same layout as one entry of WriteObjectEntry: layer index, base
// name, then the object's own data.
bool TavNet::AddNetObject(GameObject* object, std::uint32_t layerIndex, void* owner) {
    if (!object || !localPlayer_ || !IsNetworkGame() || !isHost_) return false;
    // Adding an object twice would give it a second identity, and the copies made under the first
    // could no longer be addressed.
    if (std::any_of(netObjects_.begin(), netObjects_.end(), [&](const auto& held) { return held.Get() == object; }))
        return false;
    // Tested before anything is changed or sent. The object that brings the list to exactly
    // kMaxNetworkObjects is still accepted, the next one is refused.
    if (static_cast<std::int32_t>(netObjects_.size()) >= kMaxNetworkObjects) return false;
    TavPlayer* player = static_cast<TavPlayer*>(owner);
    const std::int32_t ownerId = player ? player->GetIdValue() : localPlayer_->GetIdValue();
    object->SetNetworkIdentity(TAV_NEW NetObjectID(ownerId, NextNetworkObjectNumber()));
    NetworkFile payload;
    payload.WriteI32(static_cast<std::int32_t>(layerIndex));
    WriteNetworkString(payload, object->GetNetworkBaseName());
    object->NetworkSave(payload);
    SendToGroup(kObjectCreated, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, true);
    netObjects_.emplace_back(object);
    return true;
}

// Announces the removal and forgets the object, but leaves its layer alone. The identity is
// written out before the erase, because the list may hold the last reference to the object.
bool TavNet::RemoveNetObject(GameObject* object) {
    if (!object || !IsNetworkGame() || !object->GetNetworkIdentity()) return false;
    if (!IsServer()) return false;
    NetworkFile payload;
    payload.WriteI32(object->GetNetworkIdentity()->GetOwnerId());
    payload.WriteI32(object->GetNetworkIdentity()->GetObjectNumber());
    SendToGroup(kObjectRemoved, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, true);
    EraseNetObject(object);
    return true;
}

// Returns true even if the object was not in the list; only null gives false. No message is sent
// from here, so callers announce the removal themselves where it is needed.
bool TavNet::EraseNetObject(GameObject* object) {
    if (!object) return false;
    netObjects_.erase(std::remove_if(netObjects_.begin(), netObjects_.end(),
                                     [&](const Core::RefPtr<GameObject>& held) { return held.Get() == object; }),
                      netObjects_.end());
    return true;
}

// Both numbers must match: (2, 5) and (3, 5) are different objects. Objects that are no longer
// live are skipped, so a late message about one of them finds nothing.
GameObject* TavNet::FindNetObject(std::int32_t ownerId, std::int32_t objectNumber) const {
    for (const auto& object : netObjects_) {
        if (!InLiveLayer(object.Get())) continue;
        const Core::RefPtr<NetObjectID>& identity = object->GetNetworkIdentity();
        if (identity && identity->GetOwnerId() == ownerId && identity->GetObjectNumber() == objectNumber)
            return object.Get();
    }
    return nullptr;
}

// The layer is checked before the first write. A false result therefore leaves the buffer
// unchanged, and the caller must not count the entry.
bool TavNet::WriteObjectEntry(NetworkFile& out, GameObject* object) {
    Layer* layer = object->GetLayerValue();
    if (!layer) return false;
    out.WriteI32(static_cast<std::int32_t>(layer->GetIndexValue()));
    WriteNetworkString(out, object->GetNetworkBaseName());
    object->NetworkSave(out);
    return true;
}

// Sends the live objects to one player's address instead of to a group. With no objects left after
// the clean-up, nothing is sent and the result is false.
bool TavNet::SendSnapshot(TavPlayer* player) {
    if (!player || !isHost_) return false;
    DropObjectsOfEndedLevel();
    if (netObjects_.empty()) return false;
    // The count stands before the entries but is known only after they are written, so they go
    // into a buffer of their own first. With three objects of which one yields no entry, the
    // payload is 2 followed by two entries.
    NetworkFile entries;
    std::int32_t count = 0;
    for (const auto& object : netObjects_) {
        if (!InLiveLayer(object.Get())) continue;
        if (WriteObjectEntry(entries, object.Get())) ++count;
    }
    NetworkFile payload;
    payload.WriteI32(count);
    payload.Write(entries.GetData(), entries.GetSize());
    return session_ && session_->Send(Network::kServerKey, kSnapshot, payload.GetData(),
                                      static_cast<std::int32_t>(payload.GetSize()), player->GetAddressValue(), nullptr);
}

// Takes a player's objects out of their layers. The matches are collected first, so a change to
// netObjects_ during the removals cannot upset the search, and the copied references keep each
// object alive until its turn. Nothing is erased from the list here.
void TavNet::RemoveNetObjectsControlledByValue(TavPlayer* player) {
    if (!player) return;
    std::vector<Core::RefPtr<GameObject>> owned;
    for (const auto& object : netObjects_) {
        const Core::RefPtr<NetObjectID>& identity = object->GetNetworkIdentity();
        if (identity && identity->GetOwnerId() == player->GetIdValue()) owned.push_back(object);
    }
    for (const auto& object : owned)
        if (Layer* layer = object->GetLayerValue()) layer->RemoveGameObjectValue(object.Get());
}

// Works on a copy for the same reason, then empties the list. This method sends no kObjectRemoved
// itself.
void TavNet::RemoveAllNetObjects() {
    const std::vector<Core::RefPtr<GameObject>> objects = netObjects_;
    for (const auto& object : objects)
        if (Layer* layer = object->GetLayerValue()) layer->RemoveGameObjectDirect(object.Get());
    netObjects_.clear();
}

// The objects of a level that has ended are in no layer any more: the host forgets them (and
// tells the clients), so that no state, snapshot or removal ever reaches for their layer.
void TavNet::DropObjectsOfEndedLevel() {
    // Collected first, because EraseNetObject changes the list this loop walks through.
    std::vector<Core::RefPtr<GameObject>> ended;
    for (const auto& object : netObjects_)
        if (!InLiveLayer(object.Get())) ended.push_back(object);
    for (const auto& object : ended) {
        // Only an object without a layer is announced here. One that is marked as removed but
        // still has its layer is erased from the list without a message from this method.
        if (isHost_ && hosting_ && object->GetNetworkIdentity() && !object->GetLayerValue()) {
            NetworkFile payload;
            payload.WriteI32(object->GetNetworkIdentity()->GetOwnerId());
            payload.WriteI32(object->GetNetworkIdentity()->GetObjectNumber());
            SendToGroup(kObjectRemoved, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, true);
        }
        EraseNetObject(object.Get());
    }
}

// Sends one message per object that has an identity. Each begins with the size of the list, so
// three objects give up to three messages that all start with 3, followed by the pair
// FindNetObject matches on and the object's own state.
void TavNet::SendSyncStates() {
    DropObjectsOfEndedLevel();
    const std::int32_t count = static_cast<std::int32_t>(netObjects_.size());
    // The loop runs over a copy, so an object whose NetworkSyncSend changes netObjects_ does not
    // invalidate it.
    for (const auto& object : std::vector<Core::RefPtr<GameObject>>(netObjects_)) {
        const Core::RefPtr<NetObjectID>& identity = object->GetNetworkIdentity();
        if (!identity) continue;
        NetworkFile payload;
        payload.WriteI32(count);
        payload.WriteI32(identity->GetOwnerId());
        payload.WriteI32(identity->GetObjectNumber());
        object->NetworkSyncSend(payload);
        SendToGroup(kObjectState, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, false);
    }
}

// Only the templates go here, so the next level has to register its own. The synchronised objects
// are sorted out later, in OnLevelStarted.
void TavNet::OnLevelEnding() {
    if (IsNetworkGame()) ClearBaseNetObjects();
}

// After the clean-up the host is done, while a client asks for the objects of the new level. The
// request carries the client's player id, so without a local player there is nothing to ask with.
void TavNet::OnLevelStarted() {
    if (!IsNetworkGame()) return;
    DropObjectsOfEndedLevel();
    if (isHost_ || !localPlayer_) return;
    snapshotRequested_ = 1;
    NetworkFile payload;
    payload.WriteI32(localPlayer_->GetIdValue());
    SendToPlayer(kSnapshotRequest, payload.GetData(), static_cast<std::int32_t>(payload.GetSize()), nullptr, true);
}

}  // namespace Tavrin

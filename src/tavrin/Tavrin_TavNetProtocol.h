#pragma once
// The message types of the networked game. Every message is one frame of the network engine:
// int32 type, int32 total length (payload + 8), payload; integers little-endian.
#include <cstdint>

namespace Tavrin::NetProtocol {

enum MessageType : std::int32_t {
    kSessionAnnouncement = 0,
    kJoinRequest = 1,
    kJoinAnswer = 2,
    kPlayerAnnouncement = 3,
    kPlayerLeft = 4,
    kGroupCreated = 5,
    kGroupDestroyed = 6,
    kObjectCreated = 7,
    kObjectRemoved = 8,
    kObjectState = 9,
    kText = 10,
    kData = 11,
    kCurrentLevel = 12,
    kSnapshot = 13,
    kKeyboard = 14,
    kMouse = 15,
    kSnapshotRequest = 16,
    kPing = 17,
    kPingAnswer = 18,
    // A client's text to one player: int32 sender id, int32 target player id, text\0. The host
    // hands it to its own player or passes it on to the target as a kText; a kText with a player
    // id in its group field would be read by the host as a group id.
    kPrivateText = 19,
};

enum JoinAnswer : std::int32_t {
    kJoinFull = -1,
    kJoinWrongPassword = -2,
    kJoinDuplicateId = -3,
    kJoinRefused = -4,
};

// The 12-byte key record of message 14 and the 28-byte mouse record of message 15.
constexpr std::size_t kKeyRecordSize = 12;
constexpr std::size_t kMouseRecordSize = 28;

}  // namespace Tavrin::NetProtocol

#pragma once
// The state of a session's broadcast sender: one frame sent as a datagram at a fixed interval by
// the broadcast thread, which owns this record and frees it when it ends.
#include <cstdint>

#include "core/Core_Object.h"
#include "pal/PAL_ThreadManager.h"

namespace Network {

class SocketRecord;
class Tav_Session;

// Where a broadcast goes from the local IPv4 address a.b.c.d (host byte order): kind 1 a.b.c.255,
// kind 2 a.b.255.255, kind 3 a.255.255.255, any other kind 255.255.255.255.
std::uint32_t BroadcastDestination(std::uint32_t localHostOrder, std::int32_t addressKind);

class Tav_Broadcast_Data : public Core::Object {
public:
    Tav_Broadcast_Data() = default;
    ~Tav_Broadcast_Data() override;
    Tav_Broadcast_Data(const Tav_Broadcast_Data&) = delete;
    Tav_Broadcast_Data& operator=(const Tav_Broadcast_Data&) = delete;

    // The key-0 record; its peer address is the destination. The thread holds a use of it, so the
    // record and its handle stay while the thread runs.
    SocketRecord* socket = nullptr;
    // Guards the frame between the thread and SetBroadcastData.
    PAL::MutexHandle mutex = nullptr;
    std::uint8_t* frame = nullptr;   // owned (new[])
    std::int32_t interval = 0;       // milliseconds between two sends
    // Told when the thread has freed everything, so that Stop never closes the socket under it.
    Tav_Session* session = nullptr;
};

}  // namespace Network

#pragma once
// The event and request record of the network engine, and the frame it may carry.
//
// A frame is a byte array made with new[] and freed with delete[]: a 32-bit little-endian message
// type, a 32-bit little-endian total length (payload + 8), then the payload.
#include <cstdint>

#include "Network_SocketAddress.h"

namespace Network {

class Tav_Session;
class SocketRecord;
struct NetMessage;

// The session callback. For FrameReceived, false keeps the frame: the callback frees it later with
// delete[]. For every other kind the result is ignored.
using NetCallback = bool (*)(NetMessage* message);

// What a message is: an event the session reports, or a request queued for its thread. The
// numbers are fixed (tests and the handlers know them).
enum NetEventKind : std::int32_t {
    NoEvent = -1,
    SessionStarted = 0,
    ConnectionAccepted = 1,
    ConnectCompleted = 2,
    FrameReceived = 3,
    SendCompleted = 4,
    SocketCreated = 5,
    SocketClosed = 6,
    ConnectionClosed = 7,
    SessionStopped = 8,
    // Requests queued for the network thread; never delivered.
    ConnectRequest = 9,
    SendRequest = 10,
    CloseRequest = 11,
    // Queued behind the last frame of an accepted connection whose peer has finished sending; when
    // its turn comes the session closes the connection. Never reaches the callback.
    PeerFinished = 12,
};

constexpr std::int32_t kFrameHeaderSize = 8;

// The type and total-length fields of a frame whose 8 header bytes are present.
std::int32_t ReadFrameType(const std::uint8_t* frame);
std::int32_t ReadFrameLength(const std::uint8_t* frame);

// A value record, copied into the queues. An empty message has kind -1, key -1, message type -1,
// the any-address and every other field zero.
struct NetMessage {
    NetMessage() = default;
    // Frame length, message type, payload and payload length are taken from the frame.
    NetMessage(NetEventKind kind, Tav_Session* session, void* context, std::int32_t key, SocketRecord* extra,
               const SocketAddress& address, std::uint8_t* frame, std::uint8_t error);

    // Frees the frame (delete[]) and clears the four fields that describe it.
    void FreeFrame();
    // Clears the frame fields without freeing: the frame now belongs to someone else.
    void DetachFrame();

    // Events carry the session callback as their context; close requests carry the requester's
    // completion flag (or null).
    static void* ContextFromCallback(NetCallback callback);
    NetCallback GetCallback() const;

    void* context = nullptr;
    std::uint8_t* frame = nullptr;
    std::int32_t frameLength = 0;
    NetEventKind kind = NoEvent;
    Tav_Session* session = nullptr;
    std::int32_t key = -1;
    SocketRecord* extra = nullptr;
    SocketAddress address;
    std::int32_t messageType = -1;
    std::uint8_t* payload = nullptr;
    std::int32_t payloadLength = 0;
    std::uint8_t error = 0;
    // A received frame that came as a datagram: the incoming queue holds those in a room of their own.
    std::uint8_t datagram = 0;
};

}  // namespace Network

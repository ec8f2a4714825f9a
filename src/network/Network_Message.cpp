/*
 * Reads the header fields of a frame and ties a message record to the frame it carries. The
 * payload points into the frame's own array, so copies of a record share one frame, and just one
 * holder may free it.
 */
#include "Network_Message.h"

#include "core/Core_ByteOrder.h"

namespace Network {

std::int32_t ReadFrameType(const std::uint8_t* frame) { return Core::LoadLE<std::int32_t>(frame); }

std::int32_t ReadFrameLength(const std::uint8_t* frame) { return Core::LoadLE<std::int32_t>(frame + 4); }

NetMessage::NetMessage(NetEventKind kind_, Tav_Session* session_, void* context_, std::int32_t key_,
                       SocketRecord* extra_, const SocketAddress& address_, std::uint8_t* frame_, std::uint8_t error_)
    : context(context_), frame(frame_), kind(kind_), session(session_), key(key_), extra(extra_),
      address(address_), error(error_) {
    if (!frame) return;
    frameLength = ReadFrameLength(frame);
    messageType = ReadFrameType(frame);
    payload = frame + kFrameHeaderSize;
    // The length is used as announced, so it must have been checked before; 20 gives a payload of
    // 12.
    payloadLength = frameLength - kFrameHeaderSize;
}

void NetMessage::FreeFrame() {
    delete[] frame;
    DetachFrame();
}

// The message type stays readable after the frame is gone.
void NetMessage::DetachFrame() {
    frame = nullptr;
    frameLength = 0;
    payload = nullptr;
    payloadLength = 0;
}

void* NetMessage::ContextFromCallback(NetCallback callback) { return reinterpret_cast<void*>(callback); }

NetCallback NetMessage::GetCallback() const { return reinterpret_cast<NetCallback>(context); }

}  // namespace Network

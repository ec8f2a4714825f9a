#pragma once
// The message frame on the wire, and the cutting of frames out of a byte stream or a datagram.
//
// A frame is a 32-bit little-endian message type, a 32-bit little-endian total length (payload + 8)
// and the payload. In memory it is a byte array made with new[] and freed with delete[].
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Network_Message.h"

namespace Network {

// The largest total length the engine sends or accepts. A peer announcing more is cut off: without a
// bound one connection could make the engine buffer whatever it claims.
constexpr std::int32_t kMaxFrameLength = 4 * 1024 * 1024;

// True for a total length a frame may carry: from the bare header up to the cap.
bool IsValidFrameLength(std::int64_t totalLength);

// Writes the 8 header bytes at `at`.
void WriteFrameHeader(std::uint8_t* at, std::int32_t messageType, std::int32_t totalLength);

// A new frame with the header and a copy of the payload; null for a negative length, a length whose
// frame would pass the cap, a missing payload of non-zero length, or a failed allocation.
std::uint8_t* BuildFrame(std::int32_t messageType, const std::uint8_t* payload, std::int32_t payloadLength);

// The frame at the start of a datagram of `size` bytes, copied into a new array; bytes after the
// announced length are ignored. Null when the datagram is shorter than a header or announces a length
// below 8 or beyond its own size: such a datagram is dropped.
std::uint8_t* CopyDatagramFrame(const std::uint8_t* datagram, std::size_t size);

// Frames in the making on one stream socket: the bytes received and not yet cut, of which at most
// one frame is incomplete. The bytes it keeps stay below the cap plus one read.
class StreamReceiveBuffer {
public:
    explicit StreamReceiveBuffer(std::int32_t maxFrameLength = kMaxFrameLength);
    ~StreamReceiveBuffer();
    StreamReceiveBuffer(const StreamReceiveBuffer&) = delete;
    StreamReceiveBuffer& operator=(const StreamReceiveBuffer&) = delete;

    // Room for `count` more bytes, to be filled and then committed; null when it cannot be had.
    std::uint8_t* Reserve(std::size_t count);
    // Counts `count` bytes written at the reserved place as received.
    void Commit(std::size_t count);
    // How many bytes Reserve(count) would add to the capacity (0 when it needs none or would fail).
    std::size_t GrowthFor(std::size_t count) const;
    // Frees the storage when no byte waits in it and it holds more than `keep`: one large frame
    // must not keep its room for the rest of the connection.
    void ReleaseIfEmpty(std::size_t keep);
    // Feeds bytes in one step (Reserve, copy, Commit); false when there is no room.
    bool Append(const std::uint8_t* bytes, std::size_t count);

    // Cuts every complete frame into a new array appended to `out`, in stream order. False once the
    // stream has announced a length outside 8..cap: nothing after that point can be framed again, so
    // the connection must be closed. Frames before the bad header are still cut.
    bool Cut(std::vector<std::uint8_t*>& out);

    // Bytes received and not yet cut out as frames.
    std::size_t GetBuffered() const { return write_ - read_; }
    // Whether the bytes buffered here and `more` bytes still to come would hold a whole frame;
    // `next` gives the first `nextCount` of those to come, at least as many as the header needs
    // beyond what is buffered (fewer: no whole header, so no frame). A broken stream holds none.
    bool CompletesFrame(const std::uint8_t* next, std::size_t nextCount, std::size_t more) const;
    // False when the header of the next frame, made of the bytes buffered here and the first
    // `nextCount` of `next` still to come, announces a length outside 8..cap; true while the
    // header is not whole yet. Lets a reader refuse a frame before buffering a byte of it.
    bool HeaderFits(const std::uint8_t* next, std::size_t nextCount) const;
    std::size_t GetCapacity() const { return capacity_; }
    std::int32_t GetMaxFrameLength() const { return maxFrameLength_; }
    // A new cap for the frames after those already cut; the bytes buffered stay.
    void SetMaxFrameLength(std::int32_t maxFrameLength) { maxFrameLength_ = maxFrameLength; }
    bool IsBroken() const { return broken_; }
    // Forgets every byte, as for a new connection.
    void Clear();

private:
    void Compact();
    // The length the next frame's header announces, from the buffered bytes and `next`; false
    // when they do not make a whole header yet.
    bool NextHeaderLength(const std::uint8_t* next, std::size_t nextCount, std::int32_t& total) const;

    std::int32_t maxFrameLength_;
    std::uint8_t* start_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t write_ = 0;   // end of the received bytes
    std::size_t read_ = 0;    // start of the bytes not yet cut; always the start of a frame
    bool broken_ = false;
};

}  // namespace Network

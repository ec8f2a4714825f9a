// Frames from peers over damaged input: the cutting of frames out of a stream that arrives in
// arbitrary pieces, and the frame taken from the start of a datagram.
//
// The first byte chooses the cap (small, so that inputs reach it, or the engine's own) and seeds
// the piece sizes; the rest is both the stream and the datagram. Every frame cut from the pieces
// must be exactly what one pass over the whole stream finds, the verdict on a bad length must
// agree, and what the buffer keeps must stay below one frame plus one piece.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Core_ByteOrder.h"
#include "network/Network_Frame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool condition) {
    if (!condition) std::abort();
}

// The total-length field of the 8-byte header at `at`.
std::int32_t LengthAt(const std::uint8_t* at) { return Core::LoadLE<std::int32_t>(at + 4); }

// One pass over the whole stream: the complete frames up to the first bad length.
void ReferenceCut(const std::uint8_t* data, std::size_t size, std::int32_t cap, std::vector<Bytes>& frames,
                  bool& broken) {
    broken = false;
    std::size_t at = 0;
    while (size - at >= 8) {
        const std::int32_t length = LengthAt(data + at);
        if (length < 8 || length > cap) {
            broken = true;
            return;
        }
        if (size - at < static_cast<std::size_t>(length)) return;
        frames.emplace_back(data + at, data + at + length);
        at += static_cast<std::size_t>(length);
    }
}

void CheckDatagram(const std::uint8_t* data, std::size_t size) {
    std::uint8_t* frame = Network::CopyDatagramFrame(data, size);
    if (!frame) {
        Check(size < 8 || LengthAt(data) < 8 || LengthAt(data) > Network::kMaxFrameLength ||
              static_cast<std::size_t>(LengthAt(data)) > size);
        return;
    }
    const std::int32_t length = Network::ReadFrameLength(frame);
    Check(length >= 8 && static_cast<std::size_t>(length) <= size);
    Check(std::memcmp(frame, data, static_cast<std::size_t>(length)) == 0);
    delete[] frame;
}

void CheckStream(const std::uint8_t* data, std::size_t size, std::uint8_t control) {
    const std::int32_t cap = (control & 1) ? 64 + (control & 0x3E) * 8 : Network::kMaxFrameLength;
    std::vector<Bytes> expected;
    bool expectBroken = false;
    ReferenceCut(data, size, cap, expected, expectBroken);

    Network::StreamReceiveBuffer buffer(cap);
    std::vector<Bytes> got;
    std::vector<std::uint8_t*> cut;
    bool broken = false;
    std::uint32_t state = control * 2654435761u + 1;
    std::size_t largestPiece = 1;
    for (std::size_t at = 0; at < size;) {
        state = state * 1103515245u + 12345u;
        // Mostly small pieces, now and then a large one.
        const std::size_t wanted = (state >> 28) == 0 ? 1 + (state >> 8) % 4096 : 1 + (state >> 16) % 24;
        const std::size_t piece = std::min(wanted, size - at);
        largestPiece = std::max(largestPiece, piece);
        // The growth the session checks against its bound is the growth that happens.
        const std::size_t capacityBefore = buffer.GetCapacity();
        const std::size_t predicted = buffer.GrowthFor(piece);
        const bool appended = buffer.Append(data + at, piece);
        Check(appended || broken);
        if (appended) Check(buffer.GetCapacity() == capacityBefore + predicted);
        at += piece;
        if (!buffer.Cut(cut)) broken = true;
        Check(buffer.GetCapacity() <= static_cast<std::size_t>(cap) + largestPiece);
        // An emptied buffer may give its room back at any time without losing the stream.
        if ((state >> 4) % 4 == 0) buffer.ReleaseIfEmpty(state % 2 ? 0 : 64);
        for (std::uint8_t* frame : cut) {
            got.emplace_back(frame, frame + Network::ReadFrameLength(frame));
            delete[] frame;
        }
        cut.clear();
    }
    Check(got == expected);
    Check(broken == expectBroken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    CheckDatagram(data + 1, size - 1);
    CheckStream(data + 1, size - 1, data[0]);
    return 0;
}

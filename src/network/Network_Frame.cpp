/*
 * Builds frames and cuts them out of datagrams and byte streams. The stream buffer is one array
 * with two offsets: received bytes go in at write_, whole frames are copied out at read_, and
 * Compact moves what is left to the front. A reader calls Reserve, fills the place, calls Commit
 * and then Cut. A header with a bad length marks the buffer broken, and Cut yields nothing more
 * until Clear.
 */
#include "Network_Frame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/Core_ByteOrder.h"

namespace Network {

namespace {

std::uint8_t* CopyBytes(const std::uint8_t* bytes, std::size_t count) {
    auto* copy = new (std::nothrow) std::uint8_t[count];
    if (copy) std::memcpy(copy, bytes, count);
    return copy;
}

}  // namespace

bool IsValidFrameLength(std::int64_t totalLength) {
    return totalLength >= kFrameHeaderSize && totalLength <= kMaxFrameLength;
}

void WriteFrameHeader(std::uint8_t* at, std::int32_t messageType, std::int32_t totalLength) {
    Core::StoreLE(at, messageType);
    Core::StoreLE(at + 4, totalLength);
}

std::uint8_t* BuildFrame(std::int32_t messageType, const std::uint8_t* payload, std::int32_t payloadLength) {
    // Summed in 64 bits, since a payload length of 2147483647 plus 8 would overflow 32 bits before
    // the cap could reject it. The largest payload that passes is 4194304 - 8 = 4194296 bytes.
    const std::int64_t total = static_cast<std::int64_t>(payloadLength) + kFrameHeaderSize;
    if (payloadLength < 0 || !IsValidFrameLength(total) || (!payload && payloadLength > 0)) return nullptr;
    auto* frame = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(total)];
    if (!frame) return nullptr;
    WriteFrameHeader(frame, messageType, static_cast<std::int32_t>(total));
    if (payloadLength > 0) std::memcpy(frame + kFrameHeaderSize, payload, static_cast<std::size_t>(payloadLength));
    return frame;
}

std::uint8_t* CopyDatagramFrame(const std::uint8_t* datagram, std::size_t size) {
    if (!datagram || size < static_cast<std::size_t>(kFrameHeaderSize)) return nullptr;
    const std::int32_t total = ReadFrameLength(datagram);
    // The range check comes first, so a negative length never reaches the unsigned cast. With 20
    // bytes received, an announced 12 gives a 12-byte copy and an announced 24 gives null.
    if (!IsValidFrameLength(total) || static_cast<std::size_t>(total) > size) return nullptr;
    return CopyBytes(datagram, static_cast<std::size_t>(total));
}

StreamReceiveBuffer::StreamReceiveBuffer(std::int32_t maxFrameLength) : maxFrameLength_(maxFrameLength) {}

StreamReceiveBuffer::~StreamReceiveBuffer() { delete[] start_; }

// Moves the uncut bytes to the front: with read_ 12 and write_ 20, 8 bytes move and the offsets
// become 0 and 8. The two ranges may overlap, hence memmove. Pointers from an earlier Reserve no
// longer mark the write position afterwards.
void StreamReceiveBuffer::Compact() {
    if (read_ == 0) return;
    const std::size_t kept = write_ - read_;
    if (kept > 0) std::memmove(start_, start_ + read_, kept);
    read_ = 0;
    write_ = kept;
}

std::uint8_t* StreamReceiveBuffer::Reserve(std::size_t count) {
    // The start_ test matters for a count of 0 on a buffer without storage: it must go on to
    // allocate, because null means failure to the caller.
    if (capacity_ - write_ >= count && start_) return start_ + write_;
    Compact();
    if (capacity_ - write_ >= count && start_) return start_ + write_;
    const std::size_t needed = write_ + count;
    // A frame may not pass the cap, so a buffer needs at most one whole frame plus one read.
    const std::size_t bound = static_cast<std::size_t>(maxFrameLength_) + count;
    // The first test catches a sum that wrapped around. Failing here or in the allocation below
    // leaves the buffered bytes intact.
    if (needed < write_ || needed > bound) return nullptr;
    // Doubling keeps a large frame arriving in many reads from being copied once per read.
    const std::size_t grownSize = std::max(needed, std::min(capacity_ * 2, bound));
    // With capacity 4096, 4000 bytes kept and 1000 wanted, 5000 are needed and doubling gives
    // 8192. The old array is freed only after the copy, so both exist for a moment.
    auto* grown = new (std::nothrow) std::uint8_t[grownSize ? grownSize : 1];
    if (!grown) return nullptr;
    if (write_ > 0) std::memcpy(grown, start_, write_);
    delete[] start_;
    start_ = grown;
    capacity_ = grownSize;
    return start_ + write_;
}

std::size_t StreamReceiveBuffer::GrowthFor(std::size_t count) const {
    // The same arithmetic as Reserve, without doing it.
    const std::size_t kept = write_ - read_;
    // Measured against the kept bytes, not write_, because Reserve compacts before it grows. For
    // 4000 kept of 4096 and 1000 more, the answer is 8192 - 4096 = 4096.
    if (start_ && capacity_ - kept >= count) return 0;
    const std::size_t needed = kept + count;
    const std::size_t bound = static_cast<std::size_t>(maxFrameLength_) + count;
    if (needed < kept || needed > bound) return 0;
    const std::size_t grownSize = std::max(needed, std::min(capacity_ * 2, bound));
    return grownSize > capacity_ ? grownSize - capacity_ : 0;
}

void StreamReceiveBuffer::ReleaseIfEmpty(std::size_t keep) {
    if (write_ != read_ || capacity_ <= keep) return;
    delete[] start_;
    start_ = nullptr;
    capacity_ = 0;
    read_ = write_ = 0;
}

void StreamReceiveBuffer::Commit(std::size_t count) {
    // Clamped so that write_ cannot pass the end of the storage, which the unsigned subtractions
    // elsewhere rely on.
    if (count > capacity_ - write_) count = capacity_ - write_;
    write_ += count;
}

bool StreamReceiveBuffer::Append(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return true;
    std::uint8_t* at = Reserve(count);
    if (!at) return false;
    std::memcpy(at, bytes, count);
    Commit(count);
    return true;
}

bool StreamReceiveBuffer::Cut(std::vector<std::uint8_t*>& out) {
    if (broken_) return false;
    while (write_ - read_ >= static_cast<std::size_t>(kFrameHeaderSize)) {
        const std::int32_t total = ReadFrameLength(start_ + read_);
        // This also stops a length of 0, which would leave read_ in place and loop forever, and
        // negative ones, which would turn huge in the casts below.
        if (total < kFrameHeaderSize || total > maxFrameLength_) {
            broken_ = true;
            break;
        }
        // An incomplete frame is no error: its bytes wait for the next read and the result stays
        // true.
        if (write_ - read_ < static_cast<std::size_t>(total)) break;
        std::uint8_t* frame = CopyBytes(start_ + read_, static_cast<std::size_t>(total));
        // Without memory the frame stays buffered and is cut at the next read.
        if (!frame) break;
        // The caller now owns the array, even when a later header in the same call makes Cut
        // return false.
        out.push_back(frame);
        read_ += static_cast<std::size_t>(total);
    }
    // Compacting once per call, not once per frame, keeps many small frames in one read linear.
    Compact();
    return !broken_;
}

// Joins a header split between the buffer and the coming bytes: with 3 bytes buffered, 5 are taken
// from next. With 8 or more buffered, next is not read at all.
bool StreamReceiveBuffer::NextHeaderLength(const std::uint8_t* next, std::size_t nextCount,
                                           std::int32_t& total) const {
    const std::size_t buffered = write_ - read_;
    std::uint8_t header[kFrameHeaderSize];
    const std::size_t fromBuffer = std::min(buffered, sizeof(header));
    const std::size_t fromNext = sizeof(header) - fromBuffer;
    if (nextCount < fromNext) return false;
    if (fromBuffer > 0) std::memcpy(header, start_ + read_, fromBuffer);
    if (fromNext > 0) std::memcpy(header + fromBuffer, next, fromNext);
    total = ReadFrameLength(header);
    return true;
}

bool StreamReceiveBuffer::HeaderFits(const std::uint8_t* next, std::size_t nextCount) const {
    if (broken_) return false;
    std::int32_t total = 0;
    if (!NextHeaderLength(next, nextCount, total)) return true;
    return total >= kFrameHeaderSize && total <= maxFrameLength_;
}

bool StreamReceiveBuffer::CompletesFrame(const std::uint8_t* next, std::size_t nextCount, std::size_t more) const {
    std::int32_t total = 0;
    // The bytes in next are the first of the more to come, so nextCount above more contradicts
    // itself and counts as no frame.
    if (broken_ || nextCount > more || !NextHeaderLength(next, nextCount, total)) return false;
    if (total < kFrameHeaderSize || total > maxFrameLength_) return false;
    // For an announced length of 100 with 60 bytes buffered, 40 more complete the frame and 39 do
    // not.
    return write_ - read_ + more >= static_cast<std::size_t>(total);
}

// Keeps the storage and the length cap for reuse; ReleaseIfEmpty is what frees the array.
void StreamReceiveBuffer::Clear() {
    read_ = write_ = 0;
    broken_ = false;
}

}  // namespace Network

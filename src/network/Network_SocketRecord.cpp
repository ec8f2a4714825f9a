/*
 * Keeps one socket together with its buffers, its queue of unsent frames and its use count.
 * QueueOutput adds a frame, FlushOutput sends from the front and hands finished or failed frames
 * back to the caller, and DropOutput empties the queue when the output is given up. The byte total
 * and the waiting flag change along with the queue in all three. CreateLocks has to run before the
 * use count is touched, because its mutex guards every access to the count.
 */
#include "Network_SocketRecord.h"

#include <new>

namespace Network {

std::uint64_t SocketRecord::NextConnectionId() {
    // Starts at 1 and counts atomically, so records made on different threads still get different
    // ids.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

SocketRecord::~SocketRecord() {
    delete[] receiveBuffer_;
    delete[] sendBuffer_;
    for (PendingFrame& frame : pendingOutput_) delete[] frame.bytes;
}

bool SocketRecord::Open(std::int32_t type, const SocketAddress& address, bool reuseAddress) {
    if (handle_ != kInvalidSocket) return true;
    const SocketHandle handle = Internal::OpenSocket(type);
    if (handle == kInvalidSocket) return false;
    // The new handle stays in a local variable until the bind succeeds, so a failed Open leaves
    // the record without a socket and ready for another try.
    if ((reuseAddress && !Internal::SetReuseAddress(handle)) || !Internal::BindSocket(handle, address)) {
        Internal::CloseSocketHandle(handle);
        return false;
    }
    // Port 0 lets the system choose the port, so the bound address is read back. Open still
    // succeeds when this reading fails.
    if (Internal::GetSocketName(handle, localAddress_)) localAddress_.UpdateText();
    handle_ = handle;
    type_ = type;
    return true;
}

bool SocketRecord::EnsureBuffer(std::size_t size, SocketBuffer which) {
    std::uint8_t*& buffer = which == SocketBuffer::Receive ? receiveBuffer_ : sendBuffer_;
    std::size_t& capacity = which == SocketBuffer::Receive ? receiveCapacity_ : sendCapacity_;
    if (buffer && capacity >= size) return true;
    delete[] buffer;
    // A size of 0 still allocates one byte, so a null pointer can mean failure alone. The old
    // buffer is gone by now: after a failure the record has neither buffer nor capacity.
    buffer = new (std::nothrow) std::uint8_t[size ? size : 1];
    capacity = buffer ? size : 0;
    return buffer != nullptr;
}

std::uint8_t* SocketRecord::GetBuffer(SocketBuffer which) const {
    return which == SocketBuffer::Receive ? receiveBuffer_ : sendBuffer_;
}

std::size_t SocketRecord::GetCapacity(SocketBuffer which) const {
    return which == SocketBuffer::Receive ? receiveCapacity_ : sendCapacity_;
}

bool SocketRecord::QueueOutput(std::uint8_t* bytes, std::size_t length, bool report, std::int32_t key,
                               const SocketAddress& destination) {
    // Subtracting keeps a huge length from wrapping round, and the pending total cannot exceed the
    // limit. With 10 MiB queued of the 16 MiB allowed, a frame of up to 6 MiB is taken.
    if (length > kMaxPendingSendBytes - pendingBytes_) return false;
    PendingFrame frame;
    frame.bytes = bytes;
    frame.length = length;
    frame.report = report;
    frame.key = key;
    frame.destination = destination;
    pendingOutput_.push_back(frame);
    pendingBytes_ += length;
    outputWaiting_.store(true);
    return true;
}

// Each frame remembers how much of it went out, so a call after Blocked resumes inside the frame:
// with 400 of 1000 bytes sent, the next send starts at byte 400 and asks for 600.
FlushResult SocketRecord::FlushOutput(std::vector<PendingFrame>& finished, std::vector<PendingFrame>& failed) {
    while (!pendingOutput_.empty()) {
        PendingFrame& front = pendingOutput_.front();
        // An empty frame skips the send and counts as finished at once; sending zero bytes would
        // return 0 and be taken for a failure below.
        if (front.sent < front.length) {
            const long sent =
                Internal::SendBytes(handle_, front.bytes + front.sent, front.length - front.sent, true);
            if (sent < 0 && Internal::LastErrorInterrupted()) continue;
            if (sent < 0 && Internal::LastErrorWouldBlock()) return FlushResult::Blocked;
            if (sent <= 0) {
                // This empties the deque and leaves `front` dangling, so the function must return
                // right after it.
                DropOutput(failed);
                return FlushResult::Failed;
            }
            front.sent += static_cast<std::size_t>(sent);
            if (front.sent < front.length) continue;
        }
        // The total drops by whole frames, so a partly sent frame still counts with its full
        // length against the limit.
        pendingBytes_ -= front.length;
        delete[] front.bytes;
        // Cleared before the copy, so the entry in `finished` does not point at freed bytes.
        front.bytes = nullptr;
        finished.push_back(front);
        pendingOutput_.pop_front();
    }
    outputWaiting_.store(false);
    return FlushResult::Done;
}

void SocketRecord::DropOutput(std::vector<PendingFrame>& dropped) {
    for (PendingFrame& frame : pendingOutput_) {
        delete[] frame.bytes;
        frame.bytes = nullptr;
        // The copy keeps the key, report flag, destination and sent count, from which the caller
        // can tell what was lost.
        dropped.push_back(frame);
    }
    pendingOutput_.clear();
    pendingBytes_ = 0;
    outputWaiting_.store(false);
}

bool SocketRecord::AddUse() {
    PAL::MutexGuard lock(threads_, useMutex_);
    if (!lock) return false;
    ++useCount_;
    return true;
}

bool SocketRecord::ReleaseUse() {
    PAL::MutexGuard lock(threads_, useMutex_);
    if (!lock) return false;
    // A release without a matching use leaves the count at 0 instead of making it negative.
    if (useCount_ > 0) --useCount_;
    return true;
}

std::int32_t SocketRecord::GetUseCount() {
    PAL::MutexGuard lock(threads_, useMutex_);
    return useCount_;
}

long SocketRecord::Recv(std::uint8_t* buffer, long length) {
    if (handle_ == kInvalidSocket || !buffer || length <= 0) return -1;
    return Internal::ReceiveBytes(handle_, buffer, static_cast<std::size_t>(length));
}

long SocketRecord::Send(const std::uint8_t* buffer, long length) {
    if (handle_ == kInvalidSocket || !buffer || length <= 0) return -1;
    return Internal::SendBytes(handle_, buffer, static_cast<std::size_t>(length));
}

long SocketRecord::SendTo(const std::uint8_t* buffer, long length, const SocketAddress& destination) {
    // Zero is allowed here, unlike in Send, because an empty datagram is a valid message.
    if (handle_ == kInvalidSocket || !buffer || length < 0) return -1;
    return Internal::SendBytesTo(handle_, buffer, static_cast<std::size_t>(length), destination);
}

bool SocketRecord::CreateLocks(PAL::ThreadManager& threads) {
    threads_ = &threads;
    // Each mutex is made only if the one before it was, so a non-null use mutex proves that all
    // three exist. After a failure, those already made stay in their fields for DestroyLocks.
    receiveMutex_ = threads.CreateMutex(0);
    if (receiveMutex_) sendMutex_ = threads.CreateMutex(0);
    if (sendMutex_) useMutex_ = threads.CreateMutex(0);
    return useMutex_ != nullptr;
}

void SocketRecord::DestroyLocks() {
    if (!threads_) return;
    threads_->DestroyMutex(receiveMutex_);
    threads_->DestroyMutex(sendMutex_);
    threads_->DestroyMutex(useMutex_);
    receiveMutex_ = sendMutex_ = useMutex_ = nullptr;
}

bool SocketRecord::CloseHandle() {
    if (handle_ == kInvalidSocket) return true;
    // When closing fails, handle and type stay as they are, so the record still knows its socket.
    if (!Internal::CloseSocketHandle(handle_)) return false;
    handle_ = kInvalidSocket;
    type_ = -1;
    return true;
}

namespace {

// Takes the handle as an argument so that OpenConnectAttempt can set up a socket that is not the
// record's own. Unknown bits count as success.
bool ApplyOptionTo(SocketHandle handle, std::int32_t type, std::int32_t bit) {
    switch (bit) {
        case OptionBroadcast: return Internal::SetBroadcast(handle);
        case OptionDebug: return Internal::SetDebug(handle);
        case OptionDontRoute: return Internal::SetDontRoute(handle);
        case OptionKeepAlive: return Internal::SetKeepAlive(handle);
        case OptionReuseAddress: return Internal::SetReuseAddress(handle);
        case OptionNoDelay: return Internal::SetNoDelay(handle);
        case OptionNonBlocking: return Internal::SetNonBlocking(handle);
        // Lingering means nothing to a datagram socket; the bit is skipped there.
        case OptionLingerReset: return type != kStreamSocket || Internal::SetLingerReset(handle);
        default: return true;
    }
}

}  // namespace

bool SocketRecord::ApplyOption(std::int32_t bit) { return ApplyOptionTo(handle_, type_, bit); }

SocketHandle SocketRecord::OpenConnectAttempt() const {
    if (type_ != kStreamSocket || localAddress_.GetPort() != 0) return kInvalidSocket;
    const SocketHandle handle = Internal::OpenSocket(kStreamSocket);
    if (handle == kInvalidSocket) return kInvalidSocket;
    // Address reuse must be set before the bind to have an effect on it; the loop below sets it a
    // second time, which changes nothing.
    bool made = ((optionBits_ & OptionReuseAddress) == 0 || Internal::SetReuseAddress(handle)) &&
                Internal::BindSocket(handle, localAddress_);
    // Walks the bits 1, 2, 4 up to 128 and stops at the first failure. Option bits 40, for
    // example, apply keep-alive (8) and then no-delay (32).
    for (std::int32_t bit = 1; made && bit <= kLastOptionBit; bit <<= 1) {
        if ((optionBits_ & bit) && bit != OptionNonBlocking && !ApplyOptionTo(handle, type_, bit)) made = false;
    }
    if (!made) {
        Internal::CloseSocketHandle(handle);
        return kInvalidSocket;
    }
    return handle;
}

}  // namespace Network

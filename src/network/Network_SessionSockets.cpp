// The socket table of a session: creating, finding, closing, listening and connecting.
#include "Network_Session.h"

namespace Network {

namespace {

// Keeps a session's table of sockets and accepted connections and changes it on behalf of API
// callers. Lookups run under the session lock. Closing a socket only marks its record and queues a
// request, and the network thread later closes the handle and erases the record. Calls that work
// on a handle outside the lock first raise the record's use count, which holds that closing back,
// and must release it on every path. A connect on a blocking socket runs in the caller, while one
// on a non-blocking socket is queued for the network thread.
constexpr std::int32_t kWaitStepMs = 1;

}  // namespace

std::int32_t MaxListenBacklog() { return Internal::MaxListenBacklog(); }

// The caller holds the session lock. Records already marked closing are skipped, so a key can be
// taken again as soon as its close is requested, even while the old record is still in the list.
SocketRecord* Tav_Session::FindSocketLocked(std::int32_t key) const {
    for (const auto& record : sockets_) {
        if (!record->closing_ && record->key_ == key) return record.get();
    }
    return nullptr;
}

// An accepted connection takes over the key of its listening socket, so many connections share one
// key and only the peer address tells them apart.
SocketRecord* Tav_Session::FindConnectionLocked(std::int32_t key, const SocketAddress& address) const {
    for (const auto& record : connections_) {
        if (!record->closing_ && record->key_ == key && record->peerAddress_.Equals(address)) return record.get();
    }
    return nullptr;
}

bool Tav_Session::HasConnectRequestLocked(std::int32_t key) const {
    for (const NetMessage& request : connectRequests_) {
        if (request.key == key) return true;
    }
    return false;
}

// Needs the session lock held for writing. The request reuses general message fields: the context
// slot carries the completion flag and the error slot tells the list, 1 for a connection and 0 for
// a socket. ApplyCloseRequests reads them back that way, so both sides must change together.
void Tav_Session::RequestCloseLocked(SocketRecord& record, bool connection, std::atomic<bool>* done) {
    record.closing_ = true;
    const SocketAddress address = connection ? record.peerAddress_ : SocketAddress();
    closeRequests_.emplace_back(CloseRequest, this, done, record.key_, nullptr, address, nullptr,
                                connection ? 1 : 0);
}

// Call this with the session lock released and never from the network thread: that thread needs
// the lock for writing before it can reach the request that sets the flag.
void Tav_Session::WaitForCompletion(const std::atomic<bool>& done) {
    // The network thread sets the flag when it closes the socket or drops the request, and Stop
    // sets every flag still pending, so this wait always ends.
    while (!done.load()) PAL::Sleep(kWaitStepMs, nullptr);
}

// Finds the record and raises its use count under one read lock, so the network thread cannot
// erase it in between. A non-null result must be paired with ReleaseUse, or the socket's close
// request stays queued. The view is filled under the same lock, which spares the caller reading
// those fields later while others change them.
SocketRecord* Tav_Session::AcquireSocket(std::int32_t key, RecordView* view) {
    if (!started_.load()) return nullptr;
    PAL::ReadGuard lock(threads_, sessionLock_);
    if (!lock) return nullptr;
    SocketRecord* record = FindSocketLocked(key);
    if (record && !record->AddUse()) record = nullptr;
    if (record && view) {
        view->type = record->type_;
        view->serviceFlags = record->serviceFlags_;
        view->optionBits = record->optionBits_;
        view->connected = record->connected_;
        view->peer = record->peerAddress_;
    }
    return record;
}

SocketRecord* Tav_Session::CreateSocket(std::int32_t key, std::int32_t type, const SocketAddress& address,
                                        std::int32_t serviceFlags, std::int32_t optionBits) {
    if (!started_.load()) return nullptr;
    PAL::WriteGuard lock(threads_, sessionLock_);
    // A stop that began while this call waited for the lock has closed the table for good.
    if (!lock || !started_.load() || FindSocketLocked(key)) return nullptr;
    // The record enters the table before it is opened, so a failure further down can go through
    // the ordinary close request.
    sockets_.push_back(std::make_unique<SocketRecord>());
    SocketRecord& record = *sockets_.back();
    record.key_ = key;
    // Reuse goes on before the bind, where it takes effect; the option pass sets it once more.
    bool made = record.Open(type, address, (optionBits & OptionReuseAddress) != 0);
    // CreateLocks stands first so that it runs even when Open failed; the trailing operand keeps
    // that earlier failure.
    made = record.CreateLocks(*threads_) && made;
    record.localAddress_ = address;
    record.serviceFlags_ = serviceFlags;
    record.optionBits_ = optionBits;
    // Walks the option bits one at a time and stops at the first that fails. With optionBits 5,
    // bits 1 and 4 are applied and bit 2 is passed over.
    for (std::int32_t bit = 1; made && bit <= kLastOptionBit; bit <<= 1) {
        if ((optionBits & bit) && !record.ApplyOption(bit)) made = false;
    }
    if (!made) {
        // Closed like any other socket, so its key is free at once and SocketClosed follows.
        RequestCloseLocked(record, false, nullptr);
        return nullptr;
    }
    // Released before the event is handled, so that handling it can take the session lock again.
    lock.Unlock();
    HandleNow(SocketCreated, key);
    return &record;
}

// True means the close was requested; only with wait set is the socket also gone from the table on
// return.
bool Tav_Session::CloseSocket(std::int32_t key, bool wait) {
    if (!started_.load()) return false;
    PAL::WriteGuard lock(threads_, sessionLock_);
    SocketRecord* record = lock && started_.load() ? FindSocketLocked(key) : nullptr;
    if (!record) return false;
    // The flag lives on this stack frame, so its address is handed over only when the call stays
    // until it is set.
    std::atomic<bool> done{false};
    RequestCloseLocked(*record, false, wait ? &done : nullptr);
    lock.Unlock();
    if (wait) WaitForCompletion(done);
    return true;
}

bool Tav_Session::CloseConnection(std::int32_t key, const SocketAddress& peer, bool wait) {
    if (!started_.load()) return false;
    PAL::WriteGuard lock(threads_, sessionLock_);
    SocketRecord* record = lock && started_.load() ? FindConnectionLocked(key, peer) : nullptr;
    if (!record) return false;
    std::atomic<bool> done{false};
    RequestCloseLocked(*record, true, wait ? &done : nullptr);
    lock.Unlock();
    if (wait) WaitForCompletion(done);
    return true;
}

void Tav_Session::CloseConnectionById(std::uint64_t connection) {
    PAL::WriteGuard lock(threads_, sessionLock_);
    if (!lock) return;
    for (const auto& record : connections_) {
        // Connections are searched first, and a match ends the search even if it is already
        // closing, so the sockets are looked at only when no connection has the id.
        if (record->connectionId_ != connection) continue;
        if (!record->closing_) RequestCloseLocked(*record, true, nullptr);
        return;
    }
    for (const auto& record : sockets_) {
        if (record->connectionId_ == connection && !record->closing_) RequestCloseLocked(*record, false, nullptr);
    }
}

// Ends a connection that was kept open after its peer stopped sending, so that what it sent could
// still be answered. If peerFinished_ is not set, nothing happens.
void Tav_Session::CloseFinishedConnection(std::int32_t key, const SocketAddress& peer) {
    if (!started_.load()) return;
    PAL::WriteGuard lock(threads_, sessionLock_);
    SocketRecord* record = lock && started_.load() ? FindConnectionLocked(key, peer) : nullptr;
    if (record && record->peerFinished_) RequestCloseLocked(*record, true, nullptr);
}

// The use count is not raised here, so once the lock is released nothing in this call keeps the
// record from being erased.
SocketRecord* Tav_Session::FindConnection(std::int32_t key, const SocketAddress& address) {
    if (!started_.load()) return nullptr;
    PAL::ReadGuard lock(threads_, sessionLock_);
    return lock ? FindConnectionLocked(key, address) : nullptr;
}

bool Tav_Session::AdmitConnection(std::int32_t key, const SocketAddress& peer) {
    if (!started_.load()) return false;
    PAL::WriteGuard lock(threads_, sessionLock_);
    SocketRecord* record = lock ? FindConnectionLocked(key, peer) : nullptr;
    if (!record) return false;
    // From here on the connection no longer counts as pending: it is neither expired for waiting
    // too long nor chosen to make room for a newcomer.
    record->admitted_ = true;
    // Its frames may be as long as any from now on, and its buffer moves to the admitted room.
    PAL::MutexGuard receive(threads_, record->receiveMutex_);
    // The move happens once. Admitting the same connection again finds the room already changed,
    // leaves the budget alone and still returns true.
    if (receive && record->receiveRoom_ == ReceiveRoom::Pending) {
        receiveBudget_.Admit(record->peerAddress_.GetIPv4(), record->connectionId_, record->streamBuffer_.GetCapacity());
        record->receiveRoom_ = ReceiveRoom::Admitted;
        record->streamBuffer_.SetMaxFrameLength(kMaxFrameLength);
    }
    return true;
}

bool Tav_Session::Listen(std::int32_t key, std::int32_t backlog) {
    SocketRecord* record = AcquireSocket(key);
    if (!record) return false;
    // While the use count is raised the handle stays open and unchanged.
    const bool listening = record->handle_ != kInvalidSocket && Internal::ListenSocket(record->handle_, backlog);
    record->ReleaseUse();
    return listening;
}

// The result has two meanings. For a blocking socket true means connected; for a non-blocking one
// it means only that the request was queued, and the outcome follows as a ConnectCompleted event.
bool Tav_Session::Connect(std::int32_t key, const SocketAddress& address) {
    SocketRecord* record = AcquireSocket(key);
    if (!record) return false;
    if ((record->optionBits_ & OptionNonBlocking) == 0) {
        // The session lock is not held while this connects, so a slow peer does not stop the
        // network thread's passes; the raised use count keeps the record in place.
        const bool connected = record->handle_ != kInvalidSocket &&
                               Internal::ConnectSocket(record->handle_, address) == Internal::ConnectResult::Connected;
        if (connected) {
            if (PAL::WriteGuard lock(threads_, sessionLock_); lock) {
                record->connected_ = true;
                record->peerAddress_ = address;
            }
        }
        record->ReleaseUse();
        return connected;
    }
    bool queued = false;
    // One connect per key may be pending; a second is refused with false until the first is
    // settled.
    if (PAL::WriteGuard lock(threads_, sessionLock_); lock && !HasConnectRequestLocked(key)) {
        connectRequests_.emplace_back(ConnectRequest, this, nullptr, key, nullptr, address, nullptr, 0);
        queued = true;
    }
    record->ReleaseUse();
    return queued;
}

// Serves blocking sockets only: with OptionNonBlocking set it returns false without trying to
// connect.
bool Tav_Session::ConnectWithin(std::int32_t key, const SocketAddress& address, int timeoutMs) {
    SocketRecord* record = AcquireSocket(key);
    if (!record) return false;
    // A handshake dropped by a host whose backlog a flood of connects keeps full is not left to
    // the system's resend a second later: other attempts begin beside it.
    const auto newAttempt = [record] { return record->OpenConnectAttempt(); };
    const bool connected = (record->optionBits_ & OptionNonBlocking) == 0 && record->handle_ != kInvalidSocket &&
                           Internal::ConnectSocketWithin(record->handle_, address, timeoutMs, newAttempt);
    if (connected) {
        if (PAL::WriteGuard lock(threads_, sessionLock_); lock) {
            record->connected_ = true;
            record->peerAddress_ = address;
        }
    }
    record->ReleaseUse();
    return connected;
}

bool Tav_Session::StartServer(const SocketAddress& address, std::int32_t backlog, std::int32_t serviceFlags,
                              std::int32_t) {
    if (server_.load()) return false;
    // Asked for at creation, so that no connection is accepted before the socket has it.
    const std::int32_t flags = ThreadReceives | (serviceFlags & AdmissionControl);
    // Non-blocking matters here: the network thread accepts repeatedly until nobody is waiting,
    // and on a blocking socket that last accept would stall it.
    if (!CreateSocket(kServerKey, kStreamSocket, address, flags, OptionNonBlocking)) return false;
    listenBacklog_ = backlog;
    if (!Listen(kServerKey, backlog)) {
        CloseSocket(kServerKey, false);
        return false;
    }
    server_.store(true);
    return true;
}

// Closes the listening socket only; connections it has already accepted stay in their own list.
bool Tav_Session::StopServer(bool wait) {
    if (!CloseSocket(kServerKey, wait)) return false;
    server_.store(false);
    return true;
}

bool Tav_Session::OpenBroadcastListener(int port) {
    return CreateSocket(kBroadcastListenerKey, kDatagramSocket, SocketAddress(nullptr, port), ThreadReceives,
                        OptionBroadcast | OptionReuseAddress | OptionNonBlocking) != nullptr;
}

bool Tav_Session::CloseBroadcastListener(bool wait) { return CloseSocket(kBroadcastListenerKey, wait); }

bool Tav_Session::GetSocketLocalAddress(std::int32_t key, SocketAddress& out) {
    // The refresh writes the record, so the lock is taken for writing.
    if (!started_.load()) return false;
    PAL::WriteGuard lock(threads_, sessionLock_);
    if (!lock) return false;
    SocketRecord* record = FindSocketLocked(key);
    if (record) {
        // If there is no handle or the query fails, the address stored earlier is returned, and
        // the call still succeeds.
        if (record->handle_ != kInvalidSocket && Internal::GetSocketName(record->handle_, record->localAddress_))
            record->localAddress_.UpdateText();
        out = record->localAddress_;
    }
    return record != nullptr;
}

bool Tav_Session::GetSocketPeerAddress(std::int32_t key, SocketAddress& out) {
    if (!started_.load()) return false;
    PAL::ReadGuard lock(threads_, sessionLock_);
    if (!lock) return false;
    SocketRecord* record = FindSocketLocked(key);
    if (record) out = record->peerAddress_;
    return record != nullptr;
}

bool Tav_Session::SetSocketFlags(std::int32_t key, std::int32_t serviceFlags) {
    // Other readers may be looking at the flags, so they change under the write lock.
    if (!started_.load()) return false;
    PAL::WriteGuard lock(threads_, sessionLock_);
    if (!lock) return false;
    SocketRecord* record = FindSocketLocked(key);
    // Replaces the whole set rather than adding to it. Accepted connections copied the listening
    // socket's flags when they were accepted, so a change here does not reach them.
    if (record) record->serviceFlags_ = serviceFlags;
    return record != nullptr;
}

}  // namespace Network

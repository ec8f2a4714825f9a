// Sending and receiving frames on the caller's thread, and the reading that the network thread
// shares with it.
#include <algorithm>
#include <cstring>
#include <new>

#include "Network_Session.h"
#include "core/Core_Clock.h"

namespace Network {

namespace {

// A Receive call returns after this many datagrams even while more keep arriving.
constexpr int kMaxDatagramsPerReceive = 64;

}  // namespace

bool Tav_Session::Send(std::int32_t key, std::int32_t messageType, const void* payload, std::int32_t payloadLength,
                       const SocketAddress& destination, std::int32_t* bytesSent, std::int32_t) {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    const std::int64_t total = static_cast<std::int64_t>(payloadLength) + kFrameHeaderSize;
    if (payloadLength < 0 || !IsValidFrameLength(total) || (!bytes && payloadLength > 0)) return false;
    RecordView view;
    SocketRecord* record = AcquireSocket(key, &view);
    if (!record) return false;

    bool sent = false;
    if (view.serviceFlags & QueuedSend) {
        std::uint8_t* frame = BuildFrame(messageType, bytes, payloadLength);
        if (frame) {
            PAL::WriteGuard lock(threads_, sessionLock_);
            // Nothing may be queued once a stop has begun: nobody would send or free it.
            if (lock && started_.load()) {
                sendRequests_.emplace_back(SendRequest, this, NetMessage::ContextFromCallback(callback_), key,
                                           nullptr, destination, frame, 0);
                sent = true;
            }
        }
        if (!sent) delete[] frame;
        record->ReleaseUse();
        return sent;
    }

    if (view.type == kDatagramSocket) {
        sent = SendDatagram(*record, messageType, bytes, payloadLength, destination);
    } else if (view.connected) {
        sent = destination.Equals(view.peer) && SendOnStream(*record, messageType, bytes, payloadLength);
    } else {
        // A listening socket sends through the accepted connection whose peer is the destination.
        SocketRecord* connection = nullptr;
        if (PAL::ReadGuard lock(threads_, sessionLock_); lock) {
            connection = FindConnectionLocked(key, destination);
            if (connection && !connection->AddUse()) connection = nullptr;
        }
        if (connection) {
            sent = SendOnStream(*connection, messageType, bytes, payloadLength);
            connection->ReleaseUse();
        }
    }
    if (sent && bytesSent) *bytesSent = static_cast<std::int32_t>(total);
    record->ReleaseUse();
    return sent;
}

bool Tav_Session::SendDatagram(SocketRecord& record, std::int32_t messageType, const std::uint8_t* payload,
                               std::int32_t payloadLength, const SocketAddress& destination) {
    const std::size_t total = static_cast<std::size_t>(payloadLength) + kFrameHeaderSize;
    PAL::MutexGuard lock(threads_, record.sendMutex_);
    if (!lock) return false;
    bool sent = false;
    if (record.EnsureBuffer(total, SocketBuffer::Send)) {
        WriteFrameHeader(record.sendBuffer_, messageType, static_cast<std::int32_t>(total));
        if (payloadLength > 0) std::memcpy(record.sendBuffer_ + kFrameHeaderSize, payload, total - kFrameHeaderSize);
        const long result = Internal::SendBytesTo(record.handle_, record.sendBuffer_, total, destination);
        sent = result >= 0 && static_cast<std::size_t>(result) == total;
    }
    return sent;
}

bool Tav_Session::SendOnStream(SocketRecord& target, std::int32_t messageType, const std::uint8_t* payload,
                               std::int32_t payloadLength) {
    const std::size_t total = static_cast<std::size_t>(payloadLength) + kFrameHeaderSize;
    PAL::MutexGuard lock(threads_, target.sendMutex_);
    if (!lock) return false;
    bool sent = false;
    if (target.HasPendingOutput()) {
        // Behind the bytes already waiting, or the peer would read the frames interleaved.
        std::uint8_t* frame = BuildFrame(messageType, payload, payloadLength);
        sent = frame && target.QueueOutput(frame, total, false, target.key_, target.peerAddress_);
        if (!sent) delete[] frame;
    } else if (target.EnsureBuffer(total, SocketBuffer::Send)) {
        std::uint8_t* frame = target.sendBuffer_;
        WriteFrameHeader(frame, messageType, static_cast<std::int32_t>(total));
        if (payloadLength > 0) std::memcpy(frame + kFrameHeaderSize, payload, total - kFrameHeaderSize);
        std::size_t done = 0;
        for (;;) {
            const long result = Internal::SendBytes(target.handle_, frame + done, total - done);
            if (result > 0) {
                done += static_cast<std::size_t>(result);
                if (done < total) continue;
                sent = true;
                break;
            }
            if (result < 0 && Internal::LastErrorInterrupted()) continue;
            if (result < 0 && Internal::LastErrorWouldBlock()) {
                // The socket takes no more now: the rest keeps its place and the network thread
                // sends it when the socket can take it.
                auto* rest = new (std::nothrow) std::uint8_t[total - done];
                if (rest) std::memcpy(rest, frame + done, total - done);
                sent = rest && target.QueueOutput(rest, total - done, false, target.key_, target.peerAddress_);
                if (!sent) delete[] rest;
            }
            // Half a frame on the wire and the rest lost would leave the peer reading payload as
            // headers; ending the connection is the honest failure.
            if (!sent && done > 0) Internal::ShutdownSocketHandle(target.handle_);
            break;
        }
    }
    return sent;
}

bool Tav_Session::ReadStreamFrames(SocketRecord& record, std::vector<std::uint8_t*>& frames, bool* finished) {
    std::uint64_t victim = 0;
    const bool closed = ReadIntoStreamBuffer(record, frames, finished, victim);
    // Closed with the receive mutex released: the session lock comes first.
    if (victim != 0) CloseConnectionById(victim);
    return closed;
}

bool Tav_Session::ReadIntoStreamBuffer(SocketRecord& record, std::vector<std::uint8_t*>& frames, bool* finished,
                                       std::uint64_t& victim) {
    PAL::MutexGuard lock(threads_, record.receiveMutex_);
    if (!lock) return false;
    bool closed = false;
    StreamReceiveBuffer& buffer = record.streamBuffer_;
    const ReceiveRoom room = record.receiveRoom_;
    const std::uint32_t address = record.peerAddress_.GetIPv4();
    // What the budget counts for this buffer; its capacity once the read is done.
    std::size_t counted = buffer.GetCapacity();
    const int pending = Internal::PendingBytes(record.handle_);
    if (pending <= 0) {
        // Reported readable with nothing to read: the peer closed or reset the connection; a read
        // that takes nothing and fails not is an end in order.
        closed = true;
        std::uint8_t byte = 0;
        if (finished && pending == 0 && Internal::PeekBytes(record.handle_, &byte, 1) == 0) *finished = true;
    } else if (room == ReceiveRoom::Pending && !NextHeaderFits(record)) {
        // A connection pending admission that announces more than a request needs ends before a
        // byte of its frame is buffered.
        closed = true;
    } else {
        // A pending connection reads no more than its longest frame at once.
        const std::size_t frameCap = static_cast<std::size_t>(buffer.GetMaxFrameLength());
        const std::size_t wanted = std::min({static_cast<std::size_t>(pending), kMaxStreamRead, frameCap});
        // Counted before the buffer grows, so that no other connection's read takes the same
        // bytes meanwhile. A connection the budget refuses is the one to go; one that waits for
        // room is read again a little later, the connection chosen to make it closed meanwhile.
        const std::size_t growth = buffer.GrowthFor(wanted);
        std::uint8_t* at = nullptr;
        const BudgetTake take = receiveBudget_.Take(room, address, record.connectionId_, growth);
        if (take.result == BudgetTake::Taken) {
            counted += growth;
            at = buffer.Reserve(wanted);
        }
        if (take.result == BudgetTake::Wait) {
            victim = take.victim;
            record.roomWaitUntilMs_.store(Core::GetTimeMs() + kRoomWaitMs);
        } else if (!at) {
            closed = true;
        } else {
            const long received = Internal::ReceiveBytes(record.handle_, at, wanted, true);
            if (received > 0) buffer.Commit(static_cast<std::size_t>(received));
            else if (received == 0 || Internal::LastErrorConnectionLost()) closed = true;
        }
        // A length below a header or above the cap cannot be framed past: the connection ends.
        if (!buffer.Cut(frames)) closed = true;
        buffer.ReleaseIfEmpty(kMaxStreamRead);
    }
    const std::size_t capacity = buffer.GetCapacity();
    if (capacity > counted) receiveBudget_.Add(room, address, record.connectionId_, capacity - counted);
    else receiveBudget_.Give(room, address, record.connectionId_, counted - capacity);
    return closed;
}

bool Tav_Session::NextHeaderFits(SocketRecord& record) {
    // Only the header bytes beyond what is buffered are looked at, and they stay in the system.
    const StreamReceiveBuffer& buffer = record.streamBuffer_;
    if (buffer.GetBuffered() >= static_cast<std::size_t>(kFrameHeaderSize)) return buffer.HeaderFits(nullptr, 0);
    std::uint8_t next[kFrameHeaderSize];
    const std::size_t wanted = sizeof(next) - buffer.GetBuffered();
    const long peeked = Internal::PeekBytes(record.handle_, next, wanted);
    return buffer.HeaderFits(next, peeked > 0 ? static_cast<std::size_t>(peeked) : 0);
}

Tav_Session::DatagramResult Tav_Session::ReceiveDatagram(SocketRecord& record, std::uint8_t*& frame,
                                                         SocketAddress& source) {
    frame = nullptr;
    long received = -1;
    bool wouldBlock = false;
    {
        PAL::MutexGuard lock(threads_, record.receiveMutex_);
        if (!lock) return DatagramResult::Failed;
        // FIONREAD gives the size of the next datagram; an empty one must still be taken off the queue.
        const int pending = Internal::PendingBytes(record.handle_);
        const std::size_t size = pending > 0 ? static_cast<std::size_t>(pending) : 1;
        if (record.EnsureBuffer(size, SocketBuffer::Receive)) {
            received = Internal::ReceiveBytesFrom(record.handle_, record.receiveBuffer_, size, source, true);
            wouldBlock = received < 0 && Internal::LastErrorWouldBlock();
            // Empty, short or lying datagrams are dropped; none of them says anything about the socket.
            if (received > 0) frame = CopyDatagramFrame(record.receiveBuffer_, static_cast<std::size_t>(received));
        }
    }
    if (frame) return DatagramResult::Frame;
    return received >= 0 || wouldBlock ? DatagramResult::Dropped : DatagramResult::Failed;
}

void Tav_Session::AppendFrames(SocketRecord& record, const SocketAddress& peer, std::vector<std::uint8_t*>& frames,
                               FrameList& list) {
    void* context = NetMessage::ContextFromCallback(callback_);
    for (std::uint8_t* frame : frames) list.emplace_back(FrameReceived, this, context, record.key_, &record, peer, frame, 0);
    frames.clear();
}

bool Tav_Session::Receive(std::int32_t key, FrameList& list) {
    RecordView view;
    SocketRecord* record = AcquireSocket(key, &view);
    if (!record) return false;
    bool received = false;
    if (!(view.serviceFlags & ThreadReceives)) {
        if (view.type == kDatagramSocket)
            received = ReceiveFromDatagram(*record, view, list);
        else if (view.connected)
            received = ReceiveFromStream(*record, view, list);
        else
            received = ReceiveFromConnections(key, (view.optionBits & OptionNonBlocking) == 0, list);
    }
    record->ReleaseUse();
    return received;
}

bool Tav_Session::ReceiveWithin(std::int32_t key, FrameList& list, int timeoutMs) {
    RecordView view;
    SocketRecord* record = AcquireSocket(key, &view);
    if (!record) return false;
    const bool received = !(view.serviceFlags & ThreadReceives) && view.type == kStreamSocket && view.connected &&
                          ReceiveFromStream(*record, view, list, timeoutMs < 0 ? 0 : timeoutMs);
    record->ReleaseUse();
    return received;
}

bool Tav_Session::ReceiveFromStream(SocketRecord& record, const RecordView& view, FrameList& list, int timeoutMs) {
    const bool blocking = (view.optionBits & OptionNonBlocking) == 0;
    const std::size_t before = list.size();
    std::vector<std::uint8_t*> frames;
    // With a time limit the wait ends at the deadline, however the frame trickles in.
    const double deadline = Core::GetTimeMs() + (timeoutMs < 0 ? 0 : timeoutMs);
    auto waitMs = [&]() -> int {
        if (!blocking) return 0;
        if (timeoutMs < 0) return -1;
        const double left = deadline - Core::GetTimeMs();
        return left > 0 ? static_cast<int>(left) + 1 : 0;
    };
    // A shut-down or closed connection reads as readable with nothing pending, which ends the wait.
    while (Internal::WaitReadable(record.handle_, waitMs())) {
        const bool closed = ReadStreamFrames(record, frames);
        AppendFrames(record, view.peer, frames, list);
        if (closed || list.size() > before) break;
    }
    return list.size() > before;
}

bool Tav_Session::ReceiveFromConnections(std::int32_t key, bool blocking, FrameList& list) {
    std::vector<SocketRecord*> connections;
    std::vector<SocketAddress> peers;
    {
        PAL::ReadGuard lock(threads_, sessionLock_);
        if (!lock) return false;
        for (const auto& connection : connections_) {
            if (connection->closing_ || connection->key_ != key || !connection->AddUse()) continue;
            connections.push_back(connection.get());
            peers.push_back(connection->peerAddress_);
        }
    }

    const std::size_t before = list.size();
    bool failed = connections.empty();
    std::vector<Internal::PollEntry> entries(connections.size());
    std::vector<std::uint8_t*> frames;
    while (!failed) {
        for (std::size_t i = 0; i < connections.size(); ++i) {
            entries[i].handle = connections[i]->handle_;
            entries[i].wantRead = true;
        }
        if (Internal::WaitReady(entries.data(), entries.size(), blocking ? -1 : 0) <= 0) break;
        bool anyData = false;
        for (std::size_t i = 0; i < connections.size() && !failed; ++i) {
            if (!entries[i].readable) continue;
            anyData = true;
            failed = ReadStreamFrames(*connections[i], frames);
            AppendFrames(*connections[i], peers[i], frames, list);
        }
        if (list.size() > before || (!blocking && anyData)) break;
    }
    for (SocketRecord* connection : connections) connection->ReleaseUse();
    return !failed && list.size() > before;
}

bool Tav_Session::ReceiveFromDatagram(SocketRecord& record, const RecordView& view, FrameList& list) {
    const bool blocking = (view.optionBits & OptionNonBlocking) == 0;
    const std::size_t before = list.size();
    void* context = NetMessage::ContextFromCallback(callback_);
    for (int read = 0; read < kMaxDatagramsPerReceive; ++read) {
        const bool waitForFirst = blocking && list.size() == before;
        if (!Internal::WaitReadable(record.handle_, waitForFirst ? -1 : 0)) break;
        // A shut-down datagram socket reads as endless empty datagrams.
        if (record.shutDown_.load()) break;
        std::uint8_t* frame = nullptr;
        SocketAddress source;
        const DatagramResult result = ReceiveDatagram(record, frame, source);
        if (result == DatagramResult::Failed) break;
        if (frame) list.emplace_back(FrameReceived, this, context, record.key_, &record, source, frame, 0);
        // An empty or bad datagram does not count against the wait for a frame.
        if (result == DatagramResult::Dropped && waitForFirst) --read;
    }
    return list.size() > before;
}

void Tav_Session::DispatchMessages(FrameList& list) {
    for (NetMessage& message : list) HandleMessage(&message);
}

void Tav_Session::FreeMessageList(FrameList& list) {
    for (NetMessage& message : list) message.FreeFrame();
    list.clear();
}

}  // namespace Network

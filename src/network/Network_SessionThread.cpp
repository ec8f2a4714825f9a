// The session's network thread: applies queued requests, waits on the watched sockets and turns
// what became ready into events.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "Network_Session.h"
#include "core/Core_Clock.h"

namespace Network {

namespace {

enum class WatchSet { Read, Write, Error };

// A listening socket that turns readable takes in at most this many connections in one pass, so
// that a burst of connects empties the backlog quickly without starving the other sockets.
constexpr int kMaxAcceptsPerPass = 16;

}  // namespace

// One thing to do with a record when its socket turns out ready.
struct Tav_Session::Candidate {
    enum class Job { Accept, ReadStream, ReadDatagram, Connect, SendDatagram, Flush, ConnectError };

    SocketRecord* record = nullptr;
    int entry = -1;   // index into the pass's poll entries
    Job job = Job::Accept;
    // The send request of a SendDatagram job, owned by the pass until it is carried out.
    NetMessage request;
};

struct Tav_Session::PassState {
    void Clear() {
        entries.clear();
        entryOf.clear();
        readCandidates.clear();
        writeCandidates.clear();
        errorCandidates.clear();
    }
    bool AnyWatched() const { return !entries.empty(); }

    // Puts the handle into one set, sharing the poll entry with its other sets. Every socket is
    // watched in every pass: poll takes any number of them, so none waits behind the others.
    int Watch(SocketHandle handle, WatchSet set) {
        auto found = entryOf.find(handle);
        if (found == entryOf.end()) {
            found = entryOf.emplace(handle, entries.size()).first;
            entries.emplace_back();
            entries.back().handle = handle;
        }
        Internal::PollEntry& entry = entries[found->second];
        bool& wanted = set == WatchSet::Read ? entry.wantRead : set == WatchSet::Write ? entry.wantWrite
                                                                                       : entry.wantError;
        wanted = true;
        return static_cast<int>(found->second);
    }

    void Add(std::vector<Candidate>& list, SocketRecord* record, WatchSet set, Candidate::Job job) {
        Candidate candidate;
        candidate.record = record;
        candidate.entry = Watch(record->GetHandle(), set);
        candidate.job = job;
        list.push_back(candidate);
    }

    bool IsReady(const Candidate& candidate, WatchSet set) const {
        if (candidate.entry < 0) return false;
        const Internal::PollEntry& entry = entries[static_cast<std::size_t>(candidate.entry)];
        return set == WatchSet::Read ? entry.readable : set == WatchSet::Write ? entry.writable : entry.failed;
    }

    std::vector<Internal::PollEntry> entries;
    std::unordered_map<SocketHandle, std::size_t> entryOf;
    std::vector<Candidate> readCandidates;
    std::vector<Candidate> writeCandidates;
    std::vector<Candidate> errorCandidates;
    // Raised while the session lock is held, posted once it is released.
    std::vector<NetMessage> events;
    // Datagram sends whose socket was not writable, tried again first in the next pass.
    std::vector<NetMessage> unsent;
    Core::Stopwatch idleWatch;
    double overshootMs = 0.0;
};

void Tav_Session::ThreadMain(PAL::ThreadRecord* record) {
    auto* session = static_cast<Tav_Session*>(record->GetUserData());
    PassState pass;
    pass.idleWatch.Start();
    for (;;) {
        PAL::WriteGuard lock(session->threads_, session->sessionLock_);
        if (!lock) {
            if (!record->ShouldRun()) break;
            PAL::Sleep(1, record);
            continue;
        }
        if (!record->ShouldRun()) {
            // Handed back so that the stop frees their frames with the other requests.
            session->sendRequests_.insert(session->sendRequests_.begin(), pass.unsent.begin(), pass.unsent.end());
            pass.unsent.clear();
            break;
        }
        session->RunPass(record, pass, lock);
    }
    session->SignalThreadEnded();
}

void Tav_Session::SignalThreadEnded() {
    PAL::MutexGuard lock(threads_, stopMutex_);
    threadEnded_.store(true);
    if (lock) threads_->SignalCondition(stopCondition_, false);
}

// Entered with the session lock held for writing (by `lock`); releases it once the requests are
// taken in, before anything waits.
void Tav_Session::RunPass(PAL::ThreadRecord* self, PassState& pass, PAL::WriteGuard& lock) {
    pass.Clear();
    passCount_.fetch_add(1);
    ExpirePendingConnections();
    ApplyCloseRequests(pass);
    ApplyConnectRequests(pass);
    PrepareSendRequests(pass);
    WatchReadableSockets(pass);
    WatchPendingOutput(pass);
    lock.Unlock();
    PostAll(self, pass.events);

    if (!pass.AnyWatched()) {
        WaitWithoutSockets(self, pass);
        return;
    }
    const int timeoutMs = selectTimeoutMs_ > 0 ? selectTimeoutMs_ : 0;
    if (Internal::WaitReady(pass.entries.data(), pass.entries.size(), timeoutMs) > 0) HandleReadySockets(self, pass);
    KeepUnsentRequests(pass);
}

void Tav_Session::ApplyCloseRequests(PassState& pass) {
    for (auto request = closeRequests_.begin(); request != closeRequests_.end();) {
        const bool connection = request->error != 0;
        RecordList& list = connection ? connections_ : sockets_;
        auto found = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<SocketRecord>& record) {
            return record->key_ == request->key && (!connection || record->peerAddress_.Equals(request->address));
        });
        auto* done = static_cast<std::atomic<bool>*>(request->context);
        if (found == list.end()) {
            // Released rather than left waiting for a record that is gone.
            if (done) done->store(true);
            request = closeRequests_.erase(request);
            continue;
        }
        SocketRecord& record = **found;
        // A record in use keeps its descriptor, so a call still working on it cannot reach a new
        // socket that reused the number; shutting it down ends that call's traffic.
        if (record.GetUseCount() > 0) {
            if (!record.shutDown_.exchange(true)) Internal::ShutdownSocketHandle(record.handle_);
            ++request;
            continue;
        }
        if (!record.CloseHandle()) {
            ++request;
            continue;
        }
        const SocketAddress peer = record.peerAddress_;
        const std::int32_t key = record.key_;
        receiveBudget_.Give(record.receiveRoom_, peer.GetIPv4(), record.connectionId_, record.streamBuffer_.GetCapacity());
        // Queued frames that will never go out end as failed sends.
        std::vector<PendingFrame> dropped;
        record.DropOutput(dropped);
        for (const PendingFrame& frame : dropped) {
            if (frame.report)
                pass.events.emplace_back(SendCompleted, this, NetMessage::ContextFromCallback(callback_), frame.key,
                                         nullptr, frame.destination, nullptr, 1);
        }
        record.DestroyLocks();
        list.erase(found);
        if (done) done->store(true);
        pass.events.emplace_back(connection ? ConnectionClosed : SocketClosed, this,
                                 NetMessage::ContextFromCallback(callback_), key, nullptr, peer, nullptr, 0);
        request = closeRequests_.erase(request);
    }
}

void Tav_Session::ExpirePendingConnections() {
    const double now = Core::GetTimeMs();
    const double timeoutMs = settings_.limits.pendingConnectionTimeoutMs;
    for (auto& connection : connections_) {
        if (connection->admitted_ || connection->closing_) continue;
        if (now - connection->acceptedAtMs_ >= timeoutMs) RequestCloseLocked(*connection, true, nullptr);
    }
}

std::size_t ChoosePendingToClose(const std::vector<std::uint32_t>& pending, std::uint32_t newcomerIPv4,
                                 const std::function<bool(std::size_t)>& spoke) {
    // Sorted by address, each address's connections form one run whose length is its count.
    std::vector<std::uint32_t> sorted(pending);
    std::sort(sorted.begin(), sorted.end());
    const auto countOf = [&](std::uint32_t address) {
        const auto run = std::equal_range(sorted.begin(), sorted.end(), address);
        return static_cast<std::size_t>(run.second - run.first) + (address == newcomerIPv4 ? 1 : 0);
    };
    std::size_t heaviest = countOf(newcomerIPv4);
    for (auto run = sorted.begin(); run != sorted.end();) {
        const auto next = std::upper_bound(run, sorted.end(), *run);
        heaviest = std::max(heaviest, countOf(*run));
        run = next;
    }
    // Oldest first, so that among equally heavy addresses the longest waiting goes first.
    std::size_t oldestHeavy = pending.size();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (countOf(pending[i]) != heaviest) continue;
        if (oldestHeavy == pending.size()) oldestHeavy = i;
        if (!spoke(i)) return i;
    }
    // Every connection of the heaviest has a whole frame waiting for its owner, perhaps a join.
    // The new one, not heard yet, is the cheaper loss when it adds to their weight.
    if (countOf(newcomerIPv4) == heaviest) return pending.size();
    return oldestHeavy;
}

bool Tav_Session::MakeRoomForPendingLocked(const SocketAddress& newcomer) {
    std::vector<SocketRecord*> records;
    std::vector<std::uint32_t> addresses;
    for (const auto& connection : connections_) {
        if (connection->admitted_ || connection->closing_) continue;
        records.push_back(connection.get());
        addresses.push_back(connection->peerAddress_.GetIPv4());
    }
    if (records.size() < settings_.limits.maxPendingConnections) return true;
    // The list is in order of acceptance, so the records are oldest first. A frame that has
    // arrived counts though it is not read yet: a client speaks at once on connecting, but its
    // connection is read only after the accepts of a pass, and one pass may accept many. Each is
    // found speaking once, so making room looks at the one it closes and at most once at each
    // other.
    const auto spoke = [&](std::size_t index) {
        SocketRecord& record = *records[index];
        if (!record.sentFrame_ && HasUnreadFrame(record)) record.sentFrame_ = true;
        return record.sentFrame_;
    };
    const std::size_t chosen = ChoosePendingToClose(addresses, newcomer.GetIPv4(), spoke);
    if (chosen == records.size()) return false;
    RequestCloseLocked(*records[chosen], true, nullptr);
    return true;
}

bool Tav_Session::HasUnreadFrame(SocketRecord& record) {
    PAL::MutexGuard lock(threads_, record.receiveMutex_);
    if (!lock || record.handle_ == kInvalidSocket) return false;
    const int waiting = std::max(Internal::PendingBytes(record.handle_), 0);
    const StreamReceiveBuffer& buffer = record.streamBuffer_;
    // Only what the header needs beyond the buffered bytes is looked at; under a flood of silent
    // connections nothing is, and the one call above is the whole cost.
    std::uint8_t next[kFrameHeaderSize];
    const std::size_t buffered = std::min(buffer.GetBuffered(), sizeof(next));
    const std::size_t wanted = std::min(sizeof(next) - buffered, static_cast<std::size_t>(waiting));
    const long peeked = wanted > 0 ? Internal::PeekBytes(record.handle_, next, wanted) : 0;
    return buffer.CompletesFrame(next, peeked > 0 ? static_cast<std::size_t>(peeked) : 0,
                                 static_cast<std::size_t>(waiting));
}

void Tav_Session::ApplyConnectRequests(PassState& pass) {
    void* context = NetMessage::ContextFromCallback(callback_);
    for (auto request = connectRequests_.begin(); request != connectRequests_.end();) {
        SocketRecord* record = FindSocketLocked(request->key);
        if (!record) {
            pass.events.emplace_back(ConnectCompleted, this, context, request->key, nullptr, request->address,
                                     nullptr, 1);
            request = connectRequests_.erase(request);
            continue;
        }
        if (!record->connectStarted_) {
            record->connectStarted_ = true;
            const bool issued = record->handle_ != kInvalidSocket &&
                                Internal::ConnectSocket(record->handle_, request->address) !=
                                    Internal::ConnectResult::Failed;
            if (!issued) {
                record->connectStarted_ = false;
                pass.events.emplace_back(ConnectCompleted, this, context, record->key_, nullptr, request->address,
                                         nullptr, 1);
                request = connectRequests_.erase(request);
                continue;
            }
        }
        pass.Add(pass.writeCandidates, record, WatchSet::Write, Candidate::Job::Connect);
        pass.Add(pass.errorCandidates, record, WatchSet::Error, Candidate::Job::ConnectError);
        ++request;
    }
}

void Tav_Session::PrepareSendRequests(PassState& pass) {
    sendRequests_.insert(sendRequests_.begin(), pass.unsent.begin(), pass.unsent.end());
    pass.unsent.clear();
    for (auto request = sendRequests_.begin(); request != sendRequests_.end();) {
        SocketRecord* record = FindSocketLocked(request->key);
        if (!record) {
            FailSendRequest(*request, pass.events);
            request = sendRequests_.erase(request);
            continue;
        }
        if (record->type_ == kDatagramSocket) {
            pass.Add(pass.writeCandidates, record, WatchSet::Write, Candidate::Job::SendDatagram);
            pass.writeCandidates.back().request = *request;
            request = sendRequests_.erase(request);
            continue;
        }
        SocketRecord* target = nullptr;
        if (record->connected_) {
            if (request->address.Equals(record->peerAddress_)) target = record;
        } else if (record->connectStarted_) {
            ++request;   // sent once the connect has completed, or failed with it
            continue;
        } else {
            // Through a listening socket: the last accepted connection whose peer is the destination.
            for (const auto& connection : connections_) {
                if (!connection->closing_ && connection->peerAddress_.Equals(request->address))
                    target = connection.get();
            }
        }
        if (!target || !QueueOnStream(*target, *request)) FailSendRequest(*request, pass.events);
        request = sendRequests_.erase(request);
    }
}

bool Tav_Session::QueueOnStream(SocketRecord& target, NetMessage& request) {
    bool queued = false;
    {
        PAL::MutexGuard lock(threads_, target.sendMutex_);
        if (!lock) return false;
        // In the socket's byte queue the frame keeps its order with every other send on the socket.
        queued = target.QueueOutput(request.frame, static_cast<std::size_t>(request.frameLength), true, request.key,
                                    request.address);
    }
    if (queued) request.DetachFrame();
    return queued;
}

void Tav_Session::FailSendRequest(NetMessage& request, std::vector<NetMessage>& events) {
    request.FreeFrame();
    events.emplace_back(SendCompleted, this, NetMessage::ContextFromCallback(callback_), request.key, nullptr,
                        request.address, nullptr, 1);
}

void Tav_Session::WatchReadableSockets(PassState& pass) {
    for (RecordList* list : {&sockets_, &connections_}) {
        for (auto& record : *list) {
            if (!(record->serviceFlags_ & ThreadReceives) || record->handle_ == kInvalidSocket) continue;
            // A closing record is read no more; its close comes in the next pass.
            if (record->closing_ || record->shutDown_.load() || record->peerFinished_) continue;
            if (record->type_ == kDatagramSocket) {
                pass.Add(pass.readCandidates, record.get(), WatchSet::Read, Candidate::Job::ReadDatagram);
            } else if (record->connected_) {
                // Read again once the game has taken some of what this peer sent, and once the
                // room its buffer waits for may have come.
                if (HasQueuedShareLocked(*record)) continue;
                if (Core::GetTimeMs() < record->roomWaitUntilMs_.load()) continue;
                pass.Add(pass.readCandidates, record.get(), WatchSet::Read, Candidate::Job::ReadStream);
            } else if (Internal::IsListening(record->handle_)) {
                if (record->acceptPausePasses_ > 0) --record->acceptPausePasses_;
                if (record->acceptPausePasses_ > 0 || Core::GetTimeMs() < record->acceptPausedUntilMs_) continue;
                pass.Add(pass.readCandidates, record.get(), WatchSet::Read, Candidate::Job::Accept);
            }
            // A stream socket neither connected nor listening has nothing to read yet.
        }
    }
}

void Tav_Session::WatchPendingOutput(PassState& pass) {
    for (RecordList* list : {&sockets_, &connections_}) {
        for (auto& record : *list) {
            if (record->handle_ == kInvalidSocket || record->closing_ || !record->IsOutputWaiting()) continue;
            pass.Add(pass.writeCandidates, record.get(), WatchSet::Write, Candidate::Job::Flush);
        }
    }
}

void Tav_Session::WaitWithoutSockets(PAL::ThreadRecord* self, PassState& pass) {
    // A sleep that overran delays the next one by as much; the passes in between keep applying
    // requests with zero-length sleeps.
    if (pass.idleWatch.GetElapsedMs() <= pass.overshootMs) {
        PAL::Sleep(0, nullptr);
        return;
    }
    pass.idleWatch.Reset();
    pass.idleWatch.Start();
    PAL::Sleep(selectTimeoutMs_, self);
    pass.overshootMs = pass.idleWatch.GetElapsedMs() - selectTimeoutMs_;
    pass.idleWatch.Reset();
    pass.idleWatch.Start();
}

void Tav_Session::HandleReadySockets(PAL::ThreadRecord* self, PassState& pass) {
    using Job = Candidate::Job;
    for (Candidate& candidate : pass.readCandidates) {
        if (!pass.IsReady(candidate, WatchSet::Read)) continue;
        if (candidate.job == Job::Accept) {
            int accepted = 0;
            while (accepted < kMaxAcceptsPerPass && Accept(self, *candidate.record)) ++accepted;
        } else if (candidate.job == Job::ReadStream) {
            ReadStream(self, candidate);
        } else {
            ReadDatagram(self, candidate);
        }
    }
    for (Candidate& candidate : pass.writeCandidates) {
        if (!pass.IsReady(candidate, WatchSet::Write)) continue;
        if (candidate.job == Job::Connect) FinishConnect(self, *candidate.record, false);
        else if (candidate.job == Job::SendDatagram) SendDatagramRequest(self, candidate);
        else FlushRecord(self, candidate);
    }
    for (Candidate& candidate : pass.errorCandidates) {
        if (pass.IsReady(candidate, WatchSet::Error)) FinishConnect(self, *candidate.record, true);
    }
}

void Tav_Session::KeepUnsentRequests(PassState& pass) {
    for (Candidate& candidate : pass.writeCandidates) {
        if (candidate.job != Candidate::Job::SendDatagram || !candidate.request.frame) continue;
        pass.unsent.push_back(candidate.request);
        candidate.request.DetachFrame();
    }
}

FramePostResult Tav_Session::PostFrame(PAL::ThreadRecord* self, NetMessage& event, bool fromStream) {
    const SessionLimits& limits = settings_.limits;
    // A stream's share is kept by not reading it (HasQueuedShareLocked); only datagrams, which
    // cannot be held back, are refused by sender, in their own room.
    event.datagram = fromStream ? 0 : 1;
    const std::size_t peerBound = fromStream ? SIZE_MAX : limits.maxHeldBytesPerPeer;
    const std::size_t totalBound = fromStream ? limits.maxHeldBytes / 2 : limits.maxDatagramHeldBytes;
    const FramePostResult result = dispatcher_.PostFrame(event, self, peerBound, totalBound, 0);
    if (result != FramePostResult::Posted) event.FreeFrame();
    return result;
}

bool Tav_Session::HasQueuedShareLocked(const SocketRecord& record) {
    const SessionLimits& limits = settings_.limits;
    // A pending connection has a request to make and no more: once one of its longest frames
    // waits, it is read no further; and the pending connections of one address are read no
    // further while that address has a pending connection's share waiting, however many
    // connections it churns through: what waits before a player's join stays small.
    const std::size_t share = record.admitted_ ? limits.maxHeldBytesPerPeer
                                               : std::min(limits.maxPendingHeldBytes, limits.maxPendingFrameLength);
    // Most passes end here without asking the queue about the peer.
    // The two totals are read apart, so the datagrams may briefly count more than all frames.
    const std::size_t queued = dispatcher_.GetQueuedFrameBytes();
    const std::size_t datagrams = dispatcher_.GetQueuedDatagramBytes();
    if (queued >= datagrams && queued - datagrams < share) return false;
    if (dispatcher_.GetQueuedStreamBytesOf(record.peerAddress_) >= share) return true;
    return !record.admitted_ &&
           dispatcher_.GetQueuedStreamBytesOfAddress(record.peerAddress_) >= limits.maxPendingHeldBytes;
}

void Tav_Session::ReadStream(PAL::ThreadRecord* self, Candidate& candidate) {
    SocketRecord& record = *candidate.record;
    std::vector<std::uint8_t*> frames;
    bool finished = false;
    bool closed = ReadStreamFrames(record, frames, &finished);
    void* context = NetMessage::ContextFromCallback(callback_);
    bool refused = false;
    for (std::uint8_t* frame : frames) {
        if (refused) {
            delete[] frame;
            continue;
        }
        // The peer of a connected record no longer changes, so it is read without the lock.
        NetMessage event(FrameReceived, this, context, record.key_, &record, record.peerAddress_, frame, 0);
        const FramePostResult result = PostFrame(self, event, true);
        if (result == FramePostResult::Posted) {
            record.sentFrame_ = true;
            continue;
        }
        // A stream cannot skip a frame: a peer past its bound loses the connection.
        refused = true;
        finished = false;
        if (result != FramePostResult::Refused) closed = true;
    }
    // A peer that only finished sending may still read: what it sent before is handled, and
    // answered, before its connection goes.
    if (closed && finished && record.accepted_) return FinishFromThread(self, record);
    // Closed through the ordinary request, so the close event follows the frames.
    if (closed) CloseFromThread(record);
}

void Tav_Session::FinishFromThread(PAL::ThreadRecord* self, SocketRecord& record) {
    {
        PAL::WriteGuard lock(threads_, sessionLock_);
        if (!lock || record.closing_) return;
        record.peerFinished_ = true;
    }
    std::vector<NetMessage> events;
    events.emplace_back(PeerFinished, this, NetMessage::ContextFromCallback(callback_), record.key_, nullptr,
                        record.peerAddress_, nullptr, 0);
    PostAll(self, events);
}

void Tav_Session::ReadDatagram(PAL::ThreadRecord* self, Candidate& candidate) {
    SocketRecord& record = *candidate.record;
    std::uint8_t* frame = nullptr;
    SocketAddress source;
    // Empty, short and lying datagrams are dropped and receive errors ignored: a datagram socket has
    // no connection that a packet from anyone could end.
    if (ReceiveDatagram(record, frame, source) != DatagramResult::Frame) return;
    // A datagram past the bounds is dropped; the socket serves every other sender still.
    NetMessage event(FrameReceived, this, NetMessage::ContextFromCallback(callback_), record.key_, &record, source,
                     frame, 0);
    PostFrame(self, event, false);
}

void Tav_Session::SendDatagramRequest(PAL::ThreadRecord* self, Candidate& candidate) {
    NetMessage& request = candidate.request;
    const long result = Internal::SendBytesTo(candidate.record->handle_, request.frame,
                                              static_cast<std::size_t>(request.frameLength), request.address, true);
    // A full send buffer is no failure; the request keeps its place for the next pass.
    if (result < 0 && (Internal::LastErrorWouldBlock() || Internal::LastErrorInterrupted())) return;
    const bool failed = result < 0 || result != request.frameLength;
    request.FreeFrame();
    std::vector<NetMessage> events;
    events.emplace_back(SendCompleted, this, NetMessage::ContextFromCallback(callback_), request.key, nullptr,
                        request.address, nullptr, failed ? 1 : 0);
    PostAll(self, events);
}

void Tav_Session::FlushRecord(PAL::ThreadRecord* self, Candidate& candidate) {
    SocketRecord& record = *candidate.record;
    std::vector<PendingFrame> finished;
    std::vector<PendingFrame> failed;
    FlushResult result;
    {
        PAL::MutexGuard lock(threads_, record.sendMutex_);
        if (!lock) return;
        result = record.FlushOutput(finished, failed);
    }
    std::vector<NetMessage> events;
    void* context = NetMessage::ContextFromCallback(callback_);
    for (const PendingFrame& frame : finished) {
        if (frame.report) events.emplace_back(SendCompleted, this, context, frame.key, nullptr, frame.destination, nullptr, 0);
    }
    for (const PendingFrame& frame : failed) {
        if (frame.report) events.emplace_back(SendCompleted, this, context, frame.key, nullptr, frame.destination, nullptr, 1);
    }
    PostAll(self, events);
    // Part of a frame may be out: the stream cannot carry another frame, so the connection ends.
    if (result == FlushResult::Failed) CloseFromThread(record);
}

void Tav_Session::CloseFromThread(SocketRecord& record) {
    PAL::WriteGuard lock(threads_, sessionLock_);
    // By record, not by key: the key may already name a new socket.
    if (lock && !record.closing_) RequestCloseLocked(record, record.accepted_, nullptr);
}

bool Tav_Session::Accept(PAL::ThreadRecord* self, SocketRecord& listening) {
    auto record = std::make_unique<SocketRecord>();
    // API calls may change the listening record's flags and address under the lock meanwhile.
    {
        PAL::ReadGuard lock(threads_, sessionLock_);
        if (!lock) return false;
        record->key_ = listening.key_;
        record->serviceFlags_ = listening.serviceFlags_;
        record->optionBits_ = listening.optionBits_;
        record->localAddress_ = listening.localAddress_;
        record->admitted_ = (listening.serviceFlags_ & AdmissionControl) == 0;
    }
    if (!record->admitted_) {
        // Until it is admitted the connection has a request to make and no more.
        const std::size_t cap = std::min<std::size_t>(settings_.limits.maxPendingFrameLength, kMaxFrameLength);
        record->streamBuffer_.SetMaxFrameLength(static_cast<std::int32_t>(std::max<std::size_t>(cap, kFrameHeaderSize)));
        record->receiveRoom_ = ReceiveRoom::Pending;
    }
    record->accepted_ = true;
    record->connected_ = true;
    bool wouldBlock = false;
    acceptAttempts_.fetch_add(1);
    // Linux does not hand the listening socket's non-blocking mode to the new one.
    const SocketHandle handle = Internal::AcceptSocket(listening.handle_, record->peerAddress_,
                                                       (record->optionBits_ & OptionNonBlocking) != 0, wouldBlock);
    if (handle == kInvalidSocket && wouldBlock) return false;   // nobody (left) waiting
    if (handle == kInvalidSocket && Internal::LastErrorOutOfDescriptors()) {
        // The connection stays in the backlog and the socket readable: accepting again at once
        // would fail again, pass after pass.
        listening.acceptPausedUntilMs_ = Core::GetTimeMs() + kAcceptPauseMs;
        listening.acceptPausePasses_ = kAcceptPausePasses;
    }
    record->acceptedAtMs_ = Core::GetTimeMs();
    void* context = NetMessage::ContextFromCallback(callback_);
    std::vector<NetMessage> events;
    if (handle != kInvalidSocket) {
        record->handle_ = handle;
        record->type_ = kStreamSocket;
    }
    if (handle == kInvalidSocket || !record->CreateLocks(*threads_)) {
        record->CloseHandle();
        record->DestroyLocks();
        events.emplace_back(ConnectionAccepted, this, context, record->key_, nullptr, record->peerAddress_, nullptr, 1);
        PostAll(self, events);
        return false;
    }
    SocketRecord* accepted = record.get();
    {
        PAL::WriteGuard lock(threads_, sessionLock_);
        if (!lock) {
            record->CloseHandle();
            record->DestroyLocks();
            return false;
        }
        const bool room = accepted->admitted_ || MakeRoomForPendingLocked(accepted->peerAddress_);
        connections_.push_back(std::move(record));
        // Closed through the ordinary request, so that its owner sees it accepted and closed.
        if (!room) RequestCloseLocked(*accepted, true, nullptr);
    }
    events.emplace_back(ConnectionAccepted, this, context, accepted->key_, accepted, accepted->peerAddress_,
                        nullptr, 0);
    PostAll(self, events);
    return true;
}

void Tav_Session::FinishConnect(PAL::ThreadRecord* self, SocketRecord& record, bool failed) {
    // On Linux a refused connect shows as writable, not as an error: the socket's error decides.
    if (!failed) failed = Internal::TakeSocketError(record.handle_) != 0;
    PAL::WriteGuard lock(threads_, sessionLock_);
    if (!lock || !record.connectStarted_) return;
    record.connectStarted_ = false;
    record.connected_ = !failed;
    SocketAddress address = record.peerAddress_;
    bool first = true;
    for (auto request = connectRequests_.begin(); request != connectRequests_.end();) {
        // A success settles the first request of the key; a failure every one of them.
        if (request->key != record.key_ || (!failed && !first)) {
            ++request;
            continue;
        }
        if (first) address = request->address;
        first = false;
        request = connectRequests_.erase(request);
    }
    if (!failed) record.peerAddress_ = address;
    std::vector<NetMessage> events;
    events.emplace_back(ConnectCompleted, this, NetMessage::ContextFromCallback(callback_), record.key_,
                        failed ? nullptr : &record, address, nullptr, failed ? 1 : 0);
    lock.Unlock();
    PostAll(self, events);
}

void Tav_Session::PostAll(PAL::ThreadRecord* self, std::vector<NetMessage>& events) {
    for (NetMessage& event : events) {
        // A refused event is lost; a frame it carried is freed here.
        if (!dispatcher_.Post(event, self)) event.FreeFrame();
    }
    events.clear();
}

}  // namespace Network

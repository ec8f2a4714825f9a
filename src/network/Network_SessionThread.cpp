// The session's network thread: applies queued requests, waits on the watched sockets and turns
// what became ready into events.
#include <algorithm>

#include "Network_Session.h"

namespace Network {

namespace {

enum class WatchSet { Read, Write, Error };

}  // namespace

struct Tav_Session::PassState {
    struct Candidate {
        SocketRecord* record = nullptr;
        int entry = -1;   // index into `entries`, -1 when the set was full
    };

    void Clear() {
        entries.clear();
        readCandidates.clear();
        writeCandidates.clear();
        errorCandidates.clear();
        std::fill(std::begin(setSizes), std::end(setSizes), 0);
    }
    bool AnyWatched() const { return !entries.empty(); }

    // Puts the handle into one set, sharing the poll entry with its other sets; -1 once that set
    // holds its maximum.
    int Watch(SocketHandle handle, WatchSet set) {
        std::size_t& size = setSizes[static_cast<int>(set)];
        if (size >= kMaxWatchedPerSet) return -1;
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [handle](const Internal::PollEntry& entry) { return entry.handle == handle; });
        if (found == entries.end()) {
            entries.emplace_back();
            found = entries.end() - 1;
            found->handle = handle;
        }
        bool& wanted = set == WatchSet::Read ? found->wantRead : set == WatchSet::Write ? found->wantWrite
                                                                                       : found->wantError;
        if (!wanted) ++size;
        wanted = true;
        return static_cast<int>(found - entries.begin());
    }

    std::vector<Internal::PollEntry> entries;
    std::size_t setSizes[3] = {0, 0, 0};
    std::vector<Candidate> readCandidates;
    std::vector<Candidate> writeCandidates;
    std::vector<Candidate> errorCandidates;
    // Raised while the session lock is held, posted once it is released.
    std::vector<NetMessage> events;
    Core::Stopwatch idleWatch;
    double overshootMs = 0.0;
};

void Tav_Session::ThreadMain(PAL::ThreadRecord* record) {
    auto* session = static_cast<Tav_Session*>(record->GetUserData());
    PassState pass;
    pass.idleWatch.Start();
    for (;;) {
        if (!session->threads_->WriteLock(session->sessionLock_)) {
            if (!record->ShouldRun()) break;
            PAL::Sleep(1, record);
            continue;
        }
        if (!record->ShouldRun()) {
            session->threads_->UnlockRWLock(session->sessionLock_);
            break;
        }
        session->RunPass(record, pass);
    }
    session->SignalThreadEnded();
}

void Tav_Session::SignalThreadEnded() {
    const bool locked = threads_->LockMutex(stopMutex_);
    threadEnded_.store(true);
    if (locked) {
        threads_->SignalCondition(stopCondition_, false);
        threads_->UnlockMutex(stopMutex_);
    }
}

// Entered with the session lock held for writing; returns without it.
void Tav_Session::RunPass(PAL::ThreadRecord* self, PassState& pass) {
    pass.Clear();
    ApplyCloseRequests(pass);
    ApplyConnectRequests(pass);
    WatchReadableSockets(pass);
    threads_->UnlockRWLock(sessionLock_);
    PostAll(self, pass.events);

    if (!pass.AnyWatched()) {
        WaitWithoutSockets(self, pass);
        return;
    }
    if (Internal::WaitReady(pass.entries.data(), pass.entries.size(), selectTimeoutMs_) <= 0) return;
    HandleReadySockets(self, pass);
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
            if (!record.shutDown_) Internal::ShutdownSocketHandle(record.handle_);
            record.shutDown_ = true;
            ++request;
            continue;
        }
        if (!record.CloseHandle()) {
            ++request;
            continue;
        }
        const SocketAddress peer = record.peerAddress_;
        const std::int32_t key = record.key_;
        record.DestroyLocks();
        list.erase(found);
        if (done) done->store(true);
        pass.events.emplace_back(connection ? ConnectionClosed : SocketClosed, this,
                                 NetMessage::ContextFromCallback(callback_), key, nullptr, peer, nullptr, 0);
        request = closeRequests_.erase(request);
    }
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
        pass.writeCandidates.push_back({record, pass.Watch(record->handle_, WatchSet::Write)});
        pass.errorCandidates.push_back({record, pass.Watch(record->handle_, WatchSet::Error)});
        ++request;
    }
}

void Tav_Session::WatchReadableSockets(PassState& pass) {
    for (RecordList* list : {&sockets_, &connections_}) {
        for (auto& record : *list) {
            if (!(record->serviceFlags_ & ThreadReceives) || record->handle_ == kInvalidSocket) continue;
            // Accepting is all the thread does with readable sockets so far; sockets that carry data
            // are not watched, and closing ones accept nothing more.
            if (record->closing_ || !Internal::IsListening(record->handle_)) continue;
            pass.readCandidates.push_back({record.get(), pass.Watch(record->handle_, WatchSet::Read)});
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
    auto ready = [&pass](const PassState::Candidate& candidate, WatchSet set) {
        if (candidate.entry < 0) return false;
        const Internal::PollEntry& entry = pass.entries[static_cast<std::size_t>(candidate.entry)];
        return set == WatchSet::Read ? entry.readable : set == WatchSet::Write ? entry.writable : entry.failed;
    };
    for (const PassState::Candidate& candidate : pass.readCandidates) {
        if (ready(candidate, WatchSet::Read)) Accept(self, *candidate.record);
    }
    for (const PassState::Candidate& candidate : pass.writeCandidates) {
        if (ready(candidate, WatchSet::Write)) FinishConnect(self, *candidate.record, false);
    }
    for (const PassState::Candidate& candidate : pass.errorCandidates) {
        if (ready(candidate, WatchSet::Error)) FinishConnect(self, *candidate.record, true);
    }
}

void Tav_Session::Accept(PAL::ThreadRecord* self, SocketRecord& listening) {
    auto record = std::make_unique<SocketRecord>();
    // API calls may change the listening record's flags and address under the lock meanwhile.
    if (!threads_->ReadLock(sessionLock_)) return;
    record->key_ = listening.key_;
    record->serviceFlags_ = listening.serviceFlags_;
    record->optionBits_ = listening.optionBits_;
    record->localAddress_ = listening.localAddress_;
    threads_->UnlockRWLock(sessionLock_);
    record->accepted_ = true;
    record->connected_ = true;
    bool wouldBlock = false;
    // Linux does not hand the listening socket's non-blocking mode to the new one.
    const SocketHandle handle = Internal::AcceptSocket(listening.handle_, record->peerAddress_,
                                                       (record->optionBits_ & OptionNonBlocking) != 0, wouldBlock);
    if (handle == kInvalidSocket && wouldBlock) return;   // the peer gave up before we got to it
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
        return;
    }
    SocketRecord* accepted = record.get();
    if (!threads_->WriteLock(sessionLock_)) {
        record->CloseHandle();
        record->DestroyLocks();
        return;
    }
    connections_.push_back(std::move(record));
    threads_->UnlockRWLock(sessionLock_);
    events.emplace_back(ConnectionAccepted, this, context, accepted->key_, accepted, accepted->peerAddress_,
                        nullptr, 0);
    PostAll(self, events);
}

void Tav_Session::FinishConnect(PAL::ThreadRecord* self, SocketRecord& record, bool failed) {
    // On Linux a refused connect shows as writable, not as an error: the socket's error decides.
    if (!failed) failed = Internal::TakeSocketError(record.handle_) != 0;
    if (!threads_->WriteLock(sessionLock_)) return;
    if (!record.connectStarted_) {
        threads_->UnlockRWLock(sessionLock_);
        return;
    }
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
    threads_->UnlockRWLock(sessionLock_);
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

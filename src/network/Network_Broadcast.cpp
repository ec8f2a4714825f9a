// The broadcast sender: a datagram socket under key 0 and a thread that sends one frame to the
// broadcast destination at a fixed interval.
#include "Network_Broadcast.h"

#include <cstring>

#include "Network_Session.h"

namespace Network {

namespace {

// Pause between two looks at broadcastEnded_ when StopBroadcast cannot wait on the condition.
constexpr std::int32_t kWaitStepMs = 1;

}  // namespace

std::uint32_t BroadcastDestination(std::uint32_t localHostOrder, std::int32_t addressKind) {
    switch (addressKind) {
        case 1: return localHostOrder | 0x000000FFu;
        case 2: return localHostOrder | 0x0000FFFFu;
        case 3: return localHostOrder | 0x00FFFFFFu;
        default: return 0xFFFFFFFFu;
    }
}

// Frees the frame only. Whoever deletes the data must destroy the mutex first and give back the
// socket's use if one was taken.
Tav_Broadcast_Data::~Tav_Broadcast_Data() { delete[] frame; }

// Also false when the lock cannot be had, so false does not prove that no thread is sending.
bool Tav_Session::IsBroadcasting() {
    if (!started_.load()) return false;
    PAL::ReadGuard lock(threads_, sessionLock_);
    return lock && broadcastThread_ != nullptr;
}

// Acquires socket, frame, data, use and thread in that order; each failure path undoes exactly
// what was acquired before it.
bool Tav_Session::StartBroadcast(int port, std::int32_t addressKind, std::int32_t intervalMs,
                                 std::int32_t messageType, const void* payload, std::int32_t payloadLength,
                                 std::int32_t threadPriority) {
    if (!started_.load() || IsBroadcasting()) return false;
    std::uint32_t destinationHostOrder = BroadcastDestination(localAddress_.GetIPv4(), addressKind);
    // A configured destination replaces the computed one. Text that is not a strict dotted quad
    // fails the start here, before there is anything to undo.
    if (!settings_.broadcastDestination.empty()) {
        std::uint32_t networkOrder = 0;
        if (!Internal::ParseIPv4(settings_.broadcastDestination.c_str(), networkOrder)) return false;
        destinationHostOrder = Internal::NetworkToHost32(networkOrder);
    }

    SocketRecord* record = CreateSocket(kBroadcastSenderKey, kDatagramSocket, SocketAddress(nullptr, 0), 0,
                                        OptionBroadcast | OptionReuseAddress | OptionNonBlocking);
    if (!record) return false;
    std::uint8_t* frame = BuildFrame(messageType, static_cast<const std::uint8_t*>(payload), payloadLength);
    if (!frame) {
        CloseSocket(kBroadcastSenderKey, false);
        return false;
    }
    // The thread reads this address at every send without the session lock, so it is set before
    // the thread is created.
    if (PAL::WriteGuard lock(threads_, sessionLock_); lock)
        record->peerAddress_ = SocketAddress::FromIPv4(destinationHostOrder, port);

    auto* data = TAV_NEW Tav_Broadcast_Data();
    if (data) {
        data->socket = record;
        // From here the frame belongs to the data and goes with it; deleting both would free the
        // frame twice. That is why the failure path below frees the bare frame only when there is
        // no data.
        data->frame = frame;
        data->interval = intervalMs;
        data->session = this;
        data->mutex = threads_->CreateMutex(0);
    }
    // The thread's use keeps the record and its handle while it sends.
    if (!data || !data->mutex || !record->AddUse()) {
        if (data) {
            threads_->DestroyMutex(data->mutex);
            delete data;
        } else {
            delete[] frame;
        }
        CloseSocket(kBroadcastSenderKey, false);
        return false;
    }
    // Cleared before the thread exists. Clearing it afterwards could wipe out the signal of a
    // thread that ended at once, and StopBroadcast would wait forever.
    broadcastEnded_.store(false);
    PAL::ThreadRecord* thread = threads_->CreateThread(&BroadcastThreadMain, nullptr, data, threadPriority, false);
    if (!thread) {
        // No thread ran, so the cleanup at the end of BroadcastThreadMain has to be done here.
        record->ReleaseUse();
        threads_->DestroyMutex(data->mutex);
        delete data;
        CloseSocket(kBroadcastSenderKey, false);
        return false;
    }
    // Once published, SetBroadcastData can reach the data and IsBroadcasting reports true.
    PAL::WriteGuard lock(threads_, sessionLock_);
    broadcastThread_ = thread;
    broadcastData_ = data;
    return true;
}

bool Tav_Session::SetBroadcastData(const void* payload, std::int32_t payloadLength) {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    // Added in 64 bits, so a payload length near the 32-bit maximum cannot overflow before the
    // range check.
    const std::int64_t total = static_cast<std::int64_t>(payloadLength) + kFrameHeaderSize;
    if (payloadLength < 0 || !IsValidFrameLength(total) || (!bytes && payloadLength > 0)) return false;
    // The read lock keeps Stop from taking the data away meanwhile.
    if (!started_.load()) return false;
    PAL::ReadGuard lock(threads_, sessionLock_);
    if (!lock) return false;
    Tav_Broadcast_Data* data = broadcastData_;
    bool replaced = false;
    // Locks are taken in the order session lock, then data mutex. Without a running broadcast the
    // data is null and the call returns false.
    if (PAL::MutexGuard dataLock(threads_, data ? data->mutex : nullptr); data && dataLock) {
        const std::int32_t type = ReadFrameType(data->frame);
        // Measured against the frame's current length, not its allocation: a frame that was made
        // shorter is replaced when it grows again.
        if (total > ReadFrameLength(data->frame)) {
            // Built before the old frame is deleted, so a failed build leaves the old one being
            // sent. After payloads of 100 and then 40 bytes, one of 60 lands here, because 60 is
            // compared with 40.
            std::uint8_t* frame = BuildFrame(type, bytes, payloadLength);
            if (frame) {
                delete[] data->frame;
                data->frame = frame;
                replaced = true;
            }
        } else {
            WriteFrameHeader(data->frame, type, static_cast<std::int32_t>(total));
            if (payloadLength > 0) std::memcpy(data->frame + kFrameHeaderSize, bytes, static_cast<std::size_t>(payloadLength));
            replaced = true;
        }
    }
    return replaced;
}

// Sends, unlocks and sleeps until told to stop, then frees the data itself. StopBroadcast
// unpublishes the data before giving that order, so no SetBroadcastData call can still be using
// it.
void Tav_Session::BroadcastThreadMain(PAL::ThreadRecord* record) {
    auto* data = static_cast<Tav_Broadcast_Data*>(record->GetUserData());
    // Kept in a local because the data is gone by the time the end is signalled.
    Tav_Session* session = data->session;
    PAL::ThreadManager& threads = *session->threads_;
    for (;;) {
        PAL::MutexGuard lock(&threads, data->mutex);
        if (!record->ShouldRun()) {
            // A mutex this thread holds is released and destroyed with it.
            lock.Forget();
            threads.DestroyMutex(data->mutex);
            data->socket->ReleaseUse();
            delete data;
            record->SetUserData(nullptr);
            // The last touch of the session: Stop may free everything once it is told.
            session->SignalBroadcastEnded();
            return;
        }
        if (lock) {
            const SocketRecord& socket = *data->socket;
            // Send errors are ignored; the next interval tries again.
            if (socket.handle_ != kInvalidSocket && data->frame)
                Internal::SendBytesTo(socket.handle_, data->frame, static_cast<std::size_t>(ReadFrameLength(data->frame)),
                                      socket.peerAddress_, true);
            lock.Unlock();
        }
        // Slept without the mutex, so SetBroadcastData need not wait out the interval. If the lock
        // failed, this turn sends nothing.
        PAL::Sleep(data->interval, record);
    }
}

// The flag changes under stopMutex_, so the change cannot slip in between StopBroadcast's test and
// its wait.
void Tav_Session::SignalBroadcastEnded() {
    PAL::MutexGuard lock(threads_, stopMutex_);
    broadcastEnded_.store(true);
    if (lock) threads_->SignalCondition(stopCondition_, true);
}

void Tav_Session::StopBroadcast() {
    PAL::ThreadRecord* thread = nullptr;
    {
        // Unpublishing first makes a second caller find no thread and return, and leaves
        // SetBroadcastData nothing to write to.
        PAL::WriteGuard lock(threads_, sessionLock_);
        thread = broadcastThread_;
        broadcastThread_ = nullptr;
        broadcastData_ = nullptr;
    }
    if (!thread) return;
    // Waited for, not merely told: the thread sends on the key-0 record, which the stop closes next.
    PAL::MutexGuard stopLock(threads_, stopMutex_);
    const bool waitable = static_cast<bool>(stopLock);
    threads_->StopThread(thread, false);
    // Only the broadcast thread sets the flag, so this must not run on that thread.
    while (!broadcastEnded_.load()) {
        if (stopLock && threads_->WaitCondition(stopCondition_, stopMutex_)) continue;
        // Without a working wait the mutex is given up during the sleep, so that the thread can
        // take it to signal its end.
        stopLock.Unlock();
        PAL::Sleep(kWaitStepMs, nullptr);
        if (waitable) stopLock.Lock();
    }
}

}  // namespace Network

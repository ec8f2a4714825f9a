#include "Network_Session.h"

#include <cstdlib>

namespace Network {

namespace {

constexpr std::size_t kMaxInterfaces = 64;
constexpr std::int32_t kWaitStepMs = 1;
// The pause between the network thread's end and the closing of the sockets.
constexpr std::int32_t kStopPauseMs = 100;

Core::String ReadEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? Core::String(value) : Core::String();
}

}  // namespace

SessionSettings SessionSettings::FromEnvironment() {
    SessionSettings settings;
    settings.localAddress = ReadEnvironment("TAVRIN_NET_LOCAL_ADDRESS");
    settings.broadcastDestination = ReadEnvironment("TAVRIN_NET_BROADCAST_ADDRESS");
    return settings;
}

bool ChooseLocalInterface(const Internal::InterfaceAddress* interfaces, std::size_t count,
                          std::uint32_t& networkOrder) {
    const Internal::InterfaceAddress* fallback = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const Internal::InterfaceAddress& entry = interfaces[i];
        if (!entry.up) continue;
        if (!entry.loopback) {
            networkOrder = entry.ipv4;
            return true;
        }
        if (!fallback) fallback = &entry;
    }
    // A machine with only its loopback interface can still host and join on itself.
    if (!fallback) return false;
    networkOrder = fallback->ipv4;
    return true;
}

Tav_Session::~Tav_Session() {
    Stop();
    // Left over only when Start failed part-way or requests came after the stop.
    for (NetMessage& request : sendRequests_) request.FreeFrame();
    sendRequests_.clear();
    closeRequests_.clear();
    connectRequests_.clear();
    for (RecordList* list : {&sockets_, &connections_}) {
        for (auto& record : *list) {
            record->CloseHandle();
            record->DestroyLocks();
        }
        list->clear();
    }
    DestroyLocks();
}

bool Tav_Session::ResolveLocalHost() {
    hostName_ = Internal::GetHostName();
    std::uint32_t ipv4 = 0;
    if (!settings_.localAddress.empty()) {
        if (!Internal::ParseIPv4(settings_.localAddress.c_str(), ipv4)) return false;
    } else {
        Internal::InterfaceAddress interfaces[kMaxInterfaces];
        std::size_t count = 0;
        if (!Internal::ListInterfaceAddresses(interfaces, kMaxInterfaces, count)) return false;
        if (!ChooseLocalInterface(interfaces, count, ipv4)) return false;
    }
    localAddress_ = SocketAddress::FromIPv4(Internal::NetworkToHost32(ipv4), 0);
    localAddressText_ = Internal::FormatIPv4(ipv4);
    return true;
}

bool Tav_Session::Start(const Core::String& name, const Core::String& password, bool passwordFlag,
                        NetCallback callback, std::int32_t threadPriority, bool threadedDelivery,
                        std::int32_t maximumMessageThreads, std::int32_t deliveryIntervalMs,
                        std::int32_t selectTimeoutMs) {
    // A session runs once: its locks and thread are gone after Stop.
    if (everStarted_) return false;
    everStarted_ = true;
    if (!ResolveLocalHost()) return false;
    const std::size_t streamHalf = settings_.limits.maxHeldBytes / 2;
    const std::size_t pendingRoom = streamHalf / kPendingRoomParts;
    receiveBudget_.SetRooms(pendingRoom, streamHalf - pendingRoom, kAddressShares);
    threads_ = &dispatcher_.GetThreadManager();
    if (!dispatcher_.Start(&HandleMessage, threadedDelivery, maximumMessageThreads, threadPriority,
                           deliveryIntervalMs)) {
        threads_ = nullptr;
        return false;
    }
    sessionLock_ = threads_->CreateRWLock();
    if (sessionLock_) stopMutex_ = threads_->CreateMutex(0);
    if (stopMutex_) stopCondition_ = threads_->CreateCondition();
    if (!stopCondition_) {
        DestroyLocks();
        threads_ = nullptr;
        return false;
    }
    // Stored before the thread starts, so its first pass already sees them.
    callback_ = callback;
    threadPriority_ = threadPriority;
    name_ = name;
    password_ = password;
    selectTimeoutMs_ = selectTimeoutMs;
    passwordProtected_ = passwordFlag;
    networkThread_ = threads_->CreateThread(&ThreadMain, nullptr, this, threadPriority, false);
    if (!networkThread_) {
        DestroyLocks();
        threads_ = nullptr;
        return false;
    }
    started_.store(true);
    HandleNow(SessionStarted, -1);
    return true;
}

bool Tav_Session::Stop() {
    if (!started_.exchange(false)) return false;
    StopBroadcast();
    StopNetworkThread();
    PAL::Sleep(kStopPauseMs, nullptr);
    CloseAllRecords();
    dispatcher_.Stop();
    dispatcher_.DeliverRemaining();
    DestroyLocks();
    HandleNow(SessionStopped, -1);
    return true;
}

void Tav_Session::StopNetworkThread() {
    if (!networkThread_) return;
    // The thread sets the flag and signals under the stop mutex, so holding it from before the stop
    // order until the wait means the signal cannot be missed; the flag covers spurious wake-ups.
    {
        PAL::MutexGuard lock(threads_, stopMutex_);
        const bool waitable = static_cast<bool>(lock);
        threads_->StopThread(networkThread_, false);
        while (!threadEnded_.load()) {
            if (lock && threads_->WaitCondition(stopCondition_, stopMutex_)) continue;
            lock.Unlock();
            PAL::Sleep(kWaitStepMs, nullptr);
            if (waitable) lock.Lock();
        }
    }
    networkThread_ = nullptr;
}

void Tav_Session::CloseAllRecords() {
    // Calls that raised a use count before the stop finish first; shutting their sockets down ends
    // any of them that block on it.
    PAL::WriteGuard lock(threads_, sessionLock_);
    for (;;) {
        lock.Lock();
        bool inUse = false;
        for (RecordList* list : {&sockets_, &connections_}) {
            for (auto& record : *list) {
                if (record->GetUseCount() == 0) continue;
                inUse = true;
                // Flagged first, so that a waiting Receive that wakes sees why.
                if (!record->shutDown_.exchange(true)) Internal::ShutdownSocketHandle(record->handle_);
            }
        }
        if (!inUse) break;
        lock.Unlock();
        PAL::Sleep(kWaitStepMs, nullptr);
    }

    std::vector<NetMessage> events;
    for (RecordList* list : {&sockets_, &connections_}) {
        const NetEventKind kind = list == &sockets_ ? SocketClosed : ConnectionClosed;
        for (auto& record : *list) {
            receiveBudget_.Give(record->receiveRoom_, record->peerAddress_.GetIPv4(), record->connectionId_,
                                record->streamBuffer_.GetCapacity());
            record->CloseHandle();
            record->DestroyLocks();
            events.emplace_back(kind, this, NetMessage::ContextFromCallback(callback_), record->key_, nullptr,
                                record->peerAddress_, nullptr, 0);
        }
        list->clear();
    }
    // Nobody applies these any more: their waiters are released and their frames freed.
    for (NetMessage& request : closeRequests_) {
        if (request.context) static_cast<std::atomic<bool>*>(request.context)->store(true);
    }
    closeRequests_.clear();
    connectRequests_.clear();
    for (NetMessage& request : sendRequests_) request.FreeFrame();
    sendRequests_.clear();
    lock.Unlock();

    for (const NetMessage& event : events) dispatcher_.Append(event);
}

void Tav_Session::DestroyLocks() {
    if (!threads_) return;
    threads_->DestroyRWLock(sessionLock_);
    threads_->DestroyMutex(stopMutex_);
    threads_->DestroyCondition(stopCondition_);
    sessionLock_ = nullptr;
    stopMutex_ = nullptr;
    stopCondition_ = nullptr;
}

void Tav_Session::HandleNow(NetEventKind kind, std::int32_t key) {
    NetMessage message(kind, this, NetMessage::ContextFromCallback(callback_), key, nullptr, SocketAddress(),
                       nullptr, 0);
    HandleMessage(&message);
}

void Tav_Session::HandleMessage(NetMessage* message) {
    if (message->kind == PeerFinished) {
        // Every frame the connection sent before its end has been handled (and answered) by now.
        if (message->session) message->session->CloseFinishedConnection(message->key, message->address);
        return;
    }
    const NetCallback callback = message->GetCallback();
    if (message->kind != FrameReceived) {
        if (callback) callback(message);
        return;
    }
    // False from the callback means it keeps the frame.
    if (!callback || callback(message)) message->FreeFrame();
}

void Tav_Session::DeliverMessages(std::int32_t budgetMs, std::int32_t idleLimitMs, std::int32_t& delivered,
                                  std::int32_t& remaining) {
    dispatcher_.DeliverMessages(budgetMs, idleLimitMs, delivered, remaining);
}

}  // namespace Network

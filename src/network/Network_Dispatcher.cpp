/*
 * Queues incoming messages and hands them to one handler, either from the caller's own
 * DeliverMessages calls, from a single delivery thread, or from a new thread per message up to a
 * limit. Start picks the way and creates the mutexes, and until then nothing is accepted. Messages
 * enter through Post, PostFrame or Append, and the byte counts kept per sender, per address and in
 * total change together with the queue under queueMutex_. PostFrame uses these counts to turn away
 * frames over its bounds. Stop closes the queue to new messages and waits for the threads.
 * Messages still queued can then be handed over by DeliverRemaining or are freed with the
 * dispatcher.
 */
#include "Network_Dispatcher.h"

#include <algorithm>
#include <new>
#include <utility>

namespace Network {

namespace {

// Pause between two tests while stopping, for the delivery thread when its condition cannot be
// waited on and for the message threads.
constexpr std::int32_t kWaitStepMs = 1;

// The address sits above the 16 port bits, so two ports of one host get different keys: address
// value 0x0100007F with port value 0x5000 gives 0x0100007F5000. Both stay in network order, which
// does no harm because the key is only compared.
std::uint64_t SenderKey(const SocketAddress& address) {
    return (static_cast<std::uint64_t>(address.GetIPv4NetworkOrder()) << 16) | address.GetPortNetworkOrder();
}

}  // namespace

// The message's own size is added so that many tiny frames still weigh something. The cost is
// worked out again when the message leaves, so the frame length must not change while it is
// queued.
std::size_t QueuedFrameCost(const NetMessage& message) {
    if (!message.frame || message.frameLength <= 0) return 0;
    return static_cast<std::size_t>(message.frameLength) + sizeof(NetMessage);
}

// The caller holds queueMutex_. A datagram of cost 300 raises the overall total, the datagram
// total, its sender's entry and its address's entry by 300 each; stream bytes have no total of
// their own and are found as the difference of the two totals.
void MessageDispatcher::PushLocked(const NetMessage& message) {
    queue_.push_back(message);
    const std::size_t cost = QueuedFrameCost(message);
    if (cost == 0) return;
    queuedFrameBytes_.fetch_add(cost);
    SenderBytes& sender = queuedBytesBySender_[SenderKey(message.address)];
    if (!message.datagram) {
        sender.stream += cost;
        queuedStreamBytesByAddress_[message.address.GetIPv4()] += cost;
        return;
    }
    sender.datagram += cost;
    queuedDatagramBytes_.fetch_add(cost);
    queuedDatagramBytesByAddress_[message.address.GetIPv4()] += cost;
}

// The caller holds queueMutex_, has made sure the queue is not empty and has already taken the
// message out. The frame itself is not freed here.
void MessageDispatcher::PopFrontLocked() {
    const NetMessage& front = queue_.front();
    const std::size_t cost = QueuedFrameCost(front);
    if (cost > 0) {
        queuedFrameBytes_.fetch_sub(cost);
        auto found = queuedBytesBySender_.find(SenderKey(front.address));
        if (found != queuedBytesBySender_.end()) {
            std::size_t& held = front.datagram ? found->second.datagram : found->second.stream;
            // Clamped, because an unsigned count taken below zero would wrap to a huge one and
            // block the sender.
            held -= std::min(held, cost);
            // Empty entries are dropped, so the maps hold only senders with frames in the queue
            // and do not grow with every sender ever seen.
            if (found->second.stream == 0 && found->second.datagram == 0) queuedBytesBySender_.erase(found);
        }
        if (front.datagram) queuedDatagramBytes_.fetch_sub(cost);
        auto& byAddress = front.datagram ? queuedDatagramBytesByAddress_ : queuedStreamBytesByAddress_;
        auto ofAddress = byAddress.find(front.address.GetIPv4());
        if (ofAddress != byAddress.end()) {
            ofAddress->second -= std::min(ofAddress->second, cost);
            if (ofAddress->second == 0) byAddress.erase(ofAddress);
        }
    }
    queue_.pop_front();
}

// Both kinds together for one address and port. Like the other queries, it also returns 0 when the
// mutex cannot be locked.
std::size_t MessageDispatcher::GetQueuedFrameBytesOf(const SocketAddress& address) {
    PAL::MutexGuard lock(&threads_, queueMutex_);
    if (!lock) return 0;
    auto found = queuedBytesBySender_.find(SenderKey(address));
    return found == queuedBytesBySender_.end() ? 0 : found->second.stream + found->second.datagram;
}

std::size_t MessageDispatcher::GetQueuedStreamBytesOf(const SocketAddress& address) {
    PAL::MutexGuard lock(&threads_, queueMutex_);
    if (!lock) return 0;
    auto found = queuedBytesBySender_.find(SenderKey(address));
    return found == queuedBytesBySender_.end() ? 0 : found->second.stream;
}

// Counted by address alone: 200 bytes from one port and 300 from another give 500 for either.
std::size_t MessageDispatcher::GetQueuedDatagramBytesOf(const SocketAddress& address) {
    PAL::MutexGuard lock(&threads_, queueMutex_);
    if (!lock) return 0;
    auto found = queuedDatagramBytesByAddress_.find(address.GetIPv4());
    return found == queuedDatagramBytesByAddress_.end() ? 0 : found->second;
}

// Sums the stream bytes of all ports of the address, where GetQueuedStreamBytesOf looks at one
// port.
std::size_t MessageDispatcher::GetQueuedStreamBytesOfAddress(const SocketAddress& address) {
    PAL::MutexGuard lock(&threads_, queueMutex_);
    if (!lock) return 0;
    auto found = queuedStreamBytesByAddress_.find(address.GetIPv4());
    return found == queuedStreamBytesByAddress_.end() ? 0 : found->second;
}

// Checks the bounds and queues the message under one lock, so two posters cannot both fill the
// same last space. On any result but Posted nothing is queued and the frame stays with the caller.
FramePostResult MessageDispatcher::PostFrame(const NetMessage& message, PAL::ThreadRecord* poster,
                                             std::size_t peerBound, std::size_t totalBound,
                                             std::size_t heldElsewhere) {
    if (stopping_.load() || !queueMutex_ || !poster || !poster->ShouldRun()) return FramePostResult::Refused;
    PAL::MutexGuard lock(&threads_, queueMutex_);
    if (!lock || stopping_.load() || !poster->ShouldRun()) return FramePostResult::Refused;
    const std::size_t cost = QueuedFrameCost(message);
    std::size_t peerHeld = 0, kindHeld = 0;
    // Datagrams are held against the whole address, so changing the source port gains no extra
    // room; streams are held against address and port.
    if (message.datagram) {
        const auto found = queuedDatagramBytesByAddress_.find(message.address.GetIPv4());
        peerHeld = found == queuedDatagramBytesByAddress_.end() ? 0 : found->second;
        kindHeld = queuedDatagramBytes_.load();
    } else {
        const auto found = queuedBytesBySender_.find(SenderKey(message.address));
        peerHeld = found == queuedBytesBySender_.end() ? 0 : found->second.stream;
        kindHeld = queuedFrameBytes_.load() - queuedDatagramBytes_.load();
    }
    // Written as a subtraction so that no sum can overflow; testing the cost first keeps the
    // difference from wrapping. With a bound of 1000 and a cost of 300, up to 700 bytes may
    // already be held.
    if (cost > peerBound || peerHeld > peerBound - cost) return FramePostResult::OverPeerBound;
    // What the caller holds outside this queue counts towards the total bound, not towards the
    // peer's.
    const std::size_t held = kindHeld + heldElsewhere;
    if (cost > totalBound || held > totalBound - cost) return FramePostResult::OverTotalBound;
    PushLocked(message);
    return FramePostResult::Posted;
}

MessageDispatcher::~MessageDispatcher() {
    // The threads use the queue and the mutexes, so they must have ended before either goes.
    // FreeQueue takes no lock and relies on that.
    Stop();
    threads_.Shutdown();
    queueMutex_ = conditionMutex_ = nullptr;
    condition_ = nullptr;
    FreeQueue();
}

bool MessageDispatcher::Start(MessageHandler handler, bool threaded, std::int32_t maximumMessageThreads,
                              std::int32_t priority, std::int32_t intervalMs) {
    if (!handler) return false;
    queueMutex_ = threads_.CreateMutex(0);
    conditionMutex_ = threads_.CreateMutex(0);
    condition_ = threads_.CreateCondition();
    if (!queueMutex_ || !conditionMutex_ || !condition_) return false;
    // Set before the thread is created, because the delivery loops read the handler and interval
    // without further checks.
    handler_ = handler;
    intervalMs_ = intervalMs;
    if (!threaded) {
        mode_ = PolledDelivery;
        return true;
    }
    maximumMessageThreads_ = maximumMessageThreads;
    // A limit of 0 means one thread delivers everything in order; any other value gives each
    // message its own thread.
    const bool perMessage = maximumMessageThreads != 0;
    deliveryThread_ = threads_.CreateThread(perMessage ? &ThreadPerMessageMain : &ThreadMain, nullptr, this,
                                            priority, false);
    if (!deliveryThread_) return false;
    mode_ = perMessage ? ThreadPerMessageDelivery : ThreadDelivery;
    return true;
}

// Queues without any bound, unlike PostFrame, and only for a poster that has not been told to
// stop.
bool MessageDispatcher::Post(const NetMessage& message, PAL::ThreadRecord* poster) {
    if (stopping_.load() || !queueMutex_ || !poster || !poster->ShouldRun()) return false;
    PAL::MutexGuard lock(&threads_, queueMutex_);
    // Stop may have begun while this thread waited for the mutex.
    if (!lock || stopping_.load() || !poster->ShouldRun()) return false;
    PushLocked(message);
    return true;
}

// Needs no poster thread, so only the dispatcher's own stop refuses the message.
bool MessageDispatcher::Append(const NetMessage& message) {
    if (stopping_.load() || !queueMutex_) return false;
    PAL::MutexGuard lock(&threads_, queueMutex_);
    if (!lock) return false;
    // Stop sets the flag while holding this mutex, so nothing is added once it is set.
    const bool accepted = !stopping_.load();
    if (accepted) PushLocked(message);
    return accepted;
}

// On false neither output is written. The number remaining is counted after this message has been
// removed.
bool MessageDispatcher::PopFront(NetMessage& out, std::int32_t* remaining) {
    PAL::MutexGuard lock(&threads_, queueMutex_);
    if (!lock || queue_.empty()) return false;
    // The counts read only the frame's length and the sender's numbers, which a move leaves.
    out = std::move(queue_.front());
    PopFrontLocked();
    if (remaining) *remaining = static_cast<std::int32_t>(queue_.size());
    return true;
}

std::size_t MessageDispatcher::GetQueuedCount() {
    PAL::MutexGuard lock(&threads_, queueMutex_);
    return lock ? queue_.size() : 0;
}

// Runs the handler on the calling thread until the budget is spent, or until the queue is found
// empty once the idle limit has passed. The limit counts from the start of the call: with a limit
// of 10 ms, a queue that first runs dry at 30 ms ends the call at once. If nothing is delivered,
// `remaining` keeps the caller's value.
void MessageDispatcher::DeliverMessages(std::int32_t budgetMs, std::int32_t idleLimitMs, std::int32_t& delivered,
                                        std::int32_t& remaining) {
    deliveryWatch_.Reset();
    deliveryWatch_.Start();
    Core::Stopwatch sleepWatch;
    sleepWatch.Start();
    double overshootMs = 0.0;
    delivered = 0;
    // The test comes after the first turn, so a budget of 0 still delivers one message.
    do {
        NetMessage message;
        std::int32_t left = 0;
        if (PopFront(message, &left)) {
            handler_(&message);
            ++delivered;
            remaining = left;
            // Goes to the loop's time test, so the budget is checked after each message but never
            // cuts a running handler short.
            continue;
        }
        if (deliveryWatch_.GetElapsedMs() >= idleLimitMs) return;
        // A sleep that overran delays the next real sleep by as much; until then the queue is
        // polled with zero-length sleeps.
        if (sleepWatch.GetElapsedMs() > overshootMs) {
            sleepWatch.Reset();
            sleepWatch.Start();
            PAL::Sleep(intervalMs_, nullptr);
            // With an interval of 5 ms, a sleep that took 8 leaves 3, and the next real sleep
            // waits until more than 3 ms have passed.
            overshootMs = sleepWatch.GetElapsedMs() - intervalMs_;
            sleepWatch.Reset();
            sleepWatch.Start();
        } else {
            PAL::Sleep(0, nullptr);
        }
    } while (deliveryWatch_.GetElapsedMs() < budgetMs);
}

// Has no time limit and ignores the stop flag, so it still works after Stop.
void MessageDispatcher::DeliverRemaining() {
    NetMessage message;
    while (PopFront(message, nullptr)) handler_(&message);
}

void MessageDispatcher::ThreadMain(PAL::ThreadRecord* record) {
    auto* self = static_cast<MessageDispatcher*>(record->GetUserData());
    PAL::ThreadManager& threads = self->threads_;
    for (;;) {
        PAL::MutexGuard lock(&threads, self->queueMutex_);
        if (!lock) continue;
        // Tested before the queue, so a stop order leaves waiting messages where they are.
        if (!record->ShouldRun()) {
            lock.Unlock();
            self->SignalDeliveryEnded();
            return;
        }
        if (self->queue_.empty()) {
            lock.Unlock();
            PAL::Sleep(self->intervalMs_, record);
            continue;
        }
        NetMessage message = std::move(self->queue_.front());
        self->PopFrontLocked();
        // The handler runs without the mutex, so other threads can go on posting and the handler
        // may post too.
        lock.Unlock();
        self->handler_(&message);
    }
}

// Holds the queue mutex from choosing a message until its thread exists. Since the handlers run
// side by side, messages may finish in another order than they arrived.
void MessageDispatcher::ThreadPerMessageMain(PAL::ThreadRecord* record) {
    auto* self = static_cast<MessageDispatcher*>(record->GetUserData());
    PAL::ThreadManager& threads = self->threads_;
    for (;;) {
        PAL::MutexGuard lock(&threads, self->queueMutex_);
        if (!lock) continue;
        if (!record->ShouldRun()) {
            lock.Unlock();
            self->SignalDeliveryEnded();
            return;
        }
        if (self->activeMessageThreads_ >= self->maximumMessageThreads_ || self->queue_.empty()) {
            lock.Unlock();
            PAL::Sleep(self->intervalMs_, record);
            continue;
        }
        // Copied, not moved, because the original must stay whole at the front if no thread can be
        // made.
        auto* job = new (std::nothrow) MessageJob{self->queue_.front(), self->handler_, self};
        // Raised before the thread starts; its exit needs the mutex held here, so the count cannot
        // be lowered first.
        ++self->activeMessageThreads_;
        PAL::ThreadRecord* worker =
            job ? threads.CreateThread(&MessageThreadMain, &MessageThreadExit, job, 0, true) : nullptr;
        if (!worker) {
            // The message stays at the front and is tried again after the interval.
            --self->activeMessageThreads_;
            delete job;
            lock.Unlock();
            PAL::Sleep(self->intervalMs_, record);
            continue;
        }
        self->PopFrontLocked();
    }
}

// The message lives in the job, which MessageThreadExit deletes, so the handler must not keep the
// pointer it is given.
void MessageDispatcher::MessageThreadMain(PAL::ThreadRecord* record) {
    auto* job = static_cast<MessageJob*>(record->GetUserData());
    if (job) job->handler(&job->message);
}

void MessageDispatcher::MessageThreadExit(PAL::ThreadRecord* record) {
    auto* job = static_cast<MessageJob*>(record->GetUserData());
    if (!job) return;
    MessageDispatcher* self = job->dispatcher;
    delete job;
    record->SetUserData(nullptr);
    // Counted down even after a stop order: Stop waits for the count to reach zero, and this is
    // the thread's last touch of the dispatcher.
    PAL::MutexGuard lock(&self->threads_, self->queueMutex_);
    // Repeated until the lock is had: a missed countdown would use up a thread slot for good and
    // leave WaitForMessageThreads waiting forever.
    while (!lock.Lock()) {
    }
    --self->activeMessageThreads_;
}

void MessageDispatcher::SignalDeliveryEnded() {
    PAL::MutexGuard lock(&threads_, conditionMutex_);
    // Set even when the lock fails, since Stop's loop tests the flag and not the signal.
    deliveryEnded_ = true;
    if (lock) threads_.SignalCondition(condition_, false);
}

// Must not be called first from a handler on a delivery or message thread, as it would wait for
// itself. A repeated call returns at once, even if the first is still waiting.
void MessageDispatcher::Stop() {
    if (stopping_.load() || !queueMutex_) {
        stopping_.store(true);
        return;
    }
    {
        PAL::MutexGuard queueLock(&threads_, queueMutex_);
        stopping_.store(true);
        // With polled delivery there is no thread to wait for.
        if (!deliveryThread_) return;
        PAL::MutexGuard conditionLock(&threads_, conditionMutex_);
        const bool waitable = static_cast<bool>(conditionLock);
        threads_.StopAllThreads(false);
        // Released so that the delivery thread can lock the queue and see the order. The condition
        // mutex stays held, so its signal cannot come before the wait.
        queueLock.Unlock();
        // The flag guards against waking without a signal.
        while (!deliveryEnded_) {
            if (conditionLock && threads_.WaitCondition(condition_, conditionMutex_)) continue;
            conditionLock.Unlock();
            PAL::Sleep(kWaitStepMs, nullptr);
            if (waitable) conditionLock.Lock();
        }
    }
    deliveryThread_ = nullptr;
    // Only the delivery thread starts message threads, so after its end the count can only fall.
    WaitForMessageThreads();
}

void MessageDispatcher::WaitForMessageThreads() {
    for (;;) {
        // A failed lock proves nothing about the count, so it leads to another turn.
        if (PAL::MutexGuard lock(&threads_, queueMutex_); lock && activeMessageThreads_ <= 0) return;
        PAL::Sleep(kWaitStepMs, nullptr);
    }
}

// Clears the counts together with the queue, because they must always describe what is in it.
void MessageDispatcher::FreeQueue() {
    for (NetMessage& message : queue_) message.FreeFrame();
    queue_.clear();
    queuedBytesBySender_.clear();
    queuedDatagramBytesByAddress_.clear();
    queuedStreamBytesByAddress_.clear();
    queuedFrameBytes_.store(0);
    queuedDatagramBytes_.store(0);
}

}  // namespace Network

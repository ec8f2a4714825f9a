/*
 * Exercises the message dispatcher in its three modes: polled on the caller's thread, one delivery
 * thread, and one thread per message. Most tests start it with RecordingHandler, queue messages
 * that are told apart by key, and then compare the recorded keys and thread ids. Post needs an
 * engine thread, so PosterThread supplies one and a PostJob carries the keys in and the results
 * out; Append is called straight from the test. The recording globals are shared by the tests, and
 * the fixture resets them before each one. The frame tests use the session's own handler instead,
 * to check who frees a received frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "network/Network_Dispatcher.h"
#include "network/Network_Session.h"
#include "network/NetworkTestSupport.h"
#include "pal/PAL_ThreadManager.h"

namespace {

using Network::MessageDispatcher;
using Network::NetMessage;

// What the handler saw: the key of each message and the thread it ran on.
struct Delivery {
    std::int32_t key;
    std::thread::id thread;
};

// Guards g_deliveries, which delivery threads append to while the test thread polls its size.
std::mutex g_deliveriesMutex;
std::vector<Delivery> g_deliveries;
std::atomic<int> g_running{0};
// The highest value g_running has reached, from which the limit on parallel deliveries is checked.
std::atomic<int> g_mostRunning{0};
// How long each handler call lingers, in milliseconds; raising it makes parallel deliveries
// overlap for long enough to be observed.
std::atomic<int> g_holdMs{0};

void RecordingHandler(NetMessage* message) {
    const int running = ++g_running;
    int most = g_mostRunning.load();
    // Raises the peak without a lock. A failed exchange reloads `most`, so the loop ends once this
    // thread has stored its count or another has stored one at least as high: with running 2 and a
    // peak of 3 nothing is written.
    while (running > most && !g_mostRunning.compare_exchange_weak(most, running)) {
    }
    // The sleep comes before the lock is taken; holding it here would make the handlers wait for
    // each other and block Deliveries().
    if (g_holdMs.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(g_holdMs.load()));
    {
        std::lock_guard<std::mutex> lock(g_deliveriesMutex);
        g_deliveries.push_back({message->key, std::this_thread::get_id()});
    }
    // Lowered only after the delivery is recorded, so a handler no longer counted as running has
    // already left its entry.
    --g_running;
}

// Returns a copy, so a test can walk the result while delivery threads are still appending.
std::vector<Delivery> Deliveries() {
    std::lock_guard<std::mutex> lock(g_deliveriesMutex);
    return g_deliveries;
}

// Carries no session, context or frame, which leaves the key as the only thing that identifies it.
NetMessage Message(std::int32_t key) {
    return NetMessage(Network::SocketClosed, nullptr, nullptr, key, nullptr, Network::SocketAddress(), nullptr, 0);
}

// Posting needs an engine thread: each call runs `body` on a fresh one and waits for it.
class PosterThread {
public:
    using Body = void (*)(PAL::ThreadRecord* record);
    // Handles one call at a time, as the fields are shared with the running thread. They are set
    // before the thread is created, and done_ is cleared first so that a previous run's true does
    // not end the wait early.
    void Run(Body body, void* userData) {
        done_ = false;
        userData_ = userData;
        body_ = body;
        ASSERT_NE(threads_.CreateThread(&Entry, nullptr, this, 0, true), nullptr);
        while (!done_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void* GetUserData() const { return userData_; }

private:
    static void Entry(PAL::ThreadRecord* record) {
        auto* self = static_cast<PosterThread*>(record->GetUserData());
        // The thread starts with the PosterThread as its user data. Swapping in the caller's
        // pointer lets the body fetch its job from the record, just as it would on a thread
        // started directly.
        record->SetUserData(self->userData_);
        self->body_(record);
        // Set last: Run returns once it sees this, and the caller then reads what the body wrote,
        // often in an object on its own stack.
        self->done_ = true;
    }
    PAL::ThreadManager threads_;
    Body body_ = nullptr;
    void* userData_ = nullptr;
    std::atomic<bool> done_{false};
};

// Holds one entry in `results` for each Post call, in call order. The vector has no lock, so the
// test reads it only after the posting thread has finished with it.
struct PostJob {
    PostJob(MessageDispatcher* target, std::vector<std::int32_t> posted, int delay = 0)
        : dispatcher(target), keys(std::move(posted)), delayMs(delay) {}
    MessageDispatcher* dispatcher;
    std::vector<std::int32_t> keys;
    int delayMs;
    std::vector<bool> results;
};

// Passes the record of the thread it runs on, since Post also looks at whether that thread was
// told to stop.
void PostKeys(PAL::ThreadRecord* record) {
    auto* job = static_cast<PostJob*>(record->GetUserData());
    if (job->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(job->delayMs));
    for (std::int32_t key : job->keys) job->results.push_back(job->dispatcher->Post(Message(key), record));
}

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::mutex> lock(g_deliveriesMutex);
        g_deliveries.clear();
        g_running = 0;
        g_mostRunning = 0;
        g_holdMs = 0;
    }
    // When this returns, all keys have been posted in order from a single thread. The ASSERT
    // leaves only this helper, so the test body carries on after a failure.
    void Post(MessageDispatcher& dispatcher, std::vector<std::int32_t> keys) {
        PostJob job(&dispatcher, std::move(keys));
        poster_.Run(&PostKeys, &job);
        for (bool posted : job.results) ASSERT_TRUE(posted);
    }
    PosterThread poster_;
};

TEST_F(DispatcherTest, StartRefusesAMissingHandler) {
    MessageDispatcher dispatcher;
    EXPECT_FALSE(dispatcher.Start(nullptr, false, 0, 0, 0));
}

TEST_F(DispatcherTest, PolledWithAnEmptyQueueAndNoIdleLimitReturnsAtOnce) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, false, 0, 0, 0));
    // Both start with odd values to show which is written: `delivered` is reset to 0 even when
    // nothing was queued, while `remaining` keeps its 42.
    std::int32_t delivered = 99, remaining = 42;
    const double start = Core::GetTimeMs();
    dispatcher.DeliverMessages(5, 0, delivered, remaining);
    EXPECT_LT(Core::GetTimeMs() - start, 1000.0);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(remaining, 42);   // written only after a delivery
}

TEST_F(DispatcherTest, PolledWithAnEmptyQueueWaitsForTheIdleLimit) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, false, 0, 0, 0));
    std::int32_t delivered = 99, remaining = 0;
    const double start = Core::GetTimeMs();
    dispatcher.DeliverMessages(5, 3, delivered, remaining);
    const double took = Core::GetTimeMs() - start;
    // The idle limit of 3 ms lies below the 5 ms budget, so it is what ends the call. The upper
    // bound is generous to allow for a busy machine.
    EXPECT_GE(took, 3.0);
    EXPECT_LT(took, 1000.0);
    EXPECT_EQ(delivered, 0);
}

void PostOneLater(PAL::ThreadRecord* record) {
    auto* job = static_cast<PostJob*>(record->GetUserData());
    std::this_thread::sleep_for(std::chrono::milliseconds(job->delayMs));
    job->results.push_back(job->dispatcher->Post(Message(7), record));
}

TEST_F(DispatcherTest, PolledDeliversAMessagePostedDuringTheIdleWait) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, false, 0, 0, 0));
    // The message comes after 20 ms, well inside the 1000 ms idle limit and the 2000 ms budget
    // used below.
    PostJob job(&dispatcher, {}, 20);
    PAL::ThreadManager threads;
    // The poster runs while DeliverMessages idles on this thread.
    struct Launch {
        static void Body(PAL::ThreadRecord* record) { PostOneLater(record); }
    };
    // PosterThread does not fit here, because its Run blocks until the body ends and
    // DeliverMessages has to be waiting while the post happens.
    ASSERT_NE(threads.CreateThread(&Launch::Body, nullptr, &job, 0, true), nullptr);
    std::int32_t delivered = 0, remaining = -1;
    dispatcher.DeliverMessages(2000, 1000, delivered, remaining);
    // The message can be delivered before the poster has stored Post's result, so the results are
    // read only after the shutdown.
    threads.Shutdown();
    ASSERT_EQ(job.results.size(), 1u);
    EXPECT_TRUE(job.results[0]);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(remaining, 0);
}

TEST_F(DispatcherTest, PolledWithNoBudgetDeliversOneMessagePerCallInOrder) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, false, 0, 0, 0));
    Post(dispatcher, {10, 11, 12});
    // The count is taken after the delivery: with three queued, the first call leaves 2. A budget
    // of 0 still delivers one message per call.
    const std::int32_t expectedRemaining[] = {2, 1, 0};
    for (std::int32_t expected : expectedRemaining) {
        std::int32_t delivered = 0, remaining = -1;
        dispatcher.DeliverMessages(0, 0, delivered, remaining);
        EXPECT_EQ(delivered, 1);
        EXPECT_EQ(remaining, expected);
    }
    const std::vector<Delivery> seen = Deliveries();
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].key, static_cast<std::int32_t>(10 + i));
        EXPECT_EQ(seen[i].thread, std::this_thread::get_id());
    }
}

TEST_F(DispatcherTest, PolledDeliversEverythingQueuedWithinTheBudget) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, false, 0, 0, 0));
    Post(dispatcher, {1, 2, 3, 4});
    std::int32_t delivered = 0, remaining = -1;
    // With an idle limit of 0 the call returns when the queue runs empty instead of using up the
    // 1000 ms.
    dispatcher.DeliverMessages(1000, 0, delivered, remaining);
    EXPECT_EQ(delivered, 4);
    EXPECT_EQ(remaining, 0);
}

// The session's handler with a callback that keeps received frames.
std::uint8_t* g_keptFrame = nullptr;
// Returning false makes the callback the owner of the frame, so the test has to free it with
// delete[].
bool KeepFrame(NetMessage* message) {
    g_keptFrame = message->frame;
    return false;
}
// Returning true gives the frame up to be freed, so afterwards the stored pointer may be compared
// but not read through.
bool ReleaseFrame(NetMessage* message) {
    g_keptFrame = message->frame;
    return true;
}

NetMessage FrameMessage(Network::NetCallback callback, std::uint8_t** frameOut) {
    // Type 7, then total length 11, both little-endian, then the three payload bytes: 8 + 3 = 11.
    // It is allocated with new[] to match the delete[] that ends its life.
    auto* frame = new std::uint8_t[11]{7, 0, 0, 0, 11, 0, 0, 0, 'a', 'b', 'c'};
    *frameOut = frame;
    return NetMessage(Network::FrameReceived, nullptr, NetMessage::ContextFromCallback(callback), 3, nullptr,
                      Network::SocketAddress(), frame, 0);
}

TEST_F(DispatcherTest, ACallbackReturningFalseKeepsTheFrameAndTheMessageLeavesTheQueue) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&Network::Tav_Session::HandleMessage, false, 0, 0, 0));
    std::uint8_t* frame = nullptr;
    NetMessage message = FrameMessage(&KeepFrame, &frame);
    EXPECT_EQ(message.messageType, 7);
    EXPECT_EQ(message.frameLength, 11);
    EXPECT_EQ(message.payloadLength, 3);
    EXPECT_EQ(message.payload, frame + 8);
    // Append takes no thread record, so the test can queue the message from its own thread.
    ASSERT_TRUE(dispatcher.Append(message));
    std::int32_t delivered = 0, remaining = -1;
    g_keptFrame = nullptr;
    dispatcher.DeliverMessages(0, 0, delivered, remaining);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(dispatcher.GetQueuedCount(), 0u);
    ASSERT_EQ(g_keptFrame, frame);
    EXPECT_EQ(std::memcmp(frame + 8, "abc", 3), 0);   // still ours: the sanitizer would object otherwise
    delete[] frame;
}

TEST_F(DispatcherTest, ACallbackReturningTrueHasTheFrameFreed) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&Network::Tav_Session::HandleMessage, false, 0, 0, 0));
    std::uint8_t* frame = nullptr;
    ASSERT_TRUE(dispatcher.Append(FrameMessage(&ReleaseFrame, &frame)));
    std::int32_t delivered = 0, remaining = -1;
    dispatcher.DeliverMessages(0, 0, delivered, remaining);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(g_keptFrame, frame);   // the leak checker reports it if it was not freed
}

TEST_F(DispatcherTest, QueuedFramesAreFreedWithTheDispatcher) {
    auto* dispatcher = new MessageDispatcher();
    ASSERT_TRUE(dispatcher->Start(&Network::Tav_Session::HandleMessage, false, 0, 0, 0));
    std::uint8_t* frame = nullptr;
    ASSERT_TRUE(dispatcher->Append(FrameMessage(&ReleaseFrame, &frame)));
    // Nothing was delivered, so the destructor is the only place where the queued frame can be
    // freed.
    delete dispatcher;   // the leak checker reports the frame otherwise
}

TEST_F(DispatcherTest, OneDeliveryThreadDeliversInQueueOrderOffTheCallersThread) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, true, 0, 0, 1));
    EXPECT_EQ(dispatcher.GetMode(), Network::ThreadDelivery);
    std::vector<std::int32_t> keys;
    for (std::int32_t key = 0; key < 50; ++key) keys.push_back(key);
    Post(dispatcher, keys);
    // With a null session PumpUntil merely sleeps between checks; the dispatcher's own thread does
    // the delivering.
    ASSERT_TRUE(NetTest::PumpUntil(nullptr, [] { return Deliveries().size() == 50; }));
    const std::vector<Delivery> seen = Deliveries();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].key, static_cast<std::int32_t>(i));
        EXPECT_NE(seen[i].thread, std::this_thread::get_id());
        // Matching the first entry's thread shows that a single thread delivered all 50, which is
        // what keeps them in queue order.
        EXPECT_EQ(seen[i].thread, seen[0].thread);
    }
    dispatcher.Stop();
}

TEST_F(DispatcherTest, ThreadPerMessageNeverRunsMoreThanTheMaximumAtOnce) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, true, 2, 0, 1));
    EXPECT_EQ(dispatcher.GetMode(), Network::ThreadPerMessageDelivery);
    // Five messages held for 30 ms each would overlap if all ran at once, so a peak of at most 2
    // shows the limit at work.
    g_holdMs = 30;
    Post(dispatcher, {1, 2, 3, 4, 5});
    ASSERT_TRUE(NetTest::PumpUntil(nullptr, [] { return Deliveries().size() == 5; }));
    EXPECT_LE(g_mostRunning.load(), 2);
    EXPECT_GE(g_mostRunning.load(), 1);
    dispatcher.Stop();
}

TEST_F(DispatcherTest, StopWaitsForMessageThreadsStillDelivering) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, true, 3, 0, 1));
    g_holdMs = 50;
    Post(dispatcher, {1, 2, 3});
    // Waits until a handler is really inside its 50 ms hold. Stopping earlier could find nothing
    // running and the test would prove nothing.
    ASSERT_TRUE(NetTest::PumpUntil(nullptr, [] { return g_running.load() > 0; }));
    dispatcher.Stop();
    // Read straight after Stop, so a message thread still in its handler would show up as a count
    // above 0.
    EXPECT_EQ(g_running.load(), 0);
}

struct ModeCase {
    const char* name;
    bool threaded;
    // Selects between the threaded modes: 0 gives one delivery thread, while a positive value
    // gives a thread per message with that many at once.
    std::int32_t maximum;
};

TEST_F(DispatcherTest, PostAfterStopIsRefusedAndQueuesNothingInEveryMode) {
    const ModeCase modes[] = {{"polled", false, 0}, {"one thread", true, 0}, {"thread per message", true, 2}};
    for (const ModeCase& mode : modes) {
        SCOPED_TRACE(mode.name);
        MessageDispatcher dispatcher;
        ASSERT_TRUE(dispatcher.Start(&RecordingHandler, mode.threaded, mode.maximum, 0, 1));
        dispatcher.Stop();
        EXPECT_TRUE(dispatcher.IsStopping());
        PostJob job(&dispatcher, {5});
        // Uses the poster directly, as the fixture's Post asserts success. The posting thread
        // itself was not told to stop, so the refusal comes from the dispatcher.
        poster_.Run(&PostKeys, &job);
        ASSERT_EQ(job.results.size(), 1u);
        EXPECT_FALSE(job.results[0]);
        EXPECT_FALSE(dispatcher.Append(Message(6)));
        EXPECT_EQ(dispatcher.GetQueuedCount(), 0u);
    }
}

void PostAfterOwnStop(PAL::ThreadRecord* record) {
    auto* job = static_cast<PostJob*>(record->GetUserData());
    // The thread stops itself through its own manager and then carries on, so the Post below runs
    // with a record already told to stop.
    record->GetManager()->StopThread(record, false);
    job->results.push_back(job->dispatcher->Post(Message(1), record));
}

TEST_F(DispatcherTest, PostIsRefusedForAThreadThatWasToldToStop) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, false, 0, 0, 0));
    // This dispatcher is never stopped, so the refusal can only be due to the posting thread's
    // state. The key list stays empty because the body posts its own message.
    PostJob job(&dispatcher, {});
    poster_.Run(&PostAfterOwnStop, &job);
    ASSERT_EQ(job.results.size(), 1u);
    EXPECT_FALSE(job.results[0]);
    EXPECT_EQ(dispatcher.GetQueuedCount(), 0u);
}

TEST_F(DispatcherTest, DeliverRemainingEmptiesTheQueueInOrderOnTheCallingThread) {
    MessageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Start(&RecordingHandler, false, 0, 0, 0));
    for (std::int32_t key : {4, 5, 6}) ASSERT_TRUE(dispatcher.Append(Message(key)));
    // Stop refuses new messages but leaves the three queued ones in place, and DeliverRemaining
    // then hands them to the handler.
    dispatcher.Stop();
    dispatcher.DeliverRemaining();
    const std::vector<Delivery> seen = Deliveries();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].key, 4);
    EXPECT_EQ(seen[2].key, 6);
    EXPECT_EQ(dispatcher.GetQueuedCount(), 0u);
}

}  // namespace

/*
 * Runs the thread manager against real threads: starting, stopping and shutting down, then its
 * locks, conditions and guards, and the sleep that a stop can cut short. A test fills a Probe, and
 * Start passes it to a new thread as user data; RunProbe calls the test's body there and
 * FinishProbe publishes the result. The test thread follows along through the probe's atomics with
 * WaitUntil, or calls Shutdown, which returns only when the other threads are done. Locals that a
 * body captures by reference must be declared before the manager, just like the probe.
 */
#include "pal/PAL_ThreadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/Core_Clock.h"

namespace {

using namespace std::chrono_literals;
using PAL::ThreadManager;
using PAL::ThreadRecord;

// An upper bound for "it ends at all", far above any real delay; never a speed check.
constexpr auto kGenerousBound = 2s;

// Brackets the whole run: Core starts before the first test and shuts down after the last. Both
// calls get the same guard byte, so it has to live as long as the environment does.
class CoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Core::Startup(guard_); }
    void TearDown() override { Core::Shutdown(guard_); }

private:
    std::uint8_t guard_ = 0;
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering it during
// static initialization puts it in place before the tests are run.
[[maybe_unused]] const ::testing::Environment* const g_core =
    ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Polls about once a millisecond on the calling thread and returns false on time-out instead of
// hanging. The predicate must read atomics or take a lock, since other threads change what it
// looks at.
template <class Predicate>
bool WaitUntil(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerousBound;
    while (!done()) {
        // One last look, because the condition may have come true between the loop's test and the
        // reading of the clock.
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// What a test thread reports back. Declared before the manager in each test, so the manager's
// destructor (which waits for the threads) runs while the probe still exists.
struct Probe {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    // Usually says that the thread has taken its lock; the unlock test borrows it as a second
    // answer beside flag.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::atomic<bool> flag{false};  // the body's answer
    std::atomic<std::int32_t> result{0};
    std::atomic<ThreadManager*> manager{nullptr};
    // The handles are plain pointers that the thread reads without a lock, so they must be set
    // before Start.
    PAL::MutexHandle mutex = nullptr;
    PAL::RWLockHandle rwLock = nullptr;
    PAL::ConditionHandle condition = nullptr;
    // The test's body, to be set before Start as well. Left empty, the thread goes straight on to
    // its exit routine.
    std::function<void(ThreadRecord*)> run;
};

// The cast holds only for threads that were created with a Probe as their user data, as Start
// does.
Probe& ProbeOf(ThreadRecord* record) { return *static_cast<Probe*>(record->GetUserData()); }

void RunProbe(ThreadRecord* record) {
    Probe& probe = ProbeOf(record);
    // Stored before started is set, so a test that has seen started can rely on manager.
    probe.manager = record->GetManager();
    probe.started = true;
    if (probe.run) probe.run(record);
}

// The exit routine: the last touch of the probe by the thread.
void FinishProbe(ThreadRecord* record) {
    Probe& probe = ProbeOf(record);
    // The result goes in before finished: with the atomics' default ordering, whoever sees
    // finished as true also sees the final result.
    probe.result = record->GetResult();
    probe.finished = true;
}

// Starts a thread at middle priority without inheriting the caller's. The thread may run before
// this returns, so the probe must be complete by now.
ThreadRecord* Start(ThreadManager& manager, Probe& probe) {
    return manager.CreateThread(&RunProbe, &FinishProbe, &probe, ThreadManager::GetMiddlePriority(), false);
}

// Does nothing but wait for its stop flag, so a thread with this body ends only when it is told
// to.
void PollUntilStopped(ThreadRecord* record) {
    while (record->ShouldRun()) std::this_thread::yield();
}

// ---------------------------------------------------------------------------------------------
// Threads

TEST(ThreadManager, CreateThreadRunsBodyThenExitRoutineForEveryPriorityChoice) {
    // An unusable priority must not cost the caller its thread: the values 50 above the middle and
    // 50 below the minimum still have to give a thread that runs to its end.
    struct Case {
        int priority;
        bool inherit;
    };
    const Case cases[] = {
        {ThreadManager::GetMiddlePriority(), false},
        {ThreadManager::GetMiddlePriority(), true},
        {ThreadManager::GetMinimumPriority(), false},
        {ThreadManager::GetMiddlePriority() + 50, false},  // beyond what the normal policy allows
        {ThreadManager::GetMinimumPriority() - 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "priority " << c.priority << " inherit " << c.inherit);
        // A fresh probe and manager for each case; the manager is destroyed first and waits for
        // its thread, so no thread reaches into the next round.
        Probe probe;
        ThreadManager manager;
        ThreadRecord* record = manager.CreateThread(&RunProbe, &FinishProbe, &probe, c.priority, c.inherit);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(WaitUntil([&] { return probe.finished.load(); }));
        EXPECT_EQ(probe.manager.load(), &manager);
        // The body returned without being stopped, which leaves the result at 0 and not at
        // kStoppedResult.
        EXPECT_EQ(probe.result.load(), 0);
    }
}

TEST(ThreadManager, PollingThreadEndsSoonAfterStopAllThreads) {
    for (const bool lower : {false, true}) {
        SCOPED_TRACE(lower ? "lowering priority" : "keeping priority");
        Probe first;
        Probe second;
        first.run = second.run = &PollUntilStopped;
        ThreadManager manager;
        ASSERT_NE(Start(manager, first), nullptr);
        ASSERT_NE(Start(manager, second), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return first.started && second.started; }));
        // Shows that the thread was still polling, so that the end seen below comes from the stop.
        EXPECT_FALSE(first.finished);

        manager.StopAllThreads(lower);

        EXPECT_TRUE(WaitUntil([&] { return first.finished && second.finished; }));
        // A thread that was told to stop reports kStoppedResult, which sets it apart from one that
        // ended by itself with 0.
        EXPECT_EQ(first.result.load(), ThreadRecord::kStoppedResult);
        EXPECT_EQ(second.result.load(), ThreadRecord::kStoppedResult);
    }
}

TEST(ThreadManager, StopThreadStopsOnlyThatThread) {
    Probe stopped;
    Probe running;
    stopped.run = running.run = &PollUntilStopped;
    ThreadManager manager;
    ThreadRecord* record = Start(manager, stopped);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(Start(manager, running), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return stopped.started && running.started; }));

    manager.StopThread(record, true);

    EXPECT_TRUE(WaitUntil([&] { return stopped.finished.load(); }));
    // The second thread has had no stop yet. The manager's destructor stops it when the test
    // returns.
    EXPECT_FALSE(running.finished);
}

TEST(ThreadManager, ShutdownWaitsForAThreadThatIgnoresItsStopFlag) {
    Probe probe;
    ThreadManager manager;
    // All three objects belong to the manager under test. Shutdown may destroy them only after the
    // thread has ended, or the calls in the body would work on destroyed objects.
    probe.mutex = manager.CreateMutex(0);
    probe.rwLock = manager.CreateRWLock();
    probe.condition = manager.CreateCondition();
    ASSERT_NE(probe.mutex, nullptr);
    ASSERT_NE(probe.rwLock, nullptr);
    ASSERT_NE(probe.condition, nullptr);
    // Keeps using the manager's objects for longer than any fixed stop wait would allow.
    probe.run = [&probe](ThreadRecord* record) {
        ThreadManager& owner = *record->GetManager();
        const auto until = std::chrono::steady_clock::now() + 700ms;
        while (std::chrono::steady_clock::now() < until) {
            EXPECT_TRUE(owner.LockMutex(probe.mutex));
            EXPECT_TRUE(owner.SignalCondition(probe.condition, true));
            EXPECT_TRUE(owner.UnlockMutex(probe.mutex));
            EXPECT_TRUE(owner.ReadLock(probe.rwLock));
            EXPECT_TRUE(owner.UnlockRWLock(probe.rwLock));
            // Sleeping without the record keeps the stop flag from cutting the pause short, so the
            // body really does run its 700 ms.
            PAL::Sleep(1, nullptr);
        }
        // Read after the loop: Shutdown was called meanwhile, so the flag must be down although
        // the body never looked at it before.
        probe.flag = !record->ShouldRun();
    };
    ASSERT_NE(Start(manager, probe), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return probe.started.load(); }));

    manager.Shutdown();

    // Checked without WaitUntil on purpose: when Shutdown returns, the exit routine must already
    // have run.
    EXPECT_TRUE(probe.finished);
    EXPECT_TRUE(probe.flag) << "the thread was told to stop";
    // A manager that has been shut down starts no more threads.
    EXPECT_EQ(manager.CreateThread(&RunProbe, &FinishProbe, &probe, 0, true), nullptr);
}

TEST(ThreadManager, DestructorStopsAndWaitsForItsThreads) {
    Probe probe;
    probe.run = &PollUntilStopped;
    {
        ThreadManager manager;
        ASSERT_NE(Start(manager, probe), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return probe.started.load(); }));
    }
    // No waiting here either, since the destructor at the end of the scope has to do it.
    EXPECT_TRUE(probe.finished);
}

TEST(ThreadManager, ShutdownFromOneOfItsOwnThreadsDoesNotWaitForItself) {
    Probe probe;
    probe.run = [&probe](ThreadRecord* record) {
        // The call comes from a thread the manager would normally wait for; waiting for itself
        // would never end. Its own stop flag must be down all the same.
        record->GetManager()->Shutdown();
        probe.flag = !record->ShouldRun();
    };
    ThreadManager manager;
    ASSERT_NE(Start(manager, probe), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return probe.finished.load(); }));
    EXPECT_TRUE(probe.flag);
    // A second Shutdown, now from outside, must cope with a manager that is already shut down.
    manager.Shutdown();
}

TEST(ThreadManager, StopThreadOnAThreadThatHasEndedTouchesNothing) {
    Probe probe;
    ThreadManager manager;
    // The record may be freed at any moment from here on, so StopThread has to find out that the
    // thread is gone without reading through the pointer. The loop below goes on for at least 50
    // ms and until the exit routine has run, which puts calls before, during and after the end.
    ThreadRecord* record = Start(manager, probe);
    ASSERT_NE(record, nullptr);
    // The thread ends by itself and frees its record meanwhile.
    const auto until = std::chrono::steady_clock::now() + 50ms;
    while (!probe.finished || std::chrono::steady_clock::now() < until) manager.StopThread(record, true);

    manager.Shutdown();  // from here on the record is certainly freed
    manager.StopThread(record, true);
    manager.StopThread(record, false);
    manager.StopThread(nullptr, true);
}

TEST(ThreadManager, ManyThreadsCountUnderOneMutex) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    Probe probes[kThreads];
    // A plain int, protected by nothing but the mutex. Lost updates would leave it below 4 * 2000
    // = 8000.
    int counter = 0;
    ThreadManager manager;
    const PAL::MutexHandle mutex = manager.CreateMutex(0);
    ASSERT_NE(mutex, nullptr);
    for (Probe& probe : probes) {
        probe.run = [&](ThreadRecord* record) {
            ThreadManager& owner = *record->GetManager();
            for (int round = 0; round < kRounds; ++round) {
                owner.LockMutex(mutex);
                ++counter;
                owner.UnlockMutex(mutex);
            }
        };
        ASSERT_NE(Start(manager, probe), nullptr);
    }
    // Serves as the join. The bodies never ask ShouldRun, so the stop flag cannot cut their rounds
    // short, and the counter can then be read without the mutex.
    manager.Shutdown();
    EXPECT_EQ(counter, kThreads * kRounds);
}

TEST(ThreadManager, ReadersSeeOnlyWholeWritesUnderTheReadWriteLock) {
    constexpr int kReaders = 3;
    Probe readers[kReaders];
    // The writer keeps both halves equal outside its lock. A reader let in between the two stores
    // would see a pair such as 5 and 4.
    int pair[2] = {0, 0};
    std::atomic<bool> torn{false};
    ThreadManager manager;
    const PAL::RWLockHandle lock = manager.CreateRWLock();
    ASSERT_NE(lock, nullptr);
    for (Probe& reader : readers) {
        reader.run = [&](ThreadRecord* record) {
            ThreadManager& owner = *record->GetManager();
            while (record->ShouldRun()) {
                owner.ReadLock(lock);
                if (pair[0] != pair[1]) torn = true;
                owner.UnlockRWLock(lock);
            }
        };
        ASSERT_NE(Start(manager, reader), nullptr);
    }
    for (int value = 1; value <= 2000; ++value) {
        ASSERT_TRUE(manager.WriteLock(lock));
        pair[0] = value;
        pair[1] = value;
        ASSERT_TRUE(manager.UnlockRWLock(lock));
    }
    manager.Shutdown();
    EXPECT_FALSE(torn);
}

TEST(ThreadManager, FallbackManagerIsOneProcessWideManager) {
    ThreadManager& fallback = PAL::GetFallbackManager();
    EXPECT_EQ(&fallback, &PAL::GetFallbackManager());
    const PAL::MutexHandle mutex = fallback.CreateMutex(0);
    EXPECT_TRUE(fallback.LockMutex(mutex));
    EXPECT_TRUE(fallback.UnlockMutex(mutex));
    // This manager outlives the test, so the mutex is given back by hand and not left to a
    // destructor.
    fallback.DestroyMutex(mutex);
}

// ---------------------------------------------------------------------------------------------
// Locks and conditions

TEST(ThreadManager, OperationsOnNullHandlesFail) {
    ThreadManager manager;
    const PAL::MutexHandle mutex = manager.CreateMutex(0);
    const PAL::ConditionHandle condition = manager.CreateCondition();
    // Held so that the wait without a condition can fail only because of the null handle, not
    // because the caller lacks the mutex.
    ASSERT_TRUE(manager.LockMutex(mutex));
    const struct {
        const char* name;
        std::function<bool()> call;
    } cases[] = {
        {"LockMutex", [&] { return manager.LockMutex(nullptr); }},
        {"UnlockMutex", [&] { return manager.UnlockMutex(nullptr); }},
        {"ReadLock", [&] { return manager.ReadLock(nullptr); }},
        {"WriteLock", [&] { return manager.WriteLock(nullptr); }},
        {"TryWriteLock", [&] { return manager.TryWriteLock(nullptr); }},
        {"UnlockRWLock", [&] { return manager.UnlockRWLock(nullptr); }},
        {"SignalCondition one", [&] { return manager.SignalCondition(nullptr, false); }},
        {"SignalCondition all", [&] { return manager.SignalCondition(nullptr, true); }},
        {"WaitCondition no condition", [&] { return manager.WaitCondition(nullptr, mutex); }},
        {"WaitCondition no mutex", [&] { return manager.WaitCondition(condition, nullptr); }},
    };
    for (const auto& c : cases) EXPECT_FALSE(c.call()) << c.name;
    manager.DestroyMutex(nullptr);
    manager.DestroyRWLock(nullptr);
    manager.DestroyCondition(nullptr);
    // Succeeds only if none of the failed calls released the mutex on the way.
    EXPECT_TRUE(manager.UnlockMutex(mutex));
}

TEST(ThreadManager, UnlockFailsForACallerThatDoesNotHoldTheLock) {
    Probe probe;
    ThreadManager manager;
    probe.mutex = manager.CreateMutex(0);
    probe.rwLock = manager.CreateRWLock();
    ASSERT_TRUE(manager.LockMutex(probe.mutex));
    ASSERT_TRUE(manager.WriteLock(probe.rwLock));
    probe.run = [&probe](ThreadRecord* record) {
        ThreadManager& owner = *record->GetManager();
        // The test thread holds both locks, so both calls must report failure; the answers go into
        // flag and held.
        probe.flag = owner.UnlockMutex(probe.mutex);
        probe.held = owner.UnlockRWLock(probe.rwLock);
    };
    ASSERT_NE(Start(manager, probe), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return probe.finished.load(); }));
    EXPECT_FALSE(probe.flag) << "mutex";
    EXPECT_FALSE(probe.held) << "write lock";

    EXPECT_TRUE(manager.UnlockMutex(probe.mutex));
    // Even the former owner cannot unlock twice: the first call has ended its hold.
    EXPECT_FALSE(manager.UnlockMutex(probe.mutex)) << "no longer held";
    EXPECT_TRUE(manager.UnlockRWLock(probe.rwLock));
}

TEST(ThreadManager, DestroyLeavesALockHeldByAnotherThreadUsable) {
    struct Case {
        const char* name;
        std::function<bool(ThreadManager&, Probe&)> take;
        std::function<bool(ThreadManager&, Probe&)> give;
        std::function<void(ThreadManager&, Probe&)> destroy;
    };
    // Each row says how to take, give back and destroy one kind of lock, so the same steps run for
    // all three. The read lock is a row of its own because it has no single owner.
    const Case cases[] = {
        {"mutex", [](ThreadManager& m, Probe& p) { return m.LockMutex(p.mutex); },
         [](ThreadManager& m, Probe& p) { return m.UnlockMutex(p.mutex); },
         [](ThreadManager& m, Probe& p) { m.DestroyMutex(p.mutex); }},
        {"write lock", [](ThreadManager& m, Probe& p) { return m.WriteLock(p.rwLock); },
         [](ThreadManager& m, Probe& p) { return m.UnlockRWLock(p.rwLock); },
         [](ThreadManager& m, Probe& p) { m.DestroyRWLock(p.rwLock); }},
        {"read lock", [](ThreadManager& m, Probe& p) { return m.ReadLock(p.rwLock); },
         [](ThreadManager& m, Probe& p) { return m.UnlockRWLock(p.rwLock); },
         [](ThreadManager& m, Probe& p) { m.DestroyRWLock(p.rwLock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;
        ThreadManager manager;
        probe.mutex = manager.CreateMutex(0);
        probe.rwLock = manager.CreateRWLock();
        probe.run = [&probe, &c](ThreadRecord* record) {
            ThreadManager& owner = *record->GetManager();
            // If the lock cannot be taken, held stays false and the test fails at its wait instead
            // of going on.
            if (!c.take(owner, probe)) return;
            probe.held = true;
            while (!probe.release) std::this_thread::yield();
            probe.flag = c.give(owner, probe);
        };
        ASSERT_NE(Start(manager, probe), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return probe.held.load(); }));

        c.destroy(manager, probe);  // held elsewhere: must neither release nor free it

        probe.release = true;
        ASSERT_TRUE(WaitUntil([&] { return probe.finished.load(); }));
        EXPECT_TRUE(probe.flag) << "the holder still releases it";
        // Taking the same handle again from the test thread shows that the earlier destroy call
        // left the lock intact. After this round nobody holds it, and the last destroy can go
        // through.
        EXPECT_TRUE(c.take(manager, probe));
        EXPECT_TRUE(c.give(manager, probe));
        c.destroy(manager, probe);
    }
}

TEST(ThreadManager, DestroyReleasesWhatTheCallerHolds) {
    ThreadManager manager;
    const PAL::MutexHandle mutex = manager.CreateMutex(0);
    const PAL::MutexHandle recursive = manager.CreateMutex(PTHREAD_MUTEX_RECURSIVE);
    const PAL::RWLockHandle rwLock = manager.CreateRWLock();
    ASSERT_TRUE(manager.LockMutex(mutex));
    ASSERT_TRUE(manager.LockMutex(recursive));
    // The second hold matters: destroying a recursive mutex has to release all of the caller's
    // holds, not just one.
    ASSERT_TRUE(manager.LockMutex(recursive));
    ASSERT_TRUE(manager.WriteLock(rwLock));
    // ThreadSanitizer reports the destruction of a lock that is still held.
    manager.DestroyMutex(mutex);
    manager.DestroyMutex(recursive);
    manager.DestroyRWLock(rwLock);

    // Shut-down does the same for what is still listed.
    const PAL::MutexHandle left = manager.CreateMutex(0);
    // Deliberately left locked, so that Shutdown meets a mutex its caller still holds.
    ASSERT_TRUE(manager.LockMutex(left));
    manager.Shutdown();
}

TEST(ThreadManager, RecursiveMutexCountsItsHolds) {
    ThreadManager manager;
    const PAL::MutexHandle mutex = manager.CreateMutex(PTHREAD_MUTEX_RECURSIVE);
    const PAL::ConditionHandle condition = manager.CreateCondition();
    ASSERT_NE(mutex, nullptr);
    ASSERT_TRUE(manager.LockMutex(mutex));
    // Two holds need two unlocks, and the third unlock below must fail.
    ASSERT_TRUE(manager.LockMutex(mutex));
    EXPECT_FALSE(manager.WaitCondition(condition, mutex)) << "a wait would release only one hold";
    EXPECT_TRUE(manager.UnlockMutex(mutex));
    EXPECT_TRUE(manager.UnlockMutex(mutex));
    EXPECT_FALSE(manager.UnlockMutex(mutex));
}

TEST(ThreadManager, CreateMutexRefusesAnUnknownType) {
    ThreadManager manager;
    EXPECT_EQ(manager.CreateMutex(99), nullptr);
    EXPECT_EQ(manager.CreateMutex(-1), nullptr);
    EXPECT_NE(manager.CreateMutex(0), nullptr);
}

TEST(ThreadManager, TryWriteLockFailsWhileTheLockIsHeld) {
    ThreadManager manager;
    const PAL::RWLockHandle lock = manager.CreateRWLock();
    ASSERT_TRUE(manager.ReadLock(lock));
    EXPECT_FALSE(manager.TryWriteLock(lock));
    ASSERT_TRUE(manager.UnlockRWLock(lock));
    ASSERT_TRUE(manager.TryWriteLock(lock));
    // Even the thread that holds the write lock gets a refusal, not a second hold and not a
    // deadlock.
    EXPECT_FALSE(manager.TryWriteLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
}

// A guard holds its lock for its scope, can drop and retake it, and releases nothing it does not
// hold. Whether the lock is held is read through what another hold of it can do.
TEST(LockGuards, HoldForTheirScopeAndReleaseOnlyWhatTheyHold) {
    ThreadManager manager;
    const PAL::MutexHandle mutex = manager.CreateMutex(0);
    const PAL::RWLockHandle lock = manager.CreateRWLock();
    {
        PAL::MutexGuard guard(&manager, mutex);
        ASSERT_TRUE(guard);
        guard.Unlock();
        EXPECT_FALSE(guard);
        // The manager's own unlock works as a probe: it fails when the caller holds nothing, which
        // shows that the guard has let go.
        EXPECT_FALSE(manager.UnlockMutex(mutex));   // released exactly once
        EXPECT_TRUE(guard.Lock());
    }
    EXPECT_FALSE(manager.UnlockMutex(mutex));   // the scope's end released it
    {
        PAL::ReadGuard reader(&manager, lock);
        ASSERT_TRUE(reader);
        EXPECT_FALSE(manager.TryWriteLock(lock));
        // Each guard releases its own read hold at the end of the scope. Were one left over, the
        // write guard in the next block could not get the lock.
        PAL::ReadGuard another(&manager, lock);   // readers share
        EXPECT_TRUE(another);
    }
    {
        PAL::WriteGuard writer(&manager, lock);
        ASSERT_TRUE(writer);
        // A guard whose try failed is still tied to the lock, so Lock can try again once the
        // writer has let go. At the end of the scope only this guard has something to release.
        PAL::RWLockGuard tried(&manager, lock, PAL::RWLockGuard::kTryWrite);
        EXPECT_FALSE(tried);
        writer.Unlock();
        EXPECT_TRUE(tried.Lock());
    }
    // Works only if the scope above left no hold behind.
    EXPECT_TRUE(manager.TryWriteLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    // Null managers and handles give guards that hold nothing and release nothing.
    PAL::MutexGuard noManager(nullptr, mutex);
    PAL::MutexGuard noMutex(&manager, nullptr);
    PAL::WriteGuard noLock(&manager, nullptr);
    EXPECT_FALSE(noManager);
    EXPECT_FALSE(noMutex);
    EXPECT_FALSE(noLock);
    EXPECT_FALSE(noManager.Lock());
}

// A holder that destroys the mutex it holds makes its guard forget it.
TEST(LockGuards, AForgottenMutexIsNotReleasedAgain) {
    ThreadManager manager;
    const PAL::MutexHandle mutex = manager.CreateMutex(0);
    PAL::MutexGuard guard(&manager, mutex);
    ASSERT_TRUE(guard);
    // Forget drops the guard's claim without unlocking; the release is left to DestroyMutex.
    // Without it the guard's destructor would unlock a mutex that no longer exists.
    guard.Forget();
    manager.DestroyMutex(mutex);   // releases and destroys what the caller holds
    EXPECT_FALSE(guard);
}

TEST(ThreadManager, ConditionCarriesASignalThereAndBack) {
    Probe probe;
    // Guarded by the mutex, it goes from 0 to 1 (test thread) to 2 (other thread). Both sides test
    // it in a loop before they wait, so a signal sent too early is not lost: a thread that finds 1
    // already set skips its wait.
    int stage = 0;
    ThreadManager manager;
    probe.mutex = manager.CreateMutex(0);
    probe.condition = manager.CreateCondition();
    probe.run = [&](ThreadRecord* record) {
        ThreadManager& owner = *record->GetManager();
        owner.LockMutex(probe.mutex);
        while (stage != 1) EXPECT_TRUE(owner.WaitCondition(probe.condition, probe.mutex));
        stage = 2;
        // One condition serves both directions; waking a single waiter is enough because only the
        // other side can be waiting.
        EXPECT_TRUE(owner.SignalCondition(probe.condition, false));
        owner.UnlockMutex(probe.mutex);
    };
    ASSERT_NE(Start(manager, probe), nullptr);

    ASSERT_TRUE(manager.LockMutex(probe.mutex));
    stage = 1;
    EXPECT_TRUE(manager.SignalCondition(probe.condition, false));
    while (stage != 2) ASSERT_TRUE(manager.WaitCondition(probe.condition, probe.mutex));
    EXPECT_TRUE(manager.UnlockMutex(probe.mutex)) << "the wait hands the mutex back held";
}

TEST(ThreadManager, BroadcastWakesEveryWaiter) {
    constexpr int kWaiters = 3;
    Probe waiters[kWaiters];
    int waiting = 0;
    int woken = 0;
    bool go = false;
    ThreadManager manager;
    const PAL::MutexHandle mutex = manager.CreateMutex(0);
    const PAL::ConditionHandle condition = manager.CreateCondition();
    for (Probe& waiter : waiters) {
        waiter.run = [&](ThreadRecord* record) {
            ThreadManager& owner = *record->GetManager();
            owner.LockMutex(mutex);
            ++waiting;
            while (!go) owner.WaitCondition(condition, mutex);
            ++woken;
            owner.UnlockMutex(mutex);
        };
        ASSERT_NE(Start(manager, waiter), nullptr);
    }
    // Takes a reference so that the value is read under the mutex; passed by value, it would be
    // read before the lock.
    const auto count = [&](const int& value) {
        manager.LockMutex(mutex);
        const int seen = value;
        manager.UnlockMutex(mutex);
        return seen;
    };
    // Each waiter counts itself while holding the mutex and gives it up only by waiting. Seeing 3
    // under the mutex therefore means that all three are in the wait and the broadcast can reach
    // them.
    ASSERT_TRUE(WaitUntil([&] { return count(waiting) == kWaiters; }));

    manager.LockMutex(mutex);
    go = true;
    EXPECT_TRUE(manager.SignalCondition(condition, true));
    manager.UnlockMutex(mutex);

    EXPECT_TRUE(WaitUntil([&] { return count(woken) == kWaiters; }));
    // Whatever happened above, let every waiter go so that shut-down ends.
    while (count(woken) != kWaiters) manager.SignalCondition(condition, true);
}

// ---------------------------------------------------------------------------------------------
// Sleeping

TEST(PAL_Sleep, WithoutARecordOrTimeItIsAPlainSleep) {
    // Zero and negative times must come back with true as well.
    for (const std::int32_t ms : {0, -3, 5}) {
        EXPECT_TRUE(PAL::Sleep(ms, nullptr)) << ms;
    }
}

TEST(PAL_Sleep, ZeroMillisecondsWithARecordReturnsTrue) {
    Probe probe;
    probe.run = [&probe](ThreadRecord* record) { probe.flag = PAL::Sleep(0, record); };
    ThreadManager manager;
    ASSERT_NE(Start(manager, probe), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return probe.finished.load(); }));
    EXPECT_TRUE(probe.flag);
    EXPECT_EQ(probe.result.load(), 0);
}

TEST(PAL_Sleep, WithARecordReturnsTrueOnceTheTimeHasPassed) {
    Probe probe;
    probe.run = [&probe](ThreadRecord* record) {
        Core::Stopwatch watch;
        watch.Start();
        // The clock is read after the sleep returns, and only the lower limit is checked, since a
        // busy machine may sleep longer than 20 ms.
        probe.flag = PAL::Sleep(20, record) && watch.GetElapsedMs() >= 20.0;
    };
    ThreadManager manager;
    ASSERT_NE(Start(manager, probe), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return probe.finished.load(); }));
    EXPECT_TRUE(probe.flag);
    EXPECT_EQ(probe.result.load(), 0);
}

TEST(PAL_Sleep, ReturnsFalseSoonAfterTheThreadIsToldToStop) {
    Probe probe;
    // Starts out true, so that the false expected below can only be the answer Sleep gave.
    probe.flag = true;
    // 600,000 ms are ten minutes against a bound of 2 seconds: a sleep that misses the stop fails
    // the test.
    probe.run = [&probe](ThreadRecord* record) { probe.flag = PAL::Sleep(600000, record); };
    ThreadManager manager;
    ThreadRecord* record = Start(manager, probe);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return probe.started.load(); }));

    manager.StopThread(record, false);

    ASSERT_TRUE(WaitUntil([&] { return probe.finished.load(); }));
    EXPECT_FALSE(probe.flag);
    EXPECT_EQ(probe.result.load(), ThreadRecord::kStoppedResult);
}

}  // namespace

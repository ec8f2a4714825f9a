#pragma once
// Threads and locks on POSIX threads.
//
// A ThreadManager creates detached threads and the mutexes, read-write locks and conditions they
// share, and keeps every one of them in its lists so that its Shutdown can clean up. Threads are
// told to stop through a flag their bodies poll (ThreadRecord::ShouldRun, PAL::Sleep); Shutdown
// waits until every thread it created has ended before it destroys anything those threads reach.
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <list>

namespace PAL {

class ThreadManager;
class ThreadRecord;

// Body and exit routine of an engine thread.
using ThreadFunction = void (*)(ThreadRecord* record);

// Synchronisation objects live in nodes of the manager's lists; a handle is the node's address and
// stays valid until the object is destroyed.
struct MutexObject;
struct RWLockObject;
struct ConditionObject;
using MutexHandle = MutexObject*;
using RWLockHandle = RWLockObject*;
using ConditionHandle = ConditionObject*;

// Made by ThreadManager::CreateThread and freed by ThreadEntry when the thread ends; only the
// thread itself may keep using it. Other threads refer to it only through the manager, which
// looks it up in its list first.
class ThreadRecord {
public:
    ThreadRecord(const ThreadRecord&) = delete;
    ThreadRecord& operator=(const ThreadRecord&) = delete;

    // True while no stop was asked for and the record has a manager; otherwise sets the result
    // to kStoppedResult and returns false.
    bool ShouldRun();
    ThreadManager* GetManager() const { return manager_; }
    void* GetUserData() const { return userData_; }
    void SetUserData(void* userData) { userData_ = userData; }
    std::int32_t GetResult() const { return result_; }
    void SetResult(std::int32_t result) { result_ = result; }

    // The result of a thread that noticed it was told to stop.
    static constexpr std::int32_t kStoppedResult = -1;

private:
    friend class ThreadManager;
    friend void* ThreadEntry(void* record);
    friend bool Sleep(std::int32_t milliseconds, ThreadRecord* record);

    ThreadRecord() = default;
    ~ThreadRecord() = default;
    bool IsStopRequested() const;

    pthread_t thread_{};
    pthread_attr_t attributes_{};
    ThreadFunction body_ = nullptr;
    ThreadFunction exitRoutine_ = nullptr;
    void* userData_ = nullptr;
    ThreadManager* manager_ = nullptr;
    // Set under the manager's own mutex, polled by the thread without it; only goes false -> true.
    std::atomic<bool> stop_{false};
    std::int32_t result_ = 0;
};

class ThreadManager {
public:
    ThreadManager();
    // Runs Shutdown.
    ~ThreadManager();
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    // Starts a detached thread that runs body(record), then exitRoutine(record), then frees the
    // record. The priority is clamped to what the normal scheduling policy allows; it applies only
    // when `inheritScheduling` is false. Null on failure and once Shutdown has begun.
    ThreadRecord* CreateThread(ThreadFunction body, ThreadFunction exitRoutine, void* userData,
                               int priority, bool inheritScheduling);
    // Asks one thread to stop, dropping it to the minimum priority when `lowerPriority` is set.
    // A record whose thread has already ended is not touched.
    void StopThread(ThreadRecord* record, bool lowerPriority);
    // Asks every thread to stop; while Shutdown runs it also waits until all of them have ended.
    void StopAllThreads(bool lowerPriority);
    // Stops every thread, waits for all of them to end (without a time limit), then destroys every
    // mutex, read-write lock and condition still in the lists. Objects another thread still holds
    // are left in place. Called from one of this manager's own threads it only asks the threads to
    // stop: a thread cannot wait for itself to end.
    void Shutdown();

    // `type` is a POSIX mutex type; the engine passes 0, a normal non-recursive mutex.
    MutexHandle CreateMutex(int type);
    RWLockHandle CreateRWLock();
    ConditionHandle CreateCondition();

    // A mutex or write lock the caller holds is released and destroyed. One that another thread
    // holds (and any read-write lock held for reading) is left alone: it stays valid and in the
    // list. Null and handles of other managers are ignored.
    void DestroyMutex(MutexHandle mutex);
    void DestroyRWLock(RWLockHandle lock);
    // Wakes every waiter, then destroys the condition.
    void DestroyCondition(ConditionHandle condition);

    // True on success; false for a null handle (nothing is done) or a failure. Unlocking a mutex
    // (or write lock) the caller does not hold fails.
    bool LockMutex(MutexHandle mutex);
    bool UnlockMutex(MutexHandle mutex);
    bool ReadLock(RWLockHandle lock);
    bool WriteLock(RWLockHandle lock);
    bool TryWriteLock(RWLockHandle lock);
    bool UnlockRWLock(RWLockHandle lock);
    // Wakes every waiter when `broadcast` is set, else one.
    bool SignalCondition(ConditionHandle condition, bool broadcast);
    // Waits with `mutex`, which the caller must hold once; it is held again on return.
    bool WaitCondition(ConditionHandle condition, MutexHandle mutex);

    // Priority levels of the normal scheduling policy, computed once per process.
    static int GetMinimumPriority();
    static int GetMiddlePriority();

private:
    friend void* ThreadEntry(void* record);

    class OwnLock;
    static ThreadRecord* NewRecord();
    static void DeleteRecord(ThreadRecord* record);
    void Unregister(ThreadRecord* record);
    bool IsListed(const ThreadRecord* record) const;
    bool RunsOnOwnThread();
    void WaitForThreads();
    void LowerPriority(ThreadRecord* record);
    bool ReleaseAndDestroy(MutexObject& mutex);
    bool ReleaseAndDestroy(RWLockObject& lock);
    bool Destroy(ConditionObject& condition);

    std::list<ThreadRecord*> threads_;
    std::list<MutexObject> mutexes_;
    std::list<RWLockObject> rwLocks_;
    std::list<ConditionObject> conditions_;
    // Guards the four lists and the records' stop flags.
    pthread_mutex_t ownMutex_;
    bool hasOwnMutex_ = false;
    std::atomic<bool> stopping_{false};
};

// Scoped holds of a manager's mutex or read-write lock: taken on construction and released when
// the guard leaves its scope. A guard whose lock could not be taken (a null manager or handle, or
// a failure) is false and releases nothing. Unlock and Lock let a wait loop drop the lock and
// take it again (in the same mode); Forget is for a holder that destroys the held mutex itself.
class MutexGuard {
public:
    MutexGuard(ThreadManager* manager, MutexHandle mutex) : manager_(manager), mutex_(mutex) { Lock(); }
    ~MutexGuard() { Unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

    explicit operator bool() const { return held_; }
    bool Lock() {
        if (!held_ && manager_) held_ = manager_->LockMutex(mutex_);
        return held_;
    }
    void Unlock() {
        if (held_) manager_->UnlockMutex(mutex_);
        held_ = false;
    }
    void Forget() { held_ = false; }

private:
    ThreadManager* manager_;
    MutexHandle mutex_;
    bool held_ = false;
};

class RWLockGuard {
public:
    enum Mode { kRead, kWrite, kTryWrite };
    RWLockGuard(ThreadManager* manager, RWLockHandle lock, Mode mode) : manager_(manager), lock_(lock), mode_(mode) {
        Lock();
    }
    ~RWLockGuard() { Unlock(); }
    RWLockGuard(const RWLockGuard&) = delete;
    RWLockGuard& operator=(const RWLockGuard&) = delete;

    explicit operator bool() const { return held_; }
    bool Lock() {
        if (held_ || !manager_) return held_;
        switch (mode_) {
            case kRead: held_ = manager_->ReadLock(lock_); break;
            case kWrite: held_ = manager_->WriteLock(lock_); break;
            case kTryWrite: held_ = manager_->TryWriteLock(lock_); break;
        }
        return held_;
    }
    void Unlock() {
        if (held_) manager_->UnlockRWLock(lock_);
        held_ = false;
    }

private:
    ThreadManager* manager_;
    RWLockHandle lock_;
    Mode mode_;
    bool held_ = false;
};

// The usual two holds of a read-write lock.
class ReadGuard : public RWLockGuard {
public:
    ReadGuard(ThreadManager* manager, RWLockHandle lock) : RWLockGuard(manager, lock, kRead) {}
};
class WriteGuard : public RWLockGuard {
public:
    WriteGuard(ThreadManager* manager, RWLockHandle lock) : RWLockGuard(manager, lock, kWrite) {}
};

// The process-wide manager that exists from static initialisation to exit.
ThreadManager& GetFallbackManager();

// The start routine given to the system for every engine thread.
void* ThreadEntry(void* record);

// Sleeps `milliseconds`. With a record and a non-zero time it sleeps in 1 ms steps and returns
// false (setting the record's result to ThreadRecord::kStoppedResult) as soon as the thread is told
// to stop; otherwise it is a plain system sleep. True when the time has passed.
bool Sleep(std::int32_t milliseconds, ThreadRecord* record);

}  // namespace PAL

#include "pal/PAL_ThreadManager.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <thread>

#include "core/Core_Clock.h"
#include "core/Core_Memory.h"

namespace PAL {

// The holder of each mutex and write lock is recorded so that nobody ever unlocks an object held by
// another thread. Only the holder stores its own id, so a thread reads its own id back only while it
// holds the object; relaxed order suffices for that question.
struct MutexObject {
    pthread_mutex_t mutex;
    std::atomic<std::thread::id> owner{};
    int depth = 0;  // holds by the owner (above 1 only for recursive mutexes); touched by the owner only
};

struct RWLockObject {
    pthread_rwlock_t lock;
    std::atomic<std::thread::id> writer{};
};

struct ConditionObject {
    pthread_cond_t condition;
};

namespace {

constexpr int kNormalPolicy = SCHED_OTHER;
constexpr std::int32_t kSleepStepMs = 1;
constexpr double kWaitStepMs = 1.0;
const char* const kSourceName = "PAL_ThreadManager";

struct PriorityLevels {
    int minimum = 0;
    int maximum = 0;
    int middle = 0;
};

const PriorityLevels& GetPriorityLevels() {
    static const PriorityLevels levels = [] {
        PriorityLevels made;
        const int minimum = sched_get_priority_min(kNormalPolicy);
        const int maximum = sched_get_priority_max(kNormalPolicy);
        if (minimum == -1 || maximum == -1 || maximum < minimum) return made;
        made.minimum = minimum;
        made.maximum = maximum;
        made.middle = (minimum + maximum) / 2;
        return made;
    }();
    return levels;
}

bool IsHeldByCaller(const std::atomic<std::thread::id>& owner) {
    return owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

}  // namespace

// Takes the manager's own mutex when it exists; false when it could not be taken.
class ThreadManager::OwnLock {
public:
    explicit OwnLock(ThreadManager& manager)
        : mutex_(manager.hasOwnMutex_ ? &manager.ownMutex_ : nullptr) {
        if (mutex_ && pthread_mutex_lock(mutex_) != 0) mutex_ = nullptr;
    }
    ~OwnLock() {
        if (mutex_) pthread_mutex_unlock(mutex_);
    }
    OwnLock(const OwnLock&) = delete;
    OwnLock& operator=(const OwnLock&) = delete;
    explicit operator bool() const { return mutex_ != nullptr; }

private:
    pthread_mutex_t* mutex_;
};

// ---------------------------------------------------------------------------------------------
// ThreadRecord

bool ThreadRecord::IsStopRequested() const {
    return stop_.load(std::memory_order_acquire) || manager_ == nullptr;
}

bool ThreadRecord::ShouldRun() {
    if (!IsStopRequested()) return true;
    result_ = kStoppedResult;
    return false;
}

// ---------------------------------------------------------------------------------------------
// ThreadManager

ThreadManager::ThreadManager() {
    GetPriorityLevels();
    hasOwnMutex_ = pthread_mutex_init(&ownMutex_, nullptr) == 0;
}

ThreadManager::~ThreadManager() {
    Shutdown();
    // Whatever another thread still held at shut-down is not destroyed; its node goes with the list.
    mutexes_.clear();
    rwLocks_.clear();
    conditions_.clear();
    if (hasOwnMutex_) pthread_mutex_destroy(&ownMutex_);
}

ThreadRecord* ThreadManager::NewRecord() {
    void* block = Core::GlobalDebugNew(sizeof(ThreadRecord), kSourceName, __LINE__);
    return block ? new (block) ThreadRecord() : nullptr;
}

void ThreadManager::DeleteRecord(ThreadRecord* record) {
    record->~ThreadRecord();
    Core::GlobalDebugDelete(record, kSourceName, __LINE__);
}

ThreadRecord* ThreadManager::CreateThread(ThreadFunction body, ThreadFunction exitRoutine, void* userData,
                                          int priority, bool inheritScheduling) {
    ThreadRecord* record = NewRecord();
    if (!record) return nullptr;

    // Unprivileged processes may only ask for priorities inside the normal policy's range.
    const PriorityLevels& levels = GetPriorityLevels();
    sched_param scheduling{};
    scheduling.sched_priority = std::clamp(priority, levels.minimum, levels.maximum);
    pthread_attr_t& attributes = record->attributes_;
    if (pthread_attr_init(&attributes) != 0) {
        DeleteRecord(record);
        return nullptr;
    }
    const bool configured =
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
        pthread_attr_setinheritsched(&attributes,
                                     inheritScheduling ? PTHREAD_INHERIT_SCHED : PTHREAD_EXPLICIT_SCHED) == 0 &&
        pthread_attr_setschedpolicy(&attributes, kNormalPolicy) == 0 &&
        pthread_attr_setschedparam(&attributes, &scheduling) == 0;
    record->body_ = body;
    record->exitRoutine_ = exitRoutine;
    record->userData_ = userData;
    record->manager_ = this;

    OwnLock lock(*this);
    if (!configured || !lock || stopping_.load()) {
        pthread_attr_destroy(&attributes);
        DeleteRecord(record);
        return nullptr;
    }
    // The record is listed before the thread runs, so the thread always finds it to unregister.
    threads_.push_back(record);
    pthread_t thread{};
    if (pthread_create(&thread, &attributes, &ThreadEntry, record) != 0) {
        threads_.pop_back();
        pthread_attr_destroy(&attributes);
        DeleteRecord(record);
        return nullptr;
    }
    // The new thread cannot unregister (and free) its record before this lock is released.
    record->thread_ = thread;
    pthread_attr_destroy(&attributes);
    return record;
}

bool ThreadManager::IsListed(const ThreadRecord* record) const {
    return std::find(threads_.begin(), threads_.end(), record) != threads_.end();
}

void ThreadManager::LowerPriority(ThreadRecord* record) {
    sched_param scheduling{};
    scheduling.sched_priority = GetPriorityLevels().minimum;
    pthread_setschedparam(record->thread_, kNormalPolicy, &scheduling);
}

void ThreadManager::StopThread(ThreadRecord* record, bool lowerPriority) {
    if (!record) return;
    OwnLock lock(*this);
    // A record that is no longer listed belongs to a thread that has ended and freed it.
    if (!lock || !IsListed(record)) return;
    record->stop_.store(true, std::memory_order_release);
    if (lowerPriority) LowerPriority(record);
}

void ThreadManager::StopAllThreads(bool lowerPriority) {
    {
        OwnLock lock(*this);
        if (!lock) return;
        for (ThreadRecord* record : threads_) {
            record->stop_.store(true, std::memory_order_release);
            if (lowerPriority) LowerPriority(record);
        }
    }
    if (stopping_.load() && !RunsOnOwnThread()) WaitForThreads();
}

bool ThreadManager::RunsOnOwnThread() {
    OwnLock lock(*this);
    const pthread_t self = pthread_self();
    return std::any_of(threads_.begin(), threads_.end(),
                       [self](const ThreadRecord* record) { return pthread_equal(record->thread_, self) != 0; });
}

void ThreadManager::WaitForThreads() {
    for (;;) {
        {
            OwnLock lock(*this);
            if (!lock || threads_.empty()) return;
        }
        Core::SleepMs(kWaitStepMs);
    }
}

void ThreadManager::Shutdown() {
    stopping_.store(true);
    StopAllThreads(false);
    // The threads still running may be using every object in the lists.
    if (RunsOnOwnThread()) return;

    OwnLock lock(*this);
    mutexes_.remove_if([this](MutexObject& mutex) { return ReleaseAndDestroy(mutex); });
    rwLocks_.remove_if([this](RWLockObject& rwLock) { return ReleaseAndDestroy(rwLock); });
    conditions_.remove_if([this](ConditionObject& condition) { return Destroy(condition); });
}

void ThreadManager::Unregister(ThreadRecord* record) {
    OwnLock lock(*this);
    // Without the lock the list cannot be changed safely: the record stays as it is.
    if (!lock) return;
    threads_.remove(record);
    DeleteRecord(record);
}

// ---------------------------------------------------------------------------------------------
// Creating and destroying synchronisation objects

MutexHandle ThreadManager::CreateMutex(int type) {
    OwnLock lock(*this);
    MutexObject& made = mutexes_.emplace_back();
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) {
        mutexes_.pop_back();
        return nullptr;
    }
    if (pthread_mutexattr_settype(&attributes, type) != 0 || pthread_mutex_init(&made.mutex, &attributes) != 0) {
        pthread_mutexattr_destroy(&attributes);
        mutexes_.pop_back();
        return nullptr;
    }
    if (pthread_mutexattr_destroy(&attributes) != 0) {
        pthread_mutex_destroy(&made.mutex);
        mutexes_.pop_back();
        return nullptr;
    }
    return &made;
}

RWLockHandle ThreadManager::CreateRWLock() {
    OwnLock lock(*this);
    RWLockObject& made = rwLocks_.emplace_back();
    if (pthread_rwlock_init(&made.lock, nullptr) != 0) {
        rwLocks_.pop_back();
        return nullptr;
    }
    return &made;
}

ConditionHandle ThreadManager::CreateCondition() {
    OwnLock lock(*this);
    ConditionObject& made = conditions_.emplace_back();
    if (pthread_cond_init(&made.condition, nullptr) != 0) {
        conditions_.pop_back();
        return nullptr;
    }
    return &made;
}

bool ThreadManager::ReleaseAndDestroy(MutexObject& mutex) {
    if (IsHeldByCaller(mutex.owner)) {
        mutex.owner.store(std::thread::id(), std::memory_order_relaxed);
        for (; mutex.depth > 0; --mutex.depth) pthread_mutex_unlock(&mutex.mutex);
    } else if (pthread_mutex_trylock(&mutex.mutex) == 0) {
        pthread_mutex_unlock(&mutex.mutex);
    } else {
        return false;  // another thread holds it
    }
    return pthread_mutex_destroy(&mutex.mutex) == 0;
}

bool ThreadManager::ReleaseAndDestroy(RWLockObject& lock) {
    if (IsHeldByCaller(lock.writer)) {
        lock.writer.store(std::thread::id(), std::memory_order_relaxed);
        pthread_rwlock_unlock(&lock.lock);
    } else if (pthread_rwlock_trywrlock(&lock.lock) == 0) {
        pthread_rwlock_unlock(&lock.lock);
    } else {
        // Held for writing by another thread, or for reading by anyone: readers are not recorded,
        // so the caller's own read hold cannot be told from another thread's.
        return false;
    }
    return pthread_rwlock_destroy(&lock.lock) == 0;
}

bool ThreadManager::Destroy(ConditionObject& condition) {
    pthread_cond_broadcast(&condition.condition);
    return pthread_cond_destroy(&condition.condition) == 0;
}

void ThreadManager::DestroyMutex(MutexHandle mutex) {
    if (!mutex) return;
    OwnLock lock(*this);
    const auto found = std::find_if(mutexes_.begin(), mutexes_.end(),
                                    [mutex](const MutexObject& entry) { return &entry == mutex; });
    if (found != mutexes_.end() && ReleaseAndDestroy(*found)) mutexes_.erase(found);
}

void ThreadManager::DestroyRWLock(RWLockHandle rwLock) {
    if (!rwLock) return;
    OwnLock lock(*this);
    const auto found = std::find_if(rwLocks_.begin(), rwLocks_.end(),
                                    [rwLock](const RWLockObject& entry) { return &entry == rwLock; });
    if (found != rwLocks_.end() && ReleaseAndDestroy(*found)) rwLocks_.erase(found);
}

void ThreadManager::DestroyCondition(ConditionHandle condition) {
    if (!condition) return;
    OwnLock lock(*this);
    const auto found = std::find_if(conditions_.begin(), conditions_.end(),
                                    [condition](const ConditionObject& entry) { return &entry == condition; });
    if (found != conditions_.end() && Destroy(*found)) conditions_.erase(found);
}

// ---------------------------------------------------------------------------------------------
// Locking

bool ThreadManager::LockMutex(MutexHandle mutex) {
    if (!mutex || pthread_mutex_lock(&mutex->mutex) != 0) return false;
    if (IsHeldByCaller(mutex->owner)) {
        ++mutex->depth;  // a recursive mutex taken again
    } else {
        mutex->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        mutex->depth = 1;
    }
    return true;
}

bool ThreadManager::UnlockMutex(MutexHandle mutex) {
    if (!mutex || !IsHeldByCaller(mutex->owner)) return false;
    if (--mutex->depth == 0) mutex->owner.store(std::thread::id(), std::memory_order_relaxed);
    if (pthread_mutex_unlock(&mutex->mutex) == 0) return true;
    if (mutex->depth++ == 0) mutex->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return false;
}

bool ThreadManager::ReadLock(RWLockHandle lock) {
    return lock && pthread_rwlock_rdlock(&lock->lock) == 0;
}

bool ThreadManager::WriteLock(RWLockHandle lock) {
    if (!lock || pthread_rwlock_wrlock(&lock->lock) != 0) return false;
    lock->writer.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

bool ThreadManager::TryWriteLock(RWLockHandle lock) {
    if (!lock || pthread_rwlock_trywrlock(&lock->lock) != 0) return false;
    lock->writer.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

bool ThreadManager::UnlockRWLock(RWLockHandle lock) {
    if (!lock) return false;
    if (!IsHeldByCaller(lock->writer)) {
        // Nobody holds it for reading while another thread holds it for writing.
        if (lock->writer.load(std::memory_order_relaxed) != std::thread::id()) return false;
        return pthread_rwlock_unlock(&lock->lock) == 0;  // a read hold; readers are not recorded
    }
    lock->writer.store(std::thread::id(), std::memory_order_relaxed);
    if (pthread_rwlock_unlock(&lock->lock) == 0) return true;
    lock->writer.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return false;
}

bool ThreadManager::SignalCondition(ConditionHandle condition, bool broadcast) {
    if (!condition) return false;
    const int result =
        broadcast ? pthread_cond_broadcast(&condition->condition) : pthread_cond_signal(&condition->condition);
    return result == 0;
}

bool ThreadManager::WaitCondition(ConditionHandle condition, MutexHandle mutex) {
    // Waiting releases the mutex exactly once, so the caller must hold it exactly once.
    if (!condition || !mutex || !IsHeldByCaller(mutex->owner) || mutex->depth != 1) return false;
    mutex->owner.store(std::thread::id(), std::memory_order_relaxed);
    mutex->depth = 0;
    const int result = pthread_cond_wait(&condition->condition, &mutex->mutex);
    // The mutex is held again whether or not the wait succeeded.
    mutex->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    mutex->depth = 1;
    return result == 0;
}

int ThreadManager::GetMinimumPriority() { return GetPriorityLevels().minimum; }

int ThreadManager::GetMiddlePriority() { return GetPriorityLevels().middle; }

// ---------------------------------------------------------------------------------------------
// Free functions

namespace {

// Made by a static initialiser so that it exists before main, and shut down at exit.
[[maybe_unused]] ThreadManager& g_fallbackManager = GetFallbackManager();

}  // namespace

ThreadManager& GetFallbackManager() {
    static ThreadManager manager;
    return manager;
}

void* ThreadEntry(void* argument) {
    ThreadRecord* record = static_cast<ThreadRecord*>(argument);
    if (record->body_) record->body_(record);
    if (record->exitRoutine_) record->exitRoutine_(record);
    record->manager_->Unregister(record);
    return nullptr;
}

bool Sleep(std::int32_t milliseconds, ThreadRecord* record) {
    if (milliseconds < 0) milliseconds = 0;
    if (!record || milliseconds == 0) {
        Core::SleepMs(milliseconds);
        return true;
    }
    Core::Stopwatch watch;
    watch.Start();
    for (;;) {
        if (!record->ShouldRun()) return false;
        Core::SleepMs(kSleepStepMs);
        if (watch.GetElapsedMs() >= milliseconds) return true;
    }
}

}  // namespace PAL

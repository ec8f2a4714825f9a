#pragma once
// Work taken off the main thread while a level is made: pictures decoded and put into the layout
// OpenGL takes, beside the level's script. The pool owns its threads; a task owns everything it
// reads and writes (the caller hands it its bytes and reads its result only after Wait), so a task
// may outlive whoever asked for it, and the pool's destructor runs whatever is still queued
// before its threads end.
//
// Wait on a task that no thread has started yet runs it on the caller: a caller never waits
// behind a queue of work it does not need yet.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Renderer {

class DecodePool {
public:
    class Task {
    public:
        // Blocks until the task's work has run, on a worker or, when none had taken it, here.
        void Wait();
        bool IsDone() const;

    private:
        friend class DecodePool;
        enum class State { kQueued, kRunning, kDone };
        explicit Task(std::function<void()> work) : work_(std::move(work)) {}
        // Runs the work when nobody took it yet; false when somebody did.
        bool RunIfQueued();

        std::function<void()> work_;
        mutable std::mutex mutex_;
        std::condition_variable done_;
        State state_ = State::kQueued;
    };

    // `threads` workers (0: every task runs on the thread that waits for it). A thread the
    // system refuses leaves its share to the others.
    explicit DecodePool(unsigned threads);
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    std::shared_ptr<Task> Submit(std::function<void()> work);
    std::size_t GetThreadCount() const { return threads_.size(); }

    // The workers a process of this machine gets: one core is the main thread's.
    static unsigned DefaultThreadCount();

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Task>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace Renderer

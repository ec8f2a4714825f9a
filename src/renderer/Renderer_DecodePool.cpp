#include "renderer/Renderer_DecodePool.h"

#include <algorithm>
#include <system_error>

namespace Renderer {
namespace {

// Beyond a few workers the pictures of a level come no faster: the main thread uploads them one
// at a time.
constexpr unsigned kMaxDefaultThreads = 4;

}  // namespace

bool DecodePool::Task::RunIfQueued() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::kQueued) return false;
        state_ = State::kRunning;
    }
    work_();
    work_ = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::kDone;
    }
    done_.notify_all();
    return true;
}

void DecodePool::Task::Wait() {
    if (RunIfQueued()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return state_ == State::kDone; });
}

bool DecodePool::Task::IsDone() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return state_ == State::kDone;
}

DecodePool::DecodePool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

DecodePool::~DecodePool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    // Without workers (or with none started) what is left runs here: a holder may still wait.
    for (const std::shared_ptr<Task>& task : queue_) task->RunIfQueued();
}

std::shared_ptr<DecodePool::Task> DecodePool::Submit(std::function<void()> work) {
    std::shared_ptr<Task> task(new Task(std::move(work)));
    if (threads_.empty()) return task;   // run by its first Wait
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(task);
    }
    queued_.notify_one();
    return task;
}

unsigned DecodePool::DefaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::min(kMaxDefaultThreads, cores > 1 ? cores - 1 : 0u);
}

void DecodePool::Work() {
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task->RunIfQueued();
    }
}

}  // namespace Renderer

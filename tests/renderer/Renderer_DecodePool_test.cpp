// The pool that decodes a level's pictures beside the main thread: every task runs exactly once,
// on a worker or on the thread that waits for it, and its results are seen by the waiter.
#include "renderer/Renderer_DecodePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "renderer/Renderer_Image.h"

namespace Renderer {
namespace {

TEST(DecodePool, EveryTaskRunsOnceAndItsResultIsSeenAfterWait) {
    for (unsigned threads : {0u, 1u, 3u}) {
        SCOPED_TRACE(threads);
        DecodePool pool(threads);
        EXPECT_EQ(pool.GetThreadCount(), threads);
        std::vector<int> results(200, 0);
        std::atomic<int> runs{0};
        std::vector<std::shared_ptr<DecodePool::Task>> tasks;
        for (std::size_t i = 0; i < results.size(); ++i)
            tasks.push_back(pool.Submit([&results, &runs, i] {
                results[i] = static_cast<int>(i) * 3;
                ++runs;
            }));
        for (std::size_t i = results.size(); i-- > 0;) {
            tasks[i]->Wait();
            EXPECT_TRUE(tasks[i]->IsDone());
            EXPECT_EQ(results[i], static_cast<int>(i) * 3);
        }
        EXPECT_EQ(runs.load(), static_cast<int>(results.size()));
    }
}

// Without workers a task runs on the thread that first waits for it, and never before.
TEST(DecodePool, WithoutWorkersATaskRunsOnItsWaiter) {
    DecodePool pool(0);
    std::thread::id ranOn;
    std::shared_ptr<DecodePool::Task> task = pool.Submit([&ranOn] { ranOn = std::this_thread::get_id(); });
    EXPECT_FALSE(task->IsDone());
    task->Wait();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    task->Wait();   // done: nothing runs again
}

// Several threads wait for the same tasks while workers take them: each still runs once.
TEST(DecodePool, TasksWaitedForFromSeveralThreadsRunOnce) {
    DecodePool pool(2);
    std::atomic<int> runs{0};
    std::vector<std::shared_ptr<DecodePool::Task>> tasks;
    for (int i = 0; i < 64; ++i) tasks.push_back(pool.Submit([&runs] { ++runs; }));
    std::vector<std::thread> waiters;
    for (int w = 0; w < 3; ++w)
        waiters.emplace_back([&tasks] {
            for (const auto& task : tasks) task->Wait();
        });
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(runs.load(), 64);
}

// The pool's end runs what is still queued: a task's holder may wait for it afterwards.
TEST(DecodePool, TheEndOfThePoolRunsWhatIsQueued) {
    std::atomic<int> runs{0};
    std::vector<std::shared_ptr<DecodePool::Task>> tasks;
    {
        DecodePool pool(1);
        for (int i = 0; i < 32; ++i) tasks.push_back(pool.Submit([&runs] { ++runs; }));
    }
    EXPECT_EQ(runs.load(), 32);
    for (const auto& task : tasks) EXPECT_TRUE(task->IsDone());
}

// Pictures decoded on the workers come out as the calling thread decodes them.
TEST(DecodePool, ImagesDecodedOnWorkersMatchTheCallersOwn) {
    // A 2 x 1 BMP (24 bits, bottom row first): a red and a blue pixel.
    const std::uint8_t bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                                0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0};
    Image expected;
    ASSERT_TRUE(DecodeImage(bmp, sizeof bmp, expected));
    DecodePool pool(3);
    std::vector<Image> images(16);
    std::vector<std::shared_ptr<DecodePool::Task>> tasks;
    for (Image& image : images) tasks.push_back(pool.Submit([&image, &bmp] { DecodeImage(bmp, sizeof bmp, image); }));
    for (std::size_t i = 0; i < images.size(); ++i) {
        tasks[i]->Wait();
        EXPECT_EQ(images[i].width, 2);
        EXPECT_EQ(images[i].pixels, expected.pixels);
    }
}

}  // namespace
}  // namespace Renderer

// Jobs a caller hands to a pool and waits for: the wait covers every job
// handed over, a job's error reaches the caller, and jobs the pool drops or
// refuses never leave the caller waiting.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(JobGroup, WaitsForEveryJobAndHandsTheFirstErrorToTheCaller) {
    WorkerPool pool({.thread_name = "test-group", .workers = 3});
    std::atomic<int32_t> ran{0};
    JobGroup group(pool);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(group.Run([&ran, i] {
            std::this_thread::sleep_for(1ms);
            ++ran;
            if (i == 2) throw std::runtime_error("job 2 failed");
        }));
    EXPECT_THROW(group.Wait(), std::runtime_error);
    EXPECT_EQ(ran.load(), 6);
    group.Wait();  // the error was handed over once
}

TEST(JobGroup, JobsDroppedByTheStopOrRefusedByAFullQueueEndTheWait) {
    WorkerPool pool({.thread_name = "test-group", .workers = 1, .max_waiting = 1});
    std::promise<void> open, began;
    std::shared_future<void> gate = open.get_future().share();
    std::atomic<bool> dropped_ran{false};
    JobGroup group(pool);
    ASSERT_TRUE(group.Run([&] {
        began.set_value();
        gate.wait();
    }));
    began.get_future().wait();
    ASSERT_TRUE(group.Run([&] { dropped_ran = true; }));
    EXPECT_FALSE(group.Run([] {}));  // the queue is full
    std::thread stopper([&] { pool.Stop(0ms); });
    stopper.join();
    open.set_value();
    group.Wait();
    EXPECT_FALSE(dropped_ran.load());
    EXPECT_FALSE(group.Run([] {}));  // stopped
    group.Wait();
}

}  // namespace

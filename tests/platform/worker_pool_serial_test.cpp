// The serial form of the worker pool: jobs run one at a time, in the order queued, off the
// caller's thread; a stop drops pending jobs and waits only as long as it is
// told; the destructor waits for a running job, and a thread let go ends on
// its own after the worker is gone.
#include "platform/worker_pool.h"
#include "tests/support/late_rescue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Holds the worker until the gate opens; says when it began.
std::function<void()> HeldJob(std::shared_future<void> gate, std::promise<void>& began) {
    return [gate, &began] {
        began.set_value();
        gate.wait();
    };
}

TEST(SerialWorkerPool, RunsJobsInOrderOffTheCallerAndWakesOnceEachIsCounted) {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<int32_t> busy_at_wake;
    WorkerPool* self = nullptr;
    WorkerPool worker({.thread_name = "test-serial", .wake = [&] { busy_at_wake.push_back(self->Busy()); }});
    self = &worker;
    std::promise<void> open, began;
    ASSERT_TRUE(worker.Queue(HeldJob(open.get_future().share(), began)));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(worker.Queue([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        }));
    began.get_future().wait();
    EXPECT_EQ(worker.Busy(), 4);
    EXPECT_FALSE(worker.WaitIdle(20ms));
    open.set_value();
    ASSERT_TRUE(worker.WaitIdle(30s));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    for (const std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
    // The last wake comes once the worker is idle. Stop joins the thread, so
    // every wake has run by then.
    ASSERT_TRUE(worker.Close(30s));
    EXPECT_EQ(busy_at_wake, (std::vector<int32_t>{3, 2, 1, 0}));
}

TEST(SerialWorkerPool, StartsAgainAfterFindingTheQueueEmpty) {
    WorkerPool worker({.thread_name = "test-serial"});
    std::atomic<int> ran{0};
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(worker.Queue([&ran] { ++ran; }));
        ASSERT_TRUE(worker.WaitIdle(30s));
    }
    EXPECT_EQ(ran.load(), 3);
    EXPECT_EQ(worker.Busy(), 0);
}

TEST(SerialWorkerPool, AStopWithJobsPendingDropsThemAndWaitsOnlyItsDeadline) {
    WorkerPool worker({.thread_name = "test-serial"});
    std::promise<void> open, began;
    std::atomic<bool> later_ran{false};
    ASSERT_TRUE(worker.Queue(HeldJob(open.get_future().share(), began)));
    ASSERT_TRUE(worker.Queue([&later_ran] { later_ran = true; }));
    began.get_future().wait();
    // A stop that waited for the held job would end only once it is let go.
    testsupport::LateRescue rescue([&open] { open.set_value(); });
    EXPECT_FALSE(worker.Close(50ms));  // the held job runs on
    const bool in_time = rescue.CallOff();
    EXPECT_TRUE(in_time) << "the stop waited for the held job";
    EXPECT_EQ(worker.Busy(), 1);
    EXPECT_FALSE(worker.Queue([] {}));
    if (in_time) open.set_value();
    EXPECT_TRUE(worker.Close(30s));
    EXPECT_FALSE(later_ran.load());
}

TEST(SerialWorkerPool, DestructionWaitsForTheRunningJob) {
    auto worker = std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = "test-serial"});
    std::promise<void> open, began;
    std::atomic<bool> finished{false}, destroyed{false};
    ASSERT_TRUE(worker->Queue([gate = open.get_future().share(), &began, &finished] {
        began.set_value();
        gate.wait();
        std::this_thread::sleep_for(10ms);
        finished = true;
    }));
    began.get_future().wait();
    std::thread destroyer([&] {
        worker.reset();
        destroyed = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(destroyed.load());
    open.set_value();
    destroyer.join();
    EXPECT_TRUE(finished.load());
}

TEST(SerialWorkerPool, AThreadLetGoEndsOnItsOwnAfterTheWorkerIsGone) {
    auto woken = std::make_shared<std::promise<void>>();
    auto worker = std::make_unique<WorkerPool>(
        WorkerPool::Options{.thread_name = "test-serial", .wake = [woken] { woken->set_value(); }});
    std::promise<void> open, began;
    ASSERT_TRUE(worker->Queue(HeldJob(open.get_future().share(), began)));
    began.get_future().wait();
    EXPECT_FALSE(worker->Close(0ms));
    worker->Detach();
    worker.reset();  // returns at once: nothing left to join
    std::future<void> wake = woken->get_future();
    open.set_value();
    // The thread finishes its job and wakes with the worker's state it kept.
    EXPECT_EQ(wake.wait_for(30s), std::future_status::ready);
}

TEST(SerialWorkerPool, AResultComesThroughItsFutureWhichNeverWaitsWhenDropped) {
    WorkerPool worker({.thread_name = "test-serial"});
    EXPECT_EQ(RunForResult(worker, [] { return 7; }).get(), 7);
    std::future<void> failed = RunForResult(worker, [] { throw std::runtime_error("no device"); });
    EXPECT_THROW(failed.get(), std::runtime_error);

    // A std::async future dropped here would wait for the held job.
    std::promise<void> open, began;
    std::shared_future<void> gate = open.get_future().share();
    testsupport::LateRescue rescue([&open] { open.set_value(); });
    {
        std::future<int> dropped = RunForResult(worker, [gate, &began] {
            began.set_value();
            gate.wait();
            return 1;
        });
        began.get_future().wait();
    }
    const bool in_time = rescue.CallOff();
    EXPECT_TRUE(in_time) << "dropping the future waited for its job";
    if (in_time) open.set_value();
    EXPECT_TRUE(worker.WaitIdle(30s));
}

TEST(SerialWorkerPool, AResultOfAPoolThatTakesNoJobIsMadeOnTheCaller) {
    WorkerPool worker({.thread_name = "test-serial"});
    worker.Stop(0ms);
    std::thread::id ran_on;
    std::future<bool> made = RunForResult(worker, [&ran_on] {
        ran_on = std::this_thread::get_id();
        return true;
    });
    EXPECT_EQ(made.wait_for(0s), std::future_status::ready);
    EXPECT_TRUE(made.get());
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

}  // namespace

// The pool's stop as its owners meet it: a loop waiting on its owner's
// condition hears the stop through the pool's stop wake, what a dropped job
// holds goes outside the pool's lock, and a part stopped from one of its own
// threads neither joins that thread nor loses the join a later stop from
// elsewhere owes it.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A loop's owner: the loop sleeps on the owner's condition until the pool's
// stop request, and notes when it ends.
struct WaitingOwner {
    std::mutex mutex;
    std::condition_variable wake;
    std::promise<void> looping;
    std::atomic<bool> ended{false};

    WorkerPool::Options Options() {
        return {.thread_name = "test-own-stop", .stop_wake = [this] {
                    std::lock_guard lock(mutex);
                    wake.notify_all();
                }};
    }
    void Loop(const std::atomic<bool>& stop_asked) {
        looping.set_value();
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stop_asked.load(); });
        ended = true;
    }
};

TEST(WorkerPoolStop, TheStopWakesALoopWaitingOnItsOwnersCondition) {
    WaitingOwner owner;
    auto pool = WorkerPool::StartLoops(owner.Options(),
                                       [&](const std::atomic<bool>& stop_asked, size_t) { owner.Loop(stop_asked); });
    ASSERT_NE(pool, nullptr);
    owner.looping.get_future().wait();
    pool.reset();  // no wake of the owner's own: the pool's stop gives it
    EXPECT_TRUE(owner.ended);
}

// Goes with a dropped job and asks the pool from another thread, as a
// job's state that hands its last work back to the pool would.
struct AsksThePoolWhenDropped {
    WorkerPool& pool;
    std::promise<bool>& answered;
    ~AsksThePoolWhenDropped() {
        auto asked = std::make_shared<std::promise<void>>();
        std::future<void> answer = asked->get_future();
        std::thread([&pool = pool, asked] {
            pool.Busy();
            asked->set_value();
        }).detach();
        answered.set_value(answer.wait_for(30s) == std::future_status::ready);
    }
};

TEST(WorkerPoolStop, WhatADroppedJobHoldsGoesOutsideThePoolsLock) {
    WorkerPool pool({.thread_name = "test-own-stop"});
    std::promise<void> open, began;
    ASSERT_TRUE(pool.Queue([&, gate = open.get_future().share()] {
        began.set_value();
        gate.wait();
    }));
    std::promise<bool> answered;
    std::shared_ptr<AsksThePoolWhenDropped> held(new AsksThePoolWhenDropped{pool, answered});
    ASSERT_TRUE(pool.Queue([held = std::move(held)] {}));
    began.get_future().wait();
    pool.Stop(0ms);  // drops the second job
    EXPECT_TRUE(answered.get_future().get());
    open.set_value();
    pool.Join();
}

TEST(WorkerPoolStop, ALoopThatReleasesItsOwnPoolLeavesTheJoinToItsOwner) {
    std::unique_ptr<WorkerPool> pool;
    std::promise<bool> kept;
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    pool = WorkerPool::StartLoops({.thread_name = "test-own-stop"}, [&](const std::atomic<bool>&, size_t) {
        started.wait();
        JoinAndRelease(pool);  // from the loop's own thread: a join of itself would end the program
        kept.set_value(pool != nullptr);
    });
    ASSERT_NE(pool, nullptr);
    go.set_value();
    EXPECT_TRUE(kept.get_future().get());
    JoinAndRelease(pool);  // the owner's join from elsewhere still waits for the thread
    EXPECT_EQ(pool, nullptr);
}

TEST(WorkerPoolStop, APoolLetGoOnItsOwnThreadLetsThatThreadEnd) {
    auto pool = std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = "test-own-stop"});
    WorkerPool* const raw = pool.get();
    std::promise<void> after;
    ASSERT_TRUE(raw->Queue([&] {
        pool.reset();
        after.set_value();
    }));
    EXPECT_EQ(after.get_future().wait_for(10s), std::future_status::ready);
}

}  // namespace

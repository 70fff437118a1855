/*
 * Checks a pool whose jobs carry keys, from posting through queueing and running to stopping. Many
 * tests park their jobs in a Gate, so that the pool can be inspected while its workers are known
 * to be busy: post, wait until the gate counts a job inside, inspect, open the gate, then look at
 * the order in which keys were noted. Thread starters passed to the pool count its threads or
 * refuse to make them. The last tests run loops through StartLoops, whose bodies return only once
 * the stop flag is set.
 */
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::thread PlainThread(std::function<void()> body) { return std::thread(std::move(body)); }

// Plain threads, counted as they start and as their bodies end.
struct CountedThreads {
    // Counts starts and never goes down, so it shows whether workers were reused; alive returns to
    // 0 once every body has ended.
    std::atomic<int32_t> started{0};
    std::atomic<int32_t> alive{0};
    // The returned function and the threads it makes hold a pointer to this object, so it must
    // outlive the pool. The tests declare it before the pool for that reason.
    WorkerPool::ThreadStarter Starter() {
        return [this](std::function<void()> body) {
            ++started;
            // Raised before the thread exists, so a body that ends at once cannot bring the count
            // below 0.
            ++alive;
            return std::thread([this, body = std::move(body)] {
                body();
                --alive;
            });
        };
    }
};

// Holds jobs until opened; jobs note their keys in the order they ran.
struct Gate {
    // Guards every field below.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int32_t inside = 0;
    int32_t most_inside = 0;
    std::vector<std::string> ran;

    // The job notes its key, counts itself in and waits for the gate. Waiting releases the mutex,
    // which is how several jobs can be inside at once. It ignores the stop flag, so a held job
    // ends only after Open.
    WorkerPool::Job Held(const std::string& key) {
        return [this, key](const std::atomic<bool>&) {
            std::unique_lock lock(mutex);
            ran.push_back(key);
            most_inside = std::max(most_inside, ++inside);
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
            --inside;
            // Tells a WaitFor that watches for inside to fall back to 0.
            changed.notify_all();
        };
    }
    // The condition is called with the mutex held, so it may read the gate's fields but must not
    // lock it again. False means that 10 seconds passed without it coming true.
    bool WaitFor(const std::function<bool()>& done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, done);
    }
    // The gate is never closed again: jobs that start later note their key and pass straight
    // through.
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(KeyedWorkerPool, NoMoreThanItsWorkersRunAndAKeyRunsOnce) {
    Gate gate;
    CountedThreads threads;
    WorkerPool pool({.thread_name = "test-keyed",
                     .workers = 3,
                     .idle = WorkerPool::Idle::kWorkersStay,
                     .starter = threads.Starter()});
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(pool.Post("clip" + std::to_string(i), gate.Held("clip" + std::to_string(i))),
                  WorkerPool::Posted::kQueued);
    // From here the state is fixed: three jobs are held, the other 17 wait, and none can end
    // before the gate opens.
    ASSERT_TRUE(gate.WaitFor([&] { return gate.inside == 3; }));
    EXPECT_EQ(pool.Post("clip0", gate.Held("again")), WorkerPool::Posted::kAlreadyThere);   // running
    EXPECT_EQ(pool.Post("clip19", gate.Held("again")), WorkerPool::Posted::kAlreadyThere);  // queued
    EXPECT_TRUE(pool.HasWaiting());
    gate.Open();
    ASSERT_TRUE(gate.WaitFor([&] { return gate.ran.size() == 20 && gate.inside == 0; }));
    // The peak is noted as each job enters, so a fourth job running at any moment of the 20 would
    // show here.
    EXPECT_EQ(gate.most_inside, 3);
    EXPECT_EQ(threads.started, 3) << "workers stay for the next job";
    EXPECT_FALSE(pool.HasWaiting());
    for (const std::string& key : gate.ran) EXPECT_NE(key, "again");
    // An ended job's key may be asked for again. The pool lets go of the key
    // only after the job's body returned, which the gate saw a moment before.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (pool.Running() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(pool.Post("clip0", [](const std::atomic<bool>&) {}), WorkerPool::Posted::kQueued);
    EXPECT_EQ(pool.Stop(10s), 0u);
}

TEST(KeyedWorkerPool, AJobPostedFirstGoesBeforeTheWaitingOnes) {
    Gate gate;
    WorkerPool pool(
        {.thread_name = "test-keyed", .workers = 1, .idle = WorkerPool::Idle::kWorkersStay, .starter = PlainThread});
    pool.Post("busy", gate.Held("busy"));
    // The only worker must be held before the others are posted; otherwise it could take "a"
    // before "on screen" arrives.
    ASSERT_TRUE(gate.WaitFor([&] { return gate.inside == 1; }));
    pool.Post("a", gate.Held("a"));
    pool.Post("b", gate.Held("b"));
    EXPECT_FALSE(pool.HasFirstWaiting());
    // The last argument puts the job ahead of those already waiting, so it runs second although it
    // was posted fourth.
    pool.Post("on screen", gate.Held("on screen"), true);
    EXPECT_TRUE(pool.HasFirstWaiting());
    gate.Open();
    ASSERT_TRUE(gate.WaitFor([&] { return gate.ran.size() == 4; }));
    EXPECT_EQ(gate.ran, (std::vector<std::string>{"busy", "on screen", "a", "b"}));
    EXPECT_FALSE(pool.HasFirstWaiting());
}

TEST(KeyedWorkerPool, StopWaitsWithinItsBoundAndTheJoinWaitsForTheWorkers) {
    CountedThreads threads;
    WorkerPool pool({.thread_name = "test-keyed",
                     .workers = 2,
                     .idle = WorkerPool::Idle::kWorkersStay,
                     .starter = threads.Starter()});
    std::atomic<int32_t> running{0};
    std::atomic<bool> slow_ended{false}, queued_ran{false};
    pool.Post("heeds the stop", [&](const std::atomic<bool>& stop) {
        ++running;
        while (!stop.load()) std::this_thread::sleep_for(1ms);
    });
    pool.Post("finishes its frame", [&](const std::atomic<bool>& stop) {
        ++running;
        while (!stop.load()) std::this_thread::sleep_for(1ms);
        // Far longer than the 50 ms Stop is given below, so this job is still running when Stop
        // returns.
        std::this_thread::sleep_for(1s);
        slow_ended = true;
    });
    pool.Post("queued", [&](const std::atomic<bool>&) { queued_ran = true; });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (running < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // Both jobs must have begun before the stop, since a job still in the queue is dropped and
    // would never count.
    ASSERT_EQ(running, 2);
    EXPECT_EQ(pool.Stop(50ms), 1u);  // the slow one was still at its frame
    pool.Join();
    EXPECT_TRUE(slow_ended);  // joined, not left behind
    EXPECT_FALSE(queued_ran);
    // Each thread lowers the count as its last step, so after the join it must be 0.
    EXPECT_EQ(threads.alive, 0);
    EXPECT_EQ(pool.Post("late", [](const std::atomic<bool>&) {}), WorkerPool::Posted::kStopped);
}

TEST(KeyedWorkerPool, AJobNoWorkerCanTakeIsTakenBackOut) {
    int32_t starts_left = 0, started = 0;
    WorkerPool pool({.thread_name = "test-keyed",
                     .workers = 2,
                     .idle = WorkerPool::Idle::kWorkersStay,
                     .starter = [&](std::function<void()> body) {
                         // Each start uses up one permit and throws when none is left. The counter
                         // can fall below 0, so the test later sets it to 1 instead of adding to
                         // it.
                         if (starts_left-- <= 0)
                             throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                         ++started;
                         return std::thread(std::move(body));
                     }});
    // With no worker alive nobody would ever run the job, so the post is refused and the key is
    // free again, as the next post of "clip" relies on.
    EXPECT_EQ(pool.Post("clip", [](const std::atomic<bool>&) {}), WorkerPool::Posted::kRefused);
    EXPECT_FALSE(pool.Holds("clip"));
    EXPECT_FALSE(pool.HasWaiting());
    // With one worker alive a second that cannot start leaves the job queued for it.
    starts_left = 1;
    Gate gate;
    EXPECT_EQ(pool.Post("clip", gate.Held("clip")), WorkerPool::Posted::kQueued);
    ASSERT_TRUE(gate.WaitFor([&] { return gate.inside == 1; }));
    // The second start throws, but the living worker can take the job once it is free, so the post
    // still counts as queued.
    EXPECT_EQ(pool.Post("next", gate.Held("next")), WorkerPool::Posted::kQueued);
    EXPECT_EQ(started, 1);
    gate.Open();
    ASSERT_TRUE(gate.WaitFor([&] { return gate.ran.size() == 2; }));
    // The gate is declared after the pool and so is destroyed before it. Stopping here with
    // nothing left running keeps a job from touching a gate that is gone.
    EXPECT_EQ(pool.Stop(10s), 0u);
}

TEST(KeyedWorkerPool, ABoundedQueueRefusesWhileFullAndTakesAgainOnceAJobLeavesIt) {
    Gate gate;
    WorkerPool pool({.thread_name = "test-keyed", .workers = 1, .max_waiting = 2, .starter = PlainThread});
    ASSERT_EQ(pool.Post("running", gate.Held("running")), WorkerPool::Posted::kQueued);
    // Once the first job is running the queue is empty, so "a" and "b" fill its two places
    // exactly.
    ASSERT_TRUE(gate.WaitFor([&] { return gate.inside == 1; }));
    EXPECT_EQ(pool.Post("a", gate.Held("a")), WorkerPool::Posted::kQueued);
    EXPECT_EQ(pool.Post("b", gate.Held("b")), WorkerPool::Posted::kQueued);
    EXPECT_EQ(pool.Post("c", gate.Held("c")), WorkerPool::Posted::kFull);  // the running one is not counted
    // A job without a key is held to the same limit.
    EXPECT_FALSE(pool.Queue([] {}));
    EXPECT_FALSE(pool.Holds("c"));
    gate.Open();
    ASSERT_TRUE(gate.WaitFor([&] { return gate.ran.size() == 3; }));
    // A key is noted when its job begins, so three keys do not yet mean that three jobs have
    // ended. This waits for the rest.
    ASSERT_TRUE(pool.WaitIdle(10s));
    EXPECT_EQ(pool.Post("c", gate.Held("c")), WorkerPool::Posted::kQueued);
    ASSERT_TRUE(gate.WaitFor([&] { return gate.ran.size() == 4; }));
    EXPECT_EQ(gate.ran, (std::vector<std::string>{"running", "a", "b", "c"}));
}

TEST(KeyedWorkerPool, LoopsRunEachOnAThreadOfItsOwnUntilThePoolStopsThem) {
    CountedThreads threads;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<size_t> indices;
    auto pool = WorkerPool::StartLoops({.thread_name = "test-loops", .workers = 3, .starter = threads.Starter()},
                                       [&](const std::atomic<bool>& stop_asked, size_t index) {
                                           {
                                               std::lock_guard lock(mutex);
                                               indices.push_back(index);
                                               changed.notify_all();
                                           }
                                           while (!stop_asked.load()) std::this_thread::sleep_for(1ms);
                                       });
    ASSERT_NE(pool, nullptr);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return indices.size() == 3; }));
    }
    // The loops may note their indices in any order. No lock is needed by now, as each of the
    // three adds one entry and all have done so.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(threads.started, 3);
    pool.reset();  // asks every loop to stop and joins its thread
    EXPECT_EQ(threads.alive, 0);
}

// When not one thread can be started the caller gets a null pointer, not an exception and not a
// pool without loops.
TEST(KeyedWorkerPool, LoopsWithNoThreadToRunOnGiveNoPool) {
    const WorkerPool::ThreadStarter none = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    EXPECT_EQ(WorkerPool::StartLoops({.thread_name = "test-loops", .workers = 2, .starter = none},
                                     [](const std::atomic<bool>&, size_t) {}),
              nullptr);
}

// Two loops are asked for and one thread can be had. A loop does not end by itself, so a second
// one left in the queue would wait behind the first until the stop; the pool comes back with the
// one loop that runs.
TEST(KeyedWorkerPool, ALoopWithNoThreadOfItsOwnIsNotLeftQueuedBehindTheOthers) {
    int32_t starts_left = 1;
    const WorkerPool::ThreadStarter one = [&](std::function<void()> body) {
        if (starts_left-- <= 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    };
    std::atomic<int32_t> looping{0};
    auto pool = WorkerPool::StartLoops({.thread_name = "test-loops", .workers = 2, .starter = one},
                                       [&](const std::atomic<bool>& stop_asked, size_t) {
                                           ++looping;
                                           while (!stop_asked.load()) std::this_thread::sleep_for(1ms);
                                       });
    ASSERT_NE(pool, nullptr);
    // StartLoops may return before the loop's body has begun, so the count is polled, for at most
    // 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (looping.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(looping.load(), 1);
    EXPECT_EQ(pool->Busy(), 1u);  // the one loop with a thread; none waiting for a thread that never comes
    EXPECT_FALSE(pool->HasWaiting());
}

}  // namespace

#include "foundation/concurrency.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(CountdownLatch, ReleasesTheWaiterAfterNCounts) {
    constexpr int kPieces = 8;
    CountdownLatch latch;
    {
        std::lock_guard<std::mutex> lock(latch.mutex);
        latch.count = kPieces;
    }
    std::vector<std::thread> pieces;
    for (int i = 0; i < kPieces; ++i) pieces.emplace_back([&latch] { latch.CountDown(); });

    std::unique_lock<std::mutex> lock(latch.mutex);
    const bool reached_zero = latch.changed.wait_for(lock, 10s, [&latch] { return latch.count == 0; });
    lock.unlock();
    for (std::thread& piece : pieces) piece.join();
    EXPECT_TRUE(reached_zero);
}

TEST(CountdownLatch, StaysAtZeroAndLeavesANegativeCountAlone) {
    CountdownLatch latch;
    latch.count = 1;
    latch.CountDown();
    EXPECT_EQ(latch.count, 0);
    latch.CountDown();
    EXPECT_EQ(latch.count, 0);
    latch.count = -2;
    latch.CountDown();
    EXPECT_EQ(latch.count, -2);
}

TEST(CountdownLatch, ASecondCountDownAtZeroWakesWaitersAgain) {
    CountdownLatch latch;
    std::atomic<bool> waiting{false};
    std::atomic<bool> done{false};
    bool woken = false;
    std::thread waiter([&] {
        std::unique_lock<std::mutex> lock(latch.mutex);
        waiting = true;
        woken = latch.changed.wait_for(lock, 10s) == std::cv_status::no_timeout;
        done = true;
    });
    while (!waiting) std::this_thread::yield();
    // The waiter holds the mutex until it blocks, so this call comes after it waits.
    while (!done) {
        latch.CountDown();
        std::this_thread::sleep_for(1ms);
    }
    waiter.join();
    EXPECT_TRUE(woken);
    EXPECT_EQ(latch.count, 0);
}

RateWindow WindowWith(std::initializer_list<RateWindow::Sample> samples) {
    RateWindow window;
    for (const RateWindow::Sample& sample : samples) {
        window.samples.push_back(sample);
        window.sum += sample.amount;
    }
    return window;
}

TEST(RateWindow, DropsSamplesOneSecondOld) {
    const double t = 100.0;
    RateWindow window = WindowWith({{t, 10}, {t + 0.5, 5}});

    window.Advance(t + 0.999);
    EXPECT_EQ(window.samples.size(), 2u);
    EXPECT_EQ(window.sum, 15u);

    window.Advance(t + 1.0);
    ASSERT_EQ(window.samples.size(), 1u);
    EXPECT_EQ(window.samples.front().amount, 5u);
    EXPECT_EQ(window.sum, 5u);

    window.Advance(t + 7.0);
    EXPECT_TRUE(window.samples.empty());
    EXPECT_EQ(window.sum, 0u);
}

TEST(RateWindow, AClockThatWentBackEmptiesTheWindow) {
    const double t = 100.0;
    RateWindow window = WindowWith({{t - 0.2, 3}, {t, 10}});
    window.Advance(t - 0.5);
    EXPECT_TRUE(window.samples.empty());
    EXPECT_EQ(window.sum, 0u);
}

TEST(RateWindow, ATimeThatIsNotANumberDropsNothing) {
    RateWindow window = WindowWith({{1.0, 4}});
    window.Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(window.samples.size(), 1u);
    EXPECT_EQ(window.sum, 4u);

    window.Advance(1.5);  // an empty window has nothing to drop
    RateWindow empty;
    empty.Advance(5.0);
    EXPECT_EQ(empty.sum, 0u);
}

TEST(ParallelFor, WorkerCountIsClampedToSixteenAndToTheCount) {
    struct Case { uint32_t hardware; uint64_t count; uint32_t expected; };
    const Case cases[] = {
        {32, 100, 16}, {0, 100, 1}, {1, 100, 1}, {8, 100, 8},
        {16, 100, 16}, {8, 3, 3},   {8, 0, 0},   {32, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::ParallelWorkerCount(c.hardware, c.count), c.expected)
            << c.hardware << " threads, " << c.count << " indices";
    }
}

std::thread StartPlainThread(std::function<void()> task) { return std::thread(std::move(task)); }

TEST(ParallelFor, EachWorkerTakesEveryNthIndexInOrder) {
    constexpr uint64_t kCount = 100;
    constexpr uint32_t kWorkers = 16;
    std::mutex mutex;
    std::map<std::thread::id, std::vector<uint64_t>> taken;
    detail::RunParallelForWith(kCount, [&](uint64_t index) {
        std::lock_guard<std::mutex> lock(mutex);
        taken[std::this_thread::get_id()].push_back(index);
    }, kWorkers, StartPlainThread);

    ASSERT_EQ(taken.size(), kWorkers);
    std::set<uint64_t> all;
    for (const auto& [thread, indices] : taken) {
        const uint64_t first = indices.front();
        ASSERT_LT(first, kWorkers);
        for (std::size_t k = 0; k < indices.size(); ++k) {
            EXPECT_EQ(indices[k], first + k * kWorkers);
            all.insert(indices[k]);
        }
    }
    EXPECT_EQ(all.size(), kCount);
    EXPECT_EQ(taken[std::this_thread::get_id()].front(), 0u);  // worker 0 is the caller
}

TEST(ParallelFor, CoversEveryIndexExactlyOnce) {
    for (uint64_t count : {0ull, 1ull, 2ull, 17ull, 1000ull}) {
        std::vector<std::atomic<int>> hits(count);
        RunParallelFor(count, [&hits](uint64_t index) { hits[index]++; });
        for (uint64_t i = 0; i < count; ++i) EXPECT_EQ(hits[i].load(), 1) << i << " of " << count;
    }
}

TEST(ParallelFor, ASingleIndexRunsOnTheCallingThread) {
    std::thread::id ran_on;
    RunParallelFor(1, [&ran_on](uint64_t) { ran_on = std::this_thread::get_id(); });
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(ParallelFor, AFailureLetsTheRestRunAndReachesTheCallerOnce) {
    std::vector<std::atomic<int>> hits(100);
    try {
        detail::RunParallelForWith(100, [&hits](uint64_t index) {
            hits[index]++;
            if (index == 7) throw std::runtime_error("index 7 failed");
            if (index == 50) throw std::logic_error("index 50 failed");
        }, 1, StartPlainThread);
        FAIL() << "the failure was swallowed";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "index 7 failed");  // the first one, later ones dropped
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(hits[i].load(), 1) << i;
}

TEST(ParallelFor, AFailureOnAWorkerThreadReachesTheCaller) {
    std::atomic<int> calls{0};
    EXPECT_THROW(RunParallelFor(64, [&calls](uint64_t index) {
        calls++;
        if (index % 8 == 3) throw std::runtime_error("failed");
    }), std::runtime_error);
    EXPECT_EQ(calls.load(), 64);
}

TEST(ParallelFor, ThreadsThatCannotStartLeaveTheirShareToTheCaller) {
    int started = 0;
    const detail::ThreadStarter start_two = [&started](std::function<void()> task) {
        if (started == 2) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        return std::thread(std::move(task));
    };
    std::vector<std::atomic<int>> hits(50);
    detail::RunParallelForWith(50, [&hits](uint64_t index) { hits[index]++; }, 8, start_two);
    EXPECT_EQ(started, 2);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(hits[i].load(), 1) << i;
}

}  // namespace

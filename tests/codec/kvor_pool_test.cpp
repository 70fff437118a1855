#include "codec/kvor_pool.h"

#include "tests/support/no_room_for_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::vector<std::size_t> IndicesSeenBy(kvor::Pool& pool, std::size_t count, std::vector<uint32_t>* workers) {
    std::vector<std::size_t> seen;
    pool.parallelFor(count, [&](std::size_t index, uint32_t worker) {
        seen.push_back(index);  // serial by construction in these cases
        if (workers) workers->push_back(worker);
    });
    return seen;
}

}  // namespace

TEST(KvorPool, EveryIndexRunsExactlyOnce) {
    for (std::size_t count : {4u, 5u, 31u, 1000u, 100000u}) {
        std::vector<std::atomic<int>> hits(count);
        std::atomic<uint32_t> highestWorker{0};
        kvor::Pool::instance().parallelFor(count, [&](std::size_t index, uint32_t worker) {
            hits[index].fetch_add(1);
            uint32_t seen = highestWorker.load();
            while (worker > seen && !highestWorker.compare_exchange_weak(seen, worker)) {}
        });
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(1, hits[i].load()) << "count " << count << " index " << i;
        }
        EXPECT_LT(highestWorker.load(), 32u);
    }
}

// Small loops, and every loop of a one-thread machine, run on the caller in order.
TEST(KvorPool, SerialCasesRunOnTheCallerInOrder) {
    std::vector<uint32_t> workers;
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 2}), IndicesSeenBy(kvor::Pool::instance(), 3, &workers));
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0}), workers);

    kvor::Pool single(1);
    EXPECT_EQ(0u, single.WorkerCount());
    std::vector<std::size_t> expected(50);
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    EXPECT_EQ(expected, IndicesSeenBy(single, 50, nullptr));

    kvor::Pool unknown(0);
    EXPECT_EQ(3u, unknown.WorkerCount());
    kvor::Pool wide(200);
    EXPECT_EQ(31u, wide.WorkerCount());
}

// Loops inside tasks of a loop complete while every worker is busy: waiting
// callers run queued work themselves.
TEST(KvorPool, NestedLoopsComplete) {
    std::atomic<int> total{0};
    kvor::kvorParallelFor(64, [&](std::size_t) {
        kvor::kvorParallelFor(64,
                              [&](std::size_t) { kvor::kvorParallelFor(8, [&](std::size_t) { total.fetch_add(1); }); });
    });
    EXPECT_EQ(64 * 64 * 8, total.load());
}

// A thread that cannot start leaves the pool with the workers it has (here
// none), and loops still run, on the caller; the pool start never throws.
TEST(KvorPool, FailedThreadStartKeepsTheCallerWorking) {
    // A fresh process: a forked one would reuse the stacks of this one's workers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::LeaveNoRoomForThreads();  // every thread start fails
            kvor::Pool pool(8);
            if (pool.WorkerCount() != 0) std::_Exit(4);
            std::atomic<int> sum{0};
            pool.parallelFor(100, [&](std::size_t index, uint32_t worker) { sum += static_cast<int>(index) + worker; });
            std::_Exit(sum.load() == 4950 ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

// An error in a helper's index reaches the caller once every helper has left,
// instead of ending the process, and the pool keeps working afterwards.
TEST(KvorPool, AHelpersErrorReachesTheCaller) {
    kvor::Pool pool(4);
    ASSERT_EQ(3u, pool.WorkerCount());
    std::atomic<bool> helperStarted{false};
    const auto failOnHelpers = [&](std::size_t, uint32_t worker) {
        if (worker != 0) {
            helperStarted = true;
            throw std::runtime_error("band failed");
        }
        while (!helperStarted.load()) std::this_thread::yield();  // leaves indices for the helpers
    };
    EXPECT_THROW(pool.parallelFor(1000, failOnHelpers), std::runtime_error);

    std::atomic<int> sum{0};
    pool.parallelFor(100, [&](std::size_t index, uint32_t) { sum += static_cast<int>(index); });
    EXPECT_EQ(4950, sum.load());
}

/*
 * Tests a one-second sliding window that limits a rate, and loops whose indices are shared between
 * the calling thread and a pool's helpers. The window tests pass in made-up times, so they need no
 * real clock. The loop tests count the runs of each index in atomics, and short sleeps in the
 * bodies give helpers time to take a share. Where the number of helpers or cores matters, a test
 * builds its own ParallelPool from those two numbers and a thread starter.
 */
#include "foundation/concurrency.h"
#include "foundation/parallel_pool.h"
#include "platform/thread_priority_switch.h"
#include "platform/threads.h"
#include "tests/support/thread_name.h"
#include "tests/support/skip_kind.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Fills the window directly, past TrySpend and its limit. The sum has to match the samples, since
// Advance takes dropped amounts off it, and the samples must be given oldest first.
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

    // The edge counts as out: the sample of 100.0 is exactly one second old at 101.0 and goes,
    // which leaves 15 - 10 = 5.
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
    // The time 99.5 lies before both samples, 99.8 and 100.0. If they were kept, they would hold
    // up sending until 100.8 and 101.0 on the clock that was set back.
    window.Advance(t - 0.5);
    EXPECT_TRUE(window.samples.empty());
    EXPECT_EQ(window.sum, 0u);
}

TEST(RateWindow, ATimeThatIsNotANumberDropsNothing) {
    RateWindow window = WindowWith({{1.0, 4}});
    // Ordered comparisons with NaN are false, so neither the age of a sample nor a step back can
    // be established.
    window.Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(window.samples.size(), 1u);
    EXPECT_EQ(window.sum, 4u);

    window.Advance(1.5);  // an empty window has nothing to drop
    RateWindow empty;
    empty.Advance(5.0);
    EXPECT_EQ(empty.sum, 0u);
}

TEST(RateWindow, SpendsWithinTheLimitAndAloneIntoAnEmptyWindow) {
    RateWindow window;
    window.limit = 100;
    EXPECT_TRUE(window.TrySpend(10.0, 60));
    // 60 + 40 reaches the limit of 100 exactly, which is allowed. The refused 1 is not recorded,
    // so the sum stays at 100. At 11.05 the 60 from 10.0 has left, and 40 + 50 = 90 fits.
    EXPECT_TRUE(window.TrySpend(10.1, 40));
    EXPECT_FALSE(window.TrySpend(10.2, 1)) << "the second is full";
    EXPECT_EQ(window.sum, 100u);
    EXPECT_TRUE(window.TrySpend(11.05, 50)) << "the first sample left the window";
    RateWindow empty;
    empty.limit = 10;
    // An amount above the limit would otherwise never be sent. It then fills the window, so even 1
    // is refused half a second later.
    EXPECT_TRUE(empty.TrySpend(1.0, 500)) << "more than the limit still goes alone";
    EXPECT_FALSE(empty.TrySpend(1.5, 1));
}

TEST(RateWindow, EarliestSendTimeIsWhenEnoughOfTheOldestSamplesLeft) {
    RateWindow window = WindowWith({{10.0, 60}, {10.2, 30}, {10.4, 10}});
    window.limit = 100;
    EXPECT_DOUBLE_EQ(window.EarliestSendTime(10.5, 0), 10.5);
    // Room for 50 needs a sum of at most 50: without the first sample 40 is left, so the answer is
    // 10.0 + 1. For 95, dropping two samples still leaves 10, and 10 + 95 is over 100, so the last
    // one must go too, at 10.4 + 1.
    EXPECT_DOUBLE_EQ(window.EarliestSendTime(10.5, 50), 11.0) << "the first sample's leaving makes room";
    EXPECT_DOUBLE_EQ(window.EarliestSendTime(10.5, 95), 11.4) << "all three must leave";
    EXPECT_DOUBLE_EQ(window.EarliestSendTime(10.5, 500), 11.4) << "too large for any window: when it is empty";
    RateWindow empty;
    EXPECT_DOUBLE_EQ(empty.EarliestSendTime(3.0, 1000), 3.0);
}

// The starter for the tests' own pools. It sets no priority, so a new thread begins with that of
// the thread that started it.
std::thread StartPlainThread(std::function<void()> task) { return std::thread(std::move(task)); }

TEST(ParallelFor, CoversEveryIndexExactlyOnce) {
    for (uint64_t count : {0ull, 1ull, 2ull, 17ull, 1000ull}) {
        std::vector<std::atomic<int>> hits(count);
        RunParallelFor(count, [&hits](uint64_t index) { hits[index]++; });
        for (uint64_t i = 0; i < count; ++i) EXPECT_EQ(hits[i].load(), 1) << i << " of " << count;
    }
}

TEST(ParallelFor, ASingleIndexRunsOnTheCallingThread) {
    // Needs no lock: the body is expected to run on this very thread.
    std::thread::id ran_on;
    RunParallelFor(1, [&ran_on](uint64_t) { ran_on = std::this_thread::get_id(); });
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(ParallelFor, TheHelpersAreThePoolsNamedThreads) {
    // The caller works too, so 15 threads mean 14 helpers. Zero must give zero and not wrap round
    // to a huge unsigned count.
    EXPECT_EQ(detail::ParallelHelperCount(15), 14u);
    EXPECT_EQ(detail::ParallelHelperCount(1), 0u);
    EXPECT_EQ(detail::ParallelHelperCount(0), 0u);
    if (UsableHardwareThreads() < 2) SKIP_BY_DESIGN() << "one core: no helpers";
    std::mutex mutex;
    std::set<std::string> names;
    const std::thread::id caller = std::this_thread::get_id();
    // Indices that wait a little, so the helpers get some of them.
    RunParallelFor(64, [&](uint64_t) {
        std::this_thread::sleep_for(1ms);
        std::lock_guard<std::mutex> lock(mutex);
        if (std::this_thread::get_id() != caller) names.insert(CurrentThreadName());
    });
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_EQ(name.rfind("qj-parallel-", 0), 0u) << name;
}

// New threads take their starter's nice value and class: a pool first used
// from a lowered thread ran every later caller's loops, the picture on
// screen's conversion among them, on lowered helpers.
TEST(ParallelFor, HelpersRunAtNormalPriorityWhoeverStartedThePool) {
    if (UsableHardwareThreads() < 2) SKIP_BY_DESIGN() << "one core: no helpers";
    // On Linux the process id is also the thread id of the main thread, so this reads that
    // thread's nice value.
    const int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    std::mutex mutex;
    std::set<std::pair<int, int>> helpers;  // nice value and class
    // The lowering is done on a thread of its own, so that the thread running the tests keeps its
    // priority for the tests that follow.
    std::thread lowered([&] {
        // A failed ASSERT leaves just this lambda; the set of helpers then stays empty and the
        // check after the join fails as well.
        ASSERT_TRUE(SetCurrentThreadLowered(true));
        detail::ParallelPool pool(3, 4, StartPlainThread);
        const std::thread::id caller = std::this_thread::get_id();
        pool.Run(64, [&](uint64_t) {
            std::this_thread::sleep_for(1ms);
            // The caller is the lowered thread itself and takes indices too, so it must not be
            // counted among the helpers.
            if (std::this_thread::get_id() == caller) return;
            const auto tid = static_cast<id_t>(syscall(SYS_gettid));
            std::lock_guard<std::mutex> lock(mutex);
            helpers.insert({getpriority(PRIO_PROCESS, tid), sched_getscheduler(0)});
        });
    });
    lowered.join();
    ASSERT_FALSE(helpers.empty());
    for (const auto& [nice, policy] : helpers) {
        EXPECT_EQ(nice, normal);
        EXPECT_EQ(policy, SCHED_OTHER);
    }
}

TEST(ParallelFor, AFailureLetsTheRestRunAndReachesTheCallerOnce) {
    // With no helpers the order is fixed, which makes index 7 certain to fail before index 50.
    detail::ParallelPool alone(0, 1, StartPlainThread);  // the caller alone: indices in order
    std::vector<std::atomic<int>> hits(100);
    try {
        alone.Run(100, [&hits](uint64_t index) {
            hits[index]++;
            if (index == 7) throw std::runtime_error("index 7 failed");
            if (index == 50) throw std::logic_error("index 50 failed");
        });
        // FAIL returns from the test, so this is reached only if Run did not throw.
        FAIL() << "the failure was swallowed";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "index 7 failed");  // the first one, later ones dropped
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(hits[i].load(), 1) << i;
}

TEST(ParallelFor, AFailureOnAHelperReachesTheCaller) {
    detail::ParallelPool pool(3, 4, StartPlainThread);
    std::atomic<int> calls{0};
    EXPECT_THROW(pool.Run(64,
                          [&calls](uint64_t index) {
                              calls++;
                              std::this_thread::sleep_for(100us);
                              // Eight of the 64 indices fail (3, 11, ... 59), spread out so that
                              // helpers are likely to meet some. The count of 64 afterwards shows
                              // that the other indices still ran.
                              if (index % 8 == 3) throw std::runtime_error("failed");
                          }),
                 std::runtime_error);
    EXPECT_EQ(calls.load(), 64);
}

TEST(ParallelFor, ThreadsThatCannotStartLeaveTheWorkToTheOthersAndTheCaller) {
    for (const int startable : {0, 2}) {
        int started = 0;
        const detail::ThreadStarter start_some = [&started, startable](std::function<void()> task) {
            // Throws what std::thread throws when the system has no thread to give. With startable
            // at 2, the third start fails and the pool of 8 must make do with two helpers; with 0,
            // the caller does all 50 indices.
            if (started == startable)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(task));
        };
        detail::ParallelPool pool(8, 9, start_some);
        EXPECT_EQ(pool.Helpers(), static_cast<uint32_t>(startable));
        std::vector<std::atomic<int>> hits(50);
        std::set<std::thread::id> threads;
        std::mutex mutex;
        pool.Run(50, [&](uint64_t index) {
            hits[index]++;
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        for (int i = 0; i < 50; ++i) EXPECT_EQ(hits[i].load(), 1) << i;
        if (startable == 0) EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    }
}

// Counts the threads inside bodies at once and keeps the highest count.
class BusyGauge {
public:
    void Enter() {
        const int now = ++inside_;
        int seen = most_.load();
        // A failed exchange reloads seen, so the loop ends once another thread has stored a count
        // at least as high. With now at 3 and seen at 2, a 4 stored meanwhile ends it without
        // being overwritten.
        while (now > seen && !most_.compare_exchange_weak(seen, now)) {}
    }
    void Leave() { --inside_; }
    int Most() const { return most_.load(); }

private:
    std::atomic<int> inside_{0};
    std::atomic<int> most_{0};
};

// Loops started from inside bodies, on a pool of 3 helpers for 4 cores:
// every index runs once, nothing deadlocks, and never more than 4 threads are
// at work.
TEST(ParallelFor, NestedLoopsShareTheCores) {
    detail::ParallelPool pool(3, 4, StartPlainThread);
    BusyGauge gauge;
    constexpr uint64_t kOuter = 12;
    constexpr uint64_t kInner = 16;
    std::vector<std::atomic<int>> hits(kOuter * kInner);
    pool.Run(kOuter, [&](uint64_t outer) {
        pool.Run(kInner, [&, outer](uint64_t inner) {
            // Only inner bodies are counted: a thread in an outer body that waits for its inner
            // loop is not at work.
            gauge.Enter();
            // Each pair has its own slot: outer 2 and inner 5 give 2 * 16 + 5 = 37.
            hits[outer * kInner + inner]++;
            std::this_thread::sleep_for(200us);
            gauge.Leave();
        });
    });
    for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << i;
    EXPECT_LE(gauge.Most(), 4);
    // At least two at once shows that helpers did take part and the caller did not run everything
    // alone.
    EXPECT_GE(gauge.Most(), 2);
}

// Many callers at once, each nesting loops: every index of every loop runs
// once and every call returns.
TEST(ParallelFor, ConcurrentNestedLoopsAllFinish) {
    detail::ParallelPool pool(3, 4, StartPlainThread);
    constexpr int kCallers = 6;
    constexpr uint64_t kOuter = 8;
    constexpr uint64_t kInner = 24;
    std::vector<std::atomic<int>> hits(kCallers * kOuter * kInner);
    std::vector<std::thread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([&, caller] {
            for (int round = 0; round < 5; ++round) {
                pool.Run(kOuter, [&, caller, round](uint64_t outer) {
                    // Each caller has 8 * 24 = 192 slots of its own: caller 1 with outer 2 starts
                    // at (8 + 2) * 24 = 240.
                    const uint64_t base = (caller * kOuter + outer) * kInner;
                    pool.Run(kInner, [&, base, round](uint64_t inner) {
                        // An index missed in one round stays behind the round number, so later
                        // rounds do not raise it and the final count falls short of 5. This relies
                        // on Run returning only when its whole loop is done.
                        if (hits[base + inner].load() == round) hits[base + inner]++;
                    });
                });
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 5) << i;
}

// Callers beyond the cores do their own loops: the helpers stay out.
TEST(ParallelFor, HelpersStayOutWhileTheCallersFillTheCores) {
    // Three helpers but two cores, so the two callers alone are enough to fill them.
    detail::ParallelPool pool(3, 2, StartPlainThread);
    BusyGauge gauge;
    std::atomic<int> ready{0};
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 2; ++caller) {
        callers.emplace_back([&] {
            // Each caller waits here for the other, so that the two loops start close together and
            // overlap.
            ++ready;
            while (ready.load() < 2) std::this_thread::yield();
            pool.Run(40, [&](uint64_t) {
                gauge.Enter();
                std::this_thread::sleep_for(200us);
                gauge.Leave();
            });
        });
    }
    for (std::thread& caller : callers) caller.join();
    EXPECT_LE(gauge.Most(), 3);  // two callers, and at most one helper before the second caller arrived
}

}  // namespace

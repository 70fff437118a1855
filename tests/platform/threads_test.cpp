#include "platform/threads.h"
#include "tests/support/thread_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace threads_test {

std::string NameSeenBy(const std::string& requested) {
    std::string seen;
    std::thread([&] {
        SetCurrentThreadName(requested);
        seen = CurrentThreadName();
    }).join();
    return seen;
}

TEST(PlatformThreads, NamesTheCallingThreadCutToFifteenBytes) {
    EXPECT_EQ(NameSeenBy("qj-main"), "qj-main");
    EXPECT_EQ(NameSeenBy("exactly-15-char"), "exactly-15-char");
    // The system refuses 16 bytes or more; the cut keeps the name usable.
    EXPECT_EQ(NameSeenBy("qj-a-name-of-twenty"), "qj-a-name-of-tw");
}

TEST(PlatformThreads, UsableHardwareThreadsIsAtLeastOne) { EXPECT_GE(UsableHardwareThreads(), 1u); }

// Only waiting counts: work that keeps the thread running, however long a
// loaded machine stretches it, leaves the count as it was.
TEST(PlatformThreads, CountsTheWaitsOfTheCallingThreadAlone) {
    // A sanitizer's own locks may block the thread now and then: a span of
    // work that leaves the count alone shows it, five spans tried.
    const auto waits_while_busy = [] {
        const int64_t start = CurrentThreadWaits();
        volatile uint64_t sum = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        while (std::chrono::steady_clock::now() < until) sum = sum + 1;
        return CurrentThreadWaits() - start;
    };
    ASSERT_GE(CurrentThreadWaits(), 0);
    bool a_span_without_waits = false;
    for (int span = 0; span < 5 && !a_span_without_waits; ++span) a_span_without_waits = waits_while_busy() == 0;
    EXPECT_TRUE(a_span_without_waits) << "running is not waiting";
    const int64_t before = CurrentThreadWaits();

    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int64_t slept = CurrentThreadWaits();
    EXPECT_GT(slept, before) << "a sleep waits";

    std::mutex mutex;
    std::condition_variable wake;
    bool ready = false;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> lock(mutex);
        ready = true;
        wake.notify_one();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return ready; });
    }
    other.join();
    EXPECT_GT(CurrentThreadWaits(), slept) << "waiting for another thread waits";
}

}  // namespace threads_test

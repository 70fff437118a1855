// Owned one-job workers: many in a row leave no threads behind, a burst of
// one name runs only its bound at once, an error in one ends only that one,
// and the close joins the ended ones and names each still running instead of
// waiting for it.
#include "foundation/owned_threads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "foundation/console_store.h"
#include "tests/support/thread_name.h"

namespace {

using namespace std::chrono_literals;

std::string ConsoleText() {
    std::string text;
    for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) text += line.text + "\n";
    return text;
}

TEST(OwnedThreads, TwoHundredJobsInARowLeaveNoThreadBehind) {
    std::atomic<int> ran{0};
    for (int i = 0; i < 200; ++i) StartOwnedThread("qj-test-owned", [&ran] { ran.fetch_add(1); });
    ASSERT_EQ(JoinOwnedThreadsAtClose(10s), 0) << "every worker ended and was joined";
    EXPECT_EQ(ran.load(), 200);
    // By name: a sanitizer's own thread may come and go meanwhile.
    EXPECT_TRUE(ThreadsNamedLeave("qj-test-owned"));
}

TEST(OwnedThreads, ABurstOfOneNameRunsItsBoundAtOnceAndTheRestInTurn) {
    std::mutex mutex;
    std::condition_variable changed;
    int32_t inside = 0, most_inside = 0, ran = 0;
    bool open = false;
    const auto held = [&] {
        std::unique_lock lock(mutex);
        most_inside = std::max(most_inside, ++inside);
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        --inside;
        ++ran;
    };
    for (int i = 0; i < 10; ++i) StartOwnedThread("qj-test-burst", held, 3);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return inside == 3; }));
        open = true;
        changed.notify_all();
    }
    ASSERT_EQ(JoinOwnedThreadsAtClose(10s), 0) << "the waiting ones ran before the close let go";
    EXPECT_EQ(ran, 10);
    EXPECT_EQ(most_inside, 3);
}

TEST(OwnedThreads, AnErrorEndsOnlyItsWorkerAndIsLogged) {
    ConsoleText();
    StartOwnedThread("qj-test-throws", [] { throw std::runtime_error("the file went away"); });
    ASSERT_EQ(JoinOwnedThreadsAtClose(10s), 0);
    EXPECT_NE(ConsoleText().find("[Thread] qj-test-throws stopped by an error: the file went away"), std::string::npos);
}

TEST(OwnedThreads, TheCloseNamesAWorkerStillRunningAndJoinsTheEndedOnes) {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    StartOwnedThread("qj-test-stuck", [gate] { gate.wait(); });
    StartOwnedThread("qj-test-quick", [] {});
    ConsoleText();
    EXPECT_EQ(JoinOwnedThreadsAtClose(50ms), 1);
    const std::string log = ConsoleText();
    EXPECT_NE(log.find("[Close] left to the end of the process: 1 qj-test-stuck thread(s) still running after 50 ms"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("qj-test-quick"), std::string::npos) << log;
    // The worker let go still ends normally, and a later close finds it ended.
    release.set_value();
    EXPECT_EQ(JoinOwnedThreadsAtClose(10s), 0);
}

// A run that ends without the close (a test's, a tool's) while a job still
// works, as a decoder's free does just after the last clip closed: the job
// ends before the process does, not under its exit.
TEST(OwnedThreads, AJobStillAtWorkWhenTheProcessEndsFinishesFirst) {
    // The child runs this case afresh, so the file is named by this process.
    const auto marker = [](pid_t parent) {
        return std::filesystem::temp_directory_path() / ("owned-at-exit-" + std::to_string(parent));
    };
    std::filesystem::remove(marker(::getpid()));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartOwnedThread("qj-test-at-exit", [ended = marker(::getppid())] {
                std::this_thread::sleep_for(300ms);
                std::ofstream(ended) << "ended";
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists(marker(::getpid())));
    std::filesystem::remove(marker(::getpid()));
}

}  // namespace

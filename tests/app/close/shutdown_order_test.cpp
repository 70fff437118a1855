// The close steps' order and that a worker that never ends cannot hold the
// process; the order of a whole close is checked through a run's log.
#include "app/close/shutdown_order.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

// A worker that ends only when released (at the end of the test, so the
// left-behind thread does not outlive what it uses).
// Runs until released, or 30 s at most: a join that waited for it then fails
// a test's bound instead of hanging it.
struct StuckWorker {
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    std::thread thread{[flag = released, end = std::chrono::steady_clock::now() + std::chrono::seconds(30)] {
        while (!flag->load() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(milliseconds(5));
    }};
    ~StuckWorker() {
        released->store(true);
        if (thread.joinable()) thread.join();
    }
};

TEST(CloseStepOrder, FollowsTheFlags) {
    using S = CloseStep;
    struct Case {
        CloseFlags flags;
        std::vector<CloseStep> steps;
    };
    const Case cases[] = {
        {{false, true, false, false},
         {S::ProfileSessionLayout, S::SingleInstance, S::AutomationServer, S::Services, S::Export, S::EndOfProcess}},
        {{false, true, true, false},
         {S::ProfileSessionLayout, S::DiskCache, S::DiskCacheFiles, S::SingleInstance, S::AutomationServer, S::Services,
          S::Export, S::EndOfProcess}},
        // A review folder counts only with rows to export.
        {{true, true, false, false},
         {S::ProfileSessionLayout, S::SingleInstance, S::AutomationServer, S::Services, S::Export, S::EndOfProcess}},
        {{true, false, false, true},
         {S::ProfileSessionLayout, S::SingleInstance, S::ReviewFolder, S::AutomationServer, S::Services, S::Export,
          S::OnlineReview, S::EndOfProcess}},
    };
    for (const Case& c : cases) EXPECT_EQ(CloseStepOrder(c.flags), c.steps);
}

TEST(SlowCloseText, OnlyAboveTwoSeconds) {
    EXPECT_EQ(SlowCloseText("the watcher", 2.0), "");
    EXPECT_EQ(SlowCloseText("the watcher", 2.5), "[Close] slow: the watcher took 2500 ms");
    EXPECT_LE(SlowCloseText(std::string(400, 'x'), 3.0).size(), 159u);
}

TEST(JoinNamedThread, JoinsSkipsAndLeavesBehind) {
    std::thread quick([] {});
    EXPECT_EQ(JoinNamedThread(quick, "a thumbnail thread"), JoinOutcome::Joined);
    EXPECT_FALSE(quick.joinable());
    EXPECT_EQ(JoinNamedThread(quick, "a thumbnail thread"), JoinOutcome::Skipped);

    // The stuck worker ends by itself after 30 s: a join that ignored its
    // limit would wait for that and report the thread joined.
    StuckWorker stuck;
    EXPECT_EQ(JoinNamedThread(stuck.thread, "an image decode thread", milliseconds(100)), JoinOutcome::LeftBehind);
    EXPECT_FALSE(stuck.thread.joinable());  // the handle went to the helper left behind
}

// Joins a worker once the process's address space holds no room for another
// thread's stack (only small allocations fit); exits 0 when it was joined.
[[noreturn]] void JoinWithTheAddressSpaceUsedUp() {
    std::atomic<bool> stop{false};
    std::thread worker([&stop] {
        while (!stop.load()) std::this_thread::sleep_for(milliseconds(1));
    });
    std::ifstream status("/proc/self/status");
    long used_kb = 0;
    for (std::string word; status >> word && used_kb == 0;)
        if (word == "VmSize:") status >> used_kb;
    const rlim_t limit = static_cast<rlim_t>(used_kb + 2048) * 1024;
    const rlimit held{limit, limit};
    if (used_kb == 0 || setrlimit(RLIMIT_AS, &held) != 0) std::_Exit(2);
    stop.store(true);
    std::_Exit(JoinNamedThread(worker, "a worker") == JoinOutcome::Joined && !worker.joinable() ? 0 : 1);
}

// A close in a process that can start no more threads (its address space
// used up, as a player held to a limit was) still joins its workers rather
// than ending by an exception. The case runs in a fresh process of its own:
// a forked one could start a thread on a stack its parent's ended threads
// left cached.
TEST(JoinNamedThread, JoinsWhenNoHelperThreadCanStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(JoinWithTheAddressSpaceUsedUp(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
